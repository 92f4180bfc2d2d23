/*
 * Holds the state and drawing of two overlays that darken the whole screen behind them. The
 * message panel wraps its text once in Layout and stores the lines and how many fit, which Act
 * scrolls through and Paint reads, so Layout must run again whenever the screen size changes. The
 * menu panel keeps rows and a cursor; RowAt undoes the geometry Paint uses, and carrying out a
 * chosen row is left to the caller.
 */
#include "arcade/arcade_panels_qt.h"

#include <QFontMetrics>
#include <QPainterPath>

#include <algorithm>
#include <string>

#include "arcade/arcade_style_qt.h"
#include "common/qtext_qt.h"

namespace vorn::arcade {
namespace {

// Layout measures and wraps with this font and Paint draws with it; if the two differed, lines
// would no longer fit the width they were cut for. A unit of 8 gives size 28.
QFont MessageFont(int u) { return Font(3 * u + u / 2); }

}  // namespace

void MessagePanel::Show(const QString& title, const QString& text, const ArcadeLayout& layout) {
  message_ = {title, text};
  // The message has to be set first, because Layout returns at once without one, and the lines and
  // visible count it works out are needed to choose the first line below.
  Layout(layout);
  std::vector<std::string> lines;
  for (const QString& l : lines_) lines.push_back(S(l));
  first_ = MessageFirstLine(lines, visible_);
}

void MessagePanel::Close() {
  message_.reset();
  lines_.clear();
  first_ = 0;
}

void MessagePanel::Layout(const ArcadeLayout& layout) {
  if (!message_) return;
  const QFont textFont = MessageFont(layout.unit);
  lines_ = Wrapped(message_->second, textFont, layout.MessageTextWidth());
  const int lineHeight = QFontMetrics(textFont).lineSpacing();
  visible_ = layout.MessageVisible(static_cast<int>(lines_.size()), lineHeight);
  // A step of 0 asks for no scrolling; it only passes the old first line through ScrollMessage
  // with the new line count and visible count.
  first_ = ScrollMessage(static_cast<int>(lines_.size()), visible_, first_, 0);
}

bool MessagePanel::Act(PadAction action) {
  const int lines = static_cast<int>(lines_.size());
  // A page keeps one line of the previous view: with 10 visible it moves 9. With 1 visible it
  // still moves 1 instead of standing still.
  const int page = std::max(1, visible_ - 1);
  switch (action) {
    case PadAction::Play:
    case PadAction::Back: Close(); return true;
    case PadAction::Up: first_ = ScrollMessage(lines, visible_, first_, -1); break;
    case PadAction::Down: first_ = ScrollMessage(lines, visible_, first_, 1); break;
    case PadAction::Left:
    case PadAction::PageUp: first_ = ScrollMessage(lines, visible_, first_, -page); break;
    case PadAction::Right:
    case PadAction::PageDown: first_ = ScrollMessage(lines, visible_, first_, page); break;
    default: break;
  }
  // False covers both a scroll and an ignored action; it says only that the message is still open.
  return false;
}

void MessagePanel::Paint(QPainter& p, const ArcadeLayout& layout) const {
  if (!message_) return;
  const int u = layout.unit;
  p.fillRect(QRect(0, 0, layout.screenWidth, layout.screenHeight), QColor(0, 0, 0, 190));
  const QFont textFont = MessageFont(u);
  const int lineHeight = QFontMetrics(textFont).lineSpacing();
  const int count = static_cast<int>(lines_.size());
  const QRect box = ToQRect(layout.Message(count, lineHeight));
  const QRect inner = PaintFramedPanel(p, box, u, message_->first);
  p.setFont(textFont);
  p.setPen(kText);
  const int textTop = inner.top() + 9 * u;
  const int last = std::min(count, first_ + visible_);
  for (int i = first_; i < last; ++i)
    p.drawText(QRect(inner.left(), textTop + (i - first_) * lineHeight, inner.width(), lineHeight),
               Qt::AlignLeft | Qt::AlignVCenter, lines_[i]);
  p.setFont(Font(4 * u, true));
  p.setPen(kDim);
  const QRect footer(inner.left(), inner.bottom() - 6 * u, inner.width(), 6 * u);
  p.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("A / Enter  OK"));
  if (count > visible_) {
    // More above or below: where the view is, and that it scrolls.
    p.setFont(Font(3 * u));
    // A filled triangle means there are more lines that way, an outlined one that the end is
    // reached.
    p.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("%1%2  lines %3\u2013%4 of %5")
                   .arg(first_ > 0 ? QStringLiteral("\u25B2") : QStringLiteral("\u25B3"),
                        last < count ? QStringLiteral("\u25BC") : QStringLiteral("\u25BD"))
                   .arg(first_ + 1)
                   .arg(last)
                   .arg(count));
  }
}

void MenuPanel::OpenWith(std::vector<MenuRow> rows) {
  rows_ = std::move(rows);
  cursor_ = 0;
  open_ = true;
}

void MenuPanel::Update(std::vector<MenuRow> rows) {
  // OpenWith puts the cursor back to 0, so it is saved first, then limited to the new last row: 5
  // becomes 3 in a menu of four. OpenWith also opens a menu that was closed.
  const int cursor = cursor_;
  OpenWith(std::move(rows));
  cursor_ = std::min(cursor, static_cast<int>(rows_.size()) - 1);
}

bool MenuPanel::Move(PadAction action) {
  const int rows = static_cast<int>(rows_.size());
  switch (action) {
    case PadAction::Up: cursor_ = MoveMenuCursor(rows, cursor_, -1); return true;
    case PadAction::Down: cursor_ = MoveMenuCursor(rows, cursor_, 1); return true;
    default: return false;
  }
}

std::optional<int> MenuPanel::RowAt(int x, int y, const ArcadeLayout& layout) const {
  const ScreenRect box = layout.Menu(static_cast<int>(rows_.size()));
  if (!box.Contains(x, y)) return std::nullopt;
  // The rows start below two units of padding and a heading one row high. With a unit of 8, rows
  // 50 high and the box at 100, y 170 gives 54 / 50 - 1 = 0, the first row, while y 120 gives -1,
  // the heading. This must change together with the row rectangles in Paint.
  const int row = (y - box.y - 2 * layout.unit) / layout.rowHeight - 1;
  return row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
}

// Does not look at open_, so the caller decides whether the menu is drawn.
void MenuPanel::Paint(QPainter& p, const ArcadeLayout& layout) const {
  const int u = layout.unit;
  p.fillRect(QRect(0, 0, layout.screenWidth, layout.screenHeight), QColor(0, 0, 0, 160));
  const int rowHeight = layout.rowHeight;
  const QRect box = ToQRect(layout.Menu(static_cast<int>(rows_.size())));
  QPainterPath frame;
  frame.addRoundedRect(box, 2 * u, 2 * u);
  p.fillPath(frame, kPanel);
  p.setFont(Font(4 * u, true));
  p.setPen(kDim);
  p.drawText(QRect(box.left(), box.top() + 2 * u, box.width(), rowHeight), Qt::AlignCenter, QStringLiteral("Menu"));
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    const MenuRow& r = rows_[static_cast<std::size_t>(i)];
    const QRect row(box.left() + 3 * u, box.top() + 2 * u + (i + 1) * rowHeight, box.width() - 6 * u, rowHeight);
    const bool at = i == cursor_;
    if (at) {
      QPainterPath bar;
      bar.addRoundedRect(row.adjusted(0, u / 2, 0, -u / 2), u, u);
      p.fillPath(bar, kAccent);
    }
    p.setFont(Font(4 * u, at));
    p.setPen(at ? kOnAccent : kText);
    p.drawText(row.adjusted(3 * u, 0, -3 * u, 0), Qt::AlignLeft | Qt::AlignVCenter, Q(r.text));
    // Only a marked renderer row gets the tick; a mark on another command draws nothing.
    if (r.marked && r.command == MenuCommand::Renderer)
      p.drawText(row.adjusted(3 * u, 0, -3 * u, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("\u2713"));
  }
}

}  // namespace vorn::arcade
