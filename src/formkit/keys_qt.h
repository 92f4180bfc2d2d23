#pragma once
// How the keyboard moves through a dialog: the Tab order and the Enter key.
class QPushButton;
class QString;
class QWidget;

namespace vorn {

// Tab visits `root`'s controls in the order its layout shows them: box
// layouts in their order, grid layouts row by row and left to right, nested
// layouts and container widgets in place. The order in which the controls
// were made plays no part, so a caption's check box comes before its own box
// or list however the code creating them was evaluated. Call it once the
// layout is complete.
void TabInLayoutOrder(QWidget* root);

// Every push button under `root` leaves Enter to the dialog's default button,
// even while it has the focus (Space still presses it).
void LeaveEnterToDefault(QWidget* root);

// A push button that stays down while on: the graphical look of a check box
// or option button. Such a button leaves Enter to the default button.
QPushButton* NewToggleButton(QWidget* parent, const QString& name, const QString& caption);

}  // namespace vorn
