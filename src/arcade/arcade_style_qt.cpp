/*
 * Supplies the shared drawing helpers: text is made to fit by shrinking the type, then by wrapping
 * or cutting, and pictures are fitted through AspectBox. DecodeFitted and Placed use the same
 * fitting rule, so a picture decoded for a box keeps its shape when placed in it. The functions
 * keep no state between calls.
 */
#include "arcade/arcade_style_qt.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

#include "arcade/browse.h"
#include "formkit/picture_loader_qt.h"

namespace vorn::arcade {

QFont Fitted(QFont font, const QString& text, int width, int floorPercent) {
  // A 60 px font stops at 49 px with the default 83 percent. The text may still be too wide then,
  // so callers that need a hard limit must cut it themselves.
  const int floor = font.pixelSize() * floorPercent / 100;
  while (font.pixelSize() > floor && QFontMetrics(font).horizontalAdvance(text) > width)
    font.setPixelSize(font.pixelSize() - 1);
  return font;
}

QFont Font(int pixels, bool bold) {
  QFont f;
  f.setPixelSize(std::max(pixels, 8));
  f.setBold(bold);
  return f;
}

QStringList TwoLines(const QString& text, const QFont& font, int width) {
  QStringList lines;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width has to be set before textStart and textLength are used, as this is what lays the
    // line out.
    line.setLineWidth(width);
    if (lines.size() == 1) {
      // Takes the whole rest of the text, not just this line's share, so that elidedText sees the
      // excess and marks the cut.
      lines << QFontMetrics(font).elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
      break;
    }
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

QStringList Wrapped(const QString& text, const QFont& font, int width) {
  QStringList lines;
  // "a\r\n\r\nb\n" gives "a", "" and "b": blank lines inside the text stay, those at the end are
  // dropped below.
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString p = paragraph;
    if (p.endsWith(QLatin1Char('\r'))) p.chop(1);
    QTextLayout layout(p, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    bool any = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      lines << p.mid(line.textStart(), line.textLength());
      any = true;
    }
    layout.endLayout();
    if (!any) lines << QString();
  }
  while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.pop_back();
  return lines;
}

QImage DecodeFitted(const QString& path, const QSize& box) {
  // Asks for the size without decoding the pixels; the full decode below is only for formats whose
  // reader cannot tell it. An unreadable file gives a null image.
  QSize own = QImageReader(path).size();
  if (!own.isValid()) {
    QImage whole(path);
    if (whole.isNull()) return whole;
    own = whole.size();
  }
  const AspectRect fit = AspectBox(own.width(), own.height(), box.width(), box.height());
  return DecodeScaled(path, QSize(fit.width, fit.height));
}

QRect Placed(const QSize& picture, const QRect& box) {
  const AspectRect r = AspectBox(picture.width(), picture.height(), box.width(), box.height());
  return QRect(box.left() + r.x, box.top() + r.y, r.width, r.height);
}

QRect PaintFramedPanel(QPainter& p, const QRect& box, int unit, const QString& heading) {
  const int u = unit;
  QPainterPath frame;
  frame.addRoundedRect(box, 2 * u, 2 * u);
  p.fillPath(frame, kPanel);
  p.setPen(QPen(kAccent, std::max(2, u / 3)));
  p.drawPath(frame);
  const QRect inner = box.adjusted(5 * u, 4 * u, -5 * u, -4 * u);
  p.setFont(Font(5 * u, true));
  p.setPen(kAccent);
  p.drawText(QRect(inner.left(), inner.top(), inner.width(), 7 * u), Qt::AlignLeft | Qt::AlignVCenter, heading);
  // The area still includes the heading, so callers start their content below it, as
  // PaintRunningGame does at 9 units. The painter keeps the heading's font and the accent pen.
  return inner;
}

}  // namespace vorn::arcade
