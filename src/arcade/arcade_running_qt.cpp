/*
 * Dims the screen and lays a framed panel over it, holding a game's title, its running time and,
 * when there is one, a hint. Sizes derive from the layout's unit and width, so the panel scales
 * with the screen. It is stateless: it paints what it is given and leaves its last font and pen
 * set on the painter.
 */
#include "arcade/arcade_running_qt.h"

#include <QFontMetrics>
#include <QPainterPath>

#include "arcade/arcade_style_qt.h"
#include "arcade/running.h"
#include "common/qtext_qt.h"

namespace vorn::arcade {

void PaintRunningGame(QPainter& p, const ArcadeLayout& l, const ArcadeHost::Running& running) {
  const int u = l.unit;
  p.fillRect(QRect(0, 0, l.screenWidth, l.screenHeight), QColor(0, 0, 0, 200));
  const int boxWidth = l.screenWidth * 76 / 100, boxHeight = 48 * u;
  const QRect box((l.screenWidth - boxWidth) / 2, (l.screenHeight - boxHeight) / 2, boxWidth, boxHeight);
  const QRect inner = PaintFramedPanel(p, box, u, QStringLiteral("Now playing"));
  // The title as large as the list's, on two lines at most, cut with "…".
  const QString title = Q(running.title);
  const QFont titleFont = Fitted(Font(6 * u, true), title, inner.width());
  p.setFont(titleFont);
  p.setPen(kText);
  // Must be measured with the same font that draws it, or the line breaks would not match the box.
  const QStringList lines = TwoLines(title, titleFont, inner.width());
  const int lineHeight = QFontMetrics(titleFont).lineSpacing();
  for (int i = 0; i < lines.size(); ++i)
    p.drawText(QRect(inner.left(), inner.top() + 9 * u + i * lineHeight, inner.width(), lineHeight),
               Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
  p.setFont(Font(4 * u));
  p.setPen(kDim);
  // Placed by the real number of title lines, so a one-line title pulls the time up, while the
  // hint below stays tied to the panel's bottom edge.
  p.drawText(QRect(inner.left(), inner.top() + 9 * u + static_cast<int>(lines.size()) * lineHeight + u, inner.width(), 6 * u),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Running for %1").arg(Q(ElapsedText(running.seconds))));
  if (!running.endHint.empty()) {
    QString hint = Q(running.endHint);
    hint[0] = hint[0].toUpper();
    const QFont hintFont = Fitted(Font(4 * u, true), hint, inner.width());
    p.setFont(hintFont);
    p.setPen(kAccent);
    p.drawText(QRect(inner.left(), inner.bottom() - 6 * u, inner.width(), 6 * u), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(hintFont).elidedText(hint, Qt::ElideRight, inner.width()));
  }
}

}  // namespace vorn::arcade
