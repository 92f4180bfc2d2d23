#pragma once
// The launcher's session: what the main window and arcade mode both show and
// act on. The emulator folder and its game list, the selection, the switches,
// "Play" with its lock, output check and late watch, the emulator-running
// watch, the pad's routing, the hand-over and the play records live here;
// the two windows are views of it.
#include <QObject>
#include <QElapsedTimer>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "arcade/arcade_host.h"
#include "collections/collections.h"
#include "common/detection.h"
#include "common/settings_store.h"
#include "input/pad_actions.h"
#include "input/quit_hold.h"
#include "launcher/catalogue.h"
#include "launcher/handover.h"
#include "launcher/launch.h"
#include "launcher/startup.h"

class QScreen;
class QTimer;
class QWidget;

namespace vorn {

class Desktop;
class FormArcade;
class Gamepad;
class HistoryStore;

class LauncherSession : public QObject, public ArcadeHost {
  Q_OBJECT
 public:
  LauncherSession(SettingsStore& store, std::string programFolder, Desktop& desktop, QObject* parent = nullptr);
  ~LauncherSession() override;

  // The main window: the parent of messages, arcade mode and the background
  // window when arcade mode is not on show. Null for a session without one.
  void SetMainWindow(QWidget* window) { mainWindow_ = window; }

  // --- The emulator folder ---
  void UseEmulatorFolder(const std::string& folder) { commandLineFolder_ = folder; }
  // Start-up's AppPath, with the missing-emulator message and chooser. When
  // arcade mode opens at start the message waits for it and the pad, and the
  // folder is chosen later from the main window.
  void ResolveStartupFolder(bool arcadeAtStart = false);
  // The chooser until a folder with the emulator is chosen or it is cancelled.
  bool AskForEmulatorFolder();
  // Start-up's steps for AppPath. With `listInBackground` a filtered list is
  // read on another thread (ListBusy until it lands).
  void LoadEmulatorFolder(bool listInBackground);
  // The stored switches, slide interval and "Use Background Graphic".
  void LoadStoredSwitches();
  void RefillGameList();
  void WaitForGameList();
  bool ListBusy() const { return listReader_.joinable() || listPending_; }
  const std::string& AppPath() const { return appPath_; }
  const std::string& VornVer() const { return vornVer_; }
  bool EmulatorFound() const { return emulatorFound_; }
  const Catalogue& GameCatalogue() const { return catalogue_; }
  std::string CreditLine() const;  // the release, or where none was found
  bool TrainerVisible() const { return trainerVisible_; }

  // --- The whole list and its selection (the main window's) ---
  const std::vector<std::string>& AllTexts() const { return texts_; }
  int Selection() const { return selected_; }
  std::string SelectedText() const;
  void Select(int index);  // -1 for none
  void JumpToInitialRun(int direction);
  void SearchByInitial(char32_t initial);
  // The empty list's note for the main window's box; nullopt when not empty.
  const std::optional<std::string>& EmptyNote() const { return emptyNote_; }
  bool CanPlay() const;

  // --- The switches ---
  bool GameSetting() const { return gameSetting_; }
  bool CloseAfterPlay() const { return close_; }
  bool Log() const { return log_; }
  Renderer SelectedRenderer() const { return renderer_; }
  bool RendererEnabled(Renderer r) const { return rendererEnabled_[static_cast<int>(r)]; }
  bool UsesBackground() const { return background_; }
  int SlideIntervalMs() const { return slideIntervalMs_; }
  void SetGameSettingOn(bool on);
  void SetCloseAfterPlay(bool on);
  void SetLog(bool on);
  void SetUsesBackground(bool on);
  void StoreUsesBackground();  // the user's choice is kept at once
  // Makes the renderer's plug-in the active one.
  void UseRenderer(Renderer r);

  // --- Actions ---
  void Launch();
  bool Launching() const { return launching_; }
  // What "Play" waits for before it can start the game (Wine making its
  // prefix), while it waits; empty otherwise.
  const std::string& WaitNote() const { return waitNote_; }
  // The Wine prefix it waits for, while it waits; empty otherwise.
  const std::string& WaitingForWinePrefix() const { return waitingPrefix_; }
  // The picture the main window shows: the background window's default.
  void NoteShownPicture(const std::string& path) { shownPicture_ = path; }
  HandOverReply TakeHandOver(const HandOverRequest& request);
  void Message(const std::string& title, const std::string& text);
  void OpenArcade(QScreen* screen);
  void LeaveArcade();
  FormArcade* Arcade() const { return arcade_; }
  bool ArcadeShown() const;
  Gamepad* Pad() const { return pad_; }
  void StartPad();
  bool EmulatorRunning() const;
  // The pad's combination that ends a running game, as stored now.
  QuitCombo QuitComboSetting() const { return ReadQuitCombo(store_); }
  // Asks the running game's emulator to close, and ends it if it has not
  // within the grace time. False when no game of ours runs.
  bool EndRunningGame();
  void UseHistory(HistoryStore* history) { history_ = history; }
  HistoryStore* History() const { return history_; }
  // The shut-down writes; once.
  void ShutDown();

  // --- Play records ---
  // Where they are kept; without a path they live for this run only.
  void UseRecordsFile(const std::string& path);
  const FolderRecords& Records() const;
  // Milliseconds on a steady clock; tests set their own.
  void SetClock(std::function<long long()> clock) { clock_ = std::move(clock); }

  // --- ArcadeHost: indices are into the current collection ---
  std::vector<std::string> GameTexts() const override;
  int SelectedGame() const override;
  void SelectGame(int index) override;
  Pictures PicturesOf(int index) const override;
  std::string ReleaseLine() const override { return CreditLine(); }
  void Play() override;
  MenuState Menu() const override;
  void ChooseRenderer(Renderer renderer) override;
  void SetGameSetting(bool on) override { SetGameSettingOn(on); }
  void Leave() override { LeaveArcade(); }
  void Quit() override { emit CloseRequested(); }
  Collection CurrentCollection() const override { return collection_; }
  void ShowCollection(Collection c) override;
  bool IsFavourite(int index) const override;
  void ToggleFavourite(int index) override;
  PlayStats StatsOf(int index) const override;
  std::string EmptyListReason() const override;
  bool CanUndoSettings() const override;
  std::string UndoSettings() override;
  ArcadeOrder Order() const override { return order_; }
  void SetOrder(ArcadeOrder order) override;
  bool Kiosk() const override { return kiosk_; }
  std::optional<Running> RunningGame() const override;
  std::string EndGameHint() const override;

 signals:
  void ListChanged();               // the texts were replaced; the selection follows
  void BackgroundListLanded();      // a list read on another thread is in place
  void SelectionChanged(int index);
  void SwitchesChanged();
  void FolderLoaded();              // credit line, renderers, trainer
  void LaunchStarting();
  void WaitNoteChanged();
  void CloseRequested();            // "&Close" after "Play", or Quit in arcade mode
  void ArcadeOpened();              // arcade mode covers the main window
  void ArcadeLeft();                // the main window comes forward
  void RecordsChanged();

 private:
  // `keep`: the list text to select when the new list holds it, else the first.
  void ApplyGameList(GameList list, bool selectStoredGame, const std::string& keep = {});
  void OnOutputWatchTick();
  void OnEmulatorWatchTick();
  void OnPadAction(PadAction action, bool repeat);
  void OnEndGraceOver();
  // "Play" in two steps: the start of `gameText` up to its output check,
  // then what the user sees of it (messages, the background window, "&Close").
  LaunchResult StartGame(const std::string& gameText, LaunchState* state);
  void FinishLaunch(const LaunchState& state, const LaunchResult& result);
  void AfterLaunchStarted(const LaunchResult& result, const std::string& gameText, const std::string& key,
                          long long startedAt);
  void LaunchNow(const std::string& gameText);
  void OnWinePrefixTick();
  void PauseForLock(int ms);
  std::vector<int> CollectionPositions() const;  // into texts_
  std::string KeyAt(int position) const;  // the records' key of texts_[position]
  // Applies the change to what is shown and to the file, with what other
  // launchers wrote there since; a failure is told once a run.
  void ChangeRecords(const RecordsChange& change);
  QWidget* MessageParent() const;
  void ShowHeldMessages();
  std::optional<std::string> UndoCandidate(std::uint64_t* id) const;

  SettingsStore& store_;
  std::string programFolder_;
  Desktop& desktop_;
  QWidget* mainWindow_ = nullptr;

  std::optional<std::string> commandLineFolder_;
  std::string appPath_;
  std::string vornVer_;
  bool emulatorFound_ = false;
  bool trainerVisible_ = false;
  Catalogue catalogue_;
  std::vector<std::string> texts_;
  int selected_ = -1;
  std::optional<std::string> emptyNote_;
  std::thread listReader_;  // a start-up fill reading the roms folder
  bool listPending_ = false;
  quint64 listTicket_ = 0;  // the newest fill; an older one that lands later is dropped

  bool gameSetting_ = false, close_ = false, log_ = false, background_ = false;
  Renderer renderer_ = Renderer::D3D;
  std::array<bool, 3> rendererEnabled_{true, true, true};
  int slideIntervalMs_ = 5000;

  bool launching_ = false;
  // Wine making its prefix (the warm-up's or Play's), the prefix, and the
  // game and folder Play waits with.
  std::shared_ptr<platform::ProgramEnd> winePrefixMaking_;
  std::string winePrefix_;
  std::string waitingGame_, waitingFolder_, waitNote_, waitingPrefix_;
  QTimer* tmrWinePrefix_ = nullptr;
  QElapsedTimer winePrefixClock_;
  OutputWatch outputWatch_;
  QElapsedTimer outputClock_;
  QTimer* tmrOutput_ = nullptr;
  QWidget* bezel_ = nullptr;  // the background window while it is open
  long launchedProcess_ = 0;
  std::string shownPicture_;
  QTimer* tmrEmulator_ = nullptr;
  QTimer* tmrEndGrace_ = nullptr;  // from asking the emulator to close to ending it
  long endingProcess_ = 0;         // the program asked to close
  FormArcade* arcade_ = nullptr;
  Gamepad* pad_ = nullptr;
  HistoryStore* history_ = nullptr;
  bool shutDown_ = false;
  std::vector<std::pair<std::string, std::string>> heldMessages_;  // title, text: for arcade mode at start

  Collection collection_ = Collection::All;
  ArcadeOrder order_ = ArcadeOrder::Number;
  bool kiosk_ = false;
  PlayRecords records_;
  std::optional<std::string> recordsPath_;
  bool recordsProblemTold_ = false;
  std::string playing_;  // the running game's key, while the watch sees it run
  std::string runningText_;  // its list text
  std::string playingFolder_;
  long long playStart_ = 0;  // on clock_, from the emulator's start
  std::function<long long()> clock_;
};

}  // namespace vorn
