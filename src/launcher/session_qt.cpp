#include "launcher/session_qt.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <memory>

#include "arcade/browse.h"
#include "arcade/formarcade_qt.h"
#include "background/formbezel_qt.h"
#include "common/branding.h"
#include "common/emulator.h"
#include "common/files.h"
#include "common/gamefiles.h"
#include "common/platform/platform.h"
#include "common/preferences.h"
#include "common/qtext_qt.h"
#include "common/versions.h"
#include "coreopts/coreoptions.h"
#include "formkit/desktop_qt.h"
#include "history/history.h"
#include "input/gamepad_qt.h"
#include "launcher/preview.h"
#include "launcher/records.h"

namespace vorn {
namespace {

constexpr int kEmulatorWatchMs = 500;

long long SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Play time is kept in whole seconds, to the nearest.
long long SecondsOf(long long ms) { return ms < 0 ? 0 : (ms + 500) / 1000; }

// The pictures a preview plan gives, in the order they are tried.
std::vector<std::string> ChoicesOf(const PreviewPlan& plan) {
  std::vector<std::string> choices{plan.picture};
  if (plan.alternative) choices.insert(choices.begin(), *plan.alternative);
  if (!plan.slides.empty()) choices.insert(choices.begin(), plan.slides.front());
  return choices;
}

}  // namespace

LauncherSession::LauncherSession(SettingsStore& store, std::string programFolder, Desktop& desktop, QObject* parent)
    : QObject(parent), store_(store), programFolder_(std::move(programFolder)), desktop_(desktop), clock_(SteadyMilliseconds) {
  setObjectName(QStringLiteral("launcherSession"));
  tmrOutput_ = new QTimer(this);
  tmrOutput_->setInterval(kOutputWatchIntervalMs);
  connect(tmrOutput_, &QTimer::timeout, this, &LauncherSession::OnOutputWatchTick);
  pad_ = new Gamepad(this);
  pad_->setObjectName(QStringLiteral("gamepad"));
  connect(pad_, &Gamepad::Action, this, &LauncherSession::OnPadAction);
  connect(pad_, &Gamepad::QuitHeld, this, &LauncherSession::EndRunningGame);
  // A message held for arcade mode at start waits until the pad can close it.
  connect(pad_, &Gamepad::StartTried, this, &LauncherSession::ShowHeldMessages);
  tmrEndGrace_ = new QTimer(this);
  tmrEndGrace_->setSingleShot(true);
  tmrEndGrace_->setInterval(kQuitGraceMs);
  connect(tmrEndGrace_, &QTimer::timeout, this, &LauncherSession::OnEndGraceOver);
  tmrWinePrefix_ = new QTimer(this);
  tmrWinePrefix_->setInterval(250);
  connect(tmrWinePrefix_, &QTimer::timeout, this, &LauncherSession::OnWinePrefixTick);
  tmrEmulator_ = new QTimer(this);
  tmrEmulator_->setInterval(kEmulatorWatchMs);
  connect(tmrEmulator_, &QTimer::timeout, this, &LauncherSession::OnEmulatorWatchTick);
  // Arcade mode shows what the session holds.
  auto refresh = [this] {
    if (ArcadeShown()) arcade_->Refresh();
  };
  connect(this, &LauncherSession::ListChanged, this, refresh);
  connect(this, &LauncherSession::SelectionChanged, this, refresh);
  connect(this, &LauncherSession::RecordsChanged, this, refresh);
}

LauncherSession::~LauncherSession() {
  // A list still being read lands in a call the object's end discards.
  if (listReader_.joinable()) listReader_.join();
  delete arcade_;
}

// ---------------------------------------------------------------------------
// The emulator folder and its list.

void LauncherSession::ResolveStartupFolder(bool arcadeAtStart) {
  appPath_ = StartupAppPath(store_, programFolder_, commandLineFolder_);
  const StartupFolderStep step = FolderStepAtStartup(store_, appPath_, commandLineFolder_.has_value());
  if (arcadeAtStart) {
    // A desktop chooser cannot be worked from the sofa: arcade mode says what
    // is wrong, and the main window's menu chooses the folder.
    if (step.choose) heldMessages_.emplace_back(brand::kAppTitle, step.message.empty() ? EmulatorProblem(appPath_) : step.message);
    return;
  }
  if (!step.message.empty()) Message(brand::kAppTitle, step.message);
  if (step.choose) AskForEmulatorFolder();
}

bool LauncherSession::AskForEmulatorFolder() {
  QWidget* parent = mainWindow_ && mainWindow_->isVisible() ? mainWindow_ : nullptr;
  for (;;) {
    QString chosen = desktop_.ChooseFolder(parent, QString::fromLatin1(kEmulatorFolderPrompt),
                                           Q(EmulatorChooserStart(store_, appPath_, commandLineFolder_.has_value())));
    if (chosen.isEmpty()) return false;
    if (auto adopted = AdoptEmulatorFolder(store_, S(chosen))) {
      appPath_ = *adopted;
      commandLineFolder_.reset();  // the chosen folder is the stored one now
      return true;
    }
    Message(brand::kAppTitle, EmulatorProblem(AsAppPath(S(chosen))));
  }
}

std::string LauncherSession::CreditLine() const {
  // Without an emulator there is no release to credit: the line says where
  // none was found and how to choose the folder.
  return emulatorFound_ ? EmulatorCredit(vornVer_) : NoEmulatorLine(store_, appPath_, commandLineFolder_.has_value());
}

void LauncherSession::LoadEmulatorFolder(bool listInBackground) {
  vornVer_ = kDefaultVornVer;
  emulatorFound_ = HoldsEmulator(appPath_);
  if (emulatorFound_) vornVer_ = DetectVornVersion(appPath_);

  // Nothing is written into a folder without the emulator: it may be any
  // folder, such as the one the launcher was built in.
  if (emulatorFound_ && ReadPrefText(store_, Pref::LastUsedVersion) != vornVer_) {
    KeepingVersions keeping(appPath_, Writer::StartUp);  // unasked for: a version not kept stays silent
    RewriteCoreOptionsForVersion(appPath_, vornVer_, store_);
  }

  GameListSource source = PrepareGameList(vornVer_, appPath_, store_);
  if (source.filterOn && listInBackground) {
    // A shared roms folder can hold 100,000 files: the window shows while it
    // is read, and the list fills as it would have, only a moment later.
    WaitForGameList();
    const quint64 ticket = ++listTicket_;
    texts_.clear();
    selected_ = -1;
    emptyNote_.reset();
    listPending_ = true;
    emit ListChanged();
    listReader_ = std::thread([this, ticket, source = std::move(source)]() mutable {
      platform::YieldToInteractiveThreads();
      auto list = std::make_shared<GameList>(CompleteGameList(std::move(source)));
      QMetaObject::invokeMethod(
          this, [this, ticket, list] {
            if (listReader_.joinable()) listReader_.join();
            if (ticket != listTicket_) return;
            listPending_ = false;
            ApplyGameList(std::move(*list), true);
            emit BackgroundListLanded();
          },
          Qt::QueuedConnection);
    });
  } else {
    ApplyGameList(CompleteGameList(std::move(source)), true);
  }

  renderer_ = vorn::ChooseRenderer(appPath_, ReadPrefText(store_, Pref::LastUsedRenderer));
  if (emulatorFound_) ActivateRenderer(appPath_, renderer_);
  for (int i = 0; i < 3; ++i) rendererEnabled_[i] = RendererAvailable(appPath_, static_cast<Renderer>(i));
  trainerVisible_ = TrainerAvailable(appPath_, vornVer_);
  emit FolderLoaded();

  winePrefix_ = WinePrefixToWaitFor(appPath_, store_);
  winePrefixMaking_ = WarmUpWine(appPath_, store_);
}

void LauncherSession::LoadStoredSwitches() {
  if (auto v = ReadSwitch(store_, Pref::Close)) close_ = *v;
  if (auto v = ReadSwitch(store_, Pref::GameSetting)) gameSetting_ = *v;
  if (auto v = ReadSwitch(store_, Pref::Log)) log_ = *v;
  if (auto interval = ReadPrefLong(store_, Pref::ShotInterval); interval && *interval > 0) slideIntervalMs_ = *interval;
  if (auto bezel = ReadPrefBoolean(store_, Pref::Bezel)) background_ = *bezel;
  emit SwitchesChanged();
}

void LauncherSession::RefillGameList() {
  // The list a background read would give is replaced by this one.
  listPending_ = false;
  // The user's game stays selected when the new list still holds it.
  const std::string kept = SelectedText();
  ApplyGameList(FillGameList(vornVer_, appPath_, store_), false, kept);
}

void LauncherSession::WaitForGameList() {
  if (!listReader_.joinable()) return;
  listReader_.join();
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void LauncherSession::ApplyGameList(GameList list, bool selectStoredGame, const std::string& keep) {
  ++listTicket_;
  catalogue_ = std::move(list.catalogue);
  texts_ = std::move(list.texts);
  selected_ = -1;
  // A list the filter emptied says so, with the folder searched.
  emptyNote_ = EmptyListNote(appPath_, store_, static_cast<int>(texts_.size()));
  emit ListChanged();
  // Selecting the first entry runs the selection handling; an emptied list
  // runs it for no selection, which clears the preview.
  if (!texts_.empty()) {
    auto kept = std::find(texts_.begin(), texts_.end(), keep);
    Select(keep.empty() || kept == texts_.end() ? 0 : static_cast<int>(kept - texts_.begin()));
  } else {
    emit SelectionChanged(-1);
  }
  if (selectStoredGame && !texts_.empty())
    Select(StartupSelection(ReadPrefLeadingNumber(store_, Pref::LastUsedGame), static_cast<int>(texts_.size())));
}

std::string LauncherSession::SelectedText() const {
  return selected_ >= 0 && selected_ < static_cast<int>(texts_.size()) ? texts_[static_cast<std::size_t>(selected_)]
                                                                       : std::string();
}

void LauncherSession::Select(int index) {
  if (index < -1 || index >= static_cast<int>(texts_.size()) || index == selected_) return;
  selected_ = index;
  emit SelectionChanged(index);
}

void LauncherSession::JumpToInitialRun(int direction) {
  if (auto to = vorn::JumpToInitialRun(texts_, selected_, direction)) Select(*to);
}

void LauncherSession::SearchByInitial(char32_t initial) {
  if (auto found = FindByTitleInitial(texts_, selected_, initial)) Select(*found);
}

bool LauncherSession::CanPlay() const {
  return !ListBusy() && PlayEnabled(emulatorFound_, static_cast<int>(texts_.size()));
}

// ---------------------------------------------------------------------------
// The switches.

void LauncherSession::SetGameSettingOn(bool on) {
  if (gameSetting_ == on) return;
  gameSetting_ = on;
  emit SwitchesChanged();
}

void LauncherSession::SetCloseAfterPlay(bool on) {
  if (close_ == on) return;
  close_ = on;
  emit SwitchesChanged();
}

void LauncherSession::SetLog(bool on) {
  if (log_ == on) return;
  log_ = on;
  emit SwitchesChanged();
}

void LauncherSession::SetUsesBackground(bool on) {
  if (background_ == on) return;
  background_ = on;
  emit SwitchesChanged();
}

void LauncherSession::StoreUsesBackground() { WritePref(store_, Pref::Bezel, background_ ? "True" : "False"); }

void LauncherSession::UseRenderer(Renderer r) {
  renderer_ = r;
  ActivateRenderer(appPath_, r);
  emit SwitchesChanged();
}

void LauncherSession::ChooseRenderer(Renderer r) {
  // As a click on its button: only one whose plug-in is there.
  if (RendererEnabled(r)) UseRenderer(r);
}

MenuState LauncherSession::Menu() const {
  MenuState state;
  for (int i = 0; i < 3; ++i) state.rendererEnabled[i] = rendererEnabled_[i];
  state.renderer = renderer_;
  state.gameSetting = gameSetting_;
  return state;
}

void LauncherSession::ShutDown() {
  WaitForGameList();  // the stored game is the list's selection
  if (arcade_) arcade_->hide();  // the launcher ends with the main window
  if (shutDown_) return;
  shutDown_ = true;
  WriteShutdown(store_, {selected_, close_, gameSetting_, log_, vornVer_, renderer_});
}

// ---------------------------------------------------------------------------
// "Play".

void LauncherSession::PauseForLock(int ms) {
  // The window keeps drawing and answering while another launcher holds the
  // folder; input waits, so nothing else starts meanwhile.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void LauncherSession::Launch() {
  if (selected_ < 0 || launching_) return;  // an empty list has no game to start
  launching_ = true;
  emit LaunchStarting();
  const std::string gameText = SelectedText();
  // A Windows emulator's first start waits for Wine to make its prefix
  // (tens of seconds): said at once, and waited for on a timer.
  if (!winePrefixMaking_ || winePrefixMaking_->WaitFor(0)) {
    winePrefix_ = WinePrefixToWaitFor(appPath_, store_);
    winePrefixMaking_ = winePrefix_.empty() ? nullptr : MakeWinePrefixFor(appPath_, store_);
  }
  if (winePrefixMaking_ && !winePrefixMaking_->WaitFor(0)) {
    waitingGame_ = gameText;
    waitingFolder_ = appPath_;
    waitingPrefix_ = winePrefix_;
    waitNote_ = WinePrefixWaitNote(winePrefix_).whole;
    emit WaitNoteChanged();
    if (ArcadeShown()) Message(brand::kMainCaption, waitNote_);
    winePrefixClock_.start();
    tmrWinePrefix_->start();
    return;
  }
  LaunchNow(gameText);
}

void LauncherSession::OnWinePrefixTick() {
  if (winePrefixMaking_ && !winePrefixMaking_->WaitFor(0) && winePrefixClock_.elapsed() < kWinePrefixWaitLimitMs)
    return;
  tmrWinePrefix_->stop();
  winePrefixMaking_.reset();
  waitNote_.clear();
  waitingPrefix_.clear();
  emit WaitNoteChanged();
  // Arcade mode's note is over too, unless the user has closed it already.
  if (ArcadeShown() && arcade_->MessageShown()) arcade_->Act(PadAction::Back);
  // Another folder chosen meanwhile: its list holds other games.
  if (waitingFolder_ != appPath_) {
    launching_ = false;
    return;
  }
  LaunchNow(waitingGame_);
}

void LauncherSession::LaunchNow(const std::string& gameText) {
  LaunchState state;
  LaunchResult result = StartGame(gameText, &state);
  FinishLaunch(state, result);
}

LaunchResult LauncherSession::StartGame(const std::string& gameText, LaunchState* state) {
  if (!launching_) {  // "Play" has said so already
    launching_ = true;
    emit LaunchStarting();
  }
  // The game's own entry: the selection may have moved during a wait for Wine.
  int position = selected_;
  if (position < 0 || position >= static_cast<int>(texts_.size()) || texts_[static_cast<std::size_t>(position)] != gameText) {
    const auto at = std::find(texts_.begin(), texts_.end(), gameText);
    position = at == texts_.end() ? -1 : static_cast<int>(at - texts_.begin());
  }
  const std::string key = KeyAt(position);
  *state = LaunchState{appPath_, gameText, gameSetting_, renderer_, ReadWineSettings(store_)};
  QApplication::setOverrideCursor(Qt::WaitCursor);  // the wait for the first output blocks the window
  // Play time runs from the emulator's start: the wait for its output begins there.
  std::optional<long long> startedAt;
  LaunchResult result = RunLaunch(
      *state,
      [this, &startedAt](int ms, const ProgramEnded& ended) {
        startedAt = clock_();
        desktop_.Wait(ms, ended);
      },
      [this](int ms) { PauseForLock(ms); });
  QApplication::restoreOverrideCursor();
  launching_ = false;
  AfterLaunchStarted(result, gameText, key, startedAt.value_or(clock_()));
  return result;
}

void LauncherSession::FinishLaunch(const LaunchState& state, const LaunchResult& result) {
  const std::string& gameText = state.gameText;
  if (!result.copyNote.empty()) Message(brand::kMainCaption, result.copyNote);
  if (result.busy) {
    Message(brand::kAppTitle, LaunchBusyMessage(appPath_));
    return;
  }
  if (!result.errorOutput.empty()) Message(brand::kMainCaption, result.errorOutput);
  // An error that arrives after the fixed wait is shown when it comes.
  outputWatch_ = OutputWatch::After(state, result);
  outputClock_.start();
  if (outputWatch_.Finished()) tmrOutput_->stop(); else tmrOutput_->start();
  if (background_) {
    // No emulator window will come to be hosted after a launch that failed.
    if (!result.started || !result.errorOutput.empty()) return;
    // The launch ends when the background window closes; "&Close" is not consulted.
    auto hosting = OpenFormHosting();
    // Owned by the window the user launched from, so it opens above it: a
    // full-screen arcade window would otherwise cover it.
    const bool fromArcade = ArcadeShown();
    QWidget* owner = fromArcade ? static_cast<QWidget*>(arcade_) : mainWindow_;
    FormBezel bezel({gameText, shownPicture_, appPath_}, store_, desktop_, *hosting, owner);
    bezel_ = &bezel;
    bezel.exec();
    bezel_ = nullptr;
    if (fromArcade && arcade_) arcade_->Resume();
    return;
  }
  if (close_) emit CloseRequested();
}

void LauncherSession::AfterLaunchStarted(const LaunchResult& result, const std::string& gameText,
                                         const std::string& key, long long startedAt) {
  if (!playing_.empty()) {
    // A launch while the last game still runs: its time so far counts.
    const long long seconds = SecondsOf(clock_() - playStart_);
    ChangeRecords([folder = playingFolder_, game = playing_, seconds](PlayRecords& r) {
      RecordPlayTime(r[folder], game, seconds);
    });
    playing_.clear();
  }
  launchedProcess_ = result.processId;
  // Presses made during the launch's wait are not meant for the list.
  pad_->Discard();
  // A combination edited by hand counts from the next game on.
  pad_->SetQuitCombo(QuitComboSetting());
  if (result.started) {
    const bool running = EmulatorRunning();
    // A game over within the wait for its output has played all the same.
    const long long seconds = running ? 0 : SecondsOf(clock_() - startedAt);
    ChangeRecords([folder = appPath_, key, seconds](PlayRecords& r) {
      RecordStart(r[folder], key);
      RecordPlayTime(r[folder], key, seconds);
    });
    if (running) {
      playing_ = key;
      runningText_ = gameText;
      playingFolder_ = appPath_;
      playStart_ = startedAt;
    }
  }
  if (EmulatorRunning()) tmrEmulator_->start();
}

bool LauncherSession::EmulatorRunning() const {
  return launchedProcess_ != 0 && platform::ProcessRunning(launchedProcess_);
}

bool LauncherSession::EndRunningGame() {
  if (!EmulatorRunning()) return false;
  if (endingProcess_ == launchedProcess_ && tmrEndGrace_->isActive()) return true;  // asked already
  endingProcess_ = launchedProcess_;
  // As a click on its close box: the emulator may save and end by itself.
  platform::AskProgramToClose(launchedProcess_);
  tmrEndGrace_->start();
  return true;
}

void LauncherSession::OnEndGraceOver() {
  // Only the game that was asked: another may have started meanwhile.
  if (endingProcess_ != launchedProcess_ || !EmulatorRunning()) return;
  platform::EndProgramTree(endingProcess_);
  // Its end is then seen by the watch, as any end.
}

void LauncherSession::OnEmulatorWatchTick() {
  if (EmulatorRunning()) return;
  tmrEmulator_->stop();
  if (!playing_.empty()) {
    const long long seconds = SecondsOf(clock_() - playStart_);
    ChangeRecords([folder = playingFolder_, game = playing_, seconds](PlayRecords& r) {
      RecordPlayTime(r[folder], game, seconds);
    });
    playing_.clear();
  }
  // What was pressed for the game stays with the game.
  pad_->Discard();
  if (!ArcadeShown()) return;
  // Launched from arcade mode, nothing is left to show in the background
  // window: arcade mode takes the keys and the pad back once it has closed.
  if (auto* bezel = qobject_cast<QDialog*>(bezel_); bezel && bezel->parentWidget() == arcade_) bezel->reject();
  else arcade_->Resume();
}

void LauncherSession::OnOutputWatchTick() {
  auto late = outputWatch_.Poll(static_cast<int>(outputClock_.elapsed()));
  if (outputWatch_.Finished()) tmrOutput_->stop();
  // Over the full-screen background window while it is open, owned by it.
  if (late) Message(brand::kMainCaption, *late);
}

// Over the full-screen background window while it is open, owned by it.
QWidget* LauncherSession::MessageParent() const { return bezel_ ? bezel_ : mainWindow_; }

void LauncherSession::Message(const std::string& title, const std::string& text) {
  // Every message of the session comes through here. In arcade mode it is
  // read from the sofa, in arcade mode's own panel, never in a desktop box.
  if (ArcadeShown()) arcade_->ShowMessage(Q(title), Q(text));
  else desktop_.Message(MessageParent(), Q(title), Q(text));
}

void LauncherSession::ShowHeldMessages() {
  if (heldMessages_.empty()) return;
  auto held = std::move(heldMessages_);
  heldMessages_.clear();
  for (const auto& [title, text] : held) Message(title, text);
}

HandOverReply LauncherSession::TakeHandOver(const HandOverRequest& request) {
  if (request.kind != HandOverRequest::LaunchGame) return {true, {}};
  // A window that cannot start the game now says why, rather than taking it
  // and telling only its own screen. One launch at a time: a request that
  // arrives while another is starting is refused, never run as that one.
  if (launching_) return {false, "the launcher is starting another game"};
  if (ListBusy()) return {false, "the launcher is still reading its game list"};
  if (emulatorFound_) {
    platform::InstanceLock state = platform::InstanceLock::Unavailable;
    auto probe = platform::TryLockFile(ResolvePath(appPath_ + kLaunchLockFile), &state);
    if (state == platform::InstanceLock::HeldElsewhere) return {false, LaunchBusyMessage(appPath_)};
  }
  // "Play" follows what start-up found, as the button does.
  HandOverLaunch decision =
      DecideHandOverLaunch(texts_, request.gameNumber, appPath_, emulatorFound_ ? std::string() : CreditLine(),
                           QApplication::activeModalWidget() != nullptr);
  if (!decision.position) return decision.reply;
  Select(*decision.position);
  // The game named, not whatever is selected by the time the launch runs;
  // the answer waits for its start and output check, so it says what came
  // of that game. What a person would see next (messages, the background
  // window) follows once the answer has gone.
  const std::string gameText = texts_[static_cast<std::size_t>(*decision.position)];
  LaunchState state;
  LaunchResult result = StartGame(gameText, &state);
  QTimer::singleShot(0, this, [this, state, result] { FinishLaunch(state, result); });
  return HandOverOutcome(gameText, result.started, result.errorOutput);
}

// ---------------------------------------------------------------------------
// Arcade mode and the pad.

bool LauncherSession::ArcadeShown() const { return arcade_ && arcade_->isVisible(); }

void LauncherSession::OpenArcade(QScreen* screen) {
  if (!arcade_) {
    arcade_ = new FormArcade(*this, mainWindow_);
    arcade_->SetIdleTime(std::chrono::minutes(ArcadeIdleMinutes(store_)));
    // The collection and order shown when arcade mode was last used.
    collection_ = ReadArcadeCollection(store_);
    order_ = ReadArcadeOrder(store_);
    const auto positions = CollectionPositions();
    if (!positions.empty() && std::find(positions.begin(), positions.end(), selected_) == positions.end())
      Select(positions.front());
  }
  kiosk_ = ReadPrefBoolean(store_, Pref::ArcadeKiosk).value_or(false);
  WritePref(store_, Pref::ArcadeMode, "1");
  emit ArcadeOpened();
  arcade_->Open(screen);
  if (pad_->Started()) ShowHeldMessages();
}

void LauncherSession::LeaveArcade() {
  if (!ArcadeShown()) return;
  arcade_->hide();
  WritePref(store_, Pref::ArcadeMode, "0");
  emit ArcadeLeft();
}

void LauncherSession::StartPad() {
  pad_->SetSwapAB(ReadPrefBoolean(store_, Pref::ArcadeSwapAB).value_or(false));
  pad_->StartInBackground();
}

void LauncherSession::OnPadAction(PadAction action, bool repeat) {
  // Not one pressed while a dialog of ours, or another program, is in front.
  QWidget* active = QApplication::activeWindow();
  if (QApplication::activeModalWidget() || !active || (active != mainWindow_ && active != arcade_)) return;
  // The emulator owns the pad while it runs; only a message arcade mode shows
  // in front of it (an error the game printed) is read and closed with it.
  if (EmulatorRunning()) {
    if (ArcadeShown() && active == arcade_ && arcade_->MessageShown()) arcade_->Act(action);
    return;
  }
  // Arcade mode covers the main window: the pad is its while it is open.
  if (ArcadeShown()) {
    arcade_->Act(action, repeat);
    return;
  }
  const int count = static_cast<int>(texts_.size());
  switch (action) {
    case PadAction::Up:
    case PadAction::Down:
      if (count > 0 && !ListBusy()) Select(MoveSelection(count, selected_, action == PadAction::Up ? -1 : 1));
      break;
    case PadAction::PageUp:
    case PadAction::Left: JumpToInitialRun(-1); break;
    case PadAction::PageDown:
    case PadAction::Right: JumpToInitialRun(1); break;
    case PadAction::Play:
      if (CanPlay()) Launch();
      break;
    case PadAction::Menu: OpenArcade(mainWindow_ ? mainWindow_->screen() : QApplication::primaryScreen()); break;
    case PadAction::Back:
    case PadAction::Collection:
    case PadAction::Favourite: break;
  }
}

// ---------------------------------------------------------------------------
// Collections and play records, as arcade mode sees the list.

std::string LauncherSession::KeyAt(int position) const {
  if (position < 0 || position >= static_cast<int>(texts_.size())) return {};
  return RecordKeys(catalogue_, texts_)[static_cast<std::size_t>(position)];
}

const FolderRecords& LauncherSession::Records() const {
  static const FolderRecords kNone;
  auto it = records_.find(appPath_);
  return it == records_.end() ? kNone : it->second;
}

void LauncherSession::UseRecordsFile(const std::string& path) {
  recordsPath_ = path;
  // What cannot be read shows nothing; every change reads the file again
  // and never replaces one it does not wholly understand.
  records_ = ReadRecords(path).records.value_or(PlayRecords{});
}

void LauncherSession::ChangeRecords(const RecordsChange& change) {
  change(records_);
  if (recordsPath_) {
    // The wait for another launcher's hold keeps the window drawing.
    const PausingLockWaits pausing([this](int ms) { PauseForLock(ms); });
    RecordsUpdate update = UpdateRecords(*recordsPath_, change);
    if (update.saved) records_ = std::move(*update.current);
    else if (!recordsProblemTold_) {
      recordsProblemTold_ = true;
      Message(brand::kAppTitle, update.problem + ". Plays are not recorded until it is mended.");
    }
  }
  emit RecordsChanged();
}

std::vector<int> LauncherSession::CollectionPositions() const {
  if (collection_ == Collection::All) {
    std::vector<int> all(texts_.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    return OrderedPositions(texts_, std::move(all), order_);
  }
  const auto keys = RecordKeys(catalogue_, texts_);
  // The recently played stay newest first, whatever the order.
  if (collection_ == Collection::Recent) return RecentPositions(keys, Records());
  return OrderedPositions(texts_, FavouritePositions(keys, Records()), order_);
}

std::vector<std::string> LauncherSession::GameTexts() const {
  std::vector<std::string> shown;
  for (int i : CollectionPositions()) shown.push_back(texts_[static_cast<std::size_t>(i)]);
  return shown;
}

int LauncherSession::SelectedGame() const {
  const auto positions = CollectionPositions();
  auto it = std::find(positions.begin(), positions.end(), selected_);
  return it == positions.end() ? -1 : static_cast<int>(it - positions.begin());
}

void LauncherSession::SelectGame(int index) {
  const auto positions = CollectionPositions();
  if (index >= 0 && index < static_cast<int>(positions.size())) Select(positions[static_cast<std::size_t>(index)]);
}

ArcadeHost::Pictures LauncherSession::PicturesOf(int index) const {
  const auto positions = CollectionPositions();
  if (index < 0 || index >= static_cast<int>(positions.size())) return {};
  const PreviewPlan plan =
      PlanPreview(appPath_, catalogue_, vornVer_, texts_[static_cast<std::size_t>(positions[static_cast<std::size_t>(index)])]);
  Pictures pictures;
  pictures.choices = ChoicesOf(plan);
  pictures.slides = plan.slides;
  pictures.slideIntervalMs = slideIntervalMs_;
  return pictures;
}

void LauncherSession::Play() {
  // Only a game the browser shows: an empty collection starts nothing. While
  // one runs, its panel covers the browser: a click there starts no other.
  if (SelectedGame() >= 0 && CanPlay() && !RunningGame()) Launch();
}

std::optional<ArcadeHost::Running> LauncherSession::RunningGame() const {
  if (playing_.empty() || !EmulatorRunning()) return std::nullopt;
  return Running{runningText_, std::max(0LL, clock_() - playStart_) / 1000, QuitHint(QuitComboSetting())};
}

std::string LauncherSession::EndGameHint() const {
  const QuitCombo combo = QuitComboSetting();
  return combo.Off() ? std::string() : QuitComboText(combo) + " (held)  End game";
}

void LauncherSession::ShowCollection(Collection c) {
  collection_ = c;
  WriteArcadeCollection(store_, c);
  const auto positions = CollectionPositions();
  if (!positions.empty() && std::find(positions.begin(), positions.end(), selected_) == positions.end())
    Select(positions.front());
  if (ArcadeShown()) arcade_->Refresh();
}

bool LauncherSession::IsFavourite(int index) const {
  const auto positions = CollectionPositions();
  if (index < 0 || index >= static_cast<int>(positions.size())) return false;
  return RecordOf(Records(), KeyAt(positions[static_cast<std::size_t>(index)])).favourite;
}

void LauncherSession::ToggleFavourite(int index) {
  const auto positions = CollectionPositions();
  if (index < 0 || index >= static_cast<int>(positions.size())) return;
  const int position = positions[static_cast<std::size_t>(index)];
  const std::string key = KeyAt(position);
  const bool on = !RecordOf(Records(), key).favourite;
  ChangeRecords([folder = appPath_, key, on](PlayRecords& r) { SetFavourite(r[folder], key, on); });
  // The selected game unmarked in "Favourites" leaves it: the one that takes
  // its place is selected, so the browser never shows a selection that is not there.
  if (position == selected_) {
    const auto left = CollectionPositions();
    if (std::find(left.begin(), left.end(), selected_) == left.end()) {
      const int next = SelectionAfterRemoval(static_cast<int>(left.size()), index);
      if (next >= 0) Select(left[static_cast<std::size_t>(next)]);
    }
  }
}

void LauncherSession::SetOrder(ArcadeOrder order) {
  order_ = order;
  WriteArcadeOrder(store_, order);
  if (ArcadeShown()) arcade_->Refresh();
}

ArcadeHost::PlayStats LauncherSession::StatsOf(int index) const {
  const auto positions = CollectionPositions();
  if (index < 0 || index >= static_cast<int>(positions.size())) return {};
  const GameRecord r = RecordOf(Records(), KeyAt(positions[static_cast<std::size_t>(index)]));
  return {r.plays, r.seconds};
}

std::string LauncherSession::EmptyListReason() const {
  if (!CollectionPositions().empty()) return {};
  if (texts_.empty()) {
    if (ListBusy()) return {};
    if (emptyNote_) return *emptyNote_;
    if (!emulatorFound_) return CreditLine();
    return "The game list for " + appPath_ + " is empty.";
  }
  if (collection_ == Collection::Favourites) return "No favourites yet for " + appPath_ + ".";
  return "No game played yet from " + appPath_ + ".";
}

// ---------------------------------------------------------------------------
// Undo of the last settings change to the selected game's files.

std::optional<std::string> LauncherSession::UndoCandidate(std::uint64_t* id) const {
  if (!history_ || selected_ < 0) return std::nullopt;
  const ConfigLocation where{appPath_, gameSetting_, SelectedText()};
  std::optional<std::string> best;
  for (const char* base : {emu::kCoreOptionsFile, emu::kRendererFile, emu::kGlideFile, emu::kControllerFile}) {
    const std::string path = FileInUse(where, base);
    if (path.size() <= appPath_.size() || path.compare(0, appPath_.size(), appPath_) != 0) continue;
    std::string name = path.substr(appPath_.size());
    std::replace(name.begin(), name.end(), '\\', '/');
    auto file = history_->FindFile(appPath_, name);
    if (!file || file->versions.empty()) continue;
    // Ids count up per emulator folder: the largest is the newest change.
    if (!best || file->versions.front().id > *id) {
      *id = file->versions.front().id;
      best = file->name;
    }
  }
  return best;
}

bool LauncherSession::CanUndoSettings() const {
  std::uint64_t id = 0;
  return UndoCandidate(&id).has_value();
}

std::string LauncherSession::UndoSettings() {
  std::uint64_t id = 0;
  auto name = UndoCandidate(&id);
  if (!name) return "There is no earlier version of this game's settings to go back to.";
  RestoreResult result = history_->Restore(appPath_, *name, id);
  if (result.outcome != RestoreOutcome::Restored)
    return "The earlier version of " + *name + " could not be written back; the file is as it was.";
  std::string message = *name + " is back as it was before the last change.";
  if (result.notKept.empty()) message += " Undo again to return to the change.";
  else message += " What it held before could not be kept.";
  // A restored core options file may name another roms folder.
  if (*name == emu::kCoreOptionsFile) RefillGameList();
  return message;
}

}  // namespace vorn
