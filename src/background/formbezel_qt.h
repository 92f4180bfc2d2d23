#pragma once
#include <QDialog>
#include <optional>
#include <string>

#include "background/bezel.h"
#include "common/platform/platform.h"
#include "common/settings_store.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace vorn {

class Desktop;

// The platform's open-file dialog: `filter` ("description|pattern|...") comes
// back rewritten into its zero-separated list; the chosen file's full path,
// or empty text when cancelled.
QString OpenDialog(Desktop& desktop, QWidget* form, std::string& filter, const QString& title,
                   const QString& initDir);

// The maximised window that hosts the running emulator's window in a centred
// box over the game's background picture. Shown modally after a launch.
class FormBezel : public QDialog {
  Q_OBJECT
 public:
  // What the main window knows: the selected game's list text and the
  // picture its preview last tried to show.
  struct Game {
    std::string text;
    std::string currentPicture;
  };

  FormBezel(Game game, SettingsStore& store, Desktop& desktop, platform::WindowHosting& hosting,
            QWidget* parent = nullptr);
  ~FormBezel() override;

  // Lays the window out, looks for the emulator's window while none is held
  // and hosts it; the timer stops after the first success.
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
  bool ShowPicture(const std::string& path);
  void Unload();

  Game game_;
  SettingsStore& store_;
  Desktop& desktop_;
  platform::WindowHosting& hosting_;
  platform::WindowTitle title_;
  const HostSize* size_ = nullptr;  // none until a size is applied
  std::optional<platform::NativeWindow> emulatorWindow_;
  std::string picturePath_;  // what Image1 shows, reloaded at the size shown

  QTimer* timer1_ = nullptr;
  QWidget* picture1_ = nullptr;
  QLabel* image1_ = nullptr;
  QMenu* mnuMainOptions_ = nullptr;
  QAction* mnuOptions_[5] = {};
};

}  // namespace vorn
