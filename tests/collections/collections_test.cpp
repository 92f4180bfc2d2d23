/*
 * Drives the play-record rules from memory out to disk and compares whole results. Starts, play
 * times and favourite toggles first change one folder's records, which then become positions in a
 * shown list, text and back, and finally a saved file. Records are kept per emulator folder, each
 * with a newest-first recent list and a map of counts by game. The tests share no state: each
 * builds its own records, and those that touch the disk work in their own temporary folder.
 */
#include "collections/collections.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testutil.h"

namespace vorn {
namespace {

using test::TempDir;

// One step of a session's history: a start, play time, or a favourite toggle.
struct Step {
  enum Kind { Start, Time, Favourite } kind;
  std::string game;
  // Read for Time steps alone; Start and Favourite steps leave it at 0.
  long long seconds = 0;
};

TEST(PlayRecords, UpdateRulesCountPlaysTimeAndKeepTheRecentListNewestFirst) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> recent;
    std::map<std::string, GameRecord> games;
  };
  // Each expected record reads {favourite, plays, seconds}. In the replay case a, b, a leaves the
  // list as a, b, while a's record has 2 plays and 10 + 5 = 15 seconds.
  const Case cases[] = {
      {"one play", {{Step::Start, "sfex"}, {Step::Time, "sfex", 95}}, {"sfex"}, {{"sfex", {false, 1, 95}}}},
      {"a replay moves to the top, counted once in the list",
       {{Step::Start, "a"}, {Step::Start, "b"}, {Step::Start, "a"}, {Step::Time, "a", 10}, {Step::Time, "a", 5}},
       {"a", "b"},
       {{"a", {false, 2, 15}}, {"b", {false, 1, 0}}}},
      {"a clock set back adds nothing", {{Step::Start, "a"}, {Step::Time, "a", -30}}, {"a"}, {{"a", {false, 1, 0}}}},
      {"a favourite never played is not recent", {{Step::Favourite, "x"}}, {}, {{"x", {true, 0, 0}}}},
      {"unmarking a bare favourite leaves nothing", {{Step::Favourite, "x"}, {Step::Favourite, "x"}}, {}, {}},
      {"unmarking keeps the plays", {{Step::Start, "x"}, {Step::Favourite, "x"}, {Step::Favourite, "x"}}, {"x"},
       {{"x", {false, 1, 0}}}},
  };
  for (const Case& c : cases) {
    // Fresh records for each case, so no play or star carries over from the one before.
    FolderRecords f;
    for (const Step& s : c.steps) {
      if (s.kind == Step::Start) RecordStart(f, s.game);
      else if (s.kind == Step::Time) RecordPlayTime(f, s.game, s.seconds);
      else ToggleFavourite(f, s.game);
    }
    EXPECT_EQ(f.recent, c.recent) << c.name;
    EXPECT_EQ(f.games, c.games) << c.name;
  }
}

TEST(PlayRecords, RecentListHoldsTheLastTwentyGames) {
  FolderRecords f;
  for (int i = 1; i <= 25; ++i) RecordStart(f, "g" + std::to_string(i));
  // Stops here on a wrong size, since front() and back() on an empty list are undefined. With 25
  // starts and room for 20, g6 is the oldest left.
  ASSERT_EQ(f.recent.size(), kRecentLimit);
  EXPECT_EQ(f.recent.front(), "g25");
  EXPECT_EQ(f.recent.back(), "g6");
  EXPECT_EQ(RecordOf(f, "g1").plays, 1);  // dropped from the list, not from the counts
}

TEST(PlayRecords, CollectionsArePositionsIntoTheListShown) {
  FolderRecords f;
  for (const char* g : {"c", "gone", "a"}) RecordStart(f, g);  // recent: a, gone, c
  ToggleFavourite(f, "c");
  ToggleFavourite(f, "b");
  const std::vector<std::string> listed{"a", "b", "c"};
  // Positions count from 0. Though c was marked before b, the result is 1, 2, as the list shows
  // them.
  EXPECT_EQ(FavouritePositions(listed, f), (std::vector<int>{1, 2}));  // list order
  EXPECT_EQ(RecentPositions(listed, f), (std::vector<int>{0, 2}));     // newest first, unlisted left out
}

TEST(PlayRecords, TextRoundTripsAnyNameAndSkipsWhatItCannotRead) {
  PlayRecords records;
  FolderRecords& one = records["/home/u/vorn/"];
  RecordStart(one, "sfex");
  RecordPlayTime(one, "sfex", 3600);
  // The name holds a tab, which separates fields, a newline, which ends a line, and text that
  // already looks like an escape; all must come back literally.
  ToggleFavourite(one, "odd\tname%41\nline");
  FolderRecords& two = records["C:\\Games\\Vorn\\"];
  RecordStart(two, "ts2");
  RecordStart(two, "sfex");
  bool whole = false;
  const PlayRecords back = ParseRecordsText(RecordsText(records), &whole);
  EXPECT_EQ(back, records);
  EXPECT_TRUE(whole);
  // An editor's byte-order mark is no reason to lose them.
  EXPECT_EQ(ParseRecordsText("\xEF\xBB\xBF" + RecordsText(records), &whole), records);
  EXPECT_TRUE(whole);

  // Damaged lines cost themselves only.
  const std::string text =
      "VornFE play records 1\n"
      "game\tlost\t1\t1\t1\n"  // before any folder
      "folder\t/v/\n"
      "game\tok\t1\t2\t30\n"
      "game\tbadflag\t2\t1\t1\n"
      "game\tnegative\t0\t-1\t5\n"
      "game\tshort\t0\t1\n"
      "game\tbadescape%4\t0\t1\t1\n"
      "game\thuge\t0\t99999999999999999999\t1\n"
      "recent\tok\r\n"
      "recent\tok\n"
      "nonsense\n";
  // Only the ok game survives under /v/: the huge count does not fit even 64 bits, and the two
  // recent lines, one ending in CR LF, give a single entry.
  const PlayRecords parsed = ParseRecordsText(text, &whole);
  EXPECT_FALSE(whole);  // so what was skipped is never written back as gone
  // The game line ahead of any folder must not create a folder of its own.
  ASSERT_EQ(parsed.size(), 1u);
  const FolderRecords& v = parsed.at("/v/");
  EXPECT_EQ(v.games, (std::map<std::string, GameRecord>{{"ok", {true, 2, 30}}}));
  EXPECT_EQ(v.recent, std::vector<std::string>{"ok"});
  // An unknown version in the header rejects the whole text, even though the lines below it have
  // the same form as the readable ones above.
  EXPECT_TRUE(ParseRecordsText("VornFE play records 2\nfolder\t/v/\ngame\tok\t1\t2\t30\n", &whole).empty());
  EXPECT_FALSE(whole);
}

TEST(PlayRecords, SavedRecordsReadBackAndAMissingFileIsEmpty) {
  TempDir dir;
  // Without an ini path the file goes under the data folder; with one, as at the end of this test,
  // it sits beside the ini and takes its name as a prefix.
  const std::string path = RecordsPath(std::nullopt, dir / "data");
  const std::string sep(1, platform::Separator());
  EXPECT_EQ(path, dir / "data" + sep + "VornFE" + sep + "play.txt");
  // A missing file must load as present but empty records, which differs from a load that yields
  // no value.
  EXPECT_EQ(LoadRecords(path), PlayRecords{});
  PlayRecords records;
  RecordStart(records[dir.App()], "sfex");
  std::string problem;
  ASSERT_TRUE(SaveRecords(path, records, &problem)) << problem;  // its folder is made
  EXPECT_EQ(LoadRecords(path), records);
  EXPECT_EQ(RecordsPath(dir / "VornFE.ini", ""), dir / "VornFE-play.txt");
}

TEST(PlayRecords, AFailedSaveTellsWhyAndLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir / "play.txt";
  PlayRecords old;
  RecordStart(old["/v/"], "a");
  ASSERT_TRUE(SaveRecords(path, old));
  // A folder where the file's temporary would go cannot be written: the
  // file itself in the way as a folder name.
  const std::string blocked = path + "/inner.txt";
  // Starts empty, so text in it afterwards can only come from the failed save.
  std::string problem;
  EXPECT_FALSE(SaveRecords(blocked, old, &problem));
  EXPECT_FALSE(problem.empty());
  EXPECT_EQ(LoadRecords(path), old);
}

}  // namespace
}  // namespace vorn
