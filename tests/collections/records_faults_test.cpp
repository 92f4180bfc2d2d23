// The play records as a store shared by several launchers: each change is
// merged into what the file holds now, and a file this version does not
// wholly understand is left as it is and said.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(PlayRecordsFaults, OnlyOnPosix) { GTEST_SKIP() << "POSIX only: forked writers, FIFOs and user ids"; }

#else

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "collections/collections.h"
#include "launcher/catalogue.h"
#include "launcher/records.h"
#include "child_process.h"
#include "testutil.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::InChild;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

constexpr uid_t kNobody = 65534;

const std::string kValid =
    "VornFE play records 1\nfolder\t/v/\ngame\tsfex\t1\t3\t600\nrecent\tsfex\nfolder\t/w/\ngame\tts2\t0\t1\t5\n";


void PlayOnce(PlayRecords& r) { RecordStart(r["/v/"], "x"); }

TEST(PlayRecordsFaults, AFileNotWhollyUnderstoodIsNeverRewrittenAndIsSaid) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool saved;  // else the file stays byte for byte (or as the thing it is)
  };
  std::string overOldBound = "VornFE play records 1\n";
  for (int i = 0; overOldBound.size() < (std::size_t{5} << 20); ++i)
    overOldBound += "folder\t/f" + std::to_string(i) + "/\ngame\tg\t0\t1\t1\n";
  const Case cases[] = {
      {"a later version's header", [](const std::string& p) { WriteBytes(p, "VornFE play records 2\n" + kValid.substr(22)); }, false},
      {"someone else's file", [](const std::string& p) { WriteBytes(p, "# notes\nfolder\t/v/\n"); }, false},
      {"a line this version cannot read", [](const std::string& p) { WriteBytes(p, kValid + "game\tbroken\n"); }, false},
      {"a byte-order mark", [](const std::string& p) { WriteBytes(p, "\xEF\xBB\xBF" + kValid); }, true},
      {"a valid file over 4 MB", [&](const std::string& p) { WriteBytes(p, overOldBound); }, true},
      {"over the bound", [](const std::string& p) {
         WriteBytes(p, kValid);
         fs::resize_file(p, kRecordsLimit + 1);
       }, false},
      {"a folder in its place", [](const std::string& p) { fs::create_directory(p); }, false},
      {"a FIFO in its place", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false},
      {"a FIFO in the lock's place", [](const std::string& p) {
         WriteBytes(p, kValid);
         ASSERT_EQ(mkfifo((p + ".lock").c_str(), 0644), 0);
       }, false},
      {"an empty file", [](const std::string& p) { WriteBytes(p, ""); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "data/VornFE/play.txt";
    fs::create_directories(dir / "data/VornFE");
    c.make(path);
    const bool regular = fs::is_regular_file(path);
    const std::string before = regular ? ReadBytes(path) : std::string();
    const auto start = std::chrono::steady_clock::now();
    const RecordsUpdate update = UpdateRecords(path, PlayOnce);
    EXPECT_EQ(update.saved, c.saved) << update.problem;
    if (!c.saved) {
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));  // nothing waited on
      EXPECT_NE(update.problem.find(path), std::string::npos) << update.problem;
      EXPECT_EQ(fs::is_regular_file(path), regular);
      if (regular) {
        EXPECT_TRUE(ReadBytes(path) == before);
      }
      continue;
    }
    // Saved: all it held is kept, with the play added.
    const RecordsRead after = ReadRecords(path);
    ASSERT_TRUE(after.writable) << after.problem;
    ASSERT_TRUE(after.records);
    EXPECT_EQ(RecordOf(after.records->at("/v/"), "x").plays, 1);
    if (!before.empty()) {
      PlayRecords expected = ParseRecordsText(before);
      PlayOnce(expected);
      EXPECT_EQ(*after.records, expected);
    }
  }
}

// Two launchers with their own emulator folders and one data folder, and two
// on the same folder: every play each made is in the file at the end.
TEST(PlayRecordsFaults, WritersAtOnceKeepEachOthersPlays) {
  TempDir dir;
  const std::string path = dir / "play.txt";
  constexpr int kWriters = 3, kPlays = 30;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    if (pid == 0) {
      alarm(60);
      const std::string own = "/emu" + std::to_string(w) + "/";
      for (int i = 0; i < kPlays; ++i) {
        const RecordsUpdate u = UpdateRecords(path, [&](PlayRecords& r) {
          RecordStart(r[own], "game" + std::to_string(i % 4));
          RecordPlayTime(r["/shared/"], "sfex", 2);
          if (i == kPlays - 1) SetFavourite(r["/shared/"], "fav" + std::to_string(w), true);
        });
        if (!u.saved) _exit(1);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const auto records = LoadRecords(path);
  ASSERT_TRUE(records);
  for (int w = 0; w < kWriters; ++w) {
    const FolderRecords& own = records->at("/emu" + std::to_string(w) + "/");
    int plays = 0;
    for (const auto& [game, r] : own.games) plays += r.plays;
    EXPECT_EQ(plays, kPlays) << w;
    EXPECT_EQ(own.recent.size(), 4u);
    EXPECT_TRUE(RecordOf(records->at("/shared/"), "fav" + std::to_string(w)).favourite) << w;
  }
  EXPECT_EQ(RecordOf(records->at("/shared/"), "sfex").seconds, 2LL * kWriters * kPlays);
}

// A writer killed at any moment leaves the old file or the new one, whole.
TEST(PlayRecordsFaults, AKillMidWriteLeavesAWholeFile) {
  TempDir dir;
  const std::string path = dir / "play.txt";
  std::string big = "VornFE play records 1\n";
  for (int i = 0; big.size() < (std::size_t{256} << 10); ++i) big += "folder\t/f" + std::to_string(i) + "/\ngame\tg\t0\t1\t1\n";
  WriteBytes(path, big);
  int lastPlays = 0;
  for (int round = 0; round < 15; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      for (;;) UpdateRecords(path, PlayOnce);
    }
    // Once a write of this round is in place, the kill lands somewhere in a later one.
    test::PollUntil([&] {
      auto now = LoadRecords(path);
      auto v = now ? now->find("/v/") : PlayRecords::iterator{};
      return now && v != now->end() && RecordOf(v->second, "x").plays > lastPlays;
    }, 10000);
    std::this_thread::sleep_for(std::chrono::milliseconds(round * 7 % 40));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const RecordsRead read = ReadRecords(path);
    ASSERT_TRUE(read.writable) << "round " << round << ": " << read.problem;
    const auto v = read.records->find("/v/");
    const int plays = v == read.records->end() ? 0 : RecordOf(v->second, "x").plays;
    EXPECT_GE(plays, lastPlays);
    lastPlays = plays;
    EXPECT_TRUE(read.records->contains("/f0/"));
  }
  EXPECT_GT(lastPlays, 0);
  // The temporaries of killed writes do not pile up.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
  EXPECT_LE(files, 4);
}

// Another user's file, and one this user may not read: as "nobody" when
// running as root (the file root's), else the file made unreadable.
TEST(PlayRecordsFaults, AnotherUsersOrAnUnreadableFileStaysAsItIs) {
  const bool root = geteuid() == 0;
  struct Case {
    const char* name;
    mode_t mode;
  };
  for (const Case& c : {Case{"another user's file", 0644}, Case{"mode 000", 0000}}) {
    SCOPED_TRACE(c.name);
    if (!root && c.mode == 0644) continue;  // only root can make a file another user's
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all, fs::perm_options::replace);  // others may make the lock and temporaries
    const std::string path = dir / "play.txt";
    WriteBytes(path, kValid);
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    const int status = InChild([&] {
      if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 10;
      const RecordsUpdate u = UpdateRecords(path, PlayOnce);
      if (u.saved) return 1;
      if (u.problem.find(path) == std::string::npos) return 2;
      return 0;
    });
    EXPECT_EQ(status, 0) << "1: saved over it, 2: not said with the path";
    chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadBytes(path), kValid);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, geteuid());
  }
}

// Each list text is keyed by its own entry: "gamelist.txt" games keep their
// records whatever numbers they show, and never take a built-in game's.
TEST(PlayRecordsKeys, EachTextIsKeyedByItsOwnEntry) {
  const std::vector<std::string> extra{
      "190 Ninety|ninety",  // position 72 after release 1.02's 71 games
      "191 Ninety-one|",    // position 73, no rom set
      "27 Game A|",         // numbered like a built-in game
      "75 Empty|",
      "76 Plain entry",     // no "|" at all
  };
  const Catalogue catalogue = MakeCatalogue("1.02", extra);
  ASSERT_EQ(EntryAt(catalogue, 72), "190 Ninety|ninety");
  const auto all = GameListTexts(catalogue, false, "");
  const auto keys = RecordKeys(catalogue, all);
  ASSERT_EQ(keys.size(), all.size());
  auto keyOf = [&](const std::string& text) {
    for (std::size_t i = all.size(); i-- > 0;)
      if (all[i] == text) return keys[i];
    return std::string("(not listed)");
  };
  const std::string builtIn27 = all[26];
  EXPECT_EQ(keyOf("190 Ninety"), "ninety");
  EXPECT_EQ(keyOf("191 Ninety-one"), "191 Ninety-one|");
  EXPECT_EQ(keyOf("27 Game A"), "27 Game A|");
  EXPECT_EQ(keyOf("75 Empty"), "75 Empty|");
  EXPECT_EQ(keyOf("76 Plain entry"), "76 Plain entry");
  EXPECT_EQ(keys[26], "beastrzr");  // the built-in game 27's own
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());

  // A filtered list keys the same texts the same.
  const std::vector<std::string> some{all[1], "190 Ninety", "27 Game A"};
  EXPECT_EQ(RecordKeys(catalogue, some), (std::vector<std::string>{keys[1], "ninety", "27 Game A|"}));

  // The built-in game's star is its own; the records round-trip these keys.
  FolderRecords f;
  SetFavourite(f, keys[26], true);
  RecordStart(f, "191 Ninety-one|");
  RecordStart(f, "75 Empty|");
  const FolderRecords back = ParseRecordsText(RecordsText({{"/v/", f}})).at("/v/");
  EXPECT_EQ(RecordListTexts(catalogue, all, back, RecordList::Favourites), std::vector<std::string>{builtIn27});
  EXPECT_EQ(RecordListTexts(catalogue, all, back, RecordList::Recent),
            (std::vector<std::string>{"75 Empty", "191 Ninety-one"}));
}

}  // namespace
}  // namespace vorn

#endif  // _WIN32
