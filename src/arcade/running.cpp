/*
 * Formats a number of seconds as clock text, with an hours part only from 3600 up: 3725 becomes
 * "1:02:05".
 */
#include "arcade/running.h"

#include <cstdio>

namespace vorn {

std::string ElapsedText(long long seconds) {
  if (seconds < 0) seconds = 0;
  const long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  char text[32];
  if (h > 0) std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, s);
  else std::snprintf(text, sizeof text, "%lld:%02lld", m, s);
  return text;
}

}  // namespace vorn
