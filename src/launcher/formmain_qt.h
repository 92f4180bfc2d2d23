#pragma once
#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/settings_store.h"
#include "formkit/controls_qt.h"
#include "common/detection.h"
#include "launcher/handover.h"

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
class LauncherSession;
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

  // What both windows share.
  LauncherSession& Session() const { return *session_; }
  const std::string& AppPath() const;
  const std::string& VornVer() const;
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
  void UseEmulatorFolder(const std::string& folder);
  // File > "Emulator &Folder...": the chooser, then the folder's start-up steps again.
  void ChooseEmulatorFolder();

  // What a second start asks: the window forward (restored, raised and
  // activated as far as the desktop allows), and for a game, "Play" on it.
  HandOverReply TakeHandOver(const HandOverRequest& request);
  // Arcade mode: the full-screen browser over this window, a second view of
  // the same session. Whether it is on is stored at once.
  void OpenArcade();
  void LeaveArcade();
  // The command line's "--arcade": arcade mode opens once the window is up.
  void OpenArcadeOnShow() { arcadeOnShow_ = true; }
  FormArcade* Arcade() const;
  Gamepad* Pad() const;
  // The program the last launch started has not ended: the pad is its.
  bool EmulatorRunning() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void ConnectSession();
  void OnListChanged();
  void OnSessionSelection(int index);
  void OnSwitchesChanged();
  void OnFolderLoaded();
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
  void Message(const std::string& title, const std::string& text);
  void Open(const std::string& target);
  void ShowOutputViewer(const std::string& path);

  LauncherSession* session_ = nullptr;
  SettingsStore& store_;
  Desktop& desktop_;
  bool arcadeOnShow_ = false;
  bool padStarting_ = false;

  PictureLoader* loader_ = nullptr;
  bool selectionPending_ = false;  // a selection's picture is being decoded
  QStringList selectionChoices_;   // the pictures it may be, first choice first
  bool iconSet_ = false;
  bool slideRequested_ = false;    // the pending picture is a slide's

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
};

}  // namespace vorn
