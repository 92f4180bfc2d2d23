#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/branding.h"
#include "common/convert.h"
#include "common/platform/platform.h"
#include "common/preferences.h"
#include "common/qtext_qt.h"
#include "common/settings_qt.h"
#include "formkit/desktop_qt.h"
#include "launcher/formmain_qt.h"
#include "launcher/launch.h"
#include "launcher/startup.h"

namespace {

using namespace vorn;

void Print(std::FILE* to, const std::string& text) {
  std::fputs(text.c_str(), to);
  if (text.empty() || text.back() != '\n') std::fputc('\n', to);
  std::fflush(to);
}

// Output text from the emulator's code page, without its CR LF line ends.
std::string Lines(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

void Sleep(int ms) { QThread::msleep(static_cast<unsigned long>(ms > 0 ? ms : 0)); }

// The store: "VornFE.ini" beside the program (portable mode), else the user's own.
std::unique_ptr<SettingsStore> OpenStore(const std::string& programFolder) {
  if (auto portable = PortableStorePath(programFolder)) return std::make_unique<QtSettingsStore>(Q(*portable));
  // The system's own store where it has one (the registry on Windows, where
  // a user's existing values are), else an INI file through Qt.
  if (auto system = platform::OpenSystemSettingsStore(kSettingsApplication)) return system;
  return std::make_unique<QtSettingsStore>();
}

int ListGames(const std::string& appPath, const SettingsStore& store) {
  for (const auto& text : ListedGames(appPath, store)) Print(stdout, text);
  return 0;
}

// "Play" without a window: the batch line, what was started, any error.
int LaunchGame(const std::string& appPath, const SettingsStore& store, int number) {
  StoredLaunch plan = PlanStoredLaunch(appPath, store, number);
  if (!plan.state) {
    Print(stderr, "vornfe: " + plan.problem);
    return 1;
  }
  const LaunchState& state = *plan.state;
  LaunchResult result = RunStoredLaunch(state, Sleep);
  Print(stdout, "Game: " + state.gameText);
  Print(stdout, "Batch line: " + result.batchLine);
  if (!result.copyNote.empty()) Print(stderr, "vornfe: " + result.copyNote);
  if (result.started)
    Print(stdout, std::string("Started ") + (result.batchWritten ? "with output to " + appPath + "output.txt" : "directly") +
                      " in " + appPath);
  std::optional<std::string> error;
  if (!result.errorOutput.empty()) error = result.errorOutput;
  else if (OutputWatch watch = OutputWatch::After(state, result); !watch.Finished()) error = WatchToEnd(watch, Sleep);
  if (error) {
    Print(stderr, Lines(*error));
    return 1;
  }
  return result.started ? 0 : 1;
}

void PrintNoWindow(const std::string& why) {
  Print(stderr, "vornfe: cannot open the window: " + why + " (--list and --launch N work without one)");
}

// Qt ends the process, after lines of its own, when the display named cannot
// be opened. Its messages wait while the application starts; a fatal one
// becomes one line.
std::vector<QString> heldMessages;
void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    PrintNoWindow(platform::DisplayFailure());
    std::_Exit(1);
  }
  heldMessages.push_back(qFormatLogMessage(type, context, text));
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("VornFE, a launcher for the VoRn arcade emulator."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  const QCommandLineOption folder(QStringLiteral("emulator-folder"),
                                  QStringLiteral("Use the emulator in DIR for this run (not stored)."),
                                  QStringLiteral("DIR"));
  const QCommandLineOption list(QStringLiteral("list"),
                                QStringLiteral("Print the game list, one entry a line, and exit."));
  const QCommandLineOption launch(QStringLiteral("launch"),
                                  QStringLiteral("Start game number N as \"Play\" would, with the stored switches and "
                                                 "renderer, without a window; print the batch line and any error "
                                                 "output; exit with 1 on an error."),
                                  QStringLiteral("N"));
  parser.addOptions({help, version, folder, list, launch});
  if (!parser.parse(arguments)) {
    Print(stderr, "vornfe: " + S(parser.errorText()) + "\nTry 'vornfe --help'.");
    return 2;
  }
  if (!parser.positionalArguments().isEmpty()) {
    Print(stderr, "vornfe: unexpected argument '" + S(parser.positionalArguments().first()) + "'\nTry 'vornfe --help'.");
    return 2;
  }
  if (parser.isSet(help)) {
    Print(stdout, S(parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("vornfe"))));
    return 0;
  }
  if (parser.isSet(version)) {
    Print(stdout, std::string("vornfe ") + VORNFE_VERSION);
    return 0;
  }
  std::optional<int> gameNumber;
  if (parser.isSet(launch)) {
    gameNumber = ToLong(S(parser.value(launch)));
    if (!gameNumber) {
      Print(stderr, "vornfe: --launch needs a game number, not '" + S(parser.value(launch)) + "'");
      return 2;
    }
  }

  QCoreApplication::setApplicationName(QStringLiteral("VornFE"));
  const std::string programFolder = platform::ProgramFolder();
  std::optional<std::string> commandLineFolder;
  if (parser.isSet(folder)) commandLineFolder = S(parser.value(folder));

  // The command line's jobs need no display and no window.
  if (parser.isSet(list) || gameNumber) {
    QCoreApplication app(argc, argv);
    auto store = OpenStore(programFolder);
    const std::string appPath = StartupAppPath(*store, programFolder, commandLineFolder);
    if (gameNumber) return LaunchGame(appPath, *store, *gameNumber);
    return ListGames(appPath, *store);
  }

  // Without a display Qt would abort; say so in one line instead.
  if (std::string why; !platform::DisplayAvailable(&why)) {
    PrintNoWindow(why);
    return 1;
  }
  qInstallMessageHandler(HoldStartupMessage);
  QApplication app(argc, argv);
  qInstallMessageHandler(nullptr);
  for (const QString& message : heldMessages) Print(stderr, S(message));
  heldMessages.clear();

  // One launcher per user: a second start ends at once, silently. Where no
  // lock can be made at all, this one runs rather than none.
  QString lockFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/VornFE");
  QDir().mkpath(lockFolder);
  if (platform::HoldInstanceLock(S(lockFolder + QStringLiteral("/VornFE.lock"))) == platform::InstanceLock::HeldElsewhere)
    return 0;

  auto store = OpenStore(programFolder);
  vorn::FormMain window(*store, programFolder, vorn::SystemDesktop());
  if (commandLineFolder) window.UseEmulatorFolder(*commandLineFolder);
  window.Startup();
  window.show();
  return app.exec();
}
