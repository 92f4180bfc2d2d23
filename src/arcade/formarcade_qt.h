#pragma once
// Arcade mode: a full-screen game browser for a television or a cabinet,
// read from three metres away and driven by a pad, a few keys or the mouse.
// It draws itself (large type, scaled to the screen) and keeps no state of
// its own beyond what is on show: the list, the selection, the collections,
// "Play" and the switches are the host's.
#include <QElapsedTimer>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arcade/arcade_host.h"
#include "arcade/arcade_list_qt.h"
#include "arcade/arcade_panels_qt.h"
#include "arcade/arcade_rows_qt.h"
#include "arcade/layout.h"
#include "input/pad_actions.h"

class QScreen;
class QTimer;

namespace vorn {
namespace arcade {
class PictureBox;
class Screensaver;
}  // namespace arcade

class FormArcade : public QWidget {
  Q_OBJECT
 public:
  FormArcade(ArcadeHost& host, QWidget* parent = nullptr);
  ~FormArcade() override;

  // Covers `screen`, comes to the front and takes the keys.
  void Open(QScreen* screen);
  // Back in front with the keys and the pad, as it was left: after the
  // emulator ended or a window opened over it closed.
  void Resume();
  // A pad's action, or a key's (the keys map onto the same actions);
  // `repeat`: a held move's repeat, which speeds up the longer it is held.
  void Act(PadAction action, bool repeat = false);
  // The host's list or selection changed.
  void Refresh();
  // A message in large type above the browser, until A or Enter.
  void ShowMessage(const QString& title, const QString& text);
  // How long without input before the screensaver starts; zero: never.
  void SetIdleTime(std::chrono::milliseconds idle);

  bool MenuOpen() const { return menu_.Open(); }
  bool MessageShown() const { return message_.Shown(); }
  bool ScreensaverOn() const;
  // The rows of the menu while it is open, for tests and the drawing.
  const std::vector<MenuRow>& MenuShown() const { return menu_.Rows(); }
  int MenuCursor() const { return menu_.Cursor(); }
  // How many titles the list shows at this size.
  int ListRows() const;
  // The message's wrapped lines and the first one on show.
  const QStringList& MessageLines() const { return message_.Lines(); }
  int MessageFirst() const { return message_.First(); }
  int MessageVisible() const { return message_.Visible(); }
  // Where the selected game's picture is drawn; empty while there is none or
  // while it decodes (the last game's stands in meanwhile).
  QRect PictureShownAt() const;
  // The list row a game's title is drawn in; empty when it is not on show.
  QRect RowOf(int index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Tab switches the collection here, not the focus.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  ArcadeLayout Layout() const { return LayOutArcade(width(), height()); }
  int Unit() const { return Layout().unit; }
  int IndexAt(const QPoint& pos) const;
  void UpdateBrowser();
  void MoveTo(std::optional<int> index);
  void Typed(char32_t c);
  void ActInMenu(PadAction action);
  void ActInMessage(PadAction action);
  void ChooseMenuRow();
  void OpenMenu();
  std::vector<MenuRow> CurrentMenuRows() const;
  const QImage& Background();
  void PaintBrowser(class QPainter& p, const QRegion& dirty);
  void PaintList(class QPainter& p, const ArcadeLayout& l);
  void PrepareNeighbourRows();
  void PrepareNextFrame();
  arcade::ListFrames::Heading ListHeading() const;
  // Input came: the idle clock starts again. True when it ended the
  // screensaver, which is all that input does.
  bool Wake();
  void RestartIdle();
  void StartScreensaver();
  void StopScreensaver();
  void ShowCursorAwhile();
  void OnMarqueeTick();

  ArcadeHost& host_;
  // The list on show, as last read from the host.
  std::vector<std::string> texts_;
  Collection collection_ = Collection::All;
  std::string emptyReason_;
  int shownIndex_ = -1;
  arcade::RowPainter rowPainter_;
  arcade::ListFrames frames_;
  // The selections whose list frames are drawn ahead, nearest first.
  std::vector<int> framesAhead_;
  int lastStep_ = 1;  // the last move's step: the next is likely the same
  arcade::PictureBox* picture_ = nullptr;
  arcade::Screensaver* saver_ = nullptr;
  arcade::MenuPanel menu_;
  arcade::MessagePanel message_;
  std::deque<std::pair<QString, QString>> waitingMessages_;  // shown in turn as each is closed
  QTimer* tmrRunning_ = nullptr;  // the running game's time, once a second
  QImage background_;  // the gradient and the hint line, drawn once a size
  bool preparing_ = false;
  int wheelSteps_ = 0;  // an eighth of a degree each, until a whole notch
  QTimer* tmrCursor_ = nullptr;
  QPoint lastMouse_{-1, -1};
  QTimer* tmrMarquee_ = nullptr;
  QElapsedTimer marqueeClock_;
  int marqueeOverflow_ = 0;  // how much wider the selected title is than its row, as last drawn
  QTimer* tmrIdle_ = nullptr;
  std::chrono::milliseconds idle_{0};
  QElapsedTimer holdClock_;  // since the held move was pressed
};

}  // namespace vorn
