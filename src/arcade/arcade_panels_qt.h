#pragma once
// The two panels arcade mode opens over the browser: a message in large
// type, read and closed with the pad, and the in-mode menu. Each keeps what
// it shows and draws itself; what a menu row does is the window's.
#include <QPainter>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "arcade/browse.h"
#include "arcade/layout.h"
#include "input/pad_actions.h"

namespace vorn::arcade {

class MessagePanel {
 public:
  bool Shown() const { return message_.has_value(); }
  // Opens on the last ERROR when it would be off screen.
  void Show(const QString& title, const QString& text, const ArcadeLayout& layout);
  void Close();
  // The screen's size changed: wrapped anew.
  void Layout(const ArcadeLayout& layout);
  // Scrolls with the pad; true when the action closed the message.
  bool Act(PadAction action);
  void Paint(QPainter& p, const ArcadeLayout& layout) const;

  const QStringList& Lines() const { return lines_; }
  int First() const { return first_; }
  int Visible() const { return visible_; }

 private:
  std::optional<std::pair<QString, QString>> message_;
  QStringList lines_;
  int first_ = 0;
  int visible_ = 1;
};

class MenuPanel {
 public:
  bool Open() const { return open_; }
  // Opens on its first row.
  void OpenWith(std::vector<MenuRow> rows);
  // The same menu with its marks updated; the cursor stays where it was.
  void Update(std::vector<MenuRow> rows);
  void Close() { open_ = false; }
  // Up and Down move the cursor; false for an action the menu does not take.
  bool Move(PadAction action);
  const std::vector<MenuRow>& Rows() const { return rows_; }
  int Cursor() const { return cursor_; }
  void SetCursor(int row) { cursor_ = row; }
  // The row under a point on the screen, -1 on the heading or the frame,
  // std::nullopt outside the box.
  std::optional<int> RowAt(int x, int y, const ArcadeLayout& layout) const;
  void Paint(QPainter& p, const ArcadeLayout& layout) const;

 private:
  bool open_ = false;
  int cursor_ = 0;
  std::vector<MenuRow> rows_;
};

}  // namespace vorn::arcade
