#include "formkit/keys_qt.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <map>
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

// A grid's items by the row they start in, each row left to right; a grid
// keeps its items in the order they were added, not where they stand.
std::vector<std::vector<QLayoutItem*>> GridRows(const QGridLayout* grid) {
  std::vector<std::vector<QLayoutItem*>> rows(static_cast<std::size_t>(grid->rowCount()));
  std::vector<std::pair<int, QLayoutItem*>> cells;
  for (int i = 0; i < grid->count(); ++i) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
    cells.emplace_back(row * 10000 + column, grid->itemAt(i));
  }
  std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, item] : cells) rows[static_cast<std::size_t>(key / 10000)].push_back(item);
  return rows;
}

// The grids of a horizontal box that holds nothing else but spacing: the
// columns of a dialog, read across rather than one after the other.
std::vector<const QGridLayout*> ColumnGrids(const QLayout* layout) {
  const auto* box = qobject_cast<const QBoxLayout*>(layout);
  if (!box || (box->direction() != QBoxLayout::LeftToRight && box->direction() != QBoxLayout::RightToLeft)) return {};
  std::vector<const QGridLayout*> grids;
  for (int i = 0; i < box->count(); ++i) {
    QLayoutItem* item = box->itemAt(i);
    if (item->spacerItem()) continue;
    const auto* grid = qobject_cast<const QGridLayout*>(item->layout());
    if (!grid) return {};
    grids.push_back(grid);
  }
  if (box->direction() == QBoxLayout::RightToLeft) std::reverse(grids.begin(), grids.end());
  return grids.size() > 1 ? grids : std::vector<const QGridLayout*>{};
}

void CollectInLayoutOrder(const QLayout* layout, std::vector<QWidget*>& out) {
  if (const std::vector<const QGridLayout*> columns = ColumnGrids(layout); !columns.empty()) {
    std::vector<std::vector<std::vector<QLayoutItem*>>> rows;
    std::size_t rowCount = 0;
    for (const QGridLayout* grid : columns) {
      rows.push_back(GridRows(grid));
      rowCount = std::max(rowCount, rows.back().size());
    }
    for (std::size_t r = 0; r < rowCount; ++r)
      for (const auto& column : rows)
        if (r < column.size())
          for (QLayoutItem* item : column[r]) CollectItem(item, out);
    return;
  }
  if (const auto* grid = qobject_cast<const QGridLayout*>(layout)) {
    for (const auto& row : GridRows(grid))
      for (QLayoutItem* item : row) CollectItem(item, out);
    return;
  }
  for (int i = 0; i < layout->count(); ++i) CollectItem(layout->itemAt(i), out);
}

// The buttons that check each other out with `button`, itself included; empty
// when it stands alone.
std::vector<QAbstractButton*> OptionGroup(QAbstractButton* button) {
  std::vector<QAbstractButton*> members;
  if (!button->isCheckable()) return members;
  if (QButtonGroup* group = button->group()) {
    if (group->exclusive())
      for (QAbstractButton* b : group->buttons()) members.push_back(b);
  } else if (button->autoExclusive() && button->parentWidget()) {
    for (QAbstractButton* b : button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
      if (b->isCheckable() && b->autoExclusive() && !b->group()) members.push_back(b);
  }
  if (members.size() < 2) members.clear();
  return members;
}

// Keeps a group's one Tab stop on its checked button. Qt gives the stop to
// whichever member last had the focus, so Tab would land on an unchecked
// option and never reach the checked one; the stop goes back to the checked
// button whenever the choice changes, the focus leaves a member or a member
// is enabled or disabled.
class OneStopPerGroup : public QObject {
 public:
  OneStopPerGroup(std::vector<QAbstractButton*> members, QObject* parent) : QObject(parent) {
    for (QAbstractButton* b : members) {
      members_.emplace_back(b);
      // The arrow keys reach the other members although they take no Tab.
      b->setAutoExclusive(true);
      b->installEventFilter(this);
      connect(b, &QAbstractButton::toggled, this, &OneStopPerGroup::Place);
    }
    Place();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::EnabledChange) Place();
    return QObject::eventFilter(watched, event);
  }

 private:
  void Place() {
    // A disabled checked button takes no focus: the stop goes to the first
    // member that does, or the group could not be reached at all.
    QAbstractButton* stop = nullptr;
    for (const auto& b : members_)
      if (b && b->isChecked() && b->isEnabled()) stop = b;
    if (!stop)
      for (const auto& b : members_)
        if (b && !stop && b->isEnabled()) stop = b;
    for (const auto& b : members_) {
      if (!b) continue;
      const Qt::FocusPolicy policy = b->focusPolicy();
      b->setFocusPolicy(b == stop ? Qt::FocusPolicy(policy | Qt::TabFocus) : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
  }

  std::vector<QPointer<QAbstractButton>> members_;
};

}  // namespace

void TabInLayoutOrder(QWidget* root) {
  if (!root->layout()) return;
  std::vector<QWidget*> order;
  CollectInLayoutOrder(root->layout(), order);
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

  std::map<QAbstractButton*, bool> grouped;
  for (QWidget* w : order) {
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!button || grouped.count(button)) continue;
    std::vector<QAbstractButton*> members = OptionGroup(button);
    if (members.empty()) continue;
    for (QAbstractButton* b : members) grouped[b] = true;
    new OneStopPerGroup(std::move(members), root);
  }

  // Left to itself, a dialog whose first stop is a push button opens with the
  // focus on its default button, where Space would accept at once.
  for (QWidget* w : order) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(root)) {
      w->setFocus(Qt::TabFocusReason);
      break;
    }
  }
}

void OneTabStop(QButtonGroup* group) {
  const QList<QAbstractButton*> buttons = group->buttons();
  new OneStopPerGroup(std::vector<QAbstractButton*>(buttons.begin(), buttons.end()), group);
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
