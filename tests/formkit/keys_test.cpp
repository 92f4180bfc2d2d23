// The keyboard rules of the kit: Tab in the layout's order, Enter left to the
// default button, and a list's re-choice counted as a choice.
#include "formkit/keys_qt.h"

#include <gtest/gtest.h>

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

TEST(LeaveEnterToDefault, EnterOnAFocusedButtonPressesTheDefaultOne) {
  struct Case {
    const char* what;
    bool toggle;  // made by NewToggleButton, else a plain button given to LeaveEnterToDefault
  } cases[] = {{"toggle", true}, {"plain", false}};
  for (const Case& c : cases) {
    QDialog dialog;
    auto* layout = new QHBoxLayout(&dialog);
    auto* accept = new QPushButton(QStringLiteral("Accept"), &dialog);
    accept->setDefault(true);
    QObject::connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);
    QPushButton* other = c.toggle ? NewToggleButton(&dialog, QStringLiteral("other"), QStringLiteral("On"))
                                  : new QPushButton(QStringLiteral("Other"), &dialog);
    int pressed = 0;
    QObject::connect(other, &QPushButton::clicked, &dialog, [&] { ++pressed; });
    layout->addWidget(other);
    layout->addWidget(accept);
    if (!c.toggle) LeaveEnterToDefault(&dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Space);  // Space still presses it
    EXPECT_EQ(pressed, 1) << c.what;
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(pressed, 1) << c.what;
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.what;
  }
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
