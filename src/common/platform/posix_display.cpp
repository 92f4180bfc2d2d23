// Linux: is there a display for the window?
#include <cstdlib>
#include <string>

#include "common/platform/platform.h"

namespace vorn::platform {
namespace {

std::string Environment(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}

}  // namespace

bool DisplayAvailable(std::string* reason) {
  const std::string qpa = Environment("QT_QPA_PLATFORM");
  // A platform chosen by hand (offscreen, wayland, vnc...) is Qt's to judge.
  if (!qpa.empty() && qpa.rfind("xcb", 0) != 0) return true;
  if (qpa.empty() && !Environment("WAYLAND_DISPLAY").empty()) return true;
  if (Environment("DISPLAY").empty()) {
    if (reason) *reason = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  // Whether it answers is left to the window system's own start: a trial
  // connection here would cost every start a round trip.
  return true;
}

std::string DisplayFailure() {
  const std::string display = Environment("DISPLAY");
  if (display.empty()) return "the window system cannot be reached";
  return "the display " + display + " cannot be opened";
}

}  // namespace vorn::platform
