#include "formkit/keys_qt.h"

#include <QGridLayout>
#include <QLayout>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

void CollectInLayoutOrder(const QLayout* layout, std::vector<QWidget*>& out);

void CollectItem(QLayoutItem* item, std::vector<QWidget*>& out) {
  if (QWidget* w = item->widget()) {
    if (w->focusPolicy() & Qt::TabFocus) out.push_back(w);
    if (w->layout()) CollectInLayoutOrder(w->layout(), out);
  } else if (QLayout* inner = item->layout()) {
    CollectInLayoutOrder(inner, out);
  }
}

void CollectInLayoutOrder(const QLayout* layout, std::vector<QWidget*>& out) {
  std::vector<QLayoutItem*> items;
  for (int i = 0; i < layout->count(); ++i) items.push_back(layout->itemAt(i));
  // A grid keeps its items in the order they were added, not where they stand.
  if (const auto* grid = qobject_cast<const QGridLayout*>(layout)) {
    auto cell = [grid](QLayoutItem* item) {
      int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
      grid->getItemPosition(grid->indexOf(item), &row, &column, &rowSpan, &columnSpan);
      return std::tuple{row, column};
    };
    std::stable_sort(items.begin(), items.end(), [&](QLayoutItem* a, QLayoutItem* b) { return cell(a) < cell(b); });
  }
  for (QLayoutItem* item : items) CollectItem(item, out);
}

}  // namespace

void TabInLayoutOrder(QWidget* root) {
  if (!root->layout()) return;
  std::vector<QWidget*> order;
  CollectInLayoutOrder(root->layout(), order);
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void LeaveEnterToDefault(QWidget* root) {
  for (QPushButton* button : root->findChildren<QPushButton*>()) button->setAutoDefault(false);
}

QPushButton* NewToggleButton(QWidget* parent, const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setCheckable(true);
  // Neither a check box nor an option button takes Enter; a push button inside
  // a dialog would, and press itself.
  button->setAutoDefault(false);
  return button;
}

}  // namespace vorn
