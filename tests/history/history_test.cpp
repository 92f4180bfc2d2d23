// Keeping, skipping and dropping versions through the real save path; the
// differences shown; the command line's two jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "common/files.h"
#include "common/gamefiles.h"
#include "common/versions.h"
#include "history/diff.h"
#include "history/history.h"
#include "history/history_cli.h"
#include "testutil.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The launcher's set-up: one sink for every save, a fixed clock.
struct Fixture {
  TempDir emu, data;
  HistoryStore history;
  FixedClock clock{{2026, 12, 15, 14, 5, 9}};
  explicit Fixture(HistoryBounds bounds = {}) : history(data / "history", bounds) {
    SetVersionSink(&history);
    SetCurrentClock(&clock);
  }
  ~Fixture() {
    SetVersionSink(nullptr);
    SetCurrentClock(nullptr);
  }
  std::string Path(const std::string& name) const { return emu / name; }
  // A save as a dialog makes it: the durable save under the writer's scope.
  std::vector<std::string> Save(const std::string& name, const std::string& bytes, Writer writer = Writer::Setup) {
    KeepingVersions keeping(emu.App(), writer);
    EXPECT_TRUE(WriteFileBytes(Path(name), bytes)) << name;
    return keeping.NotKept();
  }
  std::vector<std::string> Kept(const std::string& name) const {
    std::vector<std::string> out;
    if (auto file = history.FindFile(emu.App(), name))
      for (const auto& v : file->versions) out.push_back(*history.VersionBytes(emu.App(), name, v.id));
    return out;
  }
};

struct Step {
  enum Kind { Edit, Save } kind;  // an edit by hand keeps nothing
  std::string file, bytes;
};

struct KeepCase {
  const char* what;
  HistoryBounds bounds;
  std::vector<Step> steps;
  std::map<std::string, std::vector<std::string>> kept;  // newest first
  std::vector<std::string> notKept;                      // files a save reported
};

// Each version on disk is its bytes plus this line ("<time>\tsetup\n").
constexpr std::size_t kHeader = 26;
const std::string k100a(100, 'a'), k100b(100, 'b'), k100c(100, 'c'), k100d(100, 'd'), k100e(100, 'e'), k100f(100, 'f');
const char kStrider[] = "cfg/11 Strider 2 (USA)_vorn.cfg";
const char kBrackets[] = "cfg/[!] Soul Edge {JP} (Ver. C) ~1_controller.cfg";

const KeepCase kKeepCases[] = {
    {"a save of a new file has nothing to keep", {}, {{Step::Save, "vorn.cfg", "a"}}, {}, {}},
    {"each save keeps what it replaces, newest first",
     {},
     {{Step::Edit, "vorn.cfg", "a"}, {Step::Save, "vorn.cfg", "b"}, {Step::Save, "vorn.cfg", "c"}},
     {{"vorn.cfg", {"b", "a"}}},
     {}},
    {"bytes identical to the newest version are not kept again",
     {},
     {{Step::Edit, "vorn.cfg", "a"}, {Step::Save, "vorn.cfg", "b"}, {Step::Edit, "vorn.cfg", "a"},
      {Step::Save, "vorn.cfg", "c"}},
     {{"vorn.cfg", {"a"}}},
     {}},
    {"bytes identical to an older version are kept",
     {},
     {{Step::Edit, "vorn.cfg", "a"}, {Step::Save, "vorn.cfg", "b"}, {Step::Save, "vorn.cfg", "a"},
      {Step::Save, "vorn.cfg", "c"}},
     {{"vorn.cfg", {"a", "b", "a"}}},
     {}},
    {"an empty file is a version too",
     {},
     {{Step::Edit, "renderer.cfg", ""}, {Step::Save, "renderer.cfg", "x"}},
     {{"renderer.cfg", {""}}},
     {}},
    {"beyond the count per file the oldest goes",
     {3, 20u << 20},
     {{Step::Edit, "vorn.cfg", "0"}, {Step::Save, "vorn.cfg", "1"}, {Step::Save, "vorn.cfg", "2"},
      {Step::Save, "vorn.cfg", "3"}, {Step::Save, "vorn.cfg", "4"}, {Step::Save, "vorn.cfg", "5"}},
     {{"vorn.cfg", {"4", "3", "2"}}},
     {}},
    {"the count is per file: another file's versions stay",
     {2, 20u << 20},
     {{Step::Edit, "vorn.cfg", "v0"}, {Step::Edit, "renderer.cfg", "r0"}, {Step::Save, "renderer.cfg", "r1"},
      {Step::Save, "vorn.cfg", "v1"}, {Step::Save, "vorn.cfg", "v2"}, {Step::Save, "vorn.cfg", "v3"}},
     {{"vorn.cfg", {"v2", "v1"}}, {"renderer.cfg", {"r0"}}},
     {}},
    {"over the folder's size the file taking the most bytes gives its oldest; the others keep theirs",
     {50, 300},
     {{Step::Edit, "vorn.cfg", "a"}, {Step::Save, "vorn.cfg", "b"}, {Step::Save, "vorn.cfg", "c"},
      {Step::Edit, "renderer.cfg", k100a}, {Step::Save, "renderer.cfg", k100b}, {Step::Save, "renderer.cfg", k100c}},
     {{"vorn.cfg", {"b", "a"}}, {"renderer.cfg", {k100b}}},
     {}},
    {"between files of equal bytes the oldest version goes",
     {50, 3 * (100 + kHeader)},
     {{Step::Edit, "vorn.cfg", k100a}, {Step::Save, "vorn.cfg", k100b}, {Step::Edit, "controller.cfg", k100c},
      {Step::Save, "controller.cfg", k100d}, {Step::Save, "vorn.cfg", k100e}, {Step::Save, "controller.cfg", k100f}},
     {{"vorn.cfg", {k100b}}, {"controller.cfg", {k100d, k100c}}},
     {}},
    {"a version that fits only by pushing other files' versions out is not kept, and the save says so",
     {50, 150},
     {{Step::Edit, "vorn.cfg", "a"}, {Step::Save, "vorn.cfg", "b"}, {Step::Save, "vorn.cfg", "c"},
      {Step::Edit, "renderer.cfg", k100a}, {Step::Save, "renderer.cfg", k100b}},
     {{"vorn.cfg", {"b", "a"}}},
     {"renderer.cfg"}},
    {"a version not kept for that costs its own file's older versions nothing either",
     {50, 150},
     {{Step::Edit, "vorn.cfg", "a"}, {Step::Save, "vorn.cfg", "b"}, {Step::Save, "vorn.cfg", "c"},
      {Step::Edit, "renderer.cfg", "r"}, {Step::Save, "renderer.cfg", k100a}, {Step::Save, "renderer.cfg", k100b}},
     {{"vorn.cfg", {"b", "a"}}, {"renderer.cfg", {"r"}}},
     {"renderer.cfg"}},
    {"a file above the size bound is not kept, and the save says so",
     {50, 64},
     {{Step::Edit, "vorn.cfg", k100a}, {Step::Save, "vorn.cfg", "b"}},
     {},
     {"vorn.cfg"}},
    {"names with blanks and brackets from game texts",
     {},
     {{Step::Edit, kStrider, "s0"}, {Step::Save, kStrider, "s1"}, {Step::Edit, kBrackets, "b0"},
      {Step::Save, kBrackets, "b1"}, {Step::Save, kBrackets, "b2"}},
     {{kStrider, {"s0"}}, {kBrackets, {"b1", "b0"}}},
     {}},
};

// Only hashed folders, their two naming files and versions: nothing named
// after a file or a game.
void ExpectOnlyKeys(const fs::path& root) {
  if (!fs::exists(root)) return;
  static const std::regex kKey("[0-9a-f]{16}"), kEntry("[0-9a-f]{16}|folder|name|lock|[0-9]{12}\\.version");
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(std::regex_match(name, e.is_directory() ? kKey : kEntry)) << e.path();
  }
}

TEST(History, KeepsSkipsAndDropsVersionsAsTheBoundsSay) {
  for (const KeepCase& c : kKeepCases) {
    SCOPED_TRACE(c.what);
    Fixture f(c.bounds);
    fs::create_directories(f.emu.path() / "cfg");
    std::vector<std::string> reported;
    for (const Step& s : c.steps) {
      if (s.kind == Step::Edit) {
        WriteBytes(f.Path(s.file), s.bytes);
      } else {
        for (const auto& p : f.Save(s.file, s.bytes)) reported.push_back(p);
        EXPECT_EQ(ReadBytes(f.Path(s.file)), s.bytes) << "a save goes on whatever the history does";
      }
    }
    std::map<std::string, std::vector<std::string>> kept;
    for (const auto& file : f.history.Files(f.emu.App())) kept[file.name] = f.Kept(file.name);
    EXPECT_EQ(kept, c.kept);
    std::vector<std::string> expected;
    for (const auto& name : c.notKept) expected.push_back(f.Path(name));
    EXPECT_EQ(reported, expected);
    ExpectOnlyKeys(f.data.path() / "history");
  }
}

TEST(History, BoundsHoldAgainWhenTheNewestIsNotKeptTwice) {
  // A save killed after keeping and before pruning leaves a version too
  // many; the next save prunes even when its bytes are the newest's.
  Fixture f;
  WriteBytes(f.Path("vorn.cfg"), "0");
  for (const char* bytes : {"1", "2", "3", "4"}) f.Save("vorn.cfg", bytes);
  HistoryStore tighter(f.data / "history", {3, 20u << 20});
  SetVersionSink(&tighter);
  WriteBytes(f.Path("vorn.cfg"), "3");  // the newest version's bytes
  EXPECT_TRUE(f.Save("vorn.cfg", "5").empty());
  EXPECT_EQ(f.Kept("vorn.cfg"), (std::vector<std::string>{"3", "2", "1"}));
}

// Two launchers saving at the same moment: every version is kept under an
// id of its own.
TEST(History, TwoStoresKeepingAtOnceNumberEveryVersionApart) {
  TempDir emu, data;
  constexpr int kEach = 30;
  auto keepMany = [&](const std::string& name) {
    HistoryStore store(data / "history");
    for (int i = 0; i < kEach; ++i) EXPECT_TRUE(store.Keep(emu.App(), emu / name, name + std::to_string(i), Writer::Setup));
  };
  std::thread first(keepMany, "vorn.cfg"), second(keepMany, "controller.cfg");
  first.join();
  second.join();
  HistoryStore store(data / "history");
  std::set<std::uint64_t> ids;
  std::size_t versions = 0;
  for (const auto& file : store.Files(emu.App())) {
    versions += file.versions.size();
    for (const auto& v : file.versions) ids.insert(v.id);
  }
  EXPECT_EQ(versions, 2u * kEach);
  EXPECT_EQ(ids.size(), 2u * kEach);
}

// Two saves of one file at the same moment: each keeps what it replaces, so
// every content the file held becomes a version, or its save says it was
// not (one that waited out another's hold); none is lost untold.
TEST(History, SavesOfOneFileAtOnceKeepEveryContentItReplaced) {
  TempDir emu, data;
  HistoryStore store(data / "history", {1000, 20u << 20});
  SetVersionSink(&store);
  const std::string file = emu / "vorn.cfg";
  WriteBytes(file, "start");
  constexpr int kEach = 60;
  std::atomic<int> notKept{0};
  auto save = [&](char who) {
    std::mt19937 random(who);
    for (int n = 0; n < kEach; ++n) {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
      KeepingVersions keeping(emu.App(), Writer::Setup);
      EXPECT_TRUE(WriteFileBytes(file, who + std::to_string(n)));
      notKept += static_cast<int>(keeping.NotKept().size());
    }
  };
  std::thread first(save, 'a'), second(save, 'b');
  first.join();
  second.join();
  SetVersionSink(nullptr);
  std::multiset<std::string> kept;
  const auto history = store.FindFile(emu.App(), "vorn.cfg");
  ASSERT_TRUE(history);
  for (const auto& v : history->versions) {
    auto bytes = store.VersionBytes(emu.App(), "vorn.cfg", v.id);
    ASSERT_TRUE(bytes) << v.id;
    kept.insert(*bytes);
  }
  std::multiset<std::string> expected{"start"};
  for (char who : {'a', 'b'})
    for (int n = 0; n < kEach; ++n) expected.insert(who + std::to_string(n));
  expected.erase(expected.find(ReadBytes(file)));  // the last save's bytes are the file's
  EXPECT_EQ(kept.size() + static_cast<std::size_t>(notKept), expected.size());
  EXPECT_TRUE(std::includes(expected.begin(), expected.end(), kept.begin(), kept.end()));
  EXPECT_LE(notKept, kEach / 10);
}

TEST(History, KeepsOnlyTheEmulatorsConfigurationFiles) {
  const struct {
    const char* name;
    bool kept;
  } cases[] = {
      {"vorn.cfg", true},
      {"RENDERER.CFG", true},
      {"glide_renderer.cfg", true},
      {"cfg/11 Strider 2 (USA)_controller.cfg", true},
      {"CFG/[!] Soul Edge {JP}_glide_renderer.cfg", true},
      {"Vorn.exe", false},
      {"VornFE.bat", false},
      {"cfg/evil.sh", false},
      {"cfg/_vorn.cfg", false},  // no game
      {"cfg/a/b_vorn.cfg", false},
      {"cfg/a:b_vorn.cfg", false},
      {"../vorn.cfg", false},
      {"cfg/../vorn.cfg", false},
      {"roms/x_vorn.cfg", false},
      {"vorn.cfg.bak", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsKeptName(c.name), c.kept) << c.name;
}

// The folder the history keeps `name`'s versions in.
fs::path FileFolder(const fs::path& root, const std::string& name) {
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.path().filename() == "name" && ReadBytes(test::Utf8(e.path())) == name) return e.path().parent_path();
  ADD_FAILURE() << "no folder for " << name;
  return root;
}

// A planted or shared history: versions under any other name are listed
// nowhere and never written back, and such a file is never kept.
TEST(History, OtherNamesInTheHistoryAreIgnored) {
  Fixture f;
  fs::create_directories(f.emu.path() / "cfg");
  WriteBytes(f.Path("vorn.cfg"), "v0");
  f.Save("vorn.cfg", "v1");
  const fs::path real = FileFolder(f.data.path() / "history", "vorn.cfg");
  const std::string planted[] = {"Vorn.exe", "VornFE.bat", "cfg/evil.sh", "../x"};
  for (const std::string& name : planted) {
    const fs::path copy = real.parent_path() / ("planted" + std::to_string(&name - planted));
    fs::copy(real, copy);
    WriteBytes(test::Utf8(copy / "name"), name);
  }
  WriteBytes(f.Path("Vorn.exe"), "program");
  WriteBytes(f.Path("cfg/evil.sh"), "script");
  EXPECT_TRUE(f.Save("VornFE.bat", "batch").empty());  // saved under a scope: still none of the history's
  f.Save("VornFE.bat", "batch again");

  auto files = f.history.Files(f.emu.App());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "vorn.cfg");
  const std::string listed = ListHistory(f.history, f.emu.App()).out;
  EXPECT_EQ(listed.substr(0, listed.find('\t')), "vorn.cfg");
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 1) << listed;
  for (const std::string& name : planted) {
    SCOPED_TRACE(name);
    EXPECT_EQ(f.history.Restore(f.emu.App(), name, 1, true).outcome, RestoreOutcome::UnknownFile);
    EXPECT_FALSE(f.history.VersionBytes(f.emu.App(), name, 1));
  }
  EXPECT_EQ(ReadBytes(f.Path("Vorn.exe")), "program");
  EXPECT_EQ(ReadBytes(f.Path("VornFE.bat")), "batch again");
  EXPECT_EQ(ReadBytes(f.Path("cfg/evil.sh")), "script");
  EXPECT_FALSE(fs::exists(f.emu.path().parent_path() / "x"));
}

// What a killed save leaves is swept when the folder is next pruned, once
// no save can still be writing it; a planted id too long to count on is
// passed over rather than numbering the next version past what is listed,
// and so is an id of 0, which no command line can name.
TEST(History, PruningSweepsOldTemporariesAndPassesOverIdsOutOfRange) {
  Fixture f;
  WriteBytes(f.Path("vorn.cfg"), "0");
  f.Save("vorn.cfg", "1");
  const fs::path folder = FileFolder(f.data.path() / "history", "vorn.cfg");
  const fs::path old = folder / "000000000007.version.vornfe-0123abcd-0.tmp";
  const fs::path young = folder / "000000000008.version.vornfe-4567cdef-0.tmp";
  WriteBytes(test::Utf8(old), std::string(5000, 'x'));
  WriteBytes(test::Utf8(young), std::string(5000, 'y'));
  fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::minutes(2));
  WriteBytes(test::Utf8(folder / "999999999999999999.version"), "2026-12-15T14:05:09\tsetup\nplanted");
  WriteBytes(test::Utf8(folder / "000000000000.version"), "2026-12-15T14:05:09\tsetup\nnought");  // no save's id

  EXPECT_TRUE(f.Save("vorn.cfg", "2").empty());
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(young));
  auto file = f.history.FindFile(f.emu.App(), "vorn.cfg");
  ASSERT_TRUE(file);
  std::vector<std::uint64_t> ids;
  for (const auto& v : file->versions) ids.push_back(v.id);
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{2, 1}));
  EXPECT_EQ(f.Kept("vorn.cfg"), (std::vector<std::string>{"1", "0"}));

  // The largest id that counts: no id after it can be listed, so nothing is
  // kept and the save says so.
  WriteBytes(test::Utf8(folder / "99999999999999999.version"), "2026-12-15T14:05:09\tsetup\nlast");
  EXPECT_EQ(f.Save("vorn.cfg", "3"), std::vector<std::string>{f.Path("vorn.cfg")});
  EXPECT_EQ(ReadBytes(f.Path("vorn.cfg")), "3");
  EXPECT_EQ(f.Kept("vorn.cfg"), (std::vector<std::string>{"last", "1", "0"}));
}

TEST(History, KeepsOnlyUnderAScopeAndNamesTheOutermostWriter) {
  Fixture f;
  WriteBytes(f.Path("vorn.cfg"), "a");
  WriteBytes(f.Path("VornFE.bat"), "old batch");
  ASSERT_TRUE(WriteFileBytes(f.Path("VornFE.bat"), "new batch"));  // no scope: the launch's own files
  {
    KeepingVersions listening;  // a save step listening for its caller keeps nothing itself
    ASSERT_TRUE(WriteFileBytes(f.Path("vorn.cfg"), "a"));
  }
  {
    KeepingVersions startUp(f.emu.App(), Writer::StartUp);
    f.Save("vorn.cfg", "b", Writer::Setup);  // the dialog's Accept run by start-up
  }
  // A file of another folder is none of this emulator's.
  TempDir elsewhere;
  WriteBytes(elsewhere / "vorn.cfg", "x");
  {
    KeepingVersions keeping(f.emu.App(), Writer::Setup);
    ASSERT_TRUE(WriteFileBytes(elsewhere / "vorn.cfg", "y"));
    EXPECT_TRUE(keeping.NotKept().empty());
  }
  auto files = f.history.Files(f.emu.App());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "vorn.cfg");
  ASSERT_EQ(files[0].versions.size(), 1u);
  EXPECT_EQ(files[0].versions[0].writer, Writer::StartUp);
  EXPECT_EQ(VersionTimeText(files[0].versions[0].time), "2026-12-15T14:05:09");
  EXPECT_TRUE(f.history.Files(elsewhere.App()).empty());
}

TEST(History, AGlobalSaveAndItsPerGameCopyKeepBothAndAFailedKeepIsNotedOnce) {
  Fixture f;
  fs::create_directories(f.emu.path() / "cfg");
  WriteBytes(f.Path("controller.cfg"), "global before");
  WriteBytes(f.Path("cfg/11 Strider 2 (USA)_controller.cfg"), "own before");
  const ConfigLocation where{f.emu.App(), true, "11 Strider 2 (USA)"};
  {
    KeepingVersions keeping(where.appPath, Writer::ControllerSetup);
    const SaveOutcome outcome = SaveConfigText(where, "controller.cfg", "new");
    EXPECT_EQ(outcome, SaveOutcome::Saved);
    EXPECT_EQ(SaveMessage(outcome), "");
  }
  EXPECT_EQ(f.Kept("controller.cfg"), std::vector<std::string>{"global before"});
  EXPECT_EQ(f.Kept("cfg/11 Strider 2 (USA)_controller.cfg"), std::vector<std::string>{"own before"});

  // A history that cannot be written: the save still happens, and its
  // message gains one sentence naming both files.
  HistoryStore broken(f.data / "blocked");
  WriteBytes(f.data / "blocked", "a file where the folder should be");
  SetVersionSink(&broken);
  KeepingVersions keeping(where.appPath, Writer::ControllerSetup);
  const SaveOutcome outcome = SaveConfigText(where, "controller.cfg", "newer");
  EXPECT_EQ(outcome, SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(f.Path("cfg/11 Strider 2 (USA)_controller.cfg")), "newer");
  EXPECT_EQ(SaveMessage(outcome), "The previous contents of " + f.Path("controller.cfg") + " and " +
                                      f.Path("cfg/11 Strider 2 (USA)_controller.cfg") +
                                      " could not be kept in the history.");
}

TEST(History, RestoreWritesTheVersionBackAndCanItselfBeUndone) {
  Fixture f;
  WriteBytes(f.Path("renderer.cfg"), "one\r\n");
  f.Save("renderer.cfg", "two\r\n", Writer::VideoSetup);
  f.Save("renderer.cfg", "three\r\n", Writer::VideoSetup);
  auto file = f.history.FindFile(f.emu.App(), "renderer.cfg");
  ASSERT_TRUE(file);
  const std::uint64_t one = file->versions.back().id;

  RestoreResult r = f.history.Restore(f.emu.App(), "renderer.cfg", one);
  EXPECT_EQ(r.outcome, RestoreOutcome::Restored);
  EXPECT_EQ(ReadBytes(f.Path("renderer.cfg")), "one\r\n");
  file = f.history.FindFile(f.emu.App(), "RENDERER.cfg");  // found without regard to case
  ASSERT_TRUE(file);
  EXPECT_EQ(file->versions.front().writer, Writer::Restore);
  EXPECT_EQ(f.Kept("renderer.cfg"), (std::vector<std::string>{"three\r\n", "two\r\n", "one\r\n"}));
  // Undone: the newest version is what the restore replaced.
  EXPECT_EQ(f.history.Restore(f.emu.App(), "renderer.cfg", file->versions.front().id).outcome,
            RestoreOutcome::Restored);
  EXPECT_EQ(ReadBytes(f.Path("renderer.cfg")), "three\r\n");

  EXPECT_EQ(f.history.Restore(f.emu.App(), "vorn.cfg", one).outcome, RestoreOutcome::UnknownFile);
  EXPECT_EQ(f.history.Restore(f.emu.App(), "renderer.cfg", 999).outcome, RestoreOutcome::UnknownVersion);
  // A file that cannot be replaced stays as it is.
  fs::permissions(test::Native(f.Path("renderer.cfg")), fs::perms::owner_read);
  EXPECT_EQ(f.history.Restore(f.emu.App(), "renderer.cfg", one).outcome, RestoreOutcome::NotWritten);
  EXPECT_EQ(ReadBytes(f.Path("renderer.cfg")), "three\r\n");
}

TEST(History, StoreFolderIsBesideAPortableStoreElseInTheDataFolder) {
  const char s = platform::Separator();
  const std::string data = std::string("data") + s;
  EXPECT_EQ(HistoryRoot(std::nullopt, "data"), data + "VornFE" + s + "history" + s);
  const std::string ini = std::string("stick") + s + "VornFE.ini";
  EXPECT_EQ(HistoryRoot(ini, "data"), std::string("stick") + s + "VornFE-history" + s);
}

struct DiffCase {
  const char* what;
  std::string before, after, diff;
};
const DiffCase kDiffCases[] = {
    {"the same lines give nothing, whatever the line ends", "a\r\nb\r\n", "a\nb\n", ""},
    {"one changed line with its context",
     "1\n2\n3\n4\n5\n6\n7\n8\n", "1\n2\n3\n4\nfive\n6\n7\n8\n",
     "--- old\n+++ new\n@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8\n"},
    {"changes far apart make two hunks",
     "a\n1\n2\n3\n4\n5\n6\n7\n8\nb\n", "A\n1\n2\n3\n4\n5\n6\n7\n8\nB\n",
     "--- old\n+++ new\n@@ -1,4 +1,4 @@\n-a\n+A\n 1\n 2\n 3\n@@ -7,4 +7,4 @@\n 6\n 7\n 8\n-b\n+B\n"},
    {"lines added to an empty file", "", "x\ny\n", "--- old\n+++ new\n@@ -0,0 +1,2 @@\n+x\n+y\n"},
    {"a line removed", "x\ny\nz\n", "x\nz\n", "--- old\n+++ new\n@@ -1,3 +1,2 @@\n x\n-y\n z\n"},
    {"a line moved to the end", "a\nb\nc\nd\ne\n", "b\nc\nd\ne\na\n",
     "--- old\n+++ new\n@@ -1,5 +1,5 @@\n-a\n b\n c\n d\n e\n+a\n"},
    {"removals before additions in a run of changes", "a\nb\nc\nd\n", "x\nb\ny\nd\ne\n",
     "--- old\n+++ new\n@@ -1,4 +1,5 @@\n-a\n+x\n b\n-c\n+y\n d\n+e\n"},
};

// The lines of a diff put back together: the before text's lines where no
// hunk is, then each hunk's context and additions. False when a context or
// removed line is not the before text's own.
bool ApplyDiff(const std::string& before, const std::string& diff, std::vector<std::string>* after) {
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  };
  const auto a = lines(before), d = lines(diff);
  std::size_t next = 0;
  for (std::size_t k = 2; k < d.size(); ++k) {
    const std::string& line = d[k];
    if (line.starts_with("@@ -")) {
      const std::size_t start = std::stoul(line.substr(4));
      const std::size_t comma = line.find(','), space = line.find(' ', 4);
      const bool empty = comma < space && std::stoul(line.substr(comma + 1)) == 0;
      for (const std::size_t to = empty ? start : start - 1; next < to;) after->push_back(a[next++]);
    } else if (line[0] == '+') {
      after->push_back(line.substr(1));
    } else {
      if (next >= a.size() || a[next] != line.substr(1)) return false;
      if (line[0] == ' ') after->push_back(a[next]);
      ++next;
    }
  }
  while (next < a.size()) after->push_back(a[next++]);
  return true;
}

// Random texts of few distinct lines, where many matches are possible: the
// diff always turns the one into the other, with the fewest changed lines.
TEST(History, UnifiedDiffTurnsOneTextIntoTheOtherWithTheFewestChanges) {
  std::mt19937 random(7);
  auto text = [&](std::vector<std::string>* lines) {
    std::string out;
    for (int i = static_cast<int>(random() % 14); i > 0; --i) {
      lines->push_back(std::string(1, static_cast<char>('a' + random() % 4)));
      out += lines->back() + "\n";
    }
    return out;
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> a, b;
    const std::string before = text(&a), after = text(&b);
    SCOPED_TRACE(before + "=>\n" + after);
    const std::string diff = UnifiedDiff(before, after, "old", "new");
    std::vector<std::string> rebuilt;
    ASSERT_TRUE(ApplyDiff(before, diff, &rebuilt)) << diff;
    ASSERT_EQ(rebuilt, b) << diff;
    // Fewest: the lines kept are a longest common subsequence.
    std::vector<std::vector<int>> lcs(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;)
      for (std::size_t j = b.size(); j-- > 0;)
        lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    long removed = diff.empty() ? 0 : -1;  // not the "--- old" line
    for (std::size_t at = 0; at < diff.size(); at = diff.find('\n', at) + 1)
      if (diff[at] == '-') ++removed;
    ASSERT_EQ(removed, static_cast<long>(a.size()) - lcs[0][0]) << diff;
  }
}

// Long texts are matched on the lines each holds once first: a block of
// lines moved, or lines changed in place, shows as just those lines, and the
// diff still turns the one text into the other.
TEST(History, UnifiedDiffOfLongTextsShowsOnlyWhatMoved) {
  std::vector<std::string> a;
  std::string before;
  for (int i = 0; i < 60000; ++i) {
    a.push_back("Key" + std::to_string(i) + " = " + std::to_string(i % 9));
    before += a.back() + "\n";
  }
  const struct {
    const char* what;
    std::vector<std::string> b;
    long changed;
  } cases[] = {
      {"a block of 10,000 moved to the end",
       [&] {
         std::vector<std::string> b(a.begin(), a.begin() + 1000);
         b.insert(b.end(), a.begin() + 11000, a.end());
         b.insert(b.end(), a.begin() + 1000, a.begin() + 11000);
         return b;
       }(),
       20000},
      {"every 100th line changed in place",
       [&] {
         std::vector<std::string> b = a;
         for (std::size_t i = 0; i < b.size(); i += 100) b[i] += " changed";
         return b;
       }(),
       1200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string after;
    for (const auto& line : c.b) after += line + "\n";
    const std::string diff = UnifiedDiff(before, after, "old", "new");
    std::vector<std::string> rebuilt;
    ASSERT_TRUE(ApplyDiff(before, diff, &rebuilt));
    EXPECT_EQ(rebuilt, c.b);
    long changed = -2;  // not the "--- old" and "+++ new" lines
    for (std::size_t at = 0; at < diff.size(); at = diff.find('\n', at) + 1) changed += diff[at] == '-' || diff[at] == '+';
    EXPECT_EQ(changed, c.changed);
  }
}

TEST(History, UnifiedDiffShowsTheChangedLinesWithContext) {
  for (const DiffCase& c : kDiffCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UnifiedDiff(c.before, c.after, "old", "new"), c.diff);
  }
}

TEST(History, CommandLineListsVersionsAndRestoresOne) {
  Fixture f;
  fs::create_directories(f.emu.path() / "cfg");
  WriteBytes(f.Path("cfg/11 Strider 2 (USA)_vorn.cfg"), "s0");
  f.Save("cfg/11 Strider 2 (USA)_vorn.cfg", "s1", Writer::Setup);
  WriteBytes(f.Path("controller.cfg"), "c0");
  f.Save("controller.cfg", "c1", Writer::LaunchCopy);
  f.Save("controller.cfg", "c2", Writer::ControllerSetup);
  f.Save("cfg/11 Strider 2 (USA)_vorn.cfg", "s2", Writer::Setup);
  // Newest first whatever the file, not grouped by file.
  CommandOutput list = ListHistory(f.history, f.emu.App());
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out,
            "cfg/11 Strider 2 (USA)_vorn.cfg\t4\t2026-12-15T14:05:09\tsetup\n"
            "controller.cfg\t3\t2026-12-15T14:05:09\tcontroller\n"
            "controller.cfg\t2\t2026-12-15T14:05:09\tlaunch\n"
            "cfg/11 Strider 2 (USA)_vorn.cfg\t1\t2026-12-15T14:05:09\tsetup\n");

  struct {
    std::string file, version;
    int status;
    std::string err;
  } const cases[] = {
      {"controller.cfg", "2", 0, ""},
      {"nothing.cfg", "2", 1, "holds no file 'nothing.cfg'"},
      {"controller.cfg", "7", 1, "holds no version 7"},
      {"controller.cfg", "x", 2, "needs a version id"},
      {"controller.cfg", "0", 2, "needs a version id"},
      // The command line's one rule for numbers: "03" is not version 3.
      {"controller.cfg", "03", 2, "not '03'"},
      {"controller.cfg", "-1", 2, "not '-1'"},
      {"controller.cfg", "+3", 2, "not '+3'"},
      {"controller.cfg", "3e0", 2, "not '3e0'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " " + c.version);
    CommandOutput r = RestoreFromCommandLine(f.history, f.emu.App(), c.file, c.version);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadBytes(f.Path("controller.cfg")), "c0");
}

}  // namespace
}  // namespace vorn
