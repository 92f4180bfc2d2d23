/*
 * Exercises a preferences store kept in an INI file, first with plain round trips and then,
 * outside Windows, with faulty files, foreign owners and killed writers. Values are written
 * through one store and read through another on the same path, so they have to survive in the file
 * and not just in an object. Most fault tests run the store in a child process, because a hang, a
 * change of user or a kill would otherwise hit the test run itself. The child's verdict comes back
 * as an exit status, and the parent then looks at the file or opens a new store on it.
 */
#include "common/settings_qt.h"

#include <gtest/gtest.h>

#include "common/qtext_qt.h"
#include "testutil.h"

namespace vorn {
namespace {

TEST(QtSettingsStore, RoundTripsThroughAnIniFileWithSectionsAsGroups) {
  test::TempDir dir;
  std::string ini = dir / "VornFE.ini";
  {
    QtSettingsStore store(Q(ini));
    EXPECT_FALSE(store.Get("Settings", "LastUsedGame").has_value());
    EXPECT_EQ(store.Read("Settings", "LastUsedGame", "0"), "0");
    EXPECT_TRUE(store.Set("Settings", "LastUsedGame", "12"));
    // Game names serve as keys and bring characters with a meaning in INI files or Qt keys:
    // spaces, parentheses, "/", a backslash and "%". The comma in the value matters too, since Qt
    // reads an unquoted one as a list separator.
    EXPECT_TRUE(store.Set("BG", "20 Soul Edge (JP) Ver. C", "/pics/a, b.jpg"));
    EXPECT_TRUE(store.Set("BG", "40 Xevious 3D/G (JP) Ver. A", "x.jpg"));
    EXPECT_TRUE(store.Set("BG", "a\\b 100%", "y.jpg"));
  }
  QtSettingsStore again(Q(ini));
  EXPECT_EQ(again.Get("Settings", "LastUsedGame"), "12");
  EXPECT_EQ(again.Get("BG", "20 Soul Edge (JP) Ver. C"), "/pics/a, b.jpg");
  EXPECT_EQ(again.Get("BG", "40 Xevious 3D/G (JP) Ver. A"), "x.jpg");
  EXPECT_EQ(again.Get("BG", "a\\b 100%"), "y.jpg");
  // Qt takes "/" in a key as a group separator. The name before the slash must not turn up as an
  // entry of its own.
  EXPECT_FALSE(again.Get("BG", "40 Xevious 3D").has_value());
  std::string text = test::ReadBytes(ini);
  EXPECT_NE(text.find("[Settings]"), std::string::npos);
  EXPECT_NE(text.find("[BG]"), std::string::npos);
}

TEST(QtSettingsStore, JoinsAHandEditedValueHoldingACommaBackIntoOneText) {
  test::TempDir dir;
  // Qt's INI reader splits this unquoted value into the list "/home/u/emu" and "old", so the store
  // has to put the comma back.
  test::WriteBytes(dir / "VornFE.ini", "[Settings]\nAppPath=/home/u/emu,old\n");
  QtSettingsStore store(Q(dir / "VornFE.ini"));
  EXPECT_EQ(store.Get("Settings", "AppPath"), "/home/u/emu,old");
}

}  // namespace
}  // namespace vorn

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "common/inifile.h"
#include "child_process.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::InChild;

const std::string kIni = "[Settings]\nAppPath=/home/u/emu/\nLastUsedGame=3\n";

// The preferences file as a store: what the INI writer would give back with
// less is never written; what would block its reader is never opened.
TEST(QtSettingsStoreFaults, AFileItCannotKeepWholeIsLeftAsItIsAndSaid) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    // What Set must answer, and also whether Problem() must be empty afterwards.
    bool saved;
    const char* readBack;  // AppPath as the store reads it; null: none
  };
  const Case cases[] = {
      {"a byte-order mark", [](const std::string& p) { test::WriteBytes(p, "\xEF\xBB\xBF" + kIni); }, true, "/home/u/emu/"},
      {"a line it cannot parse", [](const std::string& p) { test::WriteBytes(p, kIni + "AppPath\n"); }, false, "/home/u/emu/"},
      {"a comment", [](const std::string& p) { test::WriteBytes(p, "; mine\n" + kIni); }, false, "/home/u/emu/"},
      {"over the bound", [](const std::string& p) {
         test::WriteBytes(p, kIni);
         // Growing the file pads it with zero bytes to one byte past the limit. The valid lines at
         // its start must then not be read either.
         fs::resize_file(p, kIniLimit + 1);
       }, false, nullptr},
      {"a folder in its place", [](const std::string& p) { fs::create_directory(p); }, false, nullptr},
      {"a FIFO in its place", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string ini = dir / "VornFE.ini";
    c.make(ini);
    // Found out before any read, because reading a FIFO here would block the parent.
    const bool regular = fs::is_regular_file(ini);
    const std::string before = regular ? test::ReadBytes(ini) : std::string();
    // In a child: a reader blocked on a FIFO must not take the test with it.
    const int status = InChild([&] {
      QtSettingsStore store(Q(ini));
      const auto appPath = store.Get("Settings", "AppPath");
      // An empty optional differs from any text, so a missing AppPath also ends in status 1 when
      // one is expected.
      if (c.readBack ? appPath != c.readBack : appPath.has_value()) return 1;
      if (store.Set("Settings", "LastUsedGame", "7") != c.saved) return 2;
      // Problem() must be empty exactly when the save succeeded, and after a refusal it must
      // contain the file's path.
      if (c.saved != store.Problem().empty() || (!c.saved && store.Problem().find(ini) == std::string::npos)) return 3;
      return 0;
    }, 5);
    EXPECT_EQ(status, 0) << "1: read back, 2: save's answer, 3: not said with the path; " << 128 + SIGALRM << ": hung";
    EXPECT_EQ(fs::is_regular_file(ini), regular);
    if (c.saved) {
      QtSettingsStore again(Q(ini));
      EXPECT_EQ(again.Get("Settings", "LastUsedGame"), "7");
      EXPECT_EQ(again.Get("Settings", "AppPath"), "/home/u/emu/");
    } else if (regular) {
      EXPECT_TRUE(test::ReadBytes(ini) == before);
    }
  }
}

// Another user's file, and one this user may not read: as "nobody" when
// running as root (the file root's), else the file made unreadable.
TEST(QtSettingsStoreFaults, AnotherUsersOrAnUnreadableFileStaysAsItIs) {
  const bool root = geteuid() == 0;
  // For "nobody", root's 0644 file can be read but not written, and the 0000 file can be neither.
  // Without root only the 0000 case runs.
  for (mode_t mode : {mode_t{0644}, mode_t{0000}}) {
    SCOPED_TRACE(mode);
    if (!root && mode == 0644) continue;  // only root can make a file another user's
    test::TempDir dir;
    // The folder is open to everyone, so a refused save comes from the file's own owner or mode
    // and not from a folder the child cannot enter.
    fs::permissions(dir.path(), fs::perms::all, fs::perm_options::replace);
    const std::string ini = dir / "VornFE.ini";
    test::WriteBytes(ini, kIni);
    ASSERT_EQ(chmod(ini.c_str(), mode), 0);
    const int status = InChild([&] {
      // The group has to change first: after setuid the process no longer has the right to call
      // setgid.
      if (root && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
      QtSettingsStore store(Q(ini));
      return store.Set("Settings", "LastUsedGame", "7") ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "1: said to be saved";
    // Gives a non-root parent its read access back before the comparison.
    chmod(ini.c_str(), 0644);
    EXPECT_EQ(test::ReadBytes(ini), kIni);
  }
}

// Two launchers saving at once keep each other's keys; a save killed at any
// moment leaves a whole file.
TEST(QtSettingsStoreFaults, SavesAtOnceAndKilledSavesLoseNothing) {
  test::TempDir dir;
  const std::string ini = dir / "VornFE.ini";
  test::WriteBytes(ini, kIni);
  std::vector<pid_t> children;
  for (int w = 0; w < 2; ++w) {
    pid_t pid = fork();
    if (pid == 0) {
      // A writer stuck for a minute is ended by SIGALRM, which makes WIFEXITED false in the parent
      // instead of hanging waitpid.
      alarm(60);
      QtSettingsStore store(Q(ini));
      for (int i = 0; i < 20; ++i)
        if (!store.Set("BG", "w" + std::to_string(w) + "k" + std::to_string(i), "v")) _exit(1);
      // _exit skips the store's destructor and the exit handlers inherited from the test program,
      // so each key must have reached the file by the time its Set returned.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  {
    QtSettingsStore store(Q(ini));
    for (int w = 0; w < 2; ++w)
      for (int i = 0; i < 20; ++i)
        EXPECT_EQ(store.Get("BG", "w" + std::to_string(w) + "k" + std::to_string(i)), "v") << w << " " << i;
  }
  for (int round = 0; round < 10; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      QtSettingsStore store(Q(ini));
      // Saves without end, so only the SIGKILL below stops it. The delay grows from 10 to 55 ms
      // over the ten rounds to hit different moments.
      for (int i = 0;; ++i) store.Set("Settings", "LastUsedGame", std::to_string(i % 100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10 + 5 * round));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    QtSettingsStore store(Q(ini));
    // The child never sets AppPath, so finding it intact shows that the other lines outlived the
    // interrupted save.
    EXPECT_EQ(store.Get("Settings", "AppPath"), "/home/u/emu/") << round;
    EXPECT_TRUE(store.Problem().empty()) << store.Problem();
  }
}

}  // namespace
}  // namespace vorn
#endif
