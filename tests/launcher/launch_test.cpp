#include "launcher/launch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "common/files.h"
#include "common/platform/console_codepage.h"
#include "common/textfile.h"
#include "common/versions.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WaitForLine;
using test::WriteBytes;

const char kSoulEdge[] = "20 Soul Edge (JP) Ver. C";

TEST(BatchLine, HoldsTheQuotedProgramTheArgumentsAndTheRedirection) {
  TempDir dir;
  std::string app = dir.App();
  LaunchState state{app, kSoulEdge, true, Renderer::D3D};
  EXPECT_EQ(BatchLine(BuildLaunchCommand(state)), "\"" + app + "Vorn.exe\" 20 >output.txt");

  WriteBytes(dir / ("cfg/" + std::string(kSoulEdge) + "_vorn.cfg"), "own");
  WriteBytes(dir / "renderer.cfg", "global");
  LaunchCommand command = BuildLaunchCommand(state);
  const std::string own = dir / ("cfg/" + std::string(kSoulEdge) + "_vorn.cfg");
  EXPECT_EQ(BatchLine(command), "\"" + app + "Vorn.exe\" 20 --use-config-file=\"" + own +
                                    "\" --use-renderer-cfg-file=\"" + app + "renderer.cfg\" >output.txt");
  // The process gets the same files, one argument each, without the quotes.
  EXPECT_EQ(command.arguments, (std::vector<std::string>{"20", "--use-config-file=" + own,
                                                         "--use-renderer-cfg-file=" + app + "renderer.cfg"}));
}

TEST(BatchLine, DoublesPercentSignsSoNoVariableExpands) {
  LaunchCommand command{"C:\\100%\\Vorn.exe", {"3"}, "3 --use-config-file=\"C:\\100%\\cfg\\3 %PATH%_vorn.cfg\""};
  EXPECT_EQ(BatchLine(command),
            "\"C:\\100%%\\Vorn.exe\" 3 --use-config-file=\"C:\\100%%\\cfg\\3 %%PATH%%_vorn.cfg\" >output.txt");
}

TEST(BuildLaunchCommand, PassesTheFilesInUse) {
  struct Case {
    bool perGame;
    Renderer renderer;
    std::vector<std::string> present;  // relative names with content
    std::string expectedArgs;          // with "A/" standing for AppPath
  } cases[] = {
      {true, Renderer::D3D, {"vorn.cfg"}, "11 --use-config-file=\"A/vorn.cfg\""},
      {true, Renderer::OGL, {"vorn.cfg", "cfg/11 Strider 2 (USA)_vorn.cfg"},
       "11 --use-config-file=\"A/cfg/11 Strider 2 (USA)_vorn.cfg\""},
      {false, Renderer::D3D, {"vorn.cfg", "cfg/11 Strider 2 (USA)_vorn.cfg"}, "11 --use-config-file=\"A/vorn.cfg\""},
      {true, Renderer::Glide, {"renderer.cfg"}, "11"},
      {true, Renderer::Glide, {"renderer.cfg", "glide_renderer.cfg"}, "11 --use-renderer-cfg-file=\"A/glide_renderer.cfg\""},
      {true, Renderer::D3D, {"glide_renderer.cfg", "renderer.cfg"}, "11 --use-renderer-cfg-file=\"A/renderer.cfg\""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const auto& name : c.present) WriteBytes(dir / name, "x");
    std::string args = BuildLaunchCommand({dir.App(), "11 Strider 2 (USA)", c.perGame, c.renderer}).argumentText;
    std::string expected = c.expectedArgs;
    for (char& ch : expected)
      if (ch == '/') ch = platform::Separator();
    for (std::size_t p; (p = expected.find(std::string("A") + platform::Separator())) != std::string::npos;)
      expected.replace(p, 2, dir.App());
    EXPECT_EQ(args, expected);
  }
  TempDir dir;
  WriteBytes(dir / "vorn.cfg", "x");
  // Names that cannot be files use the global files; no leading number is game 0.
  EXPECT_EQ(BuildLaunchCommand({dir.App(), "24 Beastorizer (US) *bootleg*", true, Renderer::D3D}).argumentText,
            "24 --use-config-file=\"" + dir.App() + "vorn.cfg\"");
  EXPECT_EQ(BuildLaunchCommand({dir.App(), "Extra Game", false, Renderer::D3D}).arguments.front(), "0");
}

TEST(CopyGameControllerFile, ReplacesTheGlobalFileOnlyWithGameSettingOn) {
  TempDir dir;
  WriteBytes(dir / "controller.cfg", "global");
  WriteBytes(dir / "cfg/1 A_controller.cfg", "own");
  EXPECT_FALSE(CopyGameControllerFile({dir.App(), "1 A", false, Renderer::D3D}));
  EXPECT_EQ(ReadBytes(dir / "controller.cfg"), "global");
  EXPECT_TRUE(CopyGameControllerFile({dir.App(), "1 A", true, Renderer::D3D}));
  EXPECT_EQ(ReadBytes(dir / "controller.cfg"), "own");
}

// The copy is read under the readers' bound: a huge file (sparse here) in
// place of a controller file costs neither time nor memory, and is not
// copied; the launch says so and goes on.
TEST(CopyGameControllerFile, AFileOverTheReadersBoundIsNotCopiedAndTheLaunchSaysSo) {
  const std::uintmax_t lengths[] = {kReadLimit, kReadLimit + 1, 300u << 20};
  for (std::uintmax_t length : lengths) {
    TempDir dir;
    WriteBytes(dir / "controller.cfg", "global");
    test::WriteSized(dir / "cfg/1 A_controller.cfg", length);
    const bool copies = length <= kReadLimit;
    std::string note;
    EXPECT_EQ(CopyGameControllerFile({dir.App(), "1 A", true, Renderer::D3D}, &note), copies) << length;
    EXPECT_EQ(FileLength(dir / "controller.cfg"), copies ? length : 6u) << length;
    EXPECT_EQ(note, copies ? "" : dir / "cfg/1 A_controller.cfg" + " is larger than 4 MB and was not copied over " +
                                      dir / "controller.cfg" + ".")
        << length;
  }
  TempDir dir;
  test::WriteSized(dir / "cfg/1 A_controller.cfg", kReadLimit + 1);
  EXPECT_NE(RunLaunch({dir.App(), "1 A", true, Renderer::D3D}, [](int, const ProgramEnded&) {}).copyNote, "");
}

// A history that cannot keep anything (its lock held elsewhere, or no file,
// or its ids used up), or that keeps everything.
struct History : VersionSink {
  explicit History(bool keeps) : keeps(keeps) { SetVersionSink(this); }
  ~History() override { SetVersionSink(nullptr); }
  std::unique_ptr<VersionHold> Hold(const std::string&, const std::string&) override {
    return keeps ? std::make_unique<VersionHold>() : nullptr;
  }
  bool Keep(const std::string&, const std::string&, std::string_view bytes, Writer) override {
    kept.emplace_back(bytes);
    return keeps;
  }
  bool keeps;
  std::vector<std::string> kept;
};

// The global controller file the launch's copy replaces goes to the history
// first; when it cannot, the copy still goes ahead (as a dialog's save does)
// and the launch tells it in the dialogs' words.
TEST(CopyGameControllerFile, AGlobalFileTheHistoryCannotKeepIsToldAsTheDialogsTellIt) {
  for (bool keeps : {true, false}) {
    SCOPED_TRACE(keeps ? "kept" : "not kept");
    TempDir dir;
    WriteBytes(dir / "controller.cfg", "global");
    WriteBytes(dir / "cfg/1 A_controller.cfg", "own");
    History history(keeps);
    std::string note = "stale";
    EXPECT_TRUE(CopyGameControllerFile({dir.App(), "1 A", true, Renderer::D3D}, &note));
    EXPECT_EQ(ReadBytes(dir / "controller.cfg"), "own");
    EXPECT_EQ(note, keeps ? "" : NotKeptNote({ResolvePath(dir / "controller.cfg")}));
    if (keeps) {
      EXPECT_EQ(history.kept, std::vector<std::string>{"global"});
    }
    // The launch hands the note on, for the window, arcade mode and the command line.
    WriteBytes(dir / "controller.cfg", "global");
    EXPECT_EQ(RunLaunch({dir.App(), "1 A", true, Renderer::D3D}, [](int, const ProgramEnded&) {}).copyNote, note);
  }
}

// The stand-in emulator (tests/fixtures/standin_emulator.cpp) as AppPath's
// program: it records its arguments and folder and prints `output`.
void WriteStandIn(const std::string& app, const std::string& output) {
  std::filesystem::create_directories(test::Native(app));
  std::filesystem::copy_file(VORNFE_STANDIN, test::Native(app + "Vorn.exe"),
                             std::filesystem::copy_options::overwrite_existing);
  WriteBytes(app + "print.txt", output);
}
void WriteStandIn(const TempDir& dir, const std::string& output) { WriteStandIn(dir.App(), output); }

TEST(RunLaunch, WritesTheBatchFileStartsInAppPathAndReportsErrors) {
  TempDir dir;
  WriteStandIn(dir, "Loading...\nERROR: rom set missing\n");
  WriteBytes(dir / "renderer.cfg", "r");
  int waited = 0;
  LaunchState state{dir.App(), "7 Star Gladiator 2 (JP)", false, Renderer::OGL};
  LaunchResult r = RunLaunch(state, [&](int ms, const ProgramEnded&) {
    waited = ms;
    WaitForLine(dir / "cwd.txt", 10000);  // a first start under Wine takes seconds
  });
  EXPECT_TRUE(r.batchWritten);
  EXPECT_EQ(waited, 2000);
  EXPECT_EQ(ReadBytes(dir / "VornFE.bat"),
            "\"" + dir.App() + "Vorn.exe\" 7 --use-renderer-cfg-file=\"" + dir.App() + "renderer.cfg\" >output.txt\r\n");
  EXPECT_EQ(ReadBytes(dir / "args.txt"), "7\n--use-renderer-cfg-file=" + dir.App() + "renderer.cfg\n");
  EXPECT_EQ(ReadBytes(dir / "cwd.txt"), dir.path().string() + "\n");
  EXPECT_EQ(r.errorOutput, "Loading...\nERROR: rom set missing\n");
}

TEST(RunLaunch, OnlyAnUpperCaseErrorCounts) {
  for (auto [printed, reported] : {std::pair{"error: lower case\n", false}, std::pair{"NOERRORS\n", true}}) {
    TempDir dir;
    WriteStandIn(dir, printed);
    LaunchResult r = RunLaunch({dir.App(), "1 A", false, Renderer::D3D}, [&](int, const ProgramEnded&) {
      WaitForLine(dir / "cwd.txt", 10000);  // a first start under Wine takes seconds
    });
    EXPECT_EQ(!r.errorOutput.empty(), reported) << printed;
  }
}

TEST(RunLaunch, StartsTheEmulatorDirectlyWhenTheBatchFileCannotBeWritten) {
  TempDir dir;
  WriteStandIn(dir, "ERROR: not looked at\n");
  std::filesystem::create_directories(dir / "VornFE.bat/in-the-way");
  bool waited = false;
  LaunchResult r =
      RunLaunch({dir.App(), "3 A", false, Renderer::D3D}, [&](int, const ProgramEnded&) { waited = true; });
  EXPECT_FALSE(r.batchWritten);
  EXPECT_FALSE(waited);
  EXPECT_EQ(WaitForLine(dir / "args.txt"), "3\n");
  EXPECT_EQ(WaitForLine(dir / "cwd.txt"), dir.path().string() + "\n");
  EXPECT_TRUE(r.errorOutput.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "output.txt"));
}

TEST(PosixRunLaunch, ABatchFileLeftFromAnEarlierLaunchIsNotRunInsteadOfTheNewOne) {
  // A folder the launcher cannot write keeps the old batch file and takes no
  // output file: the emulator is started directly with the new game.
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: a folder's permissions keep the old batch file";
#else
  if (geteuid() == 0) GTEST_SKIP() << "needs a user that folder permissions apply to";
  TempDir dir, record;
  WriteBytes(dir / "Vorn.exe", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (record / "args.txt") + "\"\n");
  std::filesystem::permissions(dir / "Vorn.exe", std::filesystem::perms::owner_all);
  const std::string oldLine = "\"" + dir.App() + "Vorn.exe\" 9 >output.txt\r\n";
  WriteBytes(dir / "VornFE.bat", oldLine);
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  LaunchResult r = RunLaunch({dir.App(), "3 A", false, Renderer::D3D}, [](int, const ProgramEnded&) {});
  EXPECT_FALSE(r.batchWritten);
  EXPECT_EQ(ReadBytes(dir / "VornFE.bat"), oldLine);
  EXPECT_EQ(WaitForLine(record / "args.txt", 10000), "3\n");
#endif
}

TEST(RunLaunch, AProgramThatCannotStartLeavesAnErrorLineInTheOutput) {
  TempDir dir;
  WriteBytes(dir / "Vorn.exe", "not runnable");  // no execute permission, not a Windows program
  WriteBytes(dir / "output.txt", "old output");
  LaunchResult r = RunLaunch({dir.App(), "1 A", false, Renderer::D3D}, [](int, const ProgramEnded&) {});
  EXPECT_NE(r.errorOutput.find("ERROR"), std::string::npos);
  EXPECT_NE(r.errorOutput.find("Vorn.exe"), std::string::npos);
  EXPECT_EQ(r.errorOutput.find("old output"), std::string::npos);
}

TEST(RunLaunch, AFolderNamedOutsideAsciiIsFoundByTheBatchFile) {
  // "é" is in both single-byte code pages a Windows system has, under two
  // different bytes: cmd reads the batch file in the console's (OEM) one.
  TempDir dir;
  std::string app = dir / "emu \xC3\xA9" + platform::Separator();
  WriteStandIn(app, "ERROR: from the stand-in\n");
  LaunchResult r = RunLaunch({app, "4 A", false, Renderer::D3D},
                             [&](int, const ProgramEnded&) { WaitForLine(app + "cwd.txt", 10000); });
  EXPECT_TRUE(r.batchWritten);
  EXPECT_EQ(ReadBytes(app + "args.txt"), "4\n");
  EXPECT_EQ(r.errorOutput, "ERROR: from the stand-in\n");
  EXPECT_EQ(platform::FromConsoleCodePage(ReadBytes(app + "VornFE.bat")),
            "\"" + app + "Vorn.exe\" 4 >output.txt\r\n");
}

// A folder named with a character outside the code page (an omega) cannot be
// written into the single-byte batch line as it is.
const char kOmegaFolder[] = "emu \xCE\xA9";

TEST(WindowsRunLaunch, AFolderOutsideTheCodePageIsNamedByItsShortPathInTheBatchLine) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows only: other systems have no 8.3 names";
#else
  TempDir dir;
  std::string app = dir / kOmegaFolder + platform::Separator();
  WriteStandIn(app, "ERROR: from the stand-in\n");
  WriteBytes(app + "vorn.cfg", "c");
  std::string shortApp = platform::ShortPath(app);
  ASSERT_EQ(shortApp, platform::FromCodePage(platform::ToCodePage(shortApp))) << "no short name here: " << shortApp;
  LaunchResult r = RunLaunch({app, "20 A", false, Renderer::D3D},
                             [&](int, const ProgramEnded&) { WaitForLine(app + "cwd.txt", 10000); });
  EXPECT_TRUE(r.batchWritten);
  EXPECT_EQ(ReadBytes(app + "VornFE.bat"), "\"" + shortApp + "Vorn.exe\" 20 --use-config-file=\"" + shortApp +
                                               "vorn.cfg\" >output.txt\r\n");
  EXPECT_EQ(ReadBytes(app + "args.txt"), "20\n--use-config-file=" + shortApp + "vorn.cfg\n");
  EXPECT_EQ(r.errorOutput, "ERROR: from the stand-in\n");
#endif
}

TEST(PosixRunLaunch, AFolderOutsideTheCodePageStartsTheEmulatorDirectlyAndSaysWhy) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: on Windows the 8.3 names fit the code page";
#else
  TempDir dir;
  std::string app = dir / kOmegaFolder + platform::Separator();
  WriteStandIn(app, "ERROR: from the stand-in\n");
  WriteBytes(app + "vorn.cfg", "c");
  LaunchResult r = RunLaunch({app, "20 A", false, Renderer::D3D},
                             [&](int, const ProgramEnded&) { WaitForLine(app + "cwd.txt", 10000); });
  EXPECT_EQ(ReadBytes(app + "args.txt"), "20\n--use-config-file=" + app + "vorn.cfg\n");
  // The reason comes first, then what the emulator printed.
  EXPECT_EQ(r.errorOutput.rfind("The batch file ", 0), 0u) << r.errorOutput;
  EXPECT_NE(r.errorOutput.find("started directly.\r\nERROR: from the stand-in\n"), std::string::npos) << r.errorOutput;
#endif
}

}  // namespace
}  // namespace vorn
