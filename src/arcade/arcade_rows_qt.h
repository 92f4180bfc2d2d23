#pragma once
// How a game is drawn in arcade mode's list and in the caption under its
// picture. Type this large is drawn as outlines, too slow to draw anew for
// every row at every move: each row and caption is drawn once into an image
// and kept while the game and the size are the same.
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

#include "arcade/arcade_host.h"
#include "arcade/layout.h"

class QPainter;

namespace vorn::arcade {

class RowPainter {
 public:
  // Draws the games of `texts` (the list on show).
  RowPainter(ArcadeHost& host, const std::vector<std::string>& texts) : host_(host), texts_(texts) {}

  // The list changed: the numbers' width is measured anew, nothing kept.
  void ListChanged();
  // Another size: nothing kept.
  void Clear();

  // A list row's text (number, title, plays) in a row at (0, 0), as wide as
  // the text reaches: the rest of the row is blank.
  const QImage& Row(int index, bool selected, const ArcadeLayout& l, qreal ratio);
  // The selected row with its title moved `offset` to the left, for a title
  // wider than its row; drawn directly, as it changes every tick.
  void PaintScrolling(QPainter& p, const QRect& row, int index, int offset, int unit) const;
  // How much wider the selected title is than its row; <= 0 when it fits.
  int Overflow(int index, const ArcadeLayout& l) const;

  // The number, title, plays and release line under the picture, over the
  // caption's part of `backdrop` (the window's, at its device pixel ratio).
  const QImage& Caption(int index, const ArcadeLayout& l, const QImage& backdrop);
  // The caption drawn directly (`index` -1: no game).
  void PaintCaption(QPainter& p, int index, int width, int height, int unit) const;

  // Only the rows within `reach` of `selected` and the captions next to it are kept.
  void Keep(int selected, int reach);
  int RowsKept() const { return static_cast<int>(rows_.size()); }

  // Everything a game's images show: a change in any draws them anew.
  QString DrawnKey(int index) const;

 private:
  struct Cached {
    QString text;  // what it shows, so a changed title or mark draws it anew
    QImage image;
  };
  int NumberWidth(int unit) const;

  ArcadeHost& host_;
  const std::vector<std::string>& texts_;
  int numberDigits_ = 1;
  QHash<int, Cached> rows_;      // by index * 2 + selected
  QHash<int, Cached> captions_;  // by index: the shown game's and its neighbours'
};

// How far a title `overflow` wider than its row has scrolled after
// `elapsedMs`: still at each end for a while, moving at `speed` px a second.
int MarqueeOffset(int overflow, long long elapsedMs, int speed);

}  // namespace vorn::arcade
