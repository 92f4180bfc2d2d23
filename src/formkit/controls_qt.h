#pragma once
// Making the controls every dialog has, named as tests and binders find them.
#include <QComboBox>
#include <QFont>
#include <QString>
#include <functional>
#include <span>

class QBoxLayout;
class QCheckBox;
class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace vorn {

class NumberBox;

// "Check1(3)": the name of a member of a control array.
QString IndexedName(const char* name, int index);

// The classic dialog face at `points`: "MS Sans Serif" where Windows has it;
// elsewhere the desktop's own face, since asking fontconfig for a family it
// lacks costs a fallback search and a second face at every start.
QFont ClassicFont(qreal points);
// The small print of labels and option buttons: "Arial" at 6.75 points on
// Windows, the desktop's own face elsewhere (the same reason).
QFont SmallFont();

// A fixed-size modal tool window: a close box, no minimise or maximise box,
// no task-bar entry. Its layout gives the size.
void MakeToolDialog(QDialog* dialog, const char* name, const char* caption);

QCheckBox* NewCheck(QWidget* parent, const QString& name, const char* caption, bool ticked);
QLabel* NewLabel(QWidget* parent, const QString& name, const char* caption);
QPushButton* NewButton(QWidget* parent, const QString& name, const char* caption);
// A number box taking `typedLimit` typed digits, wide enough for two more
// (a file may bring a longer number).
NumberBox* NewNumberBox(QWidget* parent, const QString& name, const char* text, int typedLimit);
// A drop-down list of fixed entries with no entry chosen.
QComboBox* NewList(QWidget* parent, const QString& name, std::span<const char* const> entries = {});

// A drop-down list whose list opens below the box, so a height limit holds
// (some styles open a menu over the box instead, as tall as the screen
// allows). The opened list (a window of its own, with a list view and scroll
// bars) is made when it first opens, not with the window; each opening runs
// `OnOpening`'s work first, such as fitting the list to its entries.
//
// The opened list keeps the keys a person types into it: Enter closes it on
// the highlighted row and reaches no shortcut of the window (a window-wide
// Enter comes with the next press), and a change of the box's entry while it
// is open (a search by initial, say) moves the highlighted row with it.
class DropDownList : public QComboBox {
 public:
  explicit DropDownList(QWidget* parent = nullptr);
  void OnOpening(std::function<void()> work) { opening_ = std::move(work); }
  void showPopup() override;
  // Moves the opened list's highlight to the current entry (for a change made
  // with the box's signals blocked).
  void HighlightCurrent();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChooseHighlighted();  // closes the opened list on its highlighted row

  std::function<void()> opening_;
  bool styled_ = false;
};

// The foot of a settings dialog: the rule "Frame1", then "Reset to Default"
// at the left and "Accept" (default, "Command1") and "Cancel" (cancel,
// "Command2") at the right. "Cancel" is connected to reject(); Escape and the
// close box reject too.
struct DialogFoot {
  QPushButton* accept;
  QPushButton* cancel;
  QPushButton* reset;
};
DialogFoot AddDialogFoot(QDialog* dialog, QBoxLayout* layout, const char* resetName);

}  // namespace vorn
