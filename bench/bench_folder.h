/*
 * Makes a randomly named directory under the system's temporary path and deletes the whole tree on
 * destruction; files in between are written by names relative to it.
 */
#pragma once
// A throw-away emulator folder for the benchmarks.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/platform/platform.h"

namespace vorn::bench {

class Folder {
 public:
  Folder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("vornfe-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // Two copies would share one directory, and the first destroyed would delete it under the other.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  std::string App() const { return path_.string() + platform::Separator(); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  void WriteSized(const std::string& name, std::uintmax_t length) const {
    // resize_file needs an existing file, which Write creates along with its parent folders.
    Write(name, "");
    std::filesystem::resize_file(path_ / name, length);
  }

 private:
  std::filesystem::path path_;
};

// Release 1.02 is told by this length of "Vorn.exe".
inline constexpr std::uintmax_t kRelease102Length = 651264;

}  // namespace vorn::bench
