#include "arcade/arcade_rows_qt.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "arcade/arcade_style_qt.h"
#include "arcade/browse.h"
#include "common/qtext_qt.h"

namespace vorn::arcade {
namespace {

constexpr int kMarqueePauseMs = 1500;  // still at each end before it moves on

// Where a row's number, title and plays go, in a row at (0, 0).
struct RowLayout {
  QRect number, title, stats;
  QFont font, statsFont;
  QString numberText, titleText, statsText;
};

RowLayout LayRow(const GameCaption& c, const QString& played, bool favourite, bool selected, int width, int height,
                 int u, int numberWidth) {
  // One type size for every row: a long title is cut with "…", never shrunk,
  // and the plays go on a line of their own under it, never taking its room.
  RowLayout l;
  l.font = Font(selected ? 4 * u : 3 * u + u / 2, selected);
  l.statsFont = Font(2 * u + u / 2);
  l.numberText = Q(c.number);
  l.titleText = (favourite ? QStringLiteral("\u2605 ") : QString()) + Q(c.title);
  l.statsText = played;
  const QRect inner(2 * u, 0, width - 4 * u, height);
  l.number = QRect(inner.left(), 0, numberWidth, height);
  l.title = QRect(inner.left() + numberWidth + 2 * u, 0, inner.right() - inner.left() - numberWidth - 2 * u, height);
  if (!played.isEmpty()) {
    // Both lines inside the selection bar, which leaves half a unit top and bottom.
    const int statsHeight = 3 * u;
    l.title.setHeight(height - statsHeight);
    l.number.setHeight(l.title.height());
    l.stats = QRect(l.title.left(), l.title.bottom() + 1 - u / 2, l.title.width(), statsHeight - u / 2);
  }
  return l;
}

}  // namespace

void RowPainter::ListChanged() {
  Clear();
  numberDigits_ = 1;
  for (const auto& t : texts_) numberDigits_ = std::max(numberDigits_, static_cast<int>(SplitGameText(t).number.size()));
}

void RowPainter::Clear() {
  rows_.clear();
  captions_.clear();
}

int RowPainter::NumberWidth(int u) const {
  // Wide enough for the longest number at the larger type.
  return QFontMetrics(Font(4 * u, true)).horizontalAdvance(QString(numberDigits_, QLatin1Char('0'))) + u;
}

QString RowPainter::DrawnKey(int index) const {
  const ArcadeHost::PlayStats stats = host_.StatsOf(index);
  return Q(texts_[static_cast<std::size_t>(index)]) + QLatin1Char('\n') + Q(PlayStatsText(stats.plays, stats.seconds)) +
         (host_.IsFavourite(index) ? QStringLiteral("\n*") : QString());
}

const QImage& RowPainter::Row(int index, bool selected, const ArcadeLayout& layout, qreal ratio) {
  const QString key = DrawnKey(index);
  Cached& cached = rows_[index * 2 + (selected ? 1 : 0)];
  if (cached.text == key && cached.image.height() == qRound(layout.rowHeight * ratio) &&
      cached.image.devicePixelRatio() == ratio)
    return cached.image;
  const int u = layout.unit;
  const GameCaption c = SplitGameText(texts_[static_cast<std::size_t>(index)]);
  const ArcadeHost::PlayStats stats = host_.StatsOf(index);
  const QString played = Q(PlayStatsText(stats.plays, stats.seconds));
  const bool favourite = host_.IsFavourite(index);
  const RowLayout l = LayRow(c, played, favourite, selected, layout.list.width, layout.rowHeight, u, NumberWidth(u));
  const QFontMetrics metrics(l.font);
  const QString title = metrics.elidedText(l.titleText, Qt::ElideRight, l.title.width());
  // Only as wide as the text, with a unit's room for glyphs reaching past
  // their advance: a repaint blends no blank pixels.
  int right = l.title.left() + std::min(l.title.width(), metrics.horizontalAdvance(title));
  if (!l.statsText.isEmpty())
    right = std::max(right, l.stats.left() + QFontMetrics(l.statsFont).horizontalAdvance(l.statsText));
  right = std::min(layout.list.width, right + u);
  cached.text = key;
  cached.image = QImage(QSize(right, layout.rowHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
  cached.image.setDevicePixelRatio(ratio);
  cached.image.fill(Qt::transparent);
  QPainter p(&cached.image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(l.font);
  p.setPen(selected ? kOnAccent : kDim);
  p.drawText(l.number, Qt::AlignRight | Qt::AlignVCenter, l.numberText);
  p.setPen(selected ? kOnAccent : kText);
  p.drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter, title);
  if (!l.statsText.isEmpty()) {
    p.setFont(l.statsFont);
    p.setPen(selected ? kOnAccent : kDim);
    p.drawText(l.stats, Qt::AlignLeft | Qt::AlignVCenter, l.statsText);
  }
  return cached.image;
}

void RowPainter::PaintScrolling(QPainter& p, const QRect& row, int index, int offset, int unit) const {
  const GameCaption c = SplitGameText(texts_[static_cast<std::size_t>(index)]);
  const ArcadeHost::PlayStats stats = host_.StatsOf(index);
  const RowLayout l = LayRow(c, Q(PlayStatsText(stats.plays, stats.seconds)), host_.IsFavourite(index), true,
                             row.width(), row.height(), unit, NumberWidth(unit));
  const int overflow = QFontMetrics(l.font).horizontalAdvance(l.titleText) - l.title.width();
  p.save();
  p.translate(row.topLeft());
  p.setFont(l.font);
  p.setPen(kOnAccent);
  p.drawText(l.number, Qt::AlignRight | Qt::AlignVCenter, l.numberText);
  if (!l.statsText.isEmpty()) {
    p.setFont(l.statsFont);
    p.drawText(l.stats, Qt::AlignLeft | Qt::AlignVCenter, l.statsText);
    p.setFont(l.font);
  }
  // The whole title passes by on the selected row a letter at a time, so no
  // letter is ever cut in half; where the rest does not fit it ends in "…".
  const QFontMetrics metrics(l.font);
  const QString& title = l.titleText;
  int first = 0;
  while (first < title.size() && offset > 0 && metrics.horizontalAdvance(title.left(first)) < std::min(offset, overflow))
    ++first;
  p.drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(title.mid(first), Qt::ElideRight, l.title.width()));
  p.restore();
}

int RowPainter::Overflow(int index, const ArcadeLayout& layout) const {
  const GameCaption c = SplitGameText(texts_[static_cast<std::size_t>(index)]);
  const ArcadeHost::PlayStats stats = host_.StatsOf(index);
  const int u = layout.unit;
  const RowLayout l = LayRow(c, Q(PlayStatsText(stats.plays, stats.seconds)), host_.IsFavourite(index), true,
                             layout.list.width, layout.rowHeight, u, NumberWidth(u));
  return QFontMetrics(l.font).horizontalAdvance(l.titleText) - l.title.width();
}

const QImage& RowPainter::Caption(int index, const ArcadeLayout& layout, const QImage& backdrop) {
  // Large type is drawn as outlines: once a game, and ahead for its neighbours.
  // Opaque, so a move copies it without the backdrop first.
  const QString key = DrawnKey(index) + QLatin1Char('\n') + Q(host_.ReleaseLine());
  const qreal ratio = backdrop.devicePixelRatio();
  const QRect area = ToQRect(layout.caption);
  Cached& cached = captions_[index];
  if (cached.text == key && cached.image.size() == area.size() * ratio) return cached.image;
  cached.text = key;
  cached.image = backdrop.copy(QRect(area.topLeft() * ratio, area.size() * ratio));
  cached.image.setDevicePixelRatio(ratio);
  QPainter p(&cached.image);
  p.setRenderHint(QPainter::Antialiasing);
  PaintCaption(p, index, area.width(), area.height(), layout.unit);
  return cached.image;
}

void RowPainter::PaintCaption(QPainter& p, int index, int width, int height, int u) const {
  // The game's number and title under the picture, its plays, the release.
  const bool hasGame = index >= 0;
  const GameCaption caption = hasGame ? SplitGameText(texts_[static_cast<std::size_t>(index)]) : GameCaption{};
  int y = 3 * u - 1;  // the area starts on the line under the picture box
  if (!caption.number.empty()) {
    p.setFont(Font(4 * u, true));
    p.setPen(kAccent);
    QString line = QStringLiteral("Game ") + Q(caption.number);
    if (host_.IsFavourite(index)) line += QStringLiteral("   \u2605 Favourite");
    p.drawText(QRect(0, y, width, 5 * u), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += 5 * u;
  }
  const QFont titleFont = Font(6 * u, true);
  p.setFont(titleFont);
  p.setPen(kText);
  const QStringList lines = TwoLines(hasGame ? Q(caption.title) : QStringLiteral("No games listed"), titleFont, width);
  const int lineHeight = QFontMetrics(titleFont).lineSpacing();
  for (const QString& line : lines) {
    p.drawText(QRect(0, y, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += lineHeight;
  }
  y += u;
  p.setFont(Font(3 * u));
  p.setPen(kDim);
  if (hasGame) {
    const ArcadeHost::PlayStats stats = host_.StatsOf(index);
    const std::string played = PlayStatsText(stats.plays, stats.seconds);
    if (!played.empty()) {
      p.drawText(QRect(0, y, width, 4 * u), Qt::AlignLeft | Qt::AlignVCenter, Q(played));
      y += 4 * u;
    }
  }
  // The release line goes where a whole line of it fits, never cut through.
  const int room = height - y;
  if (room >= p.fontMetrics().height())
    p.drawText(QRect(0, y, width, std::min(8 * u, room)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               Q(host_.ReleaseLine()));
}

void RowPainter::Keep(int selected, int reach) {
  if (rows_.size() > 8 * reach) {
    // Far rows are dropped; the near ones stay.
    for (auto it = rows_.begin(); it != rows_.end();)
      it = std::abs(it.key() / 2 - selected) > reach ? rows_.erase(it) : std::next(it);
  }
  for (auto it = captions_.begin(); it != captions_.end();)
    it = std::abs(it.key() - selected) > 1 ? captions_.erase(it) : std::next(it);
}

int MarqueeOffset(int overflow, long long elapsedMs, int speed) {
  if (overflow <= 0) return 0;
  speed = std::max(1, speed);
  const long long travelMs = static_cast<long long>(overflow) * 1000 / speed;
  const long long cycle = kMarqueePauseMs + travelMs + kMarqueePauseMs;
  const long long at = elapsedMs % cycle;
  if (at < kMarqueePauseMs) return 0;
  if (at >= kMarqueePauseMs + travelMs) return overflow;
  return static_cast<int>((at - kMarqueePauseMs) * speed / 1000);
}

}  // namespace vorn::arcade
