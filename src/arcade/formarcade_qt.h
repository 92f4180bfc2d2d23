#pragma once
// Arcade mode: a full-screen game browser for a television or a cabinet,
// read from three metres away and driven by a pad or a few keys. It draws
// itself (large type, scaled to the screen) and keeps no state of its own
// beyond what is on show: the list, the selection, "Play" and the switches
// are the host's.
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arcade/arcade_host.h"
#include "input/pad_actions.h"

class QScreen;
class QTimer;

namespace vorn {

class PictureLoader;

class FormArcade : public QWidget {
  Q_OBJECT
 public:
  FormArcade(ArcadeHost& host, QWidget* parent = nullptr);
  ~FormArcade() override;

  // Covers `screen`, comes to the front and takes the keys.
  void Open(QScreen* screen);
  // A pad's action, or a key's (the keys map onto the same actions).
  void Act(PadAction action);
  // The host's list or selection changed.
  void Refresh();
  // The browser takes the keys and the pad again (the emulator ended, the
  // background window closed).
  void Resume();
  // A message in large type above the browser, until A or Enter.
  void ShowMessage(const QString& title, const QString& text);

  bool MenuOpen() const { return menuOpen_; }
  bool MessageShown() const { return message_.has_value(); }
  // The rows of the menu while it is open, for tests and the drawing.
  const std::vector<MenuRow>& MenuShown() const { return menuRows_; }
  int MenuCursor() const { return menuCursor_; }
  // How many titles the list shows at this size.
  int ListRows() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QRect PictureBox() const;
  QRect ListBox() const;
  int Unit() const;  // one hundredth of the screen's height: every size is in these
  void RequestPicture();
  void OnPictureReady(const QString& path, const QImage& image);
  void OnSlideTick();
  void ActInMenu(PadAction action);
  void OpenMenu();
  void PaintMenu(class QPainter& p);
  void PaintMessage(class QPainter& p);

  ArcadeHost& host_;
  PictureLoader* loader_ = nullptr;
  QTimer* tmrSlides_ = nullptr;
  std::vector<std::string> texts_;
  int shownIndex_ = -1;
  QImage picture_;
  QSize requestedSize_;  // the size the shown game's pictures are decoded at
  std::vector<std::string> slides_;
  int slide_ = 0;
  bool slideRequested_ = false;
  bool menuOpen_ = false;
  int menuCursor_ = 0;
  std::vector<MenuRow> menuRows_;
  std::optional<std::pair<QString, QString>> message_;
};

}  // namespace vorn
