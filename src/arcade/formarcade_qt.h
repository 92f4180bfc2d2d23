#pragma once
// Arcade mode: a full-screen game browser for a television or a cabinet,
// read from three metres away and driven by a pad, a few keys or the mouse.
// It draws itself (large type, scaled to the screen) and keeps no state of
// its own beyond what is on show: the list, the selection, the collections,
// "Play" and the switches are the host's.
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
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
  // Back in front with the keys and the pad, as it was left: after the
  // emulator ended or a window opened over it closed.
  void Resume();
  // A pad's action, or a key's (the keys map onto the same actions).
  void Act(PadAction action);
  // The host's list or selection changed.
  void Refresh();
  // A message in large type above the browser, until A or Enter.
  void ShowMessage(const QString& title, const QString& text);
  // How long without input before the screensaver starts; zero: never.
  void SetIdleTime(std::chrono::milliseconds idle);

  bool MenuOpen() const { return menuOpen_; }
  bool MessageShown() const { return message_.has_value(); }
  bool ScreensaverOn() const { return saverOn_; }
  // The rows of the menu while it is open, for tests and the drawing.
  const std::vector<MenuRow>& MenuShown() const { return menuRows_; }
  int MenuCursor() const { return menuCursor_; }
  // How many titles the list shows at this size.
  int ListRows() const;
  // The message's wrapped lines and the first one on show.
  const QStringList& MessageLines() const { return messageLines_; }
  int MessageFirst() const { return messageFirst_; }
  int MessageVisible() const { return messageVisible_; }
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
  QRect PictureBox() const;
  QRect PictureColumn() const;  // the picture and the caption under it
  QRect ListBox() const;
  QRect ListArea() const;  // the list with its heading
  int Split() const;  // where the picture's column ends and the list's begins
  int Unit() const;  // one hundredth of the screen's height: every size is in these
  int RowHeight() const { return 8 * Unit(); }
  int IndexAt(const QPoint& pos) const;
  void UpdateBrowser();
  void RequestPicture();
  void OnPictureReady(const QString& path, const QImage& image);
  void ComposePicture();
  void OnSlideTick();
  void ShowEmptyPanel();
  QRect CaptionArea() const;
  void PaintCaption(class QPainter& p, int index, int width, int height);
  const QImage& CaptionImage(int index);
  QString DrawnKey(int index) const;
  void MoveTo(std::optional<int> index);
  void Typed(char32_t c);
  void ActInMenu(PadAction action);
  void ActInMessage(PadAction action);
  void ChooseMenuRow();
  void OpenMenu();
  void LayoutMessage();
  void PaintBrowser(class QPainter& p, const QRegion& dirty);
  void PaintList(class QPainter& p);
  // A list row's text (number, title, plays) drawn once: type this large is
  // drawn as outlines, too slow to draw anew for every row at every move.
  const QImage& RowText(int index, bool selected);
  void PrepareNeighbourRows();
  void PaintScrollingRow(class QPainter& p, const QRect& row);
  int NumberWidth() const;
  void PaintMenu(class QPainter& p);
  QRect MenuBox() const;
  void PaintMessage(class QPainter& p);
  void PaintScreensaver(class QPainter& p);
  void MakeBackground();
  // Input came: the idle clock starts again. True when it ended the
  // screensaver, which is all that input does.
  bool Wake();
  void RestartIdle();
  void StartScreensaver();
  void StopScreensaver();
  void NextScreensaverPicture();
  void OnScreensaverPicture(const QString& path, const QImage& image);
  void ShowCursorAwhile();
  void OnMarqueeTick();
  int MarqueeOffset(int overflow) const;

  ArcadeHost& host_;
  PictureLoader* loader_ = nullptr;
  QTimer* tmrSlides_ = nullptr;
  QTimer* tmrPictureWait_ = nullptr;  // how long the last picture stands in for the next
  std::vector<std::string> texts_;
  Collection collection_ = Collection::All;
  std::string emptyReason_;
  int numberDigits_ = 1;
  int shownIndex_ = -1;
  QImage picture_;
  bool pictureLoading_ = false;
  QImage panel_;     // the picture box without a picture
  QImage composed_;  // the picture box as drawn: panel, picture, rounded corners
  QSize requestedSize_;  // the size the shown game's pictures are decoded at
  std::vector<std::string> slides_;
  int slide_ = 0;
  bool slideRequested_ = false;
  bool menuOpen_ = false;
  int menuCursor_ = 0;
  std::vector<MenuRow> menuRows_;
  std::optional<std::pair<QString, QString>> message_;
  QStringList messageLines_;
  int messageFirst_ = 0;
  int messageVisible_ = 1;
  QImage background_;  // the gradient and the hint line, drawn once a size
  struct RowImage {
    QString text;  // what it shows, so a changed title or mark draws it anew
    QImage image;
  };
  QHash<int, RowImage> rows_;  // by index * 2 + selected; emptied at another size
  QHash<int, RowImage> captions_;  // by index: the shown game's and its neighbours'
  bool preparing_ = false;
  int wheelSteps_ = 0;  // an eighth of a degree each, until a whole notch
  QTimer* tmrCursor_ = nullptr;
  QPoint lastMouse_{-1, -1};
  QTimer* tmrMarquee_ = nullptr;
  QElapsedTimer marqueeClock_;
  int marqueeOverflow_ = 0;  // how much wider the selected title is than its row, as last drawn
  QTimer* tmrIdle_ = nullptr;
  std::chrono::milliseconds idle_{0};
  bool saverOn_ = false;
  PictureLoader* saverLoader_ = nullptr;
  QTimer* tmrSaverFade_ = nullptr;
  QTimer* tmrSaverNext_ = nullptr;
  QElapsedTimer saverClock_;
  QImage saverFrom_, saverTo_;
  QString saverFromTitle_, saverToTitle_;
  int saverGame_ = -1;
  QString saverPendingTitle_;
};

}  // namespace vorn
