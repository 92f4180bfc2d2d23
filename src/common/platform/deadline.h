#pragma once
// A moment some milliseconds ahead, for waits that together must not pass it.
#include <chrono>

namespace vorn::platform {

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

}  // namespace vorn::platform
