#pragma once
// Arcade mode's list area drawn whole, once a selection: the backdrop under
// it, the heading, the selection bar and every row but the selected one's
// text (drawn over it, as a long title scrolls there). A move then copies one
// opaque image instead of the backdrop and a dozen blended rows, and the
// frames the next moves reach are drawn while nothing is pressed.
#include <QHash>
#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "arcade/layout.h"

class QPainter;

namespace vorn::arcade {

class RowPainter;

class ListFrames {
 public:
  ListFrames(RowPainter& rows, const std::vector<std::string>& texts) : rows_(rows), texts_(texts) {}

  // What the heading says above the rows, and the empty list's reason.
  struct Heading {
    QString collection;
    QString emptyReason;
  };
  // The list area with `selected` in its middle row, drawn over `backdrop`
  // (the window's, at its device pixel ratio). Kept while all it shows is the same.
  const QImage& Frame(int selected, const Heading& heading, const ArcadeLayout& l, const QImage& backdrop);
  // The selection bar of the row at `row`.
  static void PaintBar(QPainter& p, const QRect& row, int unit);

  // Only the frames for `selections` are kept.
  void Keep(const std::vector<int>& selections);
  // Another size or backdrop: nothing kept.
  void Clear() { frames_.clear(); }
  bool Has(int selected) const { return frames_.contains(selected); }

 private:
  QString Key(int selected, const Heading& heading, const ArcadeLayout& l) const;
  void Draw(QPainter& p, int selected, const Heading& heading, const ArcadeLayout& l);

  struct Cached {
    QString key;  // everything it shows
    QImage image;
  };
  RowPainter& rows_;
  const std::vector<std::string>& texts_;
  QHash<int, Cached> frames_;  // by selection
};

}  // namespace vorn::arcade
