// Wine settings, the server warm-up and following a started program (Linux).
#include <gtest/gtest.h>

#ifdef _WIN32

// Runs the platform layer's Wine and process functions against temporary folders of fake loaders
// and shell scripts, then compares what the scripts recorded with the expected arguments and
// environment. FakeProgram writes a recorder, the call under test starts it, and WaitForLine or
// the returned handle's WaitFor tells when the record can be read. PeHead, kElf32 and kElf64
// supply just enough bytes to pass for programs and loaders. ScopedEnv changes variables of the
// whole test process, so its scope decides which calls see them. On Windows a single skipped test
// takes the place of all this.
TEST(PosixWine, OnlyOnPosix) { GTEST_SKIP() << "POSIX only: Windows programs run through Wine on Linux"; }

#else
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "common/platform/platform.h"
#include "common/platform/posix_wine.h"
#include "launcher/launch.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Sets a variable for one scope and puts the earlier state back at its end. Several in one scope
// are undone in reverse order, so two for the same name nest correctly.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the callers pass string
  // literals.
  const char* name_;
  // Empty when the variable was not set at all, which differs from set to "": the destructor then
  // unsets it.
  std::optional<std::string> old_;
};

// Polls for a record written by a program that runs on its own, for about 3 seconds (300 tries of
// 10 ms). At the time limit it returns whatever is there, so the caller's comparison fails and
// shows it.
std::string WaitForLine(const std::string& path) {
  // The shell creates the file before printf fills it, so existence is not enough; a final newline
  // is the sign of a written record.
  for (int i = 0; i < 300 && (ReadBytes(path).empty() || ReadBytes(path).back() != '\n'); ++i) usleep(10000);
  return ReadBytes(path);
}

// A "wine" that records its arguments and the prefix it was given.
void FakeProgram(const std::string& path, const std::string& record) {
  // printf repeats its format for each argument, giving one line apiece: the argument 7 is
  // recorded as "7", then "prefix=...". The quoted "$@" keeps an argument with spaces on one line.
  WriteBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" \"prefix=$WINEPREFIX\" > \"" + record + "\"\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST(WineStart, UsesTheConfiguredWineCommandAndPrefix) {
  // The commands get a folder of their own, so that PATH can later be set to a folder with no
  // "wine" in it.
  TempDir dir, bin;
  // The explicit length keeps the zero byte, where a plain C string would end.
  WriteBytes(dir / "Vorn.exe", std::string("MZ\x90\0", 4));
  FakeProgram(bin / "my-wine", dir / "record.txt");
  platform::ProgramStart start{dir / "Vorn.exe", {"7"}, dir.App(), {}, {}};
  start.wineCommand = bin / "my-wine";
  start.winePrefix = dir / "prefix";
  std::string reason;
  ASSERT_TRUE(platform::StartProgram(start, &reason)) << reason;
  EXPECT_EQ(WaitForLine(dir / "record.txt"), dir / "Vorn.exe" + "\n7\nprefix=" + (dir / "prefix") + "\n");

  // A command name is looked up on the PATH; a missing one names the package.
  ScopedEnv path("PATH", bin.path().string());
  // PATH now holds only the folder with "my-wine", so this lookup fails even on a machine with
  // Wine installed.
  start.wineCommand = "wine";
  EXPECT_FALSE(platform::StartProgram(start, &reason));
  // rfind with position 0 can match only at the start, so this means "begins with ERROR".
  EXPECT_EQ(reason.rfind("ERROR", 0), 0u) << reason;
  EXPECT_NE(reason.find("\"wine\""), std::string::npos) << reason;
  EXPECT_NE(reason.find("apt-get install wine wine64 wine32:i386"), std::string::npos) << reason;
}

// Loaders as Wine installs them: only their first bytes are read.
const std::string kElf32 = std::string("\x7f" "ELF\x01\x01\x01", 7) + std::string(57, '\0');
// The fifth byte is the ELF class, 2 for 64-bit and 1 in kElf32 above. The literal is split after
// \x7f because the E of "ELF" would otherwise be read as another hex digit.
const std::string kElf64 = std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(57, '\0');

// The first bytes of a Windows program for `machine` (0x14c i386, 0x8664 x64).
std::string PeHead(unsigned machine) {
  // 0x46 bytes end just after the two-byte machine field at 0x44.
  std::string head(0x46, '\0');
  head.replace(0, 2, "MZ");
  // The little-endian offset at 0x3c points to the "PE" signature at 0x40; its upper three bytes
  // stay zero.
  head[0x3c] = 0x40;
  head.replace(0x40, 4, std::string("PE\0\0", 4));
  // Low byte first: 0x8664 is stored as 0x64, 0x86 and 0x14c as 0x4c, 0x01.
  head[0x44] = static_cast<char>(machine & 0xff);
  head[0x45] = static_cast<char>(machine >> 8);
  return head;
}

TEST(WineStart, ServerWarmUpCreatesANewPrefixAndKeepsAnExistingOnesServerRunning) {
  TempDir dir, bin;
  WriteBytes(dir / "Vorn.exe", PeHead(0x14c));
  FakeProgram(bin / "wine", dir / "wine.txt");
  FakeProgram(bin / "wineserver", dir / "wineserver.txt");
  auto making = platform::StartWineServer(bin / "wine", dir / "new-prefix", dir / "Vorn.exe", dir / "output.txt");
  // The records below are read without polling, so this wait has to cover both wineboot and the
  // wineserver call after it.
  ASSERT_TRUE(making && making->WaitFor(10000));
  EXPECT_EQ(ReadBytes(dir / "wine.txt"), "wineboot\n--init\nprefix=" + (dir / "new-prefix") + "\n");
  EXPECT_EQ(ReadBytes(dir / "wineserver.txt"), "-w\nprefix=" + (dir / "new-prefix") + "\n");

  // Without this, the "-w" record of the first prefix would satisfy WaitForLine below before the
  // new one is written.
  std::filesystem::remove(dir / "wineserver.txt");
  // A "disable" stamp marks the prefix as made, so only its server is started, told by -p600 to
  // stay for 600 seconds after its last client.
  WriteBytes(dir / "old-prefix/.update-timestamp", "disable\n");
  platform::StartWineServer(bin / "wine", dir / "old-prefix", dir / "Vorn.exe", dir / "output.txt");
  EXPECT_EQ(WaitForLine(dir / "wineserver.txt"), "-p600\nprefix=" + (dir / "old-prefix") + "\n");
}

TEST(WineStart, NoWarmUpForAProgramThatWineCannotRun) {
  // Debian's wine64 alone, and its recording stand-in as the 64-bit loader.
  TempDir dir, wine;
  WriteBytes(wine / "bin/wine", "#!/bin/sh\n");
  WriteBytes(wine / "lib/wine/wine64", kElf64);
  // The recorder is a shell script too, so the layout is still a script in bin with a 64-bit
  // loader in lib/wine.
  FakeProgram(wine / "bin/wine", dir / "wine.txt");
  WriteBytes(dir / "Vorn32.exe", PeHead(0x14c));
  WriteBytes(dir / "Vorn64.exe", PeHead(0x8664));
  ASSERT_EQ(platform::WineBitness(wine / "bin/wine"), platform::WineBits::Only64);

  // The 64-bit program goes first to show that this setup does start Wine; otherwise the missing
  // record below would prove nothing.
  platform::StartWineServer(wine / "bin/wine", dir / "prefix", dir / "Vorn64.exe", dir / "output.txt");
  EXPECT_EQ(WaitForLine(dir / "wine.txt"), "wineboot\n--init\nprefix=" + (dir / "prefix") + "\n");
  std::filesystem::remove(dir / "wine.txt");
  // The recorder never stamps the prefix, so it is still not made, and the program's bitness is
  // what differs from the call before.
  platform::StartWineServer(wine / "bin/wine", dir / "prefix", dir / "Vorn32.exe", dir / "output.txt");
  // Something that must not happen cannot be polled for, so a wrongly started Wine gets a fixed
  // 300 ms to leave its record.
  usleep(300000);
  EXPECT_FALSE(std::filesystem::exists(dir / "wine.txt")) << "Wine was started for a program it cannot run";
}

// A new prefix is made with no window or prompt of Wine's: no display for
// wineboot (its "being updated" dialog has no switch), the Mono and Gecko
// installers off; what Wine says lands in the output file after what was
// there, and its server is waited for only once wineboot has ended.
TEST(WinePrefix, IsMadeQuietlyWithWinesWordsInTheOutputFileThenItsServerIsWaitedFor) {
  TempDir dir, bin;
  WriteBytes(dir / "Vorn.exe", PeHead(0x8664));
  WriteBytes(dir / "output.txt", "an earlier run\n");
  // ${DISPLAY-unset} prints "unset" only for a variable that is absent, so an empty DISPLAY would
  // not pass. The script writes to both stderr and stdout, and its sleep before the stamp gives a
  // server started too early time to be caught.
  WriteBytes(bin / "wine",
             "#!/bin/sh\n"
             "printf '%s\\n' \"$@\" \"display=${DISPLAY-unset}\" \"wayland=${WAYLAND_DISPLAY-unset}\" "
             "\"overrides=$WINEDLLOVERRIDES\" \"debug=$WINEDEBUG\" \"prefix=$WINEPREFIX\" > \"" + dir / "boot.txt" + "\"\n"
             "echo '0048:err:ole:StdMarshalImpl_MarshalInterface Failed' >&2\n"
             "sleep 0.3\n"
             "echo \"wine: configuration in '$WINEPREFIX' has been updated.\"\n"
             "mkdir -p \"$WINEPREFIX\" && echo disable > \"$WINEPREFIX/.update-timestamp\"\n");
  // If the stamp is not there yet, $made stays blank and the second recorded line no longer reads
  // "after-wineboot".
  WriteBytes(bin / "wineserver", "#!/bin/sh\n"
                                 "test -e \"$WINEPREFIX/.update-timestamp\" && made=after-wineboot\n"
                                 "printf '%s\\n' \"$@\" \"$made\" > \"" + dir / "server.txt" + "\"\n");
  for (const char* name : {"wine", "wineserver"})
    std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
  // Set here so that removing the displays and replacing the overrides is tested even on a machine
  // that has none of these variables.
  ScopedEnv display("DISPLAY", ":7"), wayland("WAYLAND_DISPLAY", "wayland-0"), overrides("WINEDLLOVERRIDES", "d3d9=n");
  // The fake commands come first to win over an installed Wine; the system folders stay because
  // the script needs sleep and mkdir.
  ScopedEnv path("PATH", bin.path().string() + ":/usr/bin:/bin");

  EXPECT_EQ(platform::WinePrefixToMake("wine", dir / "prefix", dir / "Vorn.exe"), dir / "prefix");
  auto making = platform::MakeWinePrefix("wine", dir / "prefix", dir / "Vorn.exe", dir / "output.txt");
  ASSERT_TRUE(making);
  ASSERT_TRUE(making->WaitFor(10000));
  EXPECT_EQ(ReadBytes(dir / "boot.txt"), "wineboot\n--init\ndisplay=unset\nwayland=unset\noverrides=mscoree,mshtml=\n"
                                         "debug=-all\nprefix=" + (dir / "prefix") + "\n");
  EXPECT_EQ(ReadBytes(dir / "server.txt"), "-w\nafter-wineboot\n");
  EXPECT_EQ(ReadBytes(dir / "output.txt"), "an earlier run\n0048:err:ole:StdMarshalImpl_MarshalInterface Failed\n"
                                           "wine: configuration in '" + (dir / "prefix") + "' has been updated.\n");
  // Made: nothing more to make, and nothing is started for it.
  EXPECT_EQ(platform::WinePrefixToMake("wine", dir / "prefix", dir / "Vorn.exe"), "");
  EXPECT_FALSE(platform::MakeWinePrefix("wine", dir / "prefix", dir / "Vorn.exe", dir / "output.txt"));
}

// Wine writes ".update-timestamp" with the time of the wine.inf it set the
// prefix up from; any other prefix is set up again, in a window of Wine's.
TEST(WinePrefix, IsMadeOnlyWhenStampedFromThisWinesWineInf) {
  TempDir wine, dir;
  WriteBytes(wine / "bin/wine", "#!/bin/sh\n");
  std::filesystem::permissions(wine / "bin/wine", std::filesystem::perms::owner_all);
  WriteBytes(wine / "share/wine/wine.inf", "[Version]\n");
  // An age of 400 days keeps the file's time well apart from the present, so a stamp compared with
  // the current time could not match by chance.
  const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  std::filesystem::last_write_time(wine / "share/wine/wine.inf", when);
  // stat gives seconds since the Unix epoch, as the stamp holds them; the epoch of file_time_type
  // is left to the library.
  struct stat st {};
  ASSERT_EQ(stat((wine / "share/wine/wine.inf").c_str(), &st), 0);
  const std::string mtime = std::to_string(static_cast<long long>(st.st_mtime));
  const struct {
    const char* stamp;  // null: none
    bool ready;
  } cases[] = {{nullptr, false}, {"", false}, {"12345", false}, {"disable", true}};
  for (const auto& c : cases) {
    // Each case starts from a new prefix, so no stamp carries over. The folder with drive_c exists
    // each time, which leaves the stamp to decide.
    std::filesystem::remove_all(dir / "p");
    std::filesystem::create_directories(dir / "p/drive_c");
    if (c.stamp) WriteBytes(dir / "p/.update-timestamp", std::string(c.stamp) + "\n");
    EXPECT_EQ(platform::WinePrefixReady(wine / "bin/wine", dir / "p"), c.ready) << (c.stamp ? c.stamp : "none");
  }
  WriteBytes(dir / "p/.update-timestamp", mtime + "\n");
  EXPECT_TRUE(platform::WinePrefixReady(wine / "bin/wine", dir / "p"));
  // Debian's loader in lib/wine finds the same wine.inf.
  WriteBytes(wine / "lib/wine/wine64", kElf64);
  EXPECT_TRUE(platform::WinePrefixReady(wine / "lib/wine/wine64", dir / "p"));
  WriteBytes(dir / "p/.update-timestamp", "12345\n");
  // This refusal shows that wine.inf was found from lib/wine: without one, the same stamp is
  // accepted, as the check after its removal shows.
  EXPECT_FALSE(platform::WinePrefixReady(wine / "lib/wine/wine64", dir / "p"));
  // No wine.inf to compare with: a stamped prefix is taken as made.
  std::filesystem::remove(wine / "share/wine/wine.inf");
  EXPECT_TRUE(platform::WinePrefixReady(wine / "bin/wine", dir / "p"));

  // Which prefix: the setting, else WINEPREFIX, else ~/.wine.
  ScopedEnv home("HOME", dir.path().string());
  {
    // The inner block restores WINEPREFIX before it is set to "" below, where an empty value
    // counts as none.
    ScopedEnv prefix("WINEPREFIX", dir / "env-prefix");
    EXPECT_EQ(platform::WinePrefixFolder(dir / "set"), dir / "set");
    EXPECT_EQ(platform::WinePrefixFolder(""), dir / "env-prefix");
  }
  ScopedEnv noPrefix("WINEPREFIX", "");
  EXPECT_EQ(platform::WinePrefixFolder(""), dir / ".wine");
  // Only a Windows program waits for a prefix.
  WriteBytes(dir / "linux-vorn", "#!/bin/sh\n");
  // "none" does not exist and would need making for a Windows program, so the empty result comes
  // from the kind of program.
  EXPECT_EQ(platform::WinePrefixToMake(wine / "bin/wine", dir / "none", dir / "linux-vorn"), "");
}

// The first bytes decide, not the name: all three are called .exe, and only the one starting with
// "MZ" goes through Wine.
TEST(WineStart, OnlyAWindowsProgramRunsThroughWine) {
  TempDir dir;
  WriteBytes(dir / "win.exe", "MZ...");
  WriteBytes(dir / "script.exe", "#!/bin/sh\n");
  EXPECT_TRUE(platform::RunsThroughWine(dir / "win.exe"));
  EXPECT_FALSE(platform::RunsThroughWine(dir / "script.exe"));
  EXPECT_FALSE(platform::RunsThroughWine(dir / "missing.exe"));
}

// Each row lays out a Wine installation and names the command to judge. Only64 needs a real 64-bit
// ELF loader and no sign of 32-bit support; scripts alone give Unknown, so a user's own wrapper is
// not mistaken for a 64-bit Wine.
TEST(WineBitness, OnlyA64BitLoaderWithNothingFor32BitProgramsIsTakenFor64BitOnly) {
  using platform::WineBits;
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name -> bytes; "->x" a symbolic link to x
    const char* command;
    WineBits bits;
  } cases[] = {
      // Debian with wine64 alone: the wine script, the 64-bit loader, an
      // i386-windows folder without ntdll.dll.
      {"Debian, 64-bit only",
       {{"bin/wine", "#!/bin/sh\n"}, {"lib/wine/wine64", kElf64},
        {"lib/x86_64-linux-gnu/wine/i386-windows/zlib1.dll", "MZ"}},
       "bin/wine", WineBits::Only64},
      {"Debian, wine64 named", {{"lib/wine/wine64", kElf64}, {"bin/wine64", "->../lib/wine/wine64"}}, "bin/wine64",
       WineBits::Only64},
      {"Debian with wine32", {{"bin/wine", "#!/bin/sh\n"}, {"lib/wine/wine64", kElf64}, {"lib/wine/wine", kElf32}},
       "bin/wine", WineBits::Both},
      {"WoW64 mode with the 32-bit ntdll.dll",
       {{"lib/wine/wine64", kElf64}, {"lib/x86_64-linux-gnu/wine/i386-windows/ntdll.dll", "MZ"}}, "lib/wine/wine64",
       WineBits::Both},
      {"upstream, both loaders", {{"bin/wine", kElf32}, {"bin/wine64", kElf64}}, "bin/wine64", WineBits::Both},
      {"upstream, 64-bit only", {{"bin/wine64", kElf64}, {"bin/wineserver", kElf64}}, "bin/wine64", WineBits::Only64},
      {"a loader that is not one", {{"bin/wine", "#!/bin/sh\n"}, {"lib/wine/wine64", "#!/bin/sh\n"}}, "bin/wine",
       WineBits::Unknown},
      {"a wrapper of the user's own", {{"tools/my-wine", "#!/bin/sh\n"}}, "tools/my-wine", WineBits::Unknown},
      {"missing", {}, "bin/wine", WineBits::Unknown},
  };
  for (const auto& c : cases) {
    // A new folder for each row, since a loader left from another row would change the answer.
    TempDir dir;
    for (const auto& [name, bytes] : c.files) {
      if (bytes.starts_with("->")) {
        // create_symlink does not make missing parent folders.
        fs::create_directories((dir.path() / name).parent_path());
        // The target is relative to the link's own folder: "../lib/wine/wine64" in bin leads to
        // lib/wine/wine64.
        fs::create_symlink(bytes.substr(2), dir.path() / name);
      } else {
        WriteBytes(dir / name, bytes);
      }
    }
    EXPECT_EQ(platform::WineBitness(dir / c.command), c.bits) << c.what;
  }
}

// A real 32-bit Windows program on the Wine the tests have: refused before
// Wine starts where that Wine runs only 64-bit programs.
TEST(PosixWineReal, A32BitProgramOnA64BitOnlyWineIsNotStartedAndTheUserIsToldHowToAdd32BitWine) {
  const std::string program = VORNFE_WINDOWS32_PROGRAM;
  if (program.empty()) GTEST_SKIP() << "no 32-bit MinGW-w64 compiler to build a 32-bit Windows program";
  std::string wine;
  for (const char* name : {"wine", "wine64", "/usr/lib/wine/wine64"})
    if (wine.empty()) wine = platform::FindExecutable(name);
  if (wine.empty()) GTEST_SKIP() << "Wine is not installed";
  if (platform::WineBitness(wine) != platform::WineBits::Only64)
    GTEST_SKIP() << wine << " runs 32-bit programs here (or its layout is not known)";

  TempDir dir;
  std::filesystem::copy_file(program, dir.path() / "Vorn.exe");
  // The prefix lies inside the temporary folder, so no prefix of the user's is touched, and its
  // absence at the end shows that Wine did not start.
  LaunchState state{dir.App(), "20 Soul Edge (JP) Ver. C", false, Renderer::D3D, {wine, (dir / "prefix")}};
  LaunchResult result = RunLaunch(state, WaitForOutput);
  EXPECT_FALSE(result.started);
  EXPECT_EQ(result.errorOutput.rfind("ERROR: " + (dir / "Vorn.exe") + " is a 32-bit Windows program", 0), 0u)
      << result.errorOutput;
  for (const char* part : {"runs only 64-bit ones", "dpkg --add-architecture i386\n", "apt-get update\n",
                           "apt-get install wine wine64 wine32:i386"})
    EXPECT_NE(result.errorOutput.find(part), std::string::npos) << part << " in " << result.errorOutput;
  // The refusal has to reach the output file as well as the launch result.
  EXPECT_NE(ReadBytes(dir / "output.txt").find("is a 32-bit Windows program"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "prefix")) << "Wine was started";
}

TEST(StartProgram, GivesTheStartedProgramsIdWhichEndsWithIt) {
  TempDir dir;
  // The program runs until a file named "stop" appears, so the test chooses when it ends.
  WriteBytes(dir / "prog", "#!/bin/sh\nwhile [ ! -e \"" + (dir / "stop") + "\" ]; do sleep 0.05; done\n");
  std::filesystem::permissions(dir / "prog", std::filesystem::perms::owner_all);
  long id = 0;
  std::string reason;
  ASSERT_TRUE(platform::StartProgram({dir / "prog", {}, dir.App(), {}, {}}, &reason, &id)) << reason;
  ASSERT_GT(id, 0);
  EXPECT_TRUE(platform::ProcessRunning(id));
  WriteBytes(dir / "stop", "");
  bool ended = false;
  // Allows about 2 seconds (200 checks, 10 ms apart), well over the 0.05 s at which the script
  // looks for "stop".
  for (int i = 0; i < 200 && !ended; ++i, usleep(10000)) ended = !platform::ProcessRunning(id);
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace vorn

#endif  // _WIN32
