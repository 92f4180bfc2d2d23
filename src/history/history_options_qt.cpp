/*
 * Connects the history's command-line options to the code that lists and restores, and works out
 * the history's folder. The option objects are registered through AddTo and looked up again in the
 * same parser, which must have processed the arguments by then. The queries tell the caller what
 * kind of job was asked for; Run does it, prints the result and gives the exit status.
 */
#include "history/history_options_qt.h"

#include <QCommandLineParser>
#include <QStandardPaths>
#include <cstdio>

#include "common/preferences.h"
#include "common/qtext_qt.h"
#include "history/history.h"
#include "history/history_cli.h"

namespace vorn {

std::string HistoryFolder(const std::string& programFolder) {
  return HistoryRoot(PortableStorePath(programFolder),
                     S(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
}

HistoryOptions::HistoryOptions()
    : list_(QStringLiteral("history"),
            QStringLiteral("Print the kept versions of the emulator's files, one a line: file, version id, time, "
                           "writer, separated by TABs; newest first.")),
      restore_(QStringLiteral("restore"),
               QStringLiteral("Write version VERSION (an id from --history) of FILE back, without a window; what "
                              "the file holds now is kept as a version first."),
               QStringLiteral("FILE VERSION")),
      force_(QStringLiteral("force"),
             QStringLiteral("With --restore: restore even when what the file holds now cannot be kept (it is "
                            "lost).")) {}

void HistoryOptions::AddTo(QCommandLineParser& parser) const { parser.addOptions({list_, restore_, force_}); }

// A lone --force counts too, so that it can reach Run and get its error message there.
bool HistoryOptions::Wanted(const QCommandLineParser& parser) const {
  return parser.isSet(list_) || parser.isSet(restore_) || parser.isSet(force_);
}

bool HistoryOptions::OnlyLists(const QCommandLineParser& parser) const {
  return parser.isSet(list_) && !parser.isSet(restore_) && !parser.isSet(force_);
}

// An option takes just one value from the parser: in "--restore vorn.cfg 12" the file is that
// value and 12 is left as the one positional argument.
bool HistoryOptions::TakesPositionals(const QCommandLineParser& parser) const {
  return parser.isSet(restore_) && parser.positionalArguments().size() == 1;
}

int HistoryOptions::Run(const QCommandLineParser& parser, HistoryStore& history, const std::string& appPath) const {
  CommandOutput result;
  // The order decides mixed cases: --force without --restore is refused even beside --history, and
  // --restore wins when --history is given too.
  if (parser.isSet(force_) && !parser.isSet(restore_)) {
    result.status = 2;
    result.err = "vornfe: --force goes with --restore FILE VERSION\n";
  } else if (parser.isSet(restore_)) {
    if (parser.positionalArguments().size() != 1) {
      result.status = 2;
      result.err = "vornfe: --restore needs a file and a version: --restore FILE VERSION\n";
    } else {
      result = RestoreFromCommandLine(history, appPath, S(parser.value(restore_)), S(parser.positionalArguments().front()),
                                      parser.isSet(force_));
    }
  } else {
    result = ListHistory(history, appPath);
  }
  std::fputs(result.out.c_str(), stdout);
  std::fputs(result.err.c_str(), stderr);
  std::fflush(stdout);
  std::fflush(stderr);
  return result.status;
}

}  // namespace vorn
