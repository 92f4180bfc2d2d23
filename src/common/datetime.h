#pragma once
#include <compare>
#include <ctime>
#include <optional>
#include <string>

namespace vorn {

// A wall-clock time in the machine's local time zone.
struct LocalDateTime {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
  auto operator<=>(const LocalDateTime&) const = default;
};

// Source of the current time; tests set their own so written files compare byte for byte.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() const = 0;
};

class SystemClock : public Clock {
 public:
  LocalDateTime Now() const override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalDateTime t) : time_(t) {}
  LocalDateTime Now() const override { return time_; }
  void Set(LocalDateTime t) { time_ = t; }

 private:
  LocalDateTime time_;
};

// The clock the configuration writers stamp their header with.
const Clock& CurrentClock();
// Replaces the clock for tests; nullptr restores the system clock.
void SetCurrentClock(const Clock* clock);

// The moment a local wall-clock time names; nullopt when it names none.
std::optional<std::time_t> FromLocalTime(const LocalDateTime& t);

// Month/day/year and a 12-hour clock ("12/15/2026", "2:05:09 PM"): the
// stamp where the system offers no format of its own.
std::string MonthDayYearText(const LocalDateTime& t);
std::string TwelveHourTimeText(const LocalDateTime& t);

// The system's general date text: short date, a blank, long time; the time
// is left out at exactly midnight.
std::string GeneralDateText(const LocalDateTime& t);

}  // namespace vorn
