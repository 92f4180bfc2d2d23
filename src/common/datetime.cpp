#include "common/datetime.h"

#include <chrono>

#include "common/platform/platform.h"

namespace vorn {
namespace {
const Clock* g_clock = nullptr;
}

LocalDateTime SystemClock::Now() const {
  auto now = std::chrono::system_clock::now();
  return platform::ToLocalTime(std::chrono::system_clock::to_time_t(now));
}

const Clock& CurrentClock() {
  static const SystemClock system;
  return g_clock ? *g_clock : system;
}

void SetCurrentClock(const Clock* clock) { g_clock = clock; }

std::string GeneralDateText(const LocalDateTime& t) {
  std::string text = platform::FormatShortDate(t);
  if (t.hour != 0 || t.minute != 0 || t.second != 0) text += " " + platform::FormatLongTime(t);
  return text;
}

}  // namespace vorn
