/*
 * Exercises the file layer on real temporary folders: finding names without regard to case,
 * listing, copying, replacing text files through links, and choosing and saving per-game
 * configuration files. A text write resolves its target against what exists on disk, turns UTF-8
 * into single bytes, and on failure leaves the old file as it was. Saving a configuration builds
 * on this: the global file is written first, then copied over the game's own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/files.h"
#include "common/gamefiles.h"
#include "common/platform/platform.h"
#include "common/textfile.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

TEST(Files, FileExistsNeedsANonEmptyFile) {
  TempDir dir;
  WriteBytes(dir / "full", "x");
  WriteBytes(dir / "empty", "");
  std::filesystem::create_directory(dir / "folder");
  EXPECT_TRUE(FileExists(dir / "full"));
  EXPECT_FALSE(FileExists(dir / "empty"));
  EXPECT_FALSE(FileExists(dir / "missing"));
  EXPECT_FALSE(FileExists(dir / "folder"));
  EXPECT_EQ(FileLength(dir / "full").value_or(0), 1u);
}

TEST(Files, AFolderListingFindsWhatFileExistsFinds) {
  TempDir dir;
  WriteBytes(dir / "Roms/Game.zip", "PK");
  WriteBytes(dir / "Roms/twice.zip", "PK");
  // Where the file system ignores case, this reaches the same file as the line before. The loops
  // below hold there too, because they compare with FileExists and not with fixed answers.
  WriteBytes(dir / "Roms/TWICE.zip", "");  // differs by case only, and empty
  WriteBytes(dir / "Roms/empty.zip", "");
  WriteBytes(dir / "Roms/sub/inner.zip", "PK");
  std::filesystem::create_directories(dir.path() / "Roms" / "folder.zip");
  const char* names[] = {"Game.zip", "game.zip", "GAME.ZIP", "twice.zip", "TWICE.zip", "Twice.zip", "empty.zip",
                         "folder.zip", "missing.zip", "sub/inner.zip", "SUB/INNER.ZIP", "..", "", "sub"};
  // The folder named in another case is found too.
  // Given the names to be asked for, it keeps only those; names outside them
  // (here "TWICE.zip" beside a wanted "twice.zip", and "Game.zip") are still
  // answered right.
  const std::vector<std::string> wanted{"game.zip", "twice.zip", "empty.zip", "missing.zip", "folder.zip"};
  for (const std::string& folder : {dir / "Roms/", dir / "roms/", dir / "nowhere/"}) {
    const FolderListing listing(folder);
    const FolderListing some(folder, wanted);
    for (const std::string name : names) {
      EXPECT_EQ(listing.FileExists(name), FileExists(folder + name)) << folder << " " << name;
      EXPECT_EQ(some.FileExists(name), FileExists(folder + name)) << folder << " " << name << " (wanted names)";
    }
  }
  // Agreement alone would also pass if both lookups said no to everything; this pins one answer to
  // true.
  EXPECT_TRUE(FolderListing(dir / "roms/").FileExists("game.zip"));
}

TEST(Files, OneHolderOfTheInstanceLockAtATime) {
  TempDir dir;
  // Held for the rest of the test process: the lock is never given back.
  EXPECT_EQ(platform::HoldInstanceLock(dir / "VornFE.lock"), platform::InstanceLock::Held);
  // A second call fails even from the same process. A folder that does not exist gives
  // Unavailable, a different answer from a lock in other hands.
  EXPECT_EQ(platform::HoldInstanceLock(dir / "VornFE.lock"), platform::InstanceLock::HeldElsewhere);
  EXPECT_EQ(platform::HoldInstanceLock(dir / "missing/VornFE.lock"), platform::InstanceLock::Unavailable);
}

TEST(Files, NamesAreFoundWithoutRegardToCaseComponentByComponent) {
  TempDir dir;
  WriteBytes(dir / "Roms/sfexj.zip", "zip");
  EXPECT_TRUE(FileExists(dir.App() + "roms/SFEXJ.zip"));
  // Compares the files themselves and not the spelling, which may stay as given on a file system
  // that ignores case.
  EXPECT_TRUE(std::filesystem::equivalent(test::Native(ResolvePath(dir.App() + "ROMS/SFEXJ.ZIP")),
                                          test::Native(dir / "Roms/sfexj.zip")));
  // A new file lands in the existing folder of the other case (on Windows
  // the file system itself sees to that, and the name stays as given).
  if (platform::CaseSensitiveFileSystem()) {
    // The folder part takes the name on disk, while new.zip, which does not exist yet, keeps its
    // spelling.
    EXPECT_EQ(ResolvePath(dir.App() + "roms/new.zip"), dir / "Roms/new.zip");
  }
  EXPECT_TRUE(WriteTextFile(dir.App() + "ROMS/new.txt", "a"));
  EXPECT_TRUE(FileExists(dir / "Roms/new.txt"));
}

TEST(Files, NonAsciiNamesAreFoundAndListed) {
  TempDir dir;
  WriteBytes(dir / "caf\xC3\xA9.cfg", "x");
  EXPECT_TRUE(FileExists(dir / "caf\xC3\xA9.cfg"));
  EXPECT_TRUE(FileExists(dir / "CAF\xC3\xA9.CFG"));
  EXPECT_EQ(ListDirectory(dir.App(), "*.cfg"), std::vector<std::string>{"caf\xC3\xA9.cfg"});
  EXPECT_TRUE(WriteTextFile(dir / "\xCE\xA9.txt", "a"));
  EXPECT_EQ(ReadTextWhole(dir / "\xCE\xA9.txt"), "a");
}

TEST(Files, ListDirectoryMatchesWildcardsWithoutCaseInSortedOrder) {
  TempDir dir;
  for (auto n : {"b.jpg", "a.JPG", "c.png", "d.jpg.txt"}) WriteBytes(dir / ("shots/" + std::string(n)), "x");
  std::filesystem::create_directory(dir / "shots/sub.jpg");
  // The pattern must cover the whole name, so d.jpg.txt stays out, and so does the folder sub.jpg.
  // The folder is passed here without a trailing separator.
  EXPECT_EQ(ListDirectory(dir.App() + "shots", "*.jpg"), (std::vector<std::string>{"a.JPG", "b.jpg"}));
  EXPECT_TRUE(ListDirectory(dir.App() + "none", "*").empty());
}

TEST(Files, CopyOverReplacesTheTargetAndKeepsTheSourceTime) {
  TempDir dir;
  WriteBytes(dir / "a", "new");
  WriteBytes(dir / "b", "old old");
  ASSERT_TRUE(SetFileModified(dir / "a", {2003, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(CopyFileOver(dir / "a", dir / "b"));
  EXPECT_EQ(ReadBytes(dir / "b"), "new");
  EXPECT_EQ(FileModified(dir / "b"), (LocalDateTime{2003, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(CopyFileOver(dir / "missing", dir / "b"));
  EXPECT_FALSE(CopyFileOver(dir / "a", dir / "nofolder/b"));
  EXPECT_FALSE(std::filesystem::exists(dir / "nofolder"));
  EXPECT_TRUE(DeleteFile(dir / "b"));
  // Deleting a file that is already gone counts as success.
  EXPECT_TRUE(DeleteFile(dir / "b"));
}

// A rename on POSIX needs write access to the folder, not to the file it replaces, so going
// through a temporary would get past the read-only mode unless that is checked first.
TEST(TextFile, WriteOverAReadOnlyFileLeavesItUnchangedAndReportsFailure) {
  TempDir dir;
  WriteBytes(dir / "vorn.cfg", "original\r\n");
  std::filesystem::permissions(dir / "vorn.cfg", std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_FALSE(WriteTextFile(dir / "vorn.cfg", "replaced\r\n"));
  EXPECT_EQ(ReadBytes(dir / "vorn.cfg"), "original\r\n");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Replacing a file keeps what an in-place write would keep: a link stays a
// link and its file gets the text, and the file's permissions stay.
TEST(PosixTextFile, ReplacingWritesThroughALinkAndKeepsThePermissions) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: symbolic links and permission bits";
#endif
  namespace fs = std::filesystem;
  TempDir dir;
  WriteBytes(dir / "shared/vorn.cfg", "old\r\n");
  WriteBytes(dir / "shared/controller.cfg", "old\r\n");
  fs::create_directories(dir / "emu/cfg");
  // Link targets are resolved from the folder of the link, so the one inside emu/cfg needs one
  // more step up.
  fs::create_symlink("../shared/vorn.cfg", dir / "emu/vorn.cfg");
  fs::create_symlink("../../shared/controller.cfg", dir / "emu/cfg/1 Game_controller.cfg");
  WriteBytes(dir / "emu/renderer.cfg", "old\r\n");
  const auto groupShared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::group_write;  // 0660: differs from what any usual umask gives a new file
  fs::permissions(dir / "emu/renderer.cfg", groupShared);

  EXPECT_TRUE(WriteTextFile(dir / "emu/vorn.cfg", "new\r\n"));
  EXPECT_TRUE(fs::is_symlink(dir / "emu/vorn.cfg"));
  EXPECT_EQ(ReadBytes(dir / "shared/vorn.cfg"), "new\r\n");

  WriteBytes(dir / "emu/controller.cfg", "game\r\n");
  EXPECT_TRUE(CopyFileOver(dir / "emu/controller.cfg", dir / "emu/cfg/1 Game_controller.cfg"));
  EXPECT_TRUE(fs::is_symlink(dir / "emu/cfg/1 Game_controller.cfg"));
  EXPECT_EQ(ReadBytes(dir / "shared/controller.cfg"), "game\r\n");

  EXPECT_TRUE(WriteTextFile(dir / "emu/renderer.cfg", "new\r\n"));
  EXPECT_EQ(ReadBytes(dir / "emu/renderer.cfg"), "new\r\n");
  // A fresh temporary would bring its own mode, so the old one has to be carried over.
  EXPECT_EQ(fs::status(dir / "emu/renderer.cfg").permissions(), groupShared);

  // A link to a read-only file is read-only too.
  fs::permissions(dir / "shared/vorn.cfg", fs::perms::owner_read);
  EXPECT_FALSE(WriteTextFile(dir / "emu/vorn.cfg", "newer\r\n"));
  EXPECT_EQ(ReadBytes(dir / "shared/vorn.cfg"), "new\r\n");
  EXPECT_TRUE(fs::is_symlink(dir / "emu/vorn.cfg"));
}

TEST(TextFile, WritesTheSingleByteCodePageAndReadsItBack) {
  TempDir dir;
  // The accented letter goes from two bytes to E9 and the euro sign from three to 80.
  ASSERT_TRUE(WriteTextFile(dir / "t.txt", "caf\xC3\xA9 \xE2\x82\xAC\r\n"));  // "café €"
  EXPECT_EQ(ReadBytes(dir / "t.txt"), "caf\xE9 \x80\r\n");
  EXPECT_EQ(ReadTextWhole(dir / "t.txt"), "caf\xC3\xA9 \xE2\x82\xAC\r\n");
  // Every byte survives a read and a write.
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(platform::ToCodePage(platform::FromCodePage(all)), all);
}

TEST(TextFile, SplitLinesAcceptsEveryLineEnd) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // A line end closes a line and does not open another: two of them give two lines, not three. CR
  // LF counts as one end.
  EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  // The length is given because the literal has a zero byte, which must not end the line.
  EXPECT_EQ(SplitLines(std::string("x\0y", 3)).front().size(), 3u);
  EXPECT_TRUE(SplitLines("").empty());
}

TEST(GameConfigPath, NamesThePerGameFileOrNoneForUnportableTexts) {
  std::string sep(1, platform::Separator());
  EXPECT_EQ(GameConfigPath("/emu/", "20 Soul Edge (JP) Ver. C", "vorn.cfg"),
            "/emu/cfg" + sep + "20 Soul Edge (JP) Ver. C_vorn.cfg");
  // Characters such as * ? : are refused on POSIX too, where a file name could hold them, so a
  // text gets the same answer on both platforms.
  for (auto text : {"24 Beastorizer (US) *bootleg*", "40 Xevious 3D/G (JP) Ver. A", "a\\b", "a:b", "a?", "a\"b",
                    "a<b", "a>b", "a|b", "a\tb"})
    EXPECT_FALSE(GameConfigPath("/emu/", text, "vorn.cfg").has_value()) << text;
}

TEST(FileInUse, TakesTheNonEmptyPerGameCopyOnlyWithGameSettingOn) {
  TempDir dir;
  WriteBytes(dir / "vorn.cfg", "g");
  // The same location is asked again as the disk changes: with no copy or an empty one the global
  // file is used, and a copy with bytes in it takes over until perGame is turned off.
  ConfigLocation where{dir.App(), true, "11 Strider 2 (USA)"};
  EXPECT_EQ(FileInUse(where, "vorn.cfg"), dir / "vorn.cfg");
  WriteBytes(dir / "cfg/11 Strider 2 (USA)_vorn.cfg", "");
  EXPECT_EQ(FileInUse(where, "vorn.cfg"), dir / "vorn.cfg");
  WriteBytes(dir / "cfg/11 Strider 2 (USA)_vorn.cfg", "own");
  EXPECT_EQ(FileInUse(where, "vorn.cfg"), dir / "cfg/11 Strider 2 (USA)_vorn.cfg");
  where.perGame = false;
  EXPECT_EQ(FileInUse(where, "vorn.cfg"), dir / "vorn.cfg");
  // A list text that cannot name a file always uses the global file.
  WriteBytes(dir / "cfg/x_vorn.cfg", "own");
  EXPECT_EQ(FileInUse({dir.App(), true, "24 A *b*"}, "vorn.cfg"), dir / "vorn.cfg");
}

TEST(SaveConfigText, WritesGlobalThenCopiesAndNeverCreatesTheCfgFolder) {
  TempDir dir;
  ConfigLocation where{dir.App(), true, "1 Game"};
  // A missing cfg folder is not a failure: the copy is skipped and the save still counts as Saved.
  EXPECT_EQ(SaveConfigText(where, "vorn.cfg", "one\r\n"), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(dir / "vorn.cfg"), "one\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "cfg"));

  std::filesystem::create_directory(dir / "CFG");  // found without regard to case
  EXPECT_EQ(SaveConfigText(where, "vorn.cfg", "two\r\n"), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(dir / "CFG/1 Game_vorn.cfg"), "two\r\n");

  // A global file that cannot be written is not copied over the game's own.
  std::filesystem::permissions(dir / "vorn.cfg", std::filesystem::perms::owner_read);
  // The global write fails first, so the copy step is not reached and "two" stays in the game's
  // file.
  EXPECT_EQ(SaveConfigText(where, "vorn.cfg", "three\r\n"), SaveOutcome::GlobalNotWritten);
  EXPECT_EQ(ReadBytes(dir / "CFG/1 Game_vorn.cfg"), "two\r\n");
}

TEST(GeneralDate, LeavesTheTimeOutAtMidnight) {
  // Hours run on a 12-hour clock: 14 gives 2 PM and 0 gives 12 AM. One second past midnight is
  // enough to bring the time back.
  EXPECT_EQ(GeneralDateText({2026, 12, 15, 14, 5, 9}), "12/15/2026 2:05:09 PM");
  EXPECT_EQ(GeneralDateText({2026, 1, 2, 0, 0, 1}), "1/2/2026 12:00:01 AM");
  EXPECT_EQ(GeneralDateText({2026, 1, 2, 0, 0, 0}), "1/2/2026");
}

}  // namespace
}  // namespace vorn
