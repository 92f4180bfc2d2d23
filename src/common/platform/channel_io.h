#pragma once
// What both sides of the local channel share: a deadline for a run of waits,
// and where the bytes gathered from a peer end as a line.
#include <chrono>
#include <string>

#include "common/platform/local_channel.h"

namespace vorn::platform {

// A moment some milliseconds ahead, for waits that together must not pass it.
class Deadline {
 public:
  explicit Deadline(int ms) : end_(Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms)) {}
  // What is left of it in whole milliseconds; 0 once it has passed.
  int Remaining() const {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
  }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point end_;
};

inline Gathered CutAtLineEnd(std::string* bytes) {
  const auto end = bytes->find('\n');
  if (end == std::string::npos) return bytes->size() < kChannelLineLimit ? Gathered::More : Gathered::Refused;
  if (end >= kChannelLineLimit) return Gathered::Refused;
  bytes->resize(end + 1);
  return Gathered::Line;
}

}  // namespace vorn::platform
