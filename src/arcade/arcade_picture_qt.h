#pragma once
// The selected game's picture in arcade mode: decoded off the UI thread at
// the box's size, its slides in turn, and drawn once into the box with its
// rounded frame so a repaint only copies it.
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "arcade/arcade_host.h"
#include "arcade/layout.h"

class QPainter;
class QTimer;
class QWidget;

namespace vorn {
class PictureLoader;
}

namespace vorn::arcade {

class PictureBox : public QObject {
  Q_OBJECT
 public:
  // `background` is the window's backdrop, which the box's corners show.
  PictureBox(ArcadeHost& host, QWidget* view, std::function<const QImage&()> background);

  // Loads game `index`'s picture (-1: none). The picture on show stays while
  // the next one decodes, for a moment at most. The decode starts once the
  // view has painted the move: it would take the processor the move's paint
  // and the display server need.
  void Show(int index);
  // The view painted: a decode waiting for it starts.
  void Painted();
  // Another size: the frame drawn anew and the picture decoded again at it.
  void Resized(int index);
  // Draws the box (and "No picture" when there is none).
  void Paint(QPainter& p, const ArcadeLayout& layout);
  // Where the picture is drawn; empty while there is none or while it decodes.
  QRect ShownAt(const ArcadeLayout& layout) const;
  // The backdrop changed: the box drawn anew over it.
  void Compose();

 private:
  void OnReady(const QString& path, const QImage& image);
  void ShowEmptyPanel();
  void OnSlideTick();
  void StartDecode();
  ScreenRect Box() const;

  ArcadeHost& host_;
  QWidget* view_;
  std::function<const QImage&()> background_;
  PictureLoader* loader_ = nullptr;
  QTimer* tmrSlides_ = nullptr;
  QTimer* tmrWait_ = nullptr;  // how long the last picture stands in for the next
  QTimer* tmrDecode_ = nullptr;  // starts a waiting decode when no paint comes
  QImage picture_;
  bool loading_ = false;
  QImage panel_;     // the picture box without a picture
  QImage composed_;  // the picture box as drawn: panel, picture, rounded corners
  QSize requestedSize_;  // the size the shown game's pictures are decoded at
  std::vector<std::string> slides_;
  int slide_ = 0;
  bool slideRequested_ = false;
};

}  // namespace vorn::arcade
