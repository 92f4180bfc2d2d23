#pragma once
#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "background/bezel.h"
#include "common/platform/platform.h"
#include "common/settings_store.h"

class QAction;
class QLabel;
class QMenu;
class QSocketNotifier;
class QTimer;

namespace vorn {

class Desktop;
class PictureLoader;

// The platform's open-file dialog: `filter` ("description|pattern|...") comes
// back rewritten into its zero-separated list; the chosen file's full path,
// or empty text when cancelled.
QString OpenDialog(Desktop& desktop, QWidget* form, std::string& filter, const QString& title,
                   const QString& initDir);

// The system's window hosting, tied to this program's own connection to the
// windowing system (on X11 a hosted window then outlives the launcher).
std::unique_ptr<platform::WindowHosting> OpenFormHosting();

// The maximised window that hosts the running emulator's window in a centred
// box over the game's background picture. Shown modally after a launch.
class FormBezel : public QDialog {
  Q_OBJECT
 public:
  // What the main window knows: the selected game's list text, the picture
  // its preview shows (empty when it shows none) and the emulator's folder,
  // where the picture dialog opens.
  struct Game {
    std::string text;
    std::string previewPicture;
    std::string emulatorFolder;
  };

  FormBezel(Game game, SettingsStore& store, Desktop& desktop, platform::WindowHosting& hosting,
            QWidget* parent = nullptr);
  ~FormBezel() override;

  // Lays the window out, looks for the emulator's window while none is held
  // and hosts it; the timer stops after the first success. Runs on each
  // tick and at once when the system reports a window shown.
  void AttachEmulatorWindow();
  // A size entry of the pop-up menu: 2, 3 or 4.
  void ChooseSize(int index);
  // "&Background Graphic...": a picture file for the selected game.
  void ChooseBackground();

  std::optional<platform::NativeWindow> EmulatorWindow() const { return emulatorWindow_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void Layout();
  void ReadWindowEvents();
  void ShowPicture(const std::string& path);
  void Unload();

  Game game_;
  SettingsStore& store_;
  Desktop& desktop_;
  platform::WindowHosting& hosting_;
  platform::WindowTitle title_;
  platform::WindowDecorations decorations_;
  const HostSize* size_ = nullptr;  // none until a size is applied
  std::optional<platform::NativeWindow> emulatorWindow_;
  bool hosted_ = false;  // once: the timer and the notices stop searching
  bool readingEvents_ = false;
  std::string picturePath_;    // what Image1 shows, decoded again at each new size
  std::string requestedPath_;  // being decoded; replaces Image1's picture when it reads
  PictureLoader* loader_ = nullptr;
  QSocketNotifier* windowEvents_ = nullptr;

  QTimer* timer1_ = nullptr;
  QWidget* picture1_ = nullptr;
  QLabel* image1_ = nullptr;
  QMenu* mnuMainOptions_ = nullptr;
  QAction* mnuOptions_[5] = {};
};

}  // namespace vorn
