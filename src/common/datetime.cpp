#include "common/datetime.h"

#include <chrono>
#include <cstdio>
#include <limits>

#include "common/platform/platform.h"

namespace vorn {
namespace {
const Clock* g_clock = nullptr;
}

LocalDateTime SystemClock::Now() const {
  auto now = std::chrono::system_clock::now();
  return platform::ToLocalTime(std::chrono::system_clock::to_time_t(now)).value_or(LocalDateTime{});
}

const Clock& CurrentClock() {
  static const SystemClock system;
  return g_clock ? *g_clock : system;
}

void SetCurrentClock(const Clock* clock) { g_clock = clock; }

std::optional<std::time_t> FromLocalTime(const LocalDateTime& t) {
  // mktime counts years from 1900 and months from 0.
  if (t.year < std::numeric_limits<int>::min() + 1900 || t.month == std::numeric_limits<int>::min()) return std::nullopt;
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  // -1 is also one second before 1970 (UTC); only a failed call leaves the
  // weekday unset.
  tm.tm_wday = -1;
  std::time_t r = mktime(&tm);
  if (r == static_cast<std::time_t>(-1) && tm.tm_wday == -1) return std::nullopt;
  return r;
}

std::string MonthDayYearText(const LocalDateTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d/%d/%04d", t.month, t.day, t.year);
  return buf;
}

std::string TwelveHourTimeText(const LocalDateTime& t) {
  char buf[48];
  int h = t.hour % 12 == 0 ? 12 : t.hour % 12;
  std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h, t.minute, t.second, t.hour < 12 ? "AM" : "PM");
  return buf;
}

std::string GeneralDateText(const LocalDateTime& t) {
  std::string text = platform::FormatShortDate(t);
  // Appended piece by piece: GCC 12 at -O3 takes " " + string for an
  // overlapping copy (-Wrestrict), a false alarm.
  if (t.hour != 0 || t.minute != 0 || t.second != 0) {
    text += ' ';
    text += platform::FormatLongTime(t);
  }
  return text;
}

}  // namespace vorn
