#pragma once
// The Tab key's order on a form: reading order, whatever order the controls
// were made in.
class QWidget;

namespace vorn {

// Chains the Tab order of the controls of `form` (those shown with it that
// take focus by Tab) top to bottom, and left to right within a row. Call
// once its layout has placed them.
void SetReadingTabOrder(QWidget* form);

}  // namespace vorn
