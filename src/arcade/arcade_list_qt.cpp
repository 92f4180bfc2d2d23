/*
 * Keeps a finished image of the list area for each selection asked for. Frame compares the text
 * built by Key with the one stored in frames_ and hands back the stored image on a match;
 * otherwise it copies its part of the backdrop and has Draw paint over it. The backdrop's pixels
 * are not in the key, so Clear has to run when they change.
 */
#include "arcade/arcade_list_qt.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>

#include "arcade/arcade_rows_qt.h"
#include "arcade/arcade_style_qt.h"
#include "arcade/browse.h"

namespace vorn::arcade {
namespace {

QString Position(int selected, std::size_t count) { return QStringLiteral("%1 / %2").arg(selected + 1).arg(count); }

// Rows fade towards the list's ends.
qreal RowOpacity(int slot, int rows) { return std::max(0.35, 1.0 - 0.12 * std::abs(slot - rows / 2)); }

}  // namespace

QString ListFrames::Key(int selected, const Heading& heading, const ArcadeLayout& l) const {
  QString key = heading.collection + QLatin1Char('\n') + heading.emptyReason + QLatin1Char('\n') +
                Position(selected, texts_.size());
  // Slots with no game and the selected row add only an empty line, as the frame holds no text for
  // them.
  for (int index : ListWindow(static_cast<int>(texts_.size()), selected, l.rows))
    key += QLatin1Char('\n') + (index < 0 || index == selected ? QString() : rows_.DrawnKey(index));
  return key;
}

// The reference points into frames_, so a later Frame, Keep or Clear can invalidate it.
const QImage& ListFrames::Frame(int selected, const Heading& heading, const ArcadeLayout& l, const QImage& backdrop) {
  const qreal ratio = backdrop.devicePixelRatio();
  const QRect area = ToQRect(l.listArea);
  const QSize size = area.size() * ratio;
  QString key = Key(selected, heading, l);
  Cached& cached = frames_[selected];
  // The key holds no pixel size, so a changed size or pixel ratio shows only in the image's size.
  if (cached.key == key && cached.image.size() == size) return cached.image;
  cached.key = std::move(key);
  // QImage::copy counts in device pixels: at ratio 2, an area at (10, 20) is taken from (20, 40).
  cached.image = backdrop.copy(QRect(area.topLeft() * ratio, size));
  cached.image.setDevicePixelRatio(ratio);
  QPainter p(&cached.image);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(-area.topLeft());
  Draw(p, selected, heading, l);
  return cached.image;
}

void ListFrames::PaintBar(QPainter& p, const QRect& row, int u) {
  QPainterPath bar;
  bar.addRoundedRect(row.adjusted(0, u / 2, 0, -u / 2), u, u);
  p.fillPath(bar, kAccent);
}

void ListFrames::Draw(QPainter& p, int selected, const Heading& heading, const ArcadeLayout& l) {
  const int u = l.unit;
  const QRect list = ToQRect(l.list);
  // The collection on show, and where the selection is in it.
  p.setFont(Font(3 * u, true));
  p.setPen(kAccent);
  const QRect head(list.left(), list.top() - 4 * u, list.width(), 4 * u);
  p.drawText(head, Qt::AlignLeft | Qt::AlignBottom, heading.collection);
  if (texts_.empty()) {
    // Why there is nothing to choose from, and where it was looked for.
    p.setFont(Font(4 * u));
    p.setPen(kText);
    p.drawText(list.adjusted(2 * u, 4 * u, -2 * u, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               heading.emptyReason);
    // Leaves before the position is drawn, so an empty list never reads "1 / 0".
    return;
  }
  p.setFont(Font(3 * u));
  p.setPen(kDim);
  p.drawText(head, Qt::AlignRight | Qt::AlignBottom, Position(selected, texts_.size()));
  // The list, centred on the selection, fading towards its ends.
  const std::vector<int> shown = ListWindow(static_cast<int>(texts_.size()), selected, l.rows);
  const qreal ratio = p.device()->devicePixelRatioF();
  for (int i = 0; i < l.rows; ++i) {
    const int index = shown[static_cast<std::size_t>(i)];
    if (index < 0) continue;
    const QRect row = ToQRect(l.Row(i));
    if (index == selected) {
      PaintBar(p, row, u);
      continue;
    }
    // Of nine rows, slot 3 gets 0.88 and slot 0 gets 0.52; six or more slots from the middle the
    // floor of 0.35 holds.
    p.setOpacity(RowOpacity(i, l.rows));
    p.drawImage(row.topLeft(), rows_.Row(index, false, l, ratio));
  }
  p.setOpacity(1.0);
}

void ListFrames::Keep(const std::vector<int>& selections) {
  // erase already returns the next entry, so the iterator advances only past entries that stay.
  for (auto it = frames_.begin(); it != frames_.end();)
    it = std::find(selections.begin(), selections.end(), it.key()) == selections.end() ? frames_.erase(it)
                                                                                      : std::next(it);
}

}  // namespace vorn::arcade
