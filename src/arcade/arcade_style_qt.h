#pragma once
// Arcade mode's look, shared by everything it draws: the colours, the type,
// how text is fitted, wrapped and cut, and how pictures are placed.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "arcade/layout.h"

class QPainter;

namespace vorn::arcade {

inline const QColor kBackground(18, 20, 28);
inline const QColor kPanel(32, 36, 48);
inline const QColor kText(236, 238, 244);
inline const QColor kDim(150, 156, 172);
inline const QColor kAccent(255, 176, 32);
inline const QColor kOnAccent(20, 20, 24);

inline QRect ToQRect(const ScreenRect& r) { return QRect(r.x, r.y, r.width, r.height); }

QFont Font(int pixels, bool bold = false);
// A line too wide for its box gets somewhat smaller type before it is cut.
QFont Fitted(QFont font, const QString& text, int width, int floorPercent = 83);
// `text` in at most two lines of `width`: the second ends in "…" when the
// rest does not fit, so a cut never passes for the whole title.
QStringList TwoLines(const QString& text, const QFont& font, int width);
// The lines of `text` wrapped at `width`.
QStringList Wrapped(const QString& text, const QFont& font, int width);
// Decodes at the largest size of the picture's own shape inside the box asked for.
QImage DecodeFitted(const QString& path, const QSize& box);
// A picture of `picture`'s shape as large as fits in `box`, centred.
QRect Placed(const QSize& picture, const QRect& box);

// A framed panel over the dimmed screen (a message, the running game): the
// accent frame and its heading; returns the area under the heading's margins.
QRect PaintFramedPanel(QPainter& p, const QRect& box, int unit, const QString& heading);

}  // namespace vorn::arcade
