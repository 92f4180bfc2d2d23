// The command line's game number, where the instance lock lives, what a
// second start hands the running launcher, and how a missing emulator is told
// from one that may not be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/settings_store.h"
#include "launcher/handover.h"
#include "launcher/launch.h"
#include "launcher/startup.h"
#include "testutil.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorn {
namespace {

using test::TempDir;
using test::WriteSized;

// Only one spelling of each number is accepted, so "0" parses while "00" and "020" do not. The
// upper bound is a matter of digits: nine nines pass, and 1000000000 is refused although a 32-bit
// int could hold it.
TEST(ParseGameNumber, TakesWholeDecimalDigitsOnly) {
  const struct {
    const char* text;
    std::optional<int> number;
  } cases[] = {
      {"3", 3}, {"0", 0}, {"20", 20}, {"200", 200}, {"999999999", 999999999},
      {"", std::nullopt}, {"2.5", std::nullopt}, {"1e1", std::nullopt}, {"+20", std::nullopt},
      {" 20", std::nullopt}, {"20 ", std::nullopt}, {"020", std::nullopt}, {"00", std::nullopt},
      {"-1", std::nullopt}, {"0x14", std::nullopt}, {"1000000000", std::nullopt}, {"3a", std::nullopt},
      {"\xd9\xa3", std::nullopt},  // an Arabic-Indic digit three
  };
  // The quotes in the failure message make the empty text and the padded " 20" and "20 "
  // recognisable.
  for (const auto& c : cases) EXPECT_EQ(ParseGameNumber(c.text), c.number) << "'" << c.text << "'";
}

// The lock takes the folder of the portable settings file when a path is given, and only the file
// name changes: stick/VornFE.ini leads to stick/VornFE.lock. With no such path the name is
// appended to the user folder, which already ends in a separator.
TEST(InstanceLockPath, BesideAPortableStoreElseInTheUsersFolder) {
  const char sep = platform::Separator();
  const std::string stick = std::string("stick") + sep;
  EXPECT_EQ(InstanceLockPath(stick + "VornFE.ini", "user" + std::string(1, sep)), stick + "VornFE.lock");
  EXPECT_EQ(InstanceLockPath(std::nullopt, "user" + std::string(1, sep)), "user" + std::string(1, sep) + "VornFE.lock");
}

TEST(HandOver, RequestsAndRepliesTravelAsOneLineEach) {
  // Game 0 is among the requests because it is a valid number and must survive the trip without
  // being taken for "no game".
  for (const HandOverRequest& r : {HandOverRequest{}, HandOverRequest{HandOverRequest::LaunchGame, 3},
                                   HandOverRequest{HandOverRequest::LaunchGame, 0}}) {
    const std::string line = RequestLine(r);
    // The first line feed has to be the last character, since the reader treats it as the end of
    // the message.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_EQ(ParseRequestLine(line), r) << line;
  }
  // "launch 3" without its line feed is refused because it could be the start of a longer message
  // such as "launch 30".
  for (const char* junk : {"", "forward", "launch 3", "launch 2.5\n", "launch -1\n", "launch\n", "quit\n"})
    EXPECT_FALSE(ParseRequestLine(junk).has_value()) << junk;

  // The detail holds spaces, digits and brackets, so everything after the first word has to come
  // back unsplit.
  for (const HandOverReply& r : {HandOverReply{true, "3 Street Fighter EX (JP 961130)"}, HandOverReply{false, "busy"}}) {
    EXPECT_EQ(ParseReplyLine(ReplyLine(r)), r);
  }
  // A reason spread over lines still makes one line.
  EXPECT_EQ(ParseReplyLine(ReplyLine({false, "ERROR\r\nsecond"})), (HandOverReply{false, "ERROR  second"}));
  EXPECT_FALSE(ParseReplyLine("taken 3").has_value());  // no line end: cut off
  EXPECT_FALSE(ParseReplyLine("maybe\n").has_value());
}

// Whoever answers, what the second start prints can neither move the
// cursor nor retitle the terminal; text, accents included, stays.
TEST(HandOver, AnAnswerKeepsNoControlCharacters) {
  // Control characters are dropped, not turned into spaces: "a\tb" becomes "ab". Filtering single
  // bytes would not do, as the accented capital is C3 89 and its second byte lies in the C1 range,
  // while C2 A0, a no-break space, shares its lead byte with the controls C2 9B and C2 85. The
  // literals are split because a hex escape would otherwise swallow a following hex digit, such as
  // the F of "Fighter".
  const struct {
    std::string line, detail;
  } cases[] = {
      {"taken 3 Street \x1b[2J\x1b]0;owned\x07" "Fighter\n", "3 Street [2J]0;ownedFighter"},
      {"refused a\tb\x7f\x01" "c\r\n", "abc"},
      {"taken \xc2\x9b" "31m\xc2\x85" "red\n", "31mred"},  // C1 controls in UTF-8: CSI, NEL
      {"taken 27 \xc3\x89" "clair \xc2\xa0" "Fighters\n", "27 \xc3\x89" "clair \xc2\xa0" "Fighters"},
  };
  for (const auto& c : cases) {
    auto reply = ParseReplyLine(c.line);
    // Stops here on a failed parse, because the next line dereferences the optional.
    ASSERT_TRUE(reply.has_value()) << c.line;
    EXPECT_EQ(reply->detail, c.detail);
  }
}

// The position is an index into the list, not the game number: 72 gives 2. A refusal carries no
// position, and an emulator problem or an open dialog refuses game 3 even though it is listed.
TEST(HandOver, TheWindowTakesAGameItListsAndRefusesWithTheReason) {
  const std::vector<std::string> texts{"1 Star Gladiator (US 960627)", "3 Street Fighter EX (JP 961130)",
                                       "72 Extra Game", "no number"};
  const struct {
    int number;
    std::string problem;
    bool dialogOpen;
    std::optional<int> position;
    HandOverReply reply;
  } cases[] = {
      {3, "", false, 1, {true, "3 Street Fighter EX (JP 961130)"}},
      {72, "", false, 2, {true, "72 Extra Game"}},
      {2, "", false, std::nullopt, {false, "Game 2 is not in the game list of /emu/"}},
      {3, "No Vorn.exe in /emu: File > Emulator Folder...", false, std::nullopt,
       {false, "No Vorn.exe in /emu: File > Emulator Folder..."}},
      {3, "", true, std::nullopt, {false, "the launcher has a dialog open"}},
  };
  for (const auto& c : cases) {
    HandOverLaunch d = DecideHandOverLaunch(texts, c.number, "/emu/", c.problem, c.dialogOpen);
    EXPECT_EQ(d.position, c.position) << c.number;
    EXPECT_EQ(d.reply, c.reply) << c.number;
  }
}

// A game handed over while another launch holds the folder (or the lock is
// no file) is refused with the launch's own reason, before the answer goes,
// not taken and then given up on.
TEST(HandOver, AGameIsRefusedWhileALaunchFromTheFolderCouldNotStart) {
  const std::vector<std::string> texts{"3 Street Fighter EX (JP 961130)"};
  TempDir dir;
  // Taken while nobody holds the lock. The decision must also leave the lock free, or the attempt
  // below could not get it.
  EXPECT_TRUE(DecideHandOverLaunch(texts, 3, dir.App(), "", false).reply.taken);
  platform::InstanceLock state;
  // The test itself plays the other launch, so the lock has to conflict between two holders within
  // one process.
  auto other = platform::TryLockFile(dir / kLaunchLockFile, &state);
  ASSERT_EQ(state, platform::InstanceLock::Held);
  HandOverLaunch busy = DecideHandOverLaunch(texts, 3, dir.App(), "", false);
  EXPECT_FALSE(busy.position.has_value());
  EXPECT_EQ(busy.reply, (HandOverReply{false, LaunchBusyMessage(dir.App())}));
  // Once the lock is released the same request is taken again, so the refusal lasts no longer than
  // the other launch.
  other.reset();
  EXPECT_TRUE(DecideHandOverLaunch(texts, 3, dir.App(), "", false).reply.taken);
#ifndef _WIN32
  // A FIFO under the lock's name stands for a path that is no regular file. Opening one can block
  // until the other end is opened, so this case has to be refused without waiting.
  TempDir fifo;
  ASSERT_EQ(mkfifo((fifo / kLaunchLockFile).c_str(), 0644), 0);
  HandOverLaunch refused = DecideHandOverLaunch(texts, 3, fifo.App(), "", false);
  EXPECT_FALSE(refused.reply.taken);
  EXPECT_EQ(refused.reply.detail, LaunchRefusalNow(fifo.App()));
  EXPECT_NE(refused.reply.detail.find("is not a regular file"), std::string::npos);
#endif
}

TEST(CheckEmulator, MissingAndEmptyAreMissing) {
  TempDir dir;
  // App() ends in a separator, so names are appended to it directly; a folder that does not exist
  // counts as Missing too.
  EXPECT_EQ(CheckEmulator(dir.App() + "nowhere" + platform::Separator()), EmulatorCheck::Missing);
  EXPECT_EQ(EmulatorProblem(dir.App()), dir.App() + "Vorn.exe does not exist.");
  EXPECT_EQ(NoEmulatorLine(dir.App()), "No Vorn.exe in " + test::Utf8(dir.path()) + ": File > Emulator Folder...");
  // A file of zero bytes is still Missing; with content it becomes Found and the problem text
  // turns empty.
  WriteSized(dir / "Vorn.exe", 0);
  EXPECT_EQ(CheckEmulator(dir.App()), EmulatorCheck::Missing);
  WriteSized(dir / "Vorn.exe", 651264);
  EXPECT_EQ(CheckEmulator(dir.App()), EmulatorCheck::Found);
  EXPECT_EQ(EmulatorProblem(dir.App()), "");
}

#ifndef _WIN32
TEST(PosixCheckEmulator, AFolderOrFileThisUserMayNotReadIsToldApart) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file; tests/e2e/cli_test.sh checks this as another user";
  namespace fs = std::filesystem;
  // Access fails in two ways: without permissions on the folder its entries cannot be looked up at
  // all, while in the other folder the file is visible but cannot be opened. Both files are
  // written before the permissions are removed.
  TempDir locked, unreadable;
  WriteSized(locked / "Vorn.exe", 651264);
  WriteSized(unreadable / "Vorn.exe", 651264);
  fs::permissions(locked.path(), fs::perms::none);
  fs::permissions(unreadable.path() / "Vorn.exe", fs::perms::none);
  // Pointers let the loop visit both folders without copying a TempDir.
  for (const TempDir* dir : {&locked, &unreadable}) {
    EXPECT_EQ(CheckEmulator(dir->App()), EmulatorCheck::Denied);
    EXPECT_EQ(EmulatorProblem(dir->App()), dir->App() + "Vorn.exe cannot be read (permission denied).");
    EXPECT_EQ(NoEmulatorLine(dir->App()),
              "Vorn.exe in " + test::Utf8(dir->path()) + " cannot be read (permission denied): File > Emulator Folder...");
  }
}
#endif

// The note needs both conditions: the filter switched on and a count of zero. An empty store
// counts as filter off, and a count of 2 gives no note even with the filter on.
TEST(EmptyListNote, SaysWhyOnlyForAListTheFilterEmptied) {
  TempDir dir;
  MemorySettingsStore store;
  EXPECT_FALSE(EmptyListNote(dir.App(), store, 0).has_value());  // filter off
  store.Set("Settings", "ListAvailableGames", "1");
  EXPECT_FALSE(EmptyListNote(dir.App(), store, 2).has_value());
  EXPECT_EQ(EmptyListNote(dir.App(), store, 0),
            "No rom archive found in " + dir.App() + "roms" + platform::Separator() +
                " and \"List Only Available Roms\" is on (Options > Setup...), so no game is listed.");
}

}  // namespace
}  // namespace vorn
