#pragma once
// What every form test does: find a control by its name, wait for a condition.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string>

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

}  // namespace vorn::test
