/*
 * Keeps a mutex-guarded list of pending failures that InjectFileFault fills and TakeFileFault
 * consumes. Later faults of the same kind wait until the earlier one has fired and been erased.
 */
#include "common/platform/file_faults.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace vorn::platform {
namespace {

struct Fault {
  FileCall call;
  int error;
  int skip;
};

std::mutex faultsMutex;
std::vector<Fault> faults;
std::atomic<bool> armed{false};  // spares every save the lock while no test injects

}  // namespace

void InjectFileFault(FileCall call, int error, int skip) {
  std::lock_guard lock(faultsMutex);
  faults.push_back({call, error, skip});
  armed = true;
}

void ClearFileFaults() {
  std::lock_guard lock(faultsMutex);
  faults.clear();
  armed = false;
}

int TakeFileFault(FileCall call) {
  if (!armed) return 0;
  std::lock_guard lock(faultsMutex);
  for (auto it = faults.begin(); it != faults.end(); ++it) {
    if (it->call != call) continue;
    // With skip 2, two matching calls count it down and return 0; the third gets the error.
    if (it->skip > 0) {
      --it->skip;
      return 0;
    }
    const int error = it->error;
    faults.erase(it);
    armed = !faults.empty();
    return error;
  }
  return 0;
}

}  // namespace vorn::platform
