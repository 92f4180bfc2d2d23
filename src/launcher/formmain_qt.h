#pragma once
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/settings_store.h"
#include "formkit/controls_qt.h"
#include "launcher/catalogue.h"
#include "common/detection.h"
#include "launcher/handover.h"
#include "launcher/launch.h"
#include "input/pad_actions.h"

class QAbstractItemView;
class QAction;
class QButtonGroup;
class QComboBox;
class QImage;
class QKeyEvent;
class QLabel;
class QPushButton;
class QSize;
class QTimer;

namespace vorn {

class Desktop;
class HistoryStore;
class FormArcade;
class Gamepad;
class PictureLoader;

// The launcher's only top-level window: game list, "Play", renderer choice,
// switches, credits and the screenshot preview. Start-up runs in Startup(),
// shut-down when the window closes.
class FormMain : public QMainWindow {
  Q_OBJECT
 public:
  FormMain(SettingsStore& store, std::string programFolder, Desktop& desktop, QWidget* parent = nullptr);
  ~FormMain() override;

  // Start-up steps 2 to 15; shows the missing-emulator message before the window.
  // Returns with the first picture in place, so the window shows at its height.
  void Startup();

  const std::string& AppPath() const { return appPath_; }
  const std::string& VornVer() const { return vornVer_; }
  bool GameSetting() const;
  std::string SelectedGameText() const;
  std::vector<std::string> GameTexts() const;  // the game list, top to bottom
  const std::string& CurrentPicturePath() const { return currentPicture_; }
  // The picture the preview shows (the background window's default); empty when none.
  const std::string& ShownPicturePath() const { return shownPicture_; }

  // The handlers, public so the menu, buttons and tests reach the same code.
  void Launch();
  void RefillGameList();
  // With the filter on, start-up reads the roms folder on another thread and
  // the window shows meanwhile (the list and "Play" disabled until it lands).
  // This blocks until that list is in place; at once when none is being read.
  void WaitForGameList();
  void OpenCoreOptions();
  void OpenVideoSetup();  // the Glide dialog or the D3D/OGL one, by the selected renderer
  void OpenController();
  void ViewOutput();
  void OpenHistory();  // File > "&History..."

  // The history the saves keep versions in; without one the entry is disabled.
  void UseHistory(HistoryStore* history);

  // The command line's folder: used instead of "AppPath" for this run, never stored.
  void UseEmulatorFolder(const std::string& folder) { commandLineFolder_ = folder; }
  // File > "Emulator &Folder...": the chooser, then the folder's start-up steps again.
  void ChooseEmulatorFolder();

  // What a second start asks: the window forward (restored, raised and
  // activated as far as the desktop allows), and for a game, "Play" on it.
  HandOverReply TakeHandOver(const HandOverRequest& request);
  // Arcade mode: the full-screen browser over this window, sharing its
  // selection, "Play" and switches. Whether it is on is stored at once.
  void OpenArcade();
  void LeaveArcade();
  // The command line's "--arcade": arcade mode opens once the window is up.
  void OpenArcadeOnShow() { arcadeOnShow_ = true; }
  FormArcade* Arcade() const { return arcade_; }
  Gamepad* Pad() const { return pad_; }
  // The program the last launch started has not ended: the pad is its.
  bool EmulatorRunning() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void OnSelectionChanged();
  void OnSlideshowTick();
  void OnPictureReady(const QString& path, const QImage& image);
  void ShowPicture(const QString& path, const QImage& image);
  void PrefetchNextSlide();
  QSize PreviewPixels() const;
  void SetPreviewShown(bool shown);
  void ApplyListState();
  void PrepareOpenList();  // before the game list opens
  void FitOpenListToEntries();
  void BringForward();
  void FitDropDownHeight();  // the dropped list about 300 pixels tall
  void OnRendererClicked(Renderer r);
  void ApplyLogVisibility();
  void SearchByInitial(const QKeyEvent& key);
  Renderer SelectedRenderer() const;
  void Message(const std::string& title, const std::string& text);
  void Open(const std::string& target);

  // Start-up steps 3 to 9 and 14: everything that depends on AppPath.
  void LoadEmulatorFolder();
  // Fills the list with `list`; a fill from start-up then selects the stored game.
  void ApplyGameList(GameList list, bool selectStoredGame);
  // The chooser until a folder with the emulator is chosen (stored as
  // "AppPath") or it is cancelled; true when AppPath changed.
  bool AskForEmulatorFolder();
  void OnOutputWatchTick();
  void ShowOutputViewer(const std::string& path);
  void OnPadAction(PadAction action);
  void JumpInitial(int direction);
  void AfterLaunchStarted(long processId);
  void OnEmulatorWatchTick();

  class ArcadeLink;
  std::unique_ptr<ArcadeLink> arcadeLink_;
  FormArcade* arcade_ = nullptr;
  Gamepad* pad_ = nullptr;
  bool arcadeOnShow_ = false;
  bool padStarting_ = false;
  long launchedProcess_ = 0;
  QTimer* tmrEmulator_ = nullptr;  // brings arcade mode back when the emulator ends

  std::optional<std::string> commandLineFolder_;
  OutputWatch outputWatch_;
  QElapsedTimer outputClock_;
  QTimer* tmrOutput_ = nullptr;
  QWidget* bezel_ = nullptr;  // the background window while it is open

  SettingsStore& store_;
  std::string programFolder_;
  std::string appPath_;
  std::string vornVer_;
  Catalogue catalogue_;
  std::thread listReader_;  // a start-up fill reading the roms folder
  quint64 listTicket_ = 0;   // the newest fill; an older one that lands later is dropped
  Desktop& desktop_;
  PictureLoader* loader_ = nullptr;
  bool selectionPending_ = false;  // a selection's picture is being decoded
  QStringList selectionChoices_;   // the pictures it may be, first choice first
  bool iconSet_ = false;
  bool slideRequested_ = false;    // the pending picture is a slide's
  bool shutDown_ = false;
  bool emulatorFound_ = false;  // "Vorn.exe" at start-up: "Play" can be enabled

  std::vector<std::string> pictures_;
  int slidePosition_ = 0;
  std::string currentPicture_;
  std::string shownPicture_;
  bool previewHasPicture_ = false;

  DropDownList* cmbGames_ = nullptr;
  QAbstractItemView* openList_ = nullptr;  // the opened list, once it has been made
  QPushButton* command1_ = nullptr;
  QLabel* credits_[2] = {};
  QPushButton* btnViewOutput_ = nullptr;
  QPushButton* options_[3] = {};
  QButtonGroup* rendererGroup_ = nullptr;
  QPushButton* chkLog_ = nullptr;
  QPushButton* chkGameSetting_ = nullptr;
  QPushButton* chkClose_ = nullptr;
  QLabel* image1_ = nullptr;
  QTimer* tmrImages_ = nullptr;
  QAction* mnuFileOutput_ = nullptr;
  QAction* mnuFileTrainer_ = nullptr;
  QAction* mnuFileSep1_ = nullptr;
  QAction* mnuOptionBezel_ = nullptr;
  QAction* mnuFileHistory_ = nullptr;
  HistoryStore* history_ = nullptr;
};

}  // namespace vorn
