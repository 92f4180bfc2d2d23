#include "formkit/fields_qt.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace vorn {

void SelectingLineEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  // Deferred: a mouse press would otherwise place the cursor after the selection.
  QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

NumberBox::NumberBox(int typedLimit, QWidget* parent) : SelectingLineEdit(parent), typedLimit_(typedLimit) {
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
  setAttribute(Qt::WA_InputMethodEnabled, false);
}

void NumberBox::keyPressEvent(QKeyEvent* e) {
  static constexpr QKeySequence::StandardKey kRefused[] = {QKeySequence::Paste, QKeySequence::Cut,
                                                           QKeySequence::Copy,  QKeySequence::Undo,
                                                           QKeySequence::Redo,  QKeySequence::SelectAll};
  for (auto k : kRefused) {
    if (e->matches(k)) return e->accept();
  }
  switch (e->key()) {
    // Editing and the dialog's own keys (Enter: Accept, Escape: Cancel) are not typed characters.
    case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Return: case Qt::Key_Enter:
    case Qt::Key_Escape: case Qt::Key_Tab: case Qt::Key_Backtab:
      return QLineEdit::keyPressEvent(e);
    default:
      break;
  }
  const QString typed = e->text();
  if (typed.isEmpty()) return QLineEdit::keyPressEvent(e);  // cursor movement
  const bool digit = typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9';
  if (digit && text().size() - selectedText().size() < typedLimit_) return QLineEdit::keyPressEvent(e);
  e->accept();
}

void NumberBox::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton) return e->accept();  // X11 selection paste
  QLineEdit::mouseReleaseEvent(e);
}

}  // namespace vorn
