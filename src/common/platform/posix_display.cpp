// Linux: is there a display for the window?
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "common/platform/platform.h"

namespace vorn::platform {

bool DisplayAvailable(std::string* reason) {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
  };
  const std::string qpa = set("QT_QPA_PLATFORM");
  // A platform chosen by hand (offscreen, wayland, vnc...) is Qt's to judge.
  if (!qpa.empty() && qpa.rfind("xcb", 0) != 0) return true;
  if (qpa.empty() && !set("WAYLAND_DISPLAY").empty()) return true;
  const std::string display = set("DISPLAY");
  if (display.empty()) {
    if (reason) *reason = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  if (Display* d = XOpenDisplay(display.c_str())) {
    XCloseDisplay(d);
    return true;
  }
  if (reason) *reason = "the display " + display + " cannot be opened";
  return false;
}

}  // namespace vorn::platform
