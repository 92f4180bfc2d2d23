#pragma once
// What every form test does: find a control by its name, wait for a condition.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

namespace vorn::test {

// The control named `name` under `root`; a failure names the missing control.
template <typename T = QWidget>
T* Find(const QObject* root, const std::string& name) {
  T* w = root->findChild<T*>(QString::fromStdString(name));
  EXPECT_NE(w, nullptr) << "no control " << name;
  return w;
}

// "Check1(3)": a member of a control array.
inline std::string Indexed(const char* name, int index) { return std::string(name) + '(' + std::to_string(index) + ')'; }

// Runs the event loop until `done` holds or `ms` pass; true when it held.
template <typename F>
bool WaitFor(F done, int ms = 5000) {
  return QTest::qWaitFor(done, ms);
}

// The user opens `list` and chooses the entry it already shows, with the keyboard.
inline void ChooseShownEntry(QComboBox* list) {
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);  // opens the list
  EXPECT_TRUE(QTest::qWaitFor([list] { return list->view()->isVisible(); }, 2000));
  QTest::keyClick(list->view(), Qt::Key_Return);
}

// The names of the controls that Tab visits from `first`, once round; the
// window must be active.
inline std::vector<std::string> TabCycle(QWidget* first) {
  std::vector<std::string> names;
  first->setFocus(Qt::TabFocusReason);
  QWidget* at = first;
  do {
    names.push_back(at->objectName().toStdString());
    QTest::keyClick(at, Qt::Key_Tab);
    at = QApplication::focusWidget();
  } while (at && at != first && names.size() < 100);
  return names;
}

}  // namespace vorn::test
