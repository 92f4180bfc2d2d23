#pragma once
// A click as a desktop user means it: the left button pressed over a control
// and released over it. Other buttons, and a press dragged off, are no click.
#include <functional>

class QWidget;

namespace vorn {

// Runs `handler` on each left click of `w` (labels and pictures have no
// clicked signal of their own).
void OnLeftClick(QWidget* w, std::function<void()> handler);

}  // namespace vorn
