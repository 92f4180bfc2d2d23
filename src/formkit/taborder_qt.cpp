#include "formkit/taborder_qt.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace vorn {
namespace {

struct Placed {
  QWidget* widget;
  QRect box;  // in the form's coordinates
};

bool TakesTab(QWidget* w, QWidget* form) {
  return (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(form) && w->window() == form->window();
}

// A control inside another that takes the Tab (a spin box's editor) goes
// with it.
bool InsideAnother(QWidget* w, QWidget* form) {
  for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
    if (TakesTab(p, form)) return true;
  return false;
}

}  // namespace

void SetReadingTabOrder(QWidget* form) {
  std::vector<Placed> controls;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (!TakesTab(w, form) || InsideAnother(w, form)) continue;
    controls.push_back({w, QRect(w->mapTo(form, QPoint(0, 0)), w->size())});
  }
  std::stable_sort(controls.begin(), controls.end(),
                   [](const Placed& a, const Placed& b) { return a.box.top() < b.box.top(); });
  // A row: the controls whose middle lies within the height of its first one.
  std::vector<Placed> ordered;
  for (std::size_t first = 0; first < controls.size();) {
    std::size_t end = first + 1;
    while (end < controls.size() && controls[end].box.center().y() <= controls[first].box.bottom()) ++end;
    std::stable_sort(controls.begin() + static_cast<std::ptrdiff_t>(first), controls.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Placed& a, const Placed& b) { return a.box.left() < b.box.left(); });
    ordered.insert(ordered.end(), controls.begin() + static_cast<std::ptrdiff_t>(first),
                   controls.begin() + static_cast<std::ptrdiff_t>(end));
    first = end;
  }
  for (std::size_t i = 1; i < ordered.size(); ++i) QWidget::setTabOrder(ordered[i - 1].widget, ordered[i].widget);
}

}  // namespace vorn
