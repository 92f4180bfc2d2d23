#pragma once
#include <QElapsedTimer>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/settings_store.h"
#include "launcher/catalogue.h"
#include "common/detection.h"
#include "launcher/launch.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace vorn {

class Desktop;

// The launcher's only top-level window: game list, "Play", renderer choice,
// switches, credits and the screenshot preview. Start-up runs in Startup(),
// shut-down when the window closes.
class FormMain : public QMainWindow {
  Q_OBJECT
 public:
  // Ways out to the desktop, replaceable by tests.
  struct Hooks {
    std::function<void(const QString& title, const QString& text)> message;  // information box
    std::function<void(const QString& target)> open;                          // default "open" action
    std::function<void(int ms)> wait;                                         // blocking wait of the launch
  };

  FormMain(SettingsStore& store, std::string programFolder, QWidget* parent = nullptr);
  ~FormMain() override;

  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  // Start-up steps 2 to 15; shows the missing-emulator message before the window.
  void Startup();

  const std::string& AppPath() const { return appPath_; }
  const std::string& VornVer() const { return vornVer_; }
  bool GameSetting() const;
  std::string SelectedGameText() const;
  const std::string& CurrentPicturePath() const { return currentPicture_; }

  // The handlers, public so the menu, buttons and tests reach the same code.
  void Launch();
  void RefillGameList();
  void OpenCoreOptions();
  void ViewOutput();

  // The emulator folder, the output watch and the output viewer.
  void SetDesktop(Desktop& desktop) { desktop_ = &desktop; }
  // The command line's folder: used instead of "AppPath" for this run, never stored.
  void UseEmulatorFolder(const std::string& folder) { commandLineFolder_ = folder; }
  // File > "Emulator &Folder...": the chooser, then the folder's start-up steps again.
  void ChooseEmulatorFolder();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void OnSelectionChanged();
  void OnSlideshowTick();
  void ShowPicture(const std::string& path);
  void SetPreviewShown(bool shown);
  void OnRendererClicked(Renderer r);
  void ApplyLogVisibility();
  void SearchByInitial(int key);
  Renderer SelectedRenderer() const;
  void Message(const std::string& title, const std::string& text);
  void Open(const std::string& target);

  // Start-up steps 3 to 9 and 14: everything that depends on AppPath.
  void LoadEmulatorFolder();
  // The chooser until a folder with the emulator is chosen (stored as
  // "AppPath") or it is cancelled; true when AppPath changed.
  bool AskForEmulatorFolder();
  void OnOutputWatchTick();
  void ShowOutputViewer(const std::string& path);

  Desktop* desktop_ = nullptr;
  std::optional<std::string> commandLineFolder_;
  OutputWatch outputWatch_;
  QElapsedTimer outputClock_;
  QTimer* tmrOutput_ = nullptr;

  SettingsStore& store_;
  std::string programFolder_;
  std::string appPath_;
  std::string vornVer_;
  Catalogue catalogue_;
  Hooks hooks_;
  bool shutDown_ = false;
  bool emulatorFound_ = false;  // "Vorn.exe" at start-up: "Play" can be enabled

  std::vector<std::string> pictures_;
  int slidePosition_ = 0;
  std::string currentPicture_;
  bool previewHasPicture_ = false;

  QComboBox* cmbGames_ = nullptr;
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
};

}  // namespace vorn
