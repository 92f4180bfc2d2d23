#pragma once
// Binds a core record's fields to a form's controls by object name, so a
// form shows a record and reads it back without a line of code per control:
//
//   const Binding<RendererSettings> kRows[] = {
//       {"Check1(2)", Bind::Tick, &RendererSettings::FullScreen},
//       {"Text1(2)", Bind::Text, &RendererSettings::XSize, "Check1(6)"},  // a change ticks Check1(6)
//   };
//   Binder<RendererSettings> binder(this, kRows);
//   binder.Show(record);  ...  record = binder.Read();
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "common/qtext_qt.h"
#include "formkit/choice_qt.h"

namespace vorn {

enum class Bind {
  Check,  // bool <-> a check box or option button
  Tick,   // int 0 off, 1 on, 2 greyed <-> a check box; greyed only ever comes from the record
  Index,  // int <-> a list's chosen entry, -1 (or out of range) for none
  Text,   // std::string <-> a text box
  Option, // int <-> one option button of a group: chosen when the field holds the row's value
  Data,   // int <-> the item data of a list's chosen entry; a value no entry carries
          // chooses the first entry (such a list starts with its "none" entry)
};

template <typename R>
struct Binding {
  const char* control;  // the control's objectName
  Bind kind;
  std::variant<bool R::*, int R::*, std::string R::*> field;
  // The check box that a change of this control ticks, by the user or by the
  // program alike (a text box's text, a list's chosen entry, and a user's
  // choice of the entry a list already shows); nullptr: none.
  const char* ticks = nullptr;
  int value = 0;  // Bind::Option: the field's value that this button stands for
};

// The control named `name` under `root`; nullptr when there is none.
template <typename W = QWidget>
W* FindControl(const QWidget* root, const char* name) {
  return root->findChild<W*>(QString::fromUtf8(name));
}

template <typename R>
class Binder {
 public:
  // Every named control must exist under `root` when the binder is made;
  // the tick rules are connected here, once.
  Binder(QWidget* root, std::span<const Binding<R>> rows) : rows_(rows.begin(), rows.end()) {
    for (const auto& row : rows_) {
      QWidget* control = FindControl(root, row.control);
      Q_ASSERT_X(control, "Binder", row.control);
      controls_.push_back(control);
      if (row.kind == Bind::Tick) {
        auto* box = qobject_cast<QCheckBox*>(control);
        // Greyed is a state the record brings, never one a click leads to.
        QObject::connect(box, &QCheckBox::stateChanged, box, [box](int state) {
          if (state != Qt::PartiallyChecked) box->setTristate(false);
        });
      }
      if (!row.ticks) continue;
      auto* target = FindControl<QAbstractButton>(root, row.ticks);
      Q_ASSERT_X(target, "Binder", row.ticks);
      switches_.push_back(target);
      auto tick = [target] { target->setChecked(true); };
      if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(edit, &QLineEdit::textChanged, target, tick);
      } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        OnChoice(list, target, [tick](int) { tick(); });
      }
    }
  }

  // Values first, then the switches: a value's change may tick its switch,
  // and the record has the last word on every switch.
  void Show(const R& record) {
    shown_ = record;
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (IsSwitch(controls_[i]) == (pass == 1)) Put(rows_[i], controls_[i], record);
      }
    }
  }

  // The record last shown, with every bound field as its control now shows it.
  R Read() const {
    R record = shown_;
    for (std::size_t i = 0; i < rows_.size(); ++i) Take(rows_[i], controls_[i], record);
    return record;
  }

 private:
  bool IsSwitch(const QWidget* control) const {
    for (const QAbstractButton* s : switches_)
      if (s == control) return true;
    return false;
  }

  static void Put(const Binding<R>& row, QWidget* control, const R& record) {
    switch (row.kind) {
      case Bind::Check:
        static_cast<QAbstractButton*>(control)->setChecked(record.*std::get<bool R::*>(row.field));
        break;
      case Bind::Tick: {
        auto* box = static_cast<QCheckBox*>(control);
        const int tick = record.*std::get<int R::*>(row.field);
        box->setTristate(tick == 2);
        box->setCheckState(tick == 2 ? Qt::PartiallyChecked : tick == 1 ? Qt::Checked : Qt::Unchecked);
        break;
      }
      case Bind::Index: {
        auto* list = static_cast<QComboBox*>(control);
        const int index = record.*std::get<int R::*>(row.field);
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
        break;
      }
      case Bind::Text:
        static_cast<QLineEdit*>(control)->setText(Q(record.*std::get<std::string R::*>(row.field)));
        break;
      case Bind::Option:
        // Only the chosen button is set: an exclusive group unchooses the others.
        if (record.*std::get<int R::*>(row.field) == row.value) static_cast<QAbstractButton*>(control)->setChecked(true);
        break;
      case Bind::Data: {
        auto* list = static_cast<QComboBox*>(control);
        const int index = list->findData(record.*std::get<int R::*>(row.field));
        list->setCurrentIndex(index >= 0 ? index : 0);
        break;
      }
    }
  }

  static void Take(const Binding<R>& row, const QWidget* control, R& record) {
    switch (row.kind) {
      case Bind::Check:
        record.*std::get<bool R::*>(row.field) = static_cast<const QAbstractButton*>(control)->isChecked();
        break;
      case Bind::Tick: {
        const auto state = static_cast<const QCheckBox*>(control)->checkState();
        record.*std::get<int R::*>(row.field) = state == Qt::PartiallyChecked ? 2 : state == Qt::Checked ? 1 : 0;
        break;
      }
      case Bind::Index:
        record.*std::get<int R::*>(row.field) = static_cast<const QComboBox*>(control)->currentIndex();
        break;
      case Bind::Text:
        record.*std::get<std::string R::*>(row.field) = S(static_cast<const QLineEdit*>(control)->text());
        break;
      case Bind::Option:
        if (static_cast<const QAbstractButton*>(control)->isChecked()) record.*std::get<int R::*>(row.field) = row.value;
        break;
      case Bind::Data:
        record.*std::get<int R::*>(row.field) = static_cast<const QComboBox*>(control)->currentData().toInt();
        break;
    }
  }

  std::vector<Binding<R>> rows_;
  std::vector<QWidget*> controls_;
  std::vector<QAbstractButton*> switches_;
  R shown_{};
};

}  // namespace vorn
