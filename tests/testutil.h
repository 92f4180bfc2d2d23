#pragma once
// Small helpers shared by the tests: a temporary folder that cleans up after
// itself, one-line file writers and waiting for what another process writes.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "common/datetime.h"
#include "common/platform/platform.h"

namespace vorn::test {

// Test paths are UTF-8 text, as the core's are; on Windows a path made from a
// plain std::string would read it in the ANSI code page instead.
inline std::filesystem::path Native(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).make_preferred();
}
inline std::string Utf8(const std::filesystem::path& path) {
  std::u8string u = path.u8string();
  return std::string(u.begin(), u.end());
}

// A Windows build running under Wine, where fonts and process starts differ
// from Windows itself; always false elsewhere.
bool UnderWine();

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("vornfe-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder as an AppPath: ending in the separator.
  std::string App() const { return Utf8(path_) + platform::Separator(); }
  // "a/b" names a/b with the system's separators.
  std::string operator/(const std::string& name) const { return Utf8(path_ / Native(name)); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(Native(path).parent_path());
  std::ofstream out(Native(path), std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline void WriteSized(const std::string& path, std::uintmax_t length) {
  WriteBytes(path, "");
  std::filesystem::resize_file(Native(path), length);
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(Native(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Polls `done` every 10 ms until it holds or `ms` pass; true when it held.
// (Form tests use WaitFor, which runs the event loop meanwhile.)
template <typename F>
bool PollUntil(F done, int ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The file's bytes once another process has written a whole line to it (the
// bytes end in a line end), or what it holds after `ms`.
inline std::string WaitForLine(const std::string& path, int ms = 3000) {
  PollUntil([&] {
    std::string bytes = ReadBytes(path);
    return !bytes.empty() && bytes.back() == '\n';
  }, ms);
  return ReadBytes(path);
}

#ifdef VORNFE_STANDIN
// The stand-in emulator (tests/fixtures/standin_emulator.cpp) as `exe`: a real
// program on every platform, where a shell script runs on POSIX only.
inline void PlaceStandIn(const std::string& exe) {
  std::filesystem::copy_file(VORNFE_STANDIN, Native(exe), std::filesystem::copy_options::overwrite_existing);
}
#endif

// Installs a fixed clock for the writers' header stamps while in scope.
class ScopedClock {
 public:
  explicit ScopedClock(LocalDateTime t) : clock_(t) { SetCurrentClock(&clock_); }
  ~ScopedClock() { SetCurrentClock(nullptr); }

 private:
  FixedClock clock_;
};

}  // namespace vorn::test
