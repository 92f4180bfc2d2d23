// The real desktop's boxes and menus, closed from a timer so nothing blocks.
#include "formkit/desktop_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace vorn {
namespace {

// Popup() is expected to block until its menu closes, so the checks after it read what the timer's
// handler recorded while the menu was up.
TEST(SystemDesktop, PopupOpensTheMenuAtThePointAndReturnsTheChoice) {
  QWidget window;
  window.show();
  QMenu menu(&window);
  menu.setObjectName(QStringLiteral("mnuTest"));
  QAction* second = nullptr;
  menu.addAction(QStringLiteral("one"));
  second = menu.addAction(QStringLiteral("two"));
  bool triggered = false;
  QObject::connect(second, &QAction::triggered, [&] { triggered = true; });
  const QPoint at = window.mapToGlobal(QPoint(10, 20));
  QString shown;
  QPoint shownAt;
  // The timer has to be queued before the blocking call: a zero delay fires as soon as the menu's
  // own event loop runs. If no popup is up by then, `shown` stays empty and the first check fails.
  QTimer::singleShot(0, &window, [&] {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      shown = popup->objectName();
      shownAt = popup->pos();
      popup->setActiveAction(second);
      second->trigger();
      // trigger() runs the action without closing the menu, so the close is what lets Popup()
      // return.
      popup->close();
    }
  });
  SystemDesktop().Popup(&menu, at);
  EXPECT_EQ(shown, QStringLiteral("mnuTest"));
  EXPECT_EQ(shownAt, at);
  EXPECT_TRUE(triggered);
}

TEST(SystemDesktop, MessageIsAnInformationBoxWithOk) {
  QWidget window;
  window.show();
  QString title, text;
  // Starts as NoIcon, so a box that never appears fails the icon check instead of passing by
  // accident.
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QTimer::singleShot(0, &window, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      buttons = box->standardButtons();
      // Ends the box's modal loop; without it Message() would not return and the test would hang.
      box->accept();
    }
  });
  SystemDesktop().Message(&window, QStringLiteral("VoRn Front End"), QStringLiteral("/x/vorn.cfg could not be written."));
  EXPECT_EQ(title, QStringLiteral("VoRn Front End"));
  EXPECT_EQ(text, QStringLiteral("/x/vorn.cfg could not be written."));
  EXPECT_EQ(icon, QMessageBox::Information);
  EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST(SystemDesktop, AskIsAYesNoQuestionThatDefaultsToNo) {
  QWidget window;
  window.show();
  // Both answers are tried, so an Ask() that returned a constant would fail one of the two passes.
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool noIsDefault = false;
    QTimer::singleShot(0, &window, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        // Compares button pointers, and has to do so while the box still exists.
        noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        // Clicking the real button ends the box with that button's result, so the value Ask()
        // returns must match `yes`.
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
      }
    });
    EXPECT_EQ(SystemDesktop().Ask(&window, QStringLiteral("VoRn Front End"), QStringLiteral("Restore all the same?")), yes);
    EXPECT_EQ(text, QStringLiteral("Restore all the same?"));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(noIsDefault);
  }
}

}  // namespace
}  // namespace vorn
