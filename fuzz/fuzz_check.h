#pragma once
// What every fuzz target shares: the input as text, a property check that
// stops the run with a message, and a fixed clock and time zone so that
// written files depend on the input alone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/datetime.h"
#include "common/textfile.h"

namespace vorn::fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

#define FUZZ_CHECK(condition, what)                                                   \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "property broken: %s (%s:%d)\n", what, __FILE__, __LINE__); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)

inline void FixTheClock() {
  static const FixedClock clock({2026, 12, 15, 14, 5, 9});
  SetCurrentClock(&clock);
  setenv("TZ", "UTC0", 1);
}

// Reads `text` into a fresh record, writes it, reads that and writes again:
// the second file must be the first, or a save would change what it saves.
template <typename Record, typename Fresh, typename ReadLines, typename Write>
void CheckRoundTrip(const std::string& text, Fresh fresh, ReadLines read, Write write) {
  Record first = fresh();
  read(SplitLines(text), first);
  std::string written = write(first);
  Record second = fresh();
  read(SplitLines(written), second);
  FUZZ_CHECK(write(second) == written, "a file written and read back is written the same");
}

}  // namespace vorn::fuzz
