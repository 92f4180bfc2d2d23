#pragma once
// What the Windows check programs share: one line a check, and a count of
// the checks that failed (the exit status).
#include <cstdio>
#include <string>

namespace vorn::check {

inline int failures = 0;

// What was seen is shown on a failure, or when it fits on the line.
inline void Check(bool ok, const std::string& what, const std::string& seen = {}) {
  bool show = !seen.empty() && (!ok || seen.find('\n') == std::string::npos);
  std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", what.c_str(), show ? "  -- seen: " : "", show ? seen.c_str() : "");
  if (!ok) ++failures;
}

}  // namespace vorn::check
