// Files no real setup holds: numbers too large for their boxes and files of
// hundreds of megabytes in place of a few lines.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(PosixHostileFiles, OnlyOnPosix) { GTEST_SKIP() << "POSIX only: the readers run in a forked child with a memory limit"; }

#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/convert.h"
#include "common/gamefiles.h"
#include "common/textfile.h"
#include "coreopts/coreoptions.h"
#include "launcher/catalogue.h"
#include "renderer/renderer_settings.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::TempDir;
using test::WriteBytes;

TEST(HostileNumbers, NumberTextsComeBackAsPlainDecimalHoweverLarge) {
  struct Case {
    const char* text;
    const char* plain;
  } cases[] = {
      {"99999999999999999999", "100000000000000000000"},
      {"1e20", "100000000000000000000"},
      {"-2.5e3", "-2500"},
      {"123456789012345", "123456789012345"},
      {"1.5e-7", "0.00000015"},
      {"0.5", "0.5"},
      {"1e400", nullptr},  // beyond a double: the largest one, in digits
  };
  for (const auto& c : cases) {
    std::string text = NumericText(c.text);
    if (c.plain) {
      EXPECT_EQ(text, c.plain) << c.text;
    }
    EXPECT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << c.text << " -> " << text;
    EXPECT_EQ(NumericText(text), text) << c.text;
  }
}

TEST(HostileNumbers, AHugeNumberIsWrittenBackInDigitsTheEmulatorReads) {
  CoreOptions options;
  ReadCoreOptionsLines({"--code-buffer-size=99999999999999999999"}, options);
  EXPECT_NE(CoreOptionsText(options, "0.5").find("\r\n--code-buffer-size=100000000000000000000\r\n"),
            std::string::npos);
  // A renderer number box holds the longest 32-bit whole number at most.
  RendererSettings renderer;
  ReadRendererSettingsLines({"XSize = 2147483647", "YSize = 1e10"}, renderer);
  std::string text = RendererSettingsText(renderer);
  EXPECT_NE(text.find("\r\nXSize = 2147483647\r\nYSize = 10000000000\r\n"), std::string::npos) << text;
}

// A sparse file: the given text, then zero bytes up to `length`.
void WriteHuge(const std::string& path, const std::string& head, std::uintmax_t length) {
  WriteBytes(path, head);
  std::filesystem::resize_file(path, length);
}

// Runs `body` in a child whose address space may grow by `headroom` bytes
// only; a reader that takes a whole huge file runs out of memory there.
int WithMemoryHeadroom(std::size_t headroom, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
    rlimit r{limit, limit};
    if (setrlimit(RLIMIT_AS, &r) != 0) _exit(99);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(HostileSizes, ReadersStopAtTheirBoundWhateverTheFileSize) {
  TempDir dir;
  constexpr std::uintmax_t kHuge = std::uintmax_t{1} << 30;
  WriteHuge(dir / "vorn.cfg", "--code-buffer-size=512\r\n--use-sound=no\r\n", kHuge);
  std::string gamelist;
  for (int i = 1; i <= 400; ++i) gamelist += std::to_string(100 + i) + " Extra " + std::to_string(i) + "|x\r\n";
  WriteHuge(dir / "gamelist.txt", gamelist, kHuge);
  WriteHuge(dir / "output.txt", "ERROR: first line\r\n", kHuge);

  int status = WithMemoryHeadroom(std::size_t{128} << 20, [&] {
    CoreOptions options;
    LoadCoreOptions({dir.App(), false, ""}, options);
    if (options.CodeBufferSize != "512" || options.UseSound) return 1;
    Catalogue catalogue = BuildCatalogue("0.9", dir.App());
    if (catalogue.filled != kCatalogueSlots || EntryAt(catalogue, 27) != "101 Extra 1|x" ||
        EntryAt(catalogue, 200) != "274 Extra 174|x")
      return 2;
    std::string output = ReadTextWhole(dir / "output.txt");
    if (output.rfind("ERROR: first line\r\n", 0) != 0 || output.size() > (std::size_t{8} << 20)) return 3;
    return 0;
  });
  EXPECT_EQ(status, 0) << "1: core options, 2: game list, 3: output text; above 128: killed by that signal";
}

}  // namespace
}  // namespace vorn

#endif  // _WIN32
