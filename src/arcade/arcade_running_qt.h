#pragma once
// What arcade mode shows while a game it started runs and the emulator's
// window does not cover it: the title, how long it has run and how to end
// it from the pad, so the screen never looks frozen.
#include <QPainter>

#include "arcade/arcade_host.h"
#include "arcade/layout.h"

namespace vorn::arcade {

void PaintRunningGame(QPainter& p, const ArcadeLayout& layout, const ArcadeHost::Running& running);

}  // namespace vorn::arcade
