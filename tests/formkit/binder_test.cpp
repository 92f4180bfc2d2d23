// The record binder: what Show puts in the controls, what Read takes back,
// and the switches a change ticks.
#include "formkit/binder_qt.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "formkit/form_test_util.h"

namespace vorn {
namespace {

using test::Find;

// One field for each kind of row below, plus Unbound, which no row mentions: Read has to return it
// as Show received it. The defaulted comparison includes it, so losing it fails the round trip.
struct Record {
  bool On = false;
  int Tick = 0;
  bool ListOn = false;
  int List = 0;
  bool SizeOn = false;
  std::string Size;
  std::string Unbound = "kept";
  bool operator==(const Record&) const = default;
};

// The optional fourth value names the switch that a change of the control ticks. chkList and
// chkSize are thus set in two ways, from their own field and through the value beside them.
const Binding<Record> kRows[] = {
    {"chkOn", Bind::Check, &Record::On},
    {"chkTick", Bind::Tick, &Record::Tick},
    {"chkList", Bind::Check, &Record::ListOn},
    {"cmbList", Bind::Index, &Record::List, "chkList"},
    {"chkSize", Bind::Check, &Record::SizeOn},
    {"txtSize", Bind::Text, &Record::Size, "chkSize"},
};

struct Form {
  QWidget root;
  Form() {
    for (const char* name : {"chkOn", "chkTick", "chkList", "chkSize"}) {
      (new QCheckBox(&root))->setObjectName(QString::fromUtf8(name));
    }
    auto* list = new QComboBox(&root);
    list->setObjectName(QStringLiteral("cmbList"));
    // Indexes 0 to 2 are valid, and -1 means no entry. Filling the empty list makes entry 0
    // current.
    list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    (new QLineEdit(&root))->setObjectName(QStringLiteral("txtSize"));
  }
  QCheckBox* Box(const char* name) { return Find<QCheckBox>(&root, name); }
};

TEST(Binder, ShowThenReadGivesTheRecordBackWithUnboundFieldsKept) {
  // The last two rows hold a value next to a switch that is off or a list without a choice, where
  // the ticking on change could spoil the result.
  const Record cases[] = {
      {true, 1, true, 2, true, "640", "x"},
      {false, 2, false, -1, false, "", "y"},  // greyed tick, no entry chosen
      {false, 0, true, 0, false, "99999999", "z"},
  };
  for (const Record& r : cases) {
    Form f;
    Binder<Record> binder(&f.root, kRows);
    binder.Show(r);
    EXPECT_EQ(binder.Read(), r) << r.Unbound;
  }
}

TEST(Binder, TheRecordHasTheLastWordOnASwitchItsValueTicks) {
  Form f;
  Binder<Record> binder(&f.root, kRows);
  // The list moves from 0 to 2, which ticks chkList. That switch stands before cmbList in the
  // rows, so setting everything in one pass would leave it ticked; the record's false has to be
  // applied after the values.
  binder.Show({.ListOn = false, .List = 2, .SizeOn = false, .Size = "800"});
  EXPECT_FALSE(f.Box("chkList")->isChecked());  // changed by the value, then set from the record
  EXPECT_FALSE(f.Box("chkSize")->isChecked());
  EXPECT_EQ(Find<QComboBox>(&f.root, "cmbList")->currentIndex(), 2);
}

TEST(Binder, ChangesByCodeOrUserTickTheirSwitchButTheSameValueDoesNot) {
  Form f;
  Binder<Record> binder(&f.root, kRows);
  binder.Show({.List = 1, .Size = "640"});
  auto* list = Find<QComboBox>(&f.root, "cmbList");
  auto* size = Find<QLineEdit>(&f.root, "txtSize");
  // Qt sends no change signal when the index or text is already the one being set, so the switches
  // stay off.
  list->setCurrentIndex(1);
  size->setText(QStringLiteral("640"));
  EXPECT_FALSE(f.Box("chkList")->isChecked());
  EXPECT_FALSE(f.Box("chkSize")->isChecked());
  list->setCurrentIndex(0);
  EXPECT_TRUE(f.Box("chkList")->isChecked());
  size->setFocus();
  QTest::keyClicks(size, QStringLiteral("0"));
  EXPECT_TRUE(f.Box("chkSize")->isChecked());
  // The typed "0" lands behind "640", since setText leaves the cursor at the end.
  EXPECT_EQ(binder.Read().Size, "6400");
}

TEST(Binder, AGreyedTickLeavesTheThirdStateOnceClicked) {
  Form f;
  Binder<Record> binder(&f.root, kRows);
  Record greyed;
  greyed.Tick = 2;
  // 2 stands for the greyed state, 1 for ticked and 0 for clear.
  binder.Show(greyed);
  QCheckBox* tick = f.Box("chkTick");
  EXPECT_EQ(tick->checkState(), Qt::PartiallyChecked);
  f.root.show();
  QTest::mouseClick(tick, Qt::LeftButton);
  EXPECT_EQ(binder.Read().Tick, 1);
  QTest::mouseClick(tick, Qt::LeftButton);
  EXPECT_EQ(binder.Read().Tick, 0);
  // This third click is the telling one: a box still in three-state mode would go from clear to
  // greyed here.
  QTest::mouseClick(tick, Qt::LeftButton);
  EXPECT_EQ(binder.Read().Tick, 1);  // never back to greyed by a click
}

struct Choice {
  int Depth = 32;
  int Key = 0;
  std::string Note;  // unbound: kept by Read
  bool operator==(const Choice&) const = default;
};

// Two rows share Depth, and the last number is the value its button stands for. nullptr means
// there is no switch to tick.
const Binding<Choice> kChoiceRows[] = {
    {"optLow", Bind::Option, &Choice::Depth, nullptr, 16},
    {"optHigh", Bind::Option, &Choice::Depth, nullptr, 32},
    {"cmbKey", Bind::Data, &Choice::Key},
};

// One binder shows one record after another, as a reset does: the option
// group moves both ways, and a value no list entry carries shows the first.
TEST(Binder, OptionGroupsAndItemDataShowAndReadTheirValues) {
  QWidget root;
  // Radio buttons under one parent exclude each other by default in Qt, so no button group is
  // needed.
  for (const char* name : {"optLow", "optHigh"}) (new QRadioButton(&root))->setObjectName(QString::fromUtf8(name));
  auto* keys = new QComboBox(&root);
  keys->setObjectName(QStringLiteral("cmbKey"));
  // The code is stored as the entry's data, so Key holds 65 for "A" and not its position, 1.
  for (auto [name, code] : {std::pair{"none", 0}, {"A", 65}, {"F1", 112}}) keys->addItem(QString::fromUtf8(name), code);
  Binder<Choice> binder(&root, kChoiceRows);
  // shown and read differ in one case: 94 is not in the list, so "none" appears and Read returns
  // that entry's 0.
  struct Case {
    Choice shown, read;
    const char* chosenOption;
    const char* keyText;
  };
  const Case cases[] = {
      {{16, 65, "a"}, {16, 65, "a"}, "optLow", "A"},
      {{32, 112, "b"}, {32, 112, "b"}, "optHigh", "F1"},
      {{16, 94, "c"}, {16, 0, "c"}, "optLow", "none"},
      {{32, 0, ""}, {32, 0, ""}, "optHigh", "none"},
  };
  // The same binder and controls serve all four records, so what one leaves behind must not show
  // in the next.
  for (const Case& c : cases) {
    binder.Show(c.shown);
    for (const char* name : {"optLow", "optHigh"})
      EXPECT_EQ(Find<QRadioButton>(&root, name)->isChecked(), std::string(name) == c.chosenOption) << c.shown.Depth;
    EXPECT_EQ(keys->currentText(), QString::fromUtf8(c.keyText)) << c.shown.Key;
    EXPECT_EQ(binder.Read(), c.read) << c.shown.Depth << " " << c.shown.Key;
  }
}

}  // namespace
}  // namespace vorn
