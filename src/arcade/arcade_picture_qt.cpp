#include "arcade/arcade_picture_qt.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "arcade/arcade_style_qt.h"
#include "common/qtext_qt.h"
#include "formkit/picture_loader_qt.h"

namespace vorn::arcade {
namespace {

// A picture decoded within this keeps the picture box from showing empty between games.
constexpr int kPictureWaitMs = 150;
// A decode waiting for the view's paint starts after this all the same.
constexpr int kDecodeDelayMs = 50;

}  // namespace

PictureBox::PictureBox(ArcadeHost& host, QWidget* view, std::function<const QImage&()> background)
    : QObject(view), host_(host), view_(view), background_(std::move(background)) {
  loader_ = new PictureLoader(this);
  loader_->setObjectName(QStringLiteral("arcadePictureLoader"));
  loader_->SetDecoder(DecodeFitted);
  connect(loader_, &PictureLoader::Ready, this, &PictureBox::OnReady);
  tmrSlides_ = new QTimer(this);
  tmrSlides_->setObjectName(QStringLiteral("tmrArcadeSlides"));
  connect(tmrSlides_, &QTimer::timeout, this, &PictureBox::OnSlideTick);
  tmrWait_ = new QTimer(this);
  tmrWait_->setSingleShot(true);
  tmrWait_->setInterval(kPictureWaitMs);
  connect(tmrWait_, &QTimer::timeout, this, &PictureBox::ShowEmptyPanel);
  tmrDecode_ = new QTimer(this);
  tmrDecode_->setSingleShot(true);
  tmrDecode_->setInterval(kDecodeDelayMs);
  connect(tmrDecode_, &QTimer::timeout, this, &PictureBox::StartDecode);
}

ScreenRect PictureBox::Box() const { return LayOutArcade(view_->width(), view_->height()).picture; }

void PictureBox::ShowEmptyPanel() {
  picture_ = QImage();
  composed_ = panel_;
  view_->update(ToQRect(Box()));
}

void PictureBox::Show(int index) {
  // A move redraws no large box twice, nor flashes an empty panel.
  tmrWait_->stop();
  loading_ = false;
  slides_.clear();
  slide_ = 0;
  tmrSlides_->stop();
  slideRequested_ = false;
  if (index < 0) {
    loader_->Cancel();
    ShowEmptyPanel();
    return;
  }
  ArcadeHost::Pictures pictures = host_.PicturesOf(index);
  QStringList choices;
  for (const auto& c : pictures.choices) choices << Q(c);
  slides_ = pictures.slides;
  if (slides_.size() > 1) tmrSlides_->start(std::max(pictures.slideIntervalMs, 100));
  requestedSize_ = ToQRect(Box()).size() * view_->devicePixelRatioF();
  loader_->Hold(true);
  loading_ = loader_->Request(choices, requestedSize_);
  if (loading_) {
    tmrWait_->start();
    tmrDecode_->start();
  } else {
    StartDecode();
    loader_->Cancel();
    ShowEmptyPanel();
  }
}

void PictureBox::Painted() {
  // After the paint has been handed to the display, not during it.
  if (tmrDecode_->isActive()) QTimer::singleShot(0, this, &PictureBox::StartDecode);
}

void PictureBox::StartDecode() {
  tmrDecode_->stop();
  loader_->Hold(false);
}

void PictureBox::Resized(int index) {
  panel_ = QImage();
  if (view_->isVisible() && index >= 0 && ToQRect(Box()).size() * view_->devicePixelRatioF() != requestedSize_)
    Show(index);
  else
    Compose();
}

void PictureBox::OnReady(const QString&, const QImage& image) {
  // A slide that does not load leaves the picture before it on show.
  if (!image.isNull() || !slideRequested_) {
    picture_ = image;
    picture_.setDevicePixelRatio(view_->devicePixelRatioF());
    Compose();
  }
  tmrWait_->stop();
  loading_ = false;
  slideRequested_ = false;
  view_->update(ToQRect(Box()));
}

void PictureBox::Compose() {
  // Drawn once a picture, and the empty panel once a size, so a repaint copies
  // them instead of clipping and blending a large picture into rounded corners.
  const ArcadeLayout layout = LayOutArcade(view_->width(), view_->height());
  const QRect box = ToQRect(layout.picture);
  const qreal ratio = view_->devicePixelRatioF();
  const QImage& background = background_();
  const QRect local(QPoint(0, 0), box.size());
  QPainterPath frame;
  frame.addRoundedRect(local, layout.unit, layout.unit);
  if (panel_.size() != box.size() * ratio) {
    panel_ = background.copy(QRect(box.topLeft() * ratio, box.size() * ratio));
    panel_.setDevicePixelRatio(ratio);
    QPainter p(&panel_);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(frame, kPanel);
  }
  composed_ = panel_;
  if (picture_.isNull()) return;
  composed_.detach();
  QPainter p(&composed_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setClipPath(frame);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(Placed(picture_.deviceIndependentSize().toSize(), local), picture_);
}

void PictureBox::OnSlideTick() {
  // The game's first picture shows before any slide replaces it.
  if (slides_.size() < 2 || (loading_ && !slideRequested_)) return;
  slide_ = (slide_ + 1) % static_cast<int>(slides_.size());
  slideRequested_ = true;
  loader_->Request({Q(slides_[static_cast<std::size_t>(slide_)])}, ToQRect(Box()).size() * view_->devicePixelRatioF());
}

void PictureBox::Paint(QPainter& p, const ArcadeLayout& layout) {
  const QRect box = ToQRect(layout.picture);
  if (composed_.isNull() || composed_.size() != box.size() * view_->devicePixelRatioF()) Compose();
  p.drawImage(box.topLeft(), composed_);
  if (picture_.isNull() && !loading_) {
    p.setPen(kDim);
    p.setFont(Font(4 * layout.unit));
    p.drawText(box, Qt::AlignCenter, QStringLiteral("No picture"));
  }
}

QRect PictureBox::ShownAt(const ArcadeLayout& layout) const {
  if (picture_.isNull() || (loading_ && !slideRequested_)) return {};
  return Placed(picture_.deviceIndependentSize().toSize(), ToQRect(layout.picture));
}

}  // namespace vorn::arcade
