// The keyboard rules of the kit: Tab in reading order and the opening focus,
// Enter left to the default button, the opened drop-down list's keys, and a
// list's re-choice counted as a choice.
#include "formkit/keys_qt.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "formkit/choice_qt.h"
#include "formkit/controls_qt.h"
#include "formkit/form_test_util.h"

namespace vorn {
namespace {

using test::Find;

QWidget* Named(QWidget* w, const char* name) {
  w->setObjectName(QString::fromUtf8(name));
  return w;
}

TEST(TabInLayoutOrder, FollowsTheLayoutNotTheOrderTheControlsWereMade) {
  QDialog dialog;
  // Made last first: the creation order alone would give Tab the reverse.
  QWidget* cancel = Named(new QPushButton(QStringLiteral("Cancel"), &dialog), "cancel");
  QWidget* accept = Named(new QPushButton(QStringLiteral("Accept"), &dialog), "accept");
  QWidget* rightList = Named(new QComboBox(&dialog), "rightList");
  QWidget* rightBox = Named(new QCheckBox(&dialog), "rightBox");
  QWidget* secondText = Named(new QLineEdit(&dialog), "secondText");
  QWidget* secondBox = Named(new QCheckBox(&dialog), "secondBox");
  QWidget* firstBox = Named(new QCheckBox(&dialog), "firstBox");

  auto* left = new QGridLayout;  // filled out of order: the grid's cells decide
  left->addWidget(secondText, 1, 1);
  left->addWidget(secondBox, 1, 0);
  left->addWidget(firstBox, 0, 0);
  auto* right = new QVBoxLayout;
  right->addWidget(rightBox);
  right->addWidget(rightList);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  auto* foot = new QHBoxLayout;
  foot->addWidget(accept);
  foot->addWidget(cancel);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(columns);
  layout->addLayout(foot);

  TabInLayoutOrder(&dialog);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(test::TabCycle(firstBox), (std::vector<std::string>{"firstBox", "secondBox", "secondText", "rightBox",
                                                                 "rightList", "accept", "cancel"}));
}

// Columns built as grids side by side are read across, row by row; an option
// group is one stop, on its checked button, whichever member Qt last focused.
TEST(TabInLayoutOrder, ColumnsAreReadRowByRowAndAnOptionGroupIsOneStop) {
  for (bool buttonGroup : {true, false}) {
    SCOPED_TRACE(buttonGroup ? "button group" : "auto-exclusive");
    QDialog dialog;
    QWidget* leftTop = Named(new QCheckBox(&dialog), "leftTop");
    QWidget* leftBox = Named(new QCheckBox(&dialog), "leftBox");
    QWidget* leftText = Named(new QLineEdit(&dialog), "leftText");
    QWidget* rightList = Named(new QComboBox(&dialog), "rightList");
    auto* options = new QWidget(&dialog);  // the group's own parent, as auto-exclusive buttons need
    auto* optionRow = new QHBoxLayout(options);
    QPushButton* low = NewToggleButton(options, QStringLiteral("low"), QStringLiteral("16"));
    QPushButton* high = NewToggleButton(options, QStringLiteral("high"), QStringLiteral("32"));
    optionRow->addWidget(low);
    optionRow->addWidget(high);
    if (buttonGroup) {
      auto* group = new QButtonGroup(&dialog);
      group->addButton(low);
      group->addButton(high);
    } else {
      low->setAutoExclusive(true);
      high->setAutoExclusive(true);
    }
    high->setChecked(true);
    auto* accept = Named(new QPushButton(QStringLiteral("Accept"), &dialog), "accept");

    auto* left = new QGridLayout;
    left->addWidget(leftTop, 0, 0);
    left->addWidget(leftBox, 1, 0);
    left->addWidget(leftText, 1, 1);
    auto* right = new QGridLayout;
    right->addWidget(rightList, 1, 0);
    right->addWidget(options, 0, 0);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(16);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(columns);
    layout->addWidget(accept);

    TabInLayoutOrder(&dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), leftTop);
    EXPECT_EQ(test::TabCycle(leftTop),
              (std::vector<std::string>{"leftTop", "high", "leftBox", "leftText", "rightList", "accept"}));

    // Focused by the program, the unchecked option does not keep the stop.
    low->setFocus();
    leftTop->setFocus();
    EXPECT_EQ(test::TabCycle(leftTop),
              (std::vector<std::string>{"leftTop", "high", "leftBox", "leftText", "rightList", "accept"}));

    // The arrow keys choose within the group, and the stop follows the choice.
    high->setFocus();
    QTest::keyClick(high, Qt::Key_Left);
    EXPECT_TRUE(low->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), low);
    EXPECT_EQ(test::TabCycle(leftTop),
              (std::vector<std::string>{"leftTop", "low", "leftBox", "leftText", "rightList", "accept"}));
    high->click();
    EXPECT_EQ(test::TabCycle(leftTop),
              (std::vector<std::string>{"leftTop", "high", "leftBox", "leftText", "rightList", "accept"}));
  }
}

// Qt would open a dialog whose first stop is a push button on its default
// button, where Space accepts at once.
TEST(TabInLayoutOrder, TheDialogOpensOnItsFirstControl) {
  QDialog dialog;
  auto* layout = new QHBoxLayout(&dialog);
  QPushButton* first = NewToggleButton(&dialog, QStringLiteral("first"), QStringLiteral("On"));
  auto* accept = new QPushButton(QStringLiteral("Accept"), &dialog);
  accept->setDefault(true);
  QObject::connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(first);
  layout->addWidget(accept);
  TabInLayoutOrder(&dialog);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(QApplication::focusWidget(), first);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_TRUE(first->isChecked());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// A graphical check box or option button leaves Enter to the default button.
TEST(NewToggleButton, LeavesEnterToTheDefaultButton) {
  QDialog dialog;
  auto* layout = new QHBoxLayout(&dialog);
  auto* accept = new QPushButton(QStringLiteral("Accept"), &dialog);
  accept->setDefault(true);
  QObject::connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);
  QPushButton* toggle = NewToggleButton(&dialog, QStringLiteral("toggle"), QStringLiteral("On"));
  layout->addWidget(toggle);
  layout->addWidget(accept);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  toggle->setFocus();
  QTest::keyClick(toggle, Qt::Key_Space);  // Space still presses it
  EXPECT_TRUE(toggle->isChecked());
  QTest::keyClick(toggle, Qt::Key_Return);
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A window whose Enter is a window-wide shortcut, as "Play" is: while the list
// is open Enter only closes it on the highlighted row, and the highlight
// follows the entry the program chooses meanwhile (a search by initial).
TEST(DropDownList, TheOpenedListKeepsEnterAndItsHighlightFollowsTheEntry) {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* list = new DropDownList(&window);
  list->addItems({QStringLiteral("1 Alpha"), QStringLiteral("2 Beta"), QStringLiteral("3 Gamma"),
                  QStringLiteral("4 Delta")});
  layout->addWidget(list);
  int launched = 0;
  auto* enter = new QAction(&window);
  enter->setShortcut(QKeySequence(Qt::Key_Return));
  QObject::connect(enter, &QAction::triggered, &window, [&] { ++launched; });
  window.addAction(enter);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  list->setFocus();

  auto open = [list] {
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    return test::WaitFor([list] { return list->view()->isVisible(); }, 2000);
  };
  ASSERT_TRUE(open());
  QTest::keyClick(list->view(), Qt::Key_Down);
  QTest::keyClick(list->view(), Qt::Key_Return);
  EXPECT_TRUE(test::WaitFor([list] { return !list->view()->isVisible(); }, 2000));
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_EQ(launched, 0);
  QTest::keyClick(list, Qt::Key_Return);  // closed, Enter is the window's
  EXPECT_EQ(launched, 1);

  ASSERT_TRUE(open());
  list->setCurrentIndex(3);
  EXPECT_EQ(list->view()->currentIndex().row(), 3);
  QTest::keyClick(list->view(), Qt::Key_Return);
  EXPECT_TRUE(test::WaitFor([list] { return !list->view()->isVisible(); }, 2000));
  EXPECT_EQ(list->currentIndex(), 3);
  EXPECT_EQ(launched, 1);
}

TEST(OnChoice, RunsOncePerChoiceTheShownEntryIncluded) {
  QComboBox list;
  list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  std::vector<int> runs;
  OnChoice(&list, &list, [&](int index) { runs.push_back(index); });
  list.setCurrentIndex(1);  // by the program
  list.setCurrentIndex(1);  // no choice at all
  EXPECT_EQ(runs, std::vector<int>{1});
  QCoreApplication::processEvents();

  // The user: another entry (both signals), then the entry shown (activation only).
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(runs, (std::vector<int>{1, 2}));
  QCoreApplication::processEvents();
  test::ChooseShownEntry(&list);
  EXPECT_EQ(runs, (std::vector<int>{1, 2, 2}));
}

}  // namespace
}  // namespace vorn
