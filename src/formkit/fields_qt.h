#pragma once
// The text boxes every form uses.
#include <QLineEdit>

namespace vorn {

// Selects its whole text when it gains focus, so typing replaces it.
class SelectingLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusInEvent(QFocusEvent* e) override;
};

// A number box: only digits and backspace are typed, up to `typedLimit`
// characters. Text set by the program is not limited (a file may hold more
// digits), so QLineEdit::setMaxLength, which truncates setText, is not used.
// Clipboard, drag and input-method input are refused: the box takes digits only.
class NumberBox : public SelectingLineEdit {
  Q_OBJECT
 public:
  NumberBox(int typedLimit, QWidget* parent = nullptr);
  int TypedLimit() const { return typedLimit_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  int typedLimit_;
};

}  // namespace vorn
