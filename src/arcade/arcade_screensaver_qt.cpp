/*
 * Runs a slideshow as a loop of callbacks: Next picks a game and asks the loader for its picture,
 * OnPicture starts the fade, the fade's end starts the hold, and the hold's end calls Next again.
 * Paint only reads that state and derives the blend from the clock, so a late tick skips ahead
 * instead of slowing the fade. Start must come before anything moves, and Stop breaks the loop at
 * whichever stage it is.
 */
#include "arcade/arcade_screensaver_qt.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "arcade/arcade_style_qt.h"
#include "common/qtext_qt.h"
#include "formkit/picture_loader_qt.h"

namespace vorn::arcade {
namespace {

constexpr int kFadeTickMs = 33;
constexpr int kFadeMs = 1500;
constexpr int kHoldMs = 6000;

}  // namespace

Screensaver::Screensaver(ArcadeHost& host, const std::vector<std::string>& texts, QWidget* view)
    : QObject(view), host_(host), texts_(texts), view_(view) {
  loader_ = new PictureLoader(this);
  loader_->setObjectName(QStringLiteral("arcadeScreensaverLoader"));
  loader_->SetDecoder(DecodeFitted);
  connect(loader_, &PictureLoader::Ready, this, &Screensaver::OnPicture);
  tmrFade_ = new QTimer(this);
  tmrFade_->setInterval(kFadeTickMs);
  connect(tmrFade_, &QTimer::timeout, this, [this] {
    // The update below still runs on this last tick; without it the screen could stay just short
    // of the full fade. The hold counts from here, so a picture stands alone for kHoldMs.
    if (clock_.elapsed() >= kFadeMs) {
      tmrFade_->stop();
      tmrNext_->start(kHoldMs);
    }
    view_->update();
  });
  tmrNext_ = new QTimer(this);
  tmrNext_->setSingleShot(true);
  connect(tmrNext_, &QTimer::timeout, this, &Screensaver::Next);
}

void Screensaver::Start() {
  on_ = true;
  from_ = to_ = QImage();
  fromTitle_ = toTitle_ = QString();
  game_ = -1;
  Next();
}

void Screensaver::Stop() {
  // Cleared first, as Next and OnPicture test it: a call arriving after the stop changes nothing.
  on_ = false;
  tmrFade_->stop();
  tmrNext_->stop();
  loader_->Cancel();
  from_ = to_ = QImage();
}

void Screensaver::Next() {
  if (!on_) return;
  const int count = static_cast<int>(texts_.size());
  // A few tries for a game that has a picture; one without shows its title alone.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int game = static_cast<int>(QRandomGenerator::global()->bounded(count));
    // Steps past the game just tried, wrapping at the end: with 5 games, drawing 4 again gives 0.
    // A list of one has to repeat.
    if (count > 1 && game == game_) game = (game + 1) % count;
    game_ = game;
    // Held apart from toTitle_ until OnPicture, so the picture still on screen keeps its own title
    // while the next one loads.
    pendingTitle_ = Q(SplitGameText(texts_[static_cast<std::size_t>(game)]).title);
    QStringList choices;
    for (const auto& c : host_.PicturesOf(game).choices) choices << Q(c);
    if (loader_->Request(choices, view_->size() * view_->devicePixelRatioF())) return;
  }
  OnPicture(QString(), QImage());
}

void Screensaver::OnPicture(const QString&, const QImage& image) {
  if (!on_) return;
  // The old target must move to from_ before it is overwritten. On the first call from_ is null,
  // so the picture fades in from black.
  from_ = to_;
  fromTitle_ = toTitle_;
  to_ = image;
  toTitle_ = pendingTitle_;
  clock_.start();
  tmrFade_->start();
}

void Screensaver::Paint(QPainter& p, const ArcadeLayout& layout) const {
  const QRect screen(0, 0, layout.screenWidth, layout.screenHeight);
  p.fillRect(screen, Qt::black);
  // At 375 ms t is 0.25: the old picture is drawn at 0.75, the new one over it at 0.25.
  const qreal t = std::clamp(clock_.isValid() ? clock_.elapsed() / double(kFadeMs) : 1.0, 0.0, 1.0);
  const qreal ratio = view_->devicePixelRatioF();
  auto draw = [&](const QImage& image, const QString& title, qreal opacity) {
    if (opacity <= 0) return;
    p.setOpacity(opacity);
    if (!image.isNull()) p.drawImage(Placed(image.size() / ratio, screen), image);
    const int u = layout.unit;
    const QRect band(0, screen.height() - 16 * u, screen.width(), 16 * u);
    p.fillRect(band, QColor(0, 0, 0, 150));
    p.setFont(Fitted(Font(7 * u, true), title, screen.width() - 10 * u));
    p.setPen(kText);
    p.drawText(band.adjusted(5 * u, 0, -5 * u, 0), Qt::AlignCenter,
               p.fontMetrics().elidedText(title, Qt::ElideRight, screen.width() - 10 * u));
  };
  draw(from_, fromTitle_, 1.0 - t);
  draw(to_, toTitle_, t);
  p.setOpacity(1.0);
}

}  // namespace vorn::arcade
