#pragma once
// How the keyboard moves through a dialog: the Tab order, the opening focus
// and the Enter key.
class QButtonGroup;
class QPushButton;
class QString;
class QWidget;

namespace vorn {

// Tab visits `root`'s controls row by row, left to right, as its layout shows
// them: a grid by its rows, a row of grids side by side (a dialog's columns)
// by their rows across, box layouts in their order, nested layouts and
// container widgets in place. The order in which the controls were made
// plays no part, so a caption's check box comes before its own box or list.
// A group of option buttons (an exclusive button group, or auto-exclusive
// siblings) is one stop, on its checked button; the arrow keys move within
// it. The window opens with the focus on the first control of this order,
// never on a default button Qt would otherwise pick. Call it once the layout
// is complete.
void TabInLayoutOrder(QWidget* root);

// The same one stop for the option buttons of `group`, whether or not it is
// exclusive yet, in a window whose controls are placed without a layout.
void OneTabStop(QButtonGroup* group);

// A push button that stays down while on: the graphical look of a check box
// or option button. Neither takes Enter: it goes to the dialog's default
// button. A plain push button, by contrast, is pressed by Enter while it has
// the focus.
QPushButton* NewToggleButton(QWidget* parent, const QString& name, const QString& caption);

}  // namespace vorn
