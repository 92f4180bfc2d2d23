#pragma once
// The placement check of every form test: no caption cut off, no two visible
// controls on top of each other, every control inside the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <initializer_list>
#include <string>

namespace vorn::test {

inline std::string Name(const QWidget* w) {
  const QString n = w->objectName();
  return n.isEmpty() ? std::string(w->metaObject()->className()) : n.toStdString();
}

// A caption fits when the control is at least as wide as its text needs.
inline bool CaptionClipped(const QWidget* w) {
  if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
    return w->width() < w->sizeHint().width();
  }
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->wordWrap() || !label->pixmap().isNull() || label->text().isEmpty()) return false;
    if (label->hasScaledContents()) return false;
    return w->width() < w->sizeHint().width() || w->height() < label->fontMetrics().height();
  }
  if (auto* button = qobject_cast<const QPushButton*>(w)) {
    return w->width() <= w->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&')));
  }
  if (auto* group = qobject_cast<const QGroupBox*>(w)) {
    return w->width() < w->fontMetrics().horizontalAdvance(group->title().remove(QLatin1Char('&')));
  }
  return false;
}

// Checks every visible widget under `form` (show it, or lay it out, first).
// `mayOverlap` names controls that are meant to lie over others (a panel
// shown over the main area, a picture behind its labels).
inline void ExpectTidyLayout(const QWidget& form, std::initializer_list<const char*> mayOverlap = {}) {
  auto excused = [&](const QWidget* w) {
    for (const char* n : mayOverlap)
      if (w->objectName() == QString::fromUtf8(n)) return true;
    return false;
  };
  // A named list: `findChildren() << &form` in the loop head would iterate a
  // temporary that is gone by the first pass.
  QList<const QWidget*> parents = form.findChildren<const QWidget*>();
  parents << &form;
  for (const QWidget* parent : parents) {
    if (!parent->isVisibleTo(&form) && parent != &form) continue;
    const auto kids = parent->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* w : kids) {
      if (!w->isVisibleTo(&form) || w->isWindow()) continue;
      EXPECT_FALSE(CaptionClipped(w)) << Name(w) << " cuts its caption: " << w->width() << " wide";
      EXPECT_TRUE(parent->rect().contains(w->geometry())) << Name(w) << " lies outside " << Name(parent);
      for (const QWidget* other : kids) {
        if (other <= w || !other->isVisibleTo(&form) || other->isWindow()) continue;
        if (excused(w) || excused(other)) continue;
        EXPECT_FALSE(w->geometry().intersects(other->geometry())) << Name(w) << " overlaps " << Name(other);
      }
    }
  }
}

}  // namespace vorn::test
