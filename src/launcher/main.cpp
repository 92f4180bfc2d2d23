#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>

#include "common/platform/posix_private_folder.h"
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/branding.h"
#include "collections/collections.h"
#include "common/convert.h"
#include "common/detection.h"
#include "common/platform/command_line.h"
#include "common/platform/platform.h"
#include "common/preferences.h"
#include "common/qtext_qt.h"
#include "common/settings_qt.h"
#include "formkit/desktop_qt.h"
#include "history/history.h"
#include "history/history_options_qt.h"
#include "launcher/formmain_qt.h"
#include "launcher/handover.h"
#include "launcher/instance_qt.h"
#include "launcher/launch.h"
#include "launcher/records.h"
#include "launcher/session_qt.h"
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

// How long a second start waits for the running launcher's answer: a game
// handed over is answered once its launch has waited for the folder's lock
// (4 s at most), the history's (2 s) and the emulator's first output (2 s),
// after the games handed over before it (the window stops queueing at 10 s).
constexpr int kHandOverWaitMs = 30000;

void Sleep(int ms) { QThread::msleep(static_cast<unsigned long>(ms > 0 ? ms : 0)); }

// The store: "VornFE.ini" beside the program (portable mode), else the user's own.
// `problem`: why its file is not read or not kept, to be told once.
std::unique_ptr<SettingsStore> OpenStore(const std::string& programFolder, std::string* problem) {
  std::unique_ptr<QtSettingsStore> ini;
  if (auto portable = PortableStorePath(programFolder)) {
    ini = std::make_unique<QtSettingsStore>(Q(*portable));
  } else {
    // The system's own store where it has one (the registry on Windows, where
    // a user's existing values are), else an INI file through Qt.
    if (auto system = platform::OpenSystemSettingsStore(kSettingsApplication)) return system;
    ini = std::make_unique<QtSettingsStore>();
  }
  *problem = ini->Problem();
  return ini;
}

// What every command-line job works on: the store, the emulator folder and
// the lock of a window that may run on the same store.
struct Job {
  std::unique_ptr<SettingsStore> store;
  std::string appPath;
  std::string lockPath;
  bool folderGiven = false;  // --emulator-folder: this run's own folder
};

// The window makes the lock's folder; a command-line job only looks for a
// window's lock, so a command that reads creates nothing.
std::string LockPath(const std::string& programFolder, bool makeFolder) {
  auto portable = PortableStorePath(programFolder);
  std::string userFolder;
  if (!portable) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/VornFE");
    if (makeFolder) QDir().mkpath(folder);
    userFolder = S(QDir::toNativeSeparators(folder)) + platform::Separator();
  }
  return InstanceLockPath(portable, userFolder);
}

// The play records: beside a portable store, else in the user's data folder
// (%LOCALAPPDATA% on Windows).
std::string RecordsFile(const std::string& programFolder) {
  return RecordsPath(PortableStorePath(programFolder),
                     S(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
}

// "--list --favourites" and "--list --recent": the collection's games in the
// list's own format.
int ListRecorded(Job& job, const std::string& recordsFile, RecordList which) {
  if (!HoldsEmulator(job.appPath)) {
    Print(stderr, "vornfe: " + NoEmulatorOnCommandLine(job.appPath));
    return 1;
  }
  const RecordsRead read = ReadRecords(recordsFile);
  // Lines it cannot read are said; what it could read is listed.
  if (!read.problem.empty()) Print(stderr, "vornfe: " + read.problem + ".");
  if (!read.records) return 1;
  const auto& records = read.records;
  const GameList list = FillGameList(DetectVornVersion(job.appPath), job.appPath, *job.store);
  static const FolderRecords kNone;
  const auto it = records->find(job.appPath);
  const FolderRecords& folder = it == records->end() ? kNone : it->second;
  for (const auto& text : RecordListTexts(list.catalogue, list.texts, folder, which)) Print(stdout, text);
  return 0;
}

int ListGames(Job& job) {
  // The window would say so under its list and disable "Play": the list of
  // the release assumed without one is no answer.
  if (!HoldsEmulator(job.appPath)) {
    Print(stderr, "vornfe: " + NoEmulatorOnCommandLine(job.appPath));
    return 1;
  }
  const GameList list = ListedGames(job.appPath, *job.store);
  const auto& texts = list.texts;
  for (const auto& text : texts) Print(stdout, text);
  if (auto note = DroppedGameListNote(list.catalogue, job.appPath)) Print(stderr, "vornfe: " + *note);
  if (auto note = EmptyListNote(job.appPath, *job.store, static_cast<int>(texts.size()))) Print(stderr, "vornfe: " + *note);
  return 0;
}

// A window running on the same store launches the game itself, as its
// "Play" would; the exit status says whether it took it.
std::optional<int> HandGameToWindow(const Job& job, int number) {
  if (job.folderGiven) return std::nullopt;  // the window may be on another folder
  auto reply = HandOver(job.lockPath, {HandOverRequest::LaunchGame, number}, kHandOverWaitMs);
  if (!reply) return std::nullopt;
  if (!reply->taken) {
    Print(stderr, "vornfe: the running launcher did not start game " + std::to_string(number) + ": " + reply->detail);
    return 1;
  }
  Print(stdout, "Game: " + reply->detail);
  Print(stdout, "Started by the running launcher's window");
  return 0;
}

// Milliseconds on a steady clock.
long long SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A change to the play records, as "Play" makes it; a failure is said, once.
void RecordPlay(const std::string& recordsFile, const RecordsChange& change, bool* told) {
  RecordsUpdate update = UpdateRecords(recordsFile, change);
  if (update.saved || *told) return;
  *told = true;
  Print(stderr, "vornfe: " + update.problem + ". The play was not recorded.");
}

// "Play" without a window: the batch line, what was started, any error; the
// play and, once the emulator has ended, its time are recorded as "Play" does.
int LaunchGame(Job& job, int number, const std::string& recordsFile) {
  if (auto handed = HandGameToWindow(job, number)) return *handed;
  const std::string& appPath = job.appPath;
  if (!HoldsEmulator(appPath)) {
    Print(stderr, "vornfe: " + NoEmulatorOnCommandLine(appPath));
    return 1;
  }
  StoredLaunch plan = PlanStoredLaunch(appPath, *job.store, number);
  if (!plan.state) {
    Print(stderr, "vornfe: " + plan.problem);
    return 1;
  }
  const LaunchState& state = *plan.state;
  // A new Wine prefix is made quietly first, as "Play" in the window does.
  if (const std::string prefix = WinePrefixToWaitFor(appPath, *job.store); !prefix.empty()) {
    Print(stdout, WinePrefixWaitNote(prefix).whole);
    if (auto making = MakeWinePrefixFor(appPath, *job.store)) making->WaitFor(kWinePrefixWaitLimitMs);
  }
  // Play time runs from the emulator's start: the wait for its output begins there.
  std::optional<long long> startedAt;
  LaunchResult result = RunStoredLaunch(state, [&startedAt](int ms, const ProgramEnded& ended) {
    startedAt = SteadyMs();
    WaitForOutput(ms, ended);
  });
  if (!startedAt) startedAt = SteadyMs();
  bool told = false;
  if (result.started)
    RecordPlay(recordsFile, [&](PlayRecords& r) { RecordStart(r[appPath], plan.recordKey); }, &told);
  Print(stdout, "Game: " + state.gameText);
  if (!result.refusal.empty()) {
    Print(stderr, "vornfe: " + result.refusal);
    return 1;
  }
  Print(stdout, "Batch line: " + result.batchLine);
  if (!result.copyNote.empty()) Print(stderr, "vornfe: " + result.copyNote);
  if (result.started)
    Print(stdout, std::string("Started ") + (result.batchWritten ? "with output to " + appPath + "output.txt" : "directly") +
                      " in " + appPath);
  std::optional<std::string> error;
  if (!result.errorOutput.empty()) error = result.errorOutput;
  else if (OutputWatch watch = OutputWatch::After(state, result); !watch.Finished()) error = WatchToEnd(watch, Sleep);
  if (error) Print(stderr, Lines(*error));
  if (result.started) {
    // The emulator still runs after its output check: its time is known at its end.
    if (result.program) {
      while (!result.program->WaitFor(1000)) {
      }
    } else {
      while (result.processId != 0 && platform::ProcessRunning(result.processId)) Sleep(250);
    }
    const long long seconds = (SteadyMs() - *startedAt + 500) / 1000;
    RecordPlay(recordsFile, [&](PlayRecords& r) { RecordPlayTime(r[appPath], plan.recordKey, seconds); }, &told);
  }
  if (error) return 1;
  return result.started ? 0 : 1;
}

// Where XDG_RUNTIME_DIR is not set (root's console, su, cron), Qt warns on
// every start and then uses /tmp/runtime-<user>: the same folder, named
// before Qt asks, makes no warning. Only a folder of the user's alone is
// named (the emulator and Wine inherit it): one another user made there in
// advance is left unnamed, and Qt warns about it.
void NameRuntimeFolder() {
#ifndef _WIN32
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  const passwd* user = getpwuid(getuid());
  if (!user || !user->pw_name) return;
  const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name);
  const QByteArray name = QFile::encodeName(folder);
  if (!platform::MakePrivateFolder(name.toStdString())) return;
  qputenv("XDG_RUNTIME_DIR", name);
#endif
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

// "--restore FILE -1": the VERSION is checked by the one number rule like
// any other, not taken for an unknown option "-1"; after "--" the parser
// takes it as it stands.
QStringList WithVersionAsArgument(QStringList arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QStringLiteral("--")) break;
    qsizetype version = -1;
    if (arguments[i] == QStringLiteral("--restore")) version = i + 2;
    else if (arguments[i].startsWith(QStringLiteral("--restore="))) version = i + 1;
    if (version < 0) continue;
    if (version < arguments.size() && arguments[version].size() > 1 && arguments[version][0] == u'-' &&
        arguments[version][1].isDigit()) {
      const QString text = arguments.takeAt(version);
      const qsizetype end = arguments.indexOf(QStringLiteral("--"));
      if (end < 0) arguments << QStringLiteral("--") << text;
      else arguments.insert(end + 1, text);
    }
    break;
  }
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything asks where the runtime folder is: the window and a
  // second start must name the same one, as the hand-over's socket is there.
  NameRuntimeFolder();
  QStringList arguments;
  for (const std::string& argument : platform::ProgramArguments(argc, argv)) arguments << Q(argument);
  arguments = WithVersionAsArgument(arguments);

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
                                                 "output; record the play and, once the emulator has ended, its "
                                                 "time; exit with 1 on an error."),
                                  QStringLiteral("N"));
  const QCommandLineOption favourites(QStringLiteral("favourites"),
                                      QStringLiteral("With --list: only the games marked as favourites."));
  const QCommandLineOption recent(QStringLiteral("recent"),
                                  QStringLiteral("With --list: the last games played, newest first."));
  parser.addOptions({help, version, folder, list, favourites, recent, launch});
  const HistoryOptions historyOptions;
  historyOptions.AddTo(parser);
  // Arcade mode from the start: the full-screen browser for a pad or the arrow keys.
  const QCommandLineOption arcade(QStringLiteral("arcade"),
                                  QStringLiteral("Open arcade mode, the full-screen game browser, at start."));
  parser.addOption(arcade);
  if (!parser.parse(arguments)) {
    Print(stderr, "vornfe: " + S(parser.errorText()) + " Try 'vornfe --help'.");
    return 2;
  }
  if (!parser.positionalArguments().isEmpty() && !historyOptions.TakesPositionals(parser)) {
    Print(stderr, "vornfe: unexpected argument '" + S(parser.positionalArguments().first()) + "'. Try 'vornfe --help'.");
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
  if ((parser.isSet(favourites) || parser.isSet(recent)) && !parser.isSet(list)) {
    Print(stderr, "vornfe: --favourites and --recent go with --list\nTry 'vornfe --help'.");
    return 2;
  }
  if (parser.isSet(favourites) && parser.isSet(recent)) {
    Print(stderr, "vornfe: --favourites and --recent cannot be given together\nTry 'vornfe --help'.");
    return 2;
  }
  // Values are checked before anything runs.
  std::optional<int> gameNumber;
  if (parser.isSet(launch)) {
    gameNumber = ParseGameNumber(S(parser.value(launch)));
    if (!gameNumber) {
      Print(stderr, "vornfe: --launch needs a whole game number such as 3, not '" + S(parser.value(launch)) + "'");
      return 2;
    }
  }

  QCoreApplication::setApplicationName(QStringLiteral("VornFE"));
  const std::string programFolder = platform::ProgramFolder();
  std::optional<std::string> commandLineFolder;
  if (parser.isSet(folder)) {
    // A folder named for this run must hold the emulator, whatever the job.
    commandLineFolder = S(parser.value(folder));
    if (std::string problem = EmulatorProblem(AsAppPath(*commandLineFolder)); !problem.empty()) {
      Print(stderr, "vornfe: " + problem);
      return 1;
    }
  }

  // The command line's jobs need no display and no window; the first one
  // asked for, in this order, runs.
  const std::pair<bool, std::function<int(Job&, HistoryStore&)>> jobs[] = {
      {gameNumber.has_value(),
       [&](Job& job, HistoryStore&) { return LaunchGame(job, *gameNumber, RecordsFile(programFolder)); }},
      {historyOptions.Wanted(parser),
       [&](Job& job, HistoryStore& history) {
         // As --list: the history of a folder without the emulator is no answer.
         if (historyOptions.OnlyLists(parser) && !HoldsEmulator(job.appPath)) {
           Print(stderr, "vornfe: " + NoEmulatorOnCommandLine(job.appPath));
           return 1;
         }
         return historyOptions.Run(parser, history, job.appPath);
       }},
      {parser.isSet(list),
       [&](Job& job, HistoryStore&) {
         if (parser.isSet(favourites)) return ListRecorded(job, RecordsFile(programFolder), RecordList::Favourites);
         if (parser.isSet(recent)) return ListRecorded(job, RecordsFile(programFolder), RecordList::Recent);
         return ListGames(job);
       }},
  };
  for (const auto& [wanted, run] : jobs) {
    if (!wanted) continue;
    QCoreApplication app(argc, argv);
    std::string storeProblem;
    Job job{OpenStore(programFolder, &storeProblem), {}, LockPath(programFolder, false), commandLineFolder.has_value()};
    if (!storeProblem.empty()) Print(stderr, "vornfe: " + storeProblem + ".");
    job.appPath = StartupAppPath(*job.store, programFolder, commandLineFolder);
    // Every rewrite of the emulator's files keeps what it replaces.
    HistoryStore history(HistoryFolder(programFolder));
    SetVersionSink(&history);
    return run(job, history);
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

  // One launcher per store: a second start brings the first one's window
  // forward and ends, with no window, message or save of its own. Where no
  // lock can be made at all, this one runs rather than none.
  const std::string lockPath = LockPath(programFolder, true);
  const platform::InstanceLock lock = platform::HoldInstanceLock(lockPath);
  if (lock == platform::InstanceLock::HeldElsewhere) {
    HandOver(lockPath, {}, kHandOverWaitMs);
    return 0;
  }
  // Refused as the launch and history locks refuse one: a second window on
  // the same store would write over the first one's saves.
  if (lock == platform::InstanceLock::NotAFile) {
    const std::string why = InstanceLockNotAFileMessage(lockPath);
    Print(stderr, "vornfe: " + why);
    SystemDesktop().Message(nullptr, Q(brand::kAppTitle), Q(why));
    return 1;
  }

  // From here on this run is the window: a console waiting for it returns.
  platform::LetConsoleStarterGo();
  std::string storeProblem;
  auto store = OpenStore(programFolder, &storeProblem);
  // Every rewrite of the emulator's files keeps what it replaces.
  HistoryStore history(HistoryFolder(programFolder));
  SetVersionSink(&history);
  vorn::FormMain window(*store, programFolder, vorn::SystemDesktop());
  // Listening before start-up: its dialogs come forward too.
  InstanceServer server(lockPath, [&window](const HandOverRequest& request) { return window.TakeHandOver(request); });
  if (lock == platform::InstanceLock::Held) server.Listen();
  window.UseHistory(&history);
  window.Session().UseRecordsFile(RecordsFile(programFolder));
  if (commandLineFolder) window.UseEmulatorFolder(*commandLineFolder);
  // Before start-up, which tells arcade mode what it finds.
  if (parser.isSet(arcade)) window.OpenArcadeOnShow();
  window.Startup();
  window.show();
  if (!storeProblem.empty())
    QTimer::singleShot(0, &window, [&window, storeProblem] { window.Session().Message(brand::kAppTitle, storeProblem + "."); });
  return app.exec();
}
