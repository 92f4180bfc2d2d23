/*
 * Checks how the emulator's core options travel between a CoreOptions record, the lines of
 * vorn.cfg and the dialog's two stored settings. A record begins with the starting values for a
 * release, the reader lays file lines over it, and the writer turns it back into text with the
 * line set of that release. Release 0.5 has its own set, and the later ones tested share a shorter
 * one. The header line carries the current time, so tests that compare whole files fix the clock
 * first.
 */
#include "coreopts/coreoptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/platform/platform.h"
#include "common/textfile.h"
#include "common/detection.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::ScopedClock;
using test::TempDir;
using test::WriteBytes;

constexpr LocalDateTime kStamp{2026, 12, 15, 14, 5, 9};
// Matches kStamp: 14:05:09 becomes 2:05:09 PM, with the minutes padded but the hour not. The
// leading semicolon keeps the reader from taking the line as a setting.
const std::string kHeader = ";Created with VornFE by the VornFE developers - VoRn Front End 12/15/2026 2:05:09 PM\r\n";

// The last line gets its line end too, so results can be joined directly when a longer file is
// built up.
std::string Crlf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// The thirteen setting lines for 0.5, in file order. The surround multiplier is missing because
// its switch starts off, yet the filter cutoff is there although its switch starts off as well:
// that line is written regardless.
std::string Default05(const std::string& roms) {
  return kHeader + Crlf({"--roms-directory=" + roms, "--use-sound=yes", "--sound-filter-enable=no",
                         "--sound-filter-cutoff=22050", "--sound-surround-lite-enable=no", "--sound-stereo-exciter=no",
                         "--use-fast-mem=yes", "--use-fast-ram-lookup=yes", "--code-buffer-size=8192",
                         "--use-interpreter=no", "--use-fast-geometry=yes", "--trop-buffer-size=8192",
                         "--disable-self-mod-check=no"});
}

// Shares its first six lines with 0.5, then drops the processor-core lines and names geometry by
// its slow key instead of the fast one.
std::string DefaultLater(const std::string& roms) {
  return kHeader + Crlf({"--roms-directory=" + roms, "--use-sound=yes", "--sound-filter-enable=no",
                         "--sound-filter-cutoff=22050", "--sound-surround-lite-enable=no", "--sound-stereo-exciter=no",
                         "--use-slow-geometry=no"});
}

TEST(CoreOptionsFile, DefaultFilesAreWrittenByteForByte) {
  ScopedClock clock(kStamp);
  // "0.50" is in the list to show that the release is compared as text, not as a number: it gets
  // the later line set.
  for (const char* ver : {"0.5", "0.9", "1.0", "1.01", "1.02", "1.1", "0.50"}) {
    TempDir dir;
    CoreOptions o = StartingCoreOptions(dir.App(), ver);
    LoadCoreOptions({dir.App(), false, ""}, o);  // no file: starting values stay
    EXPECT_EQ(SaveCoreOptions({dir.App(), false, ""}, ver, o), SaveOutcome::Saved);
    // The file holds the short form of the folder path as the platform gives it, so the expected
    // text must pass through the same call.
    std::string roms = platform::ShortPath(dir.App() + "roms");
    std::string expected = std::string(ver) == "0.5" ? Default05(roms) : DefaultLater(roms);
    EXPECT_EQ(ReadBytes(dir / "vorn.cfg"), expected) << ver;
  }
}

// At exactly 0:00:00 the header ends after the date, with no time and no trailing blank. Month and
// day are not padded, hence 1/2/2026.
TEST(CoreOptionsFile, HeaderLeavesOutTheTimeAtMidnight) {
  ScopedClock clock({2026, 1, 2, 0, 0, 0});
  std::string text = CoreOptionsText(StartingCoreOptions("/x/", "1.1"), "1.1");
  EXPECT_EQ(text.substr(0, text.find("\r\n")), ";Created with VornFE by the VornFE developers - VoRn Front End 1/2/2026");
}

// Each case reads its lines over the starting values of `ver` and states
// every change it expects; the whole record must match, so a case also
// catches a field changed that should not be.
struct ReadCase {
  const char* name;
  const char* ver;
  std::vector<std::string> lines;
  // Applies the expected changes to a copy of the starting values. An empty function means the
  // lines must leave the record as it was.
  std::function<void(CoreOptions&)> expect;
};

// A setting line must begin with two dashes in its first column and have a key before its first
// equals sign; other lines and unknown keys are skipped. Keys and values are trimmed and
// lower-cased, and a switch is on just for "yes". When a key repeats, the later line wins. The two
// geometry keys set the same flag, so between them the later line wins too.
TEST(CoreOptionsReader, FollowsEveryReadingRule) {
  const std::vector<ReadCase> cases = {
      {"trimmed and lower-cased", "0.5", {"--use-sound=no", "--USE-SOUND = YES"}, [](CoreOptions&) {}},
      {"only yes is on", "0.5", {"--use-sound=true"}, [](CoreOptions& o) { o.UseSound = false; }},
      {"one is off", "0.5", {"--use-sound=1"}, [](CoreOptions& o) { o.UseSound = false; }},
      {"empty is off", "0.5", {"--use-sound="}, [](CoreOptions& o) { o.UseSound = false; }},
      {"later line wins", "0.5", {"--use-interpreter=yes", "--use-interpreter=no", "--stereo=1", "--sound-stereo-exciter=YES"},
       [](CoreOptions& o) { o.StereoExciter = true; }},
      {"not a setting line", "0.5",
       {" --use-sound=no", "\t--use-sound=no", "use-sound=no", "-use-sound=no", "--use-sound", "--=no", "--", "",
        ";--use-sound=no", "--unknown-key=no", "--use_sound=no"},
       [](CoreOptions&) {}},
      {"fast geometry read on a later release", "0.9", {"--use-fast-geometry=yes"},
       [](CoreOptions& o) { o.GeometryFlag = true; }},
      {"both geometry keys: slow later", "0.5", {"--use-fast-geometry=yes", "--use-slow-geometry=no"},
       [](CoreOptions& o) { o.GeometryFlag = false; }},
      {"both geometry keys: fast later", "0.9", {"--use-slow-geometry=no", "--use-fast-geometry=yes"},
       [](CoreOptions& o) { o.GeometryFlag = true; }},
      {"underscore multiplier key", "0.5", {"--sound-surround_lite-multiplier=60"},
       [](CoreOptions& o) {
         // The spelling with an underscore is accepted as well as the one with hyphens, and
         // reading a multiplier also turns its switch on.
         o.SurroundLiteMultiplierOn = true;
         o.SurroundLiteMultiplier = "60";
       }},
      {"cutoff turns its box on", "0.9", {"--sound-filter-cutoff=30000"},
       [](CoreOptions& o) {
         o.FilterCutoffOn = true;
         o.FilterCutoff = "30000";
       }},
      {"numeric text", "0.5",
       {"--code-buffer-size=abc", "--trop-buffer-size=08192kb", "--sound-filter-cutoff= 1 024 ",
        "--sound-surround-lite-multiplier=-7.50x"},
       [](CoreOptions& o) {
         // Number text is read as far as it makes sense and then stored in plain form: "abc" gives
         // 0, "08192kb" gives 8192, and " 1 024 " gives 1024 because blanks inside are skipped.
         // "-7.50x" loses its tail and the trailing zero.
         o.CodeBufferSize = "0";
         o.TropBufferSize = "8192";
         o.FilterCutoffOn = true;
         o.FilterCutoff = "1024";
         o.SurroundLiteMultiplierOn = true;
         o.SurroundLiteMultiplier = "-7.5";
       }},
      {"more digits than a box takes", "0.5", {"--code-buffer-size=16384", "--trop-buffer-size="},
       [](CoreOptions& o) {
         // A five-digit size is kept whole rather than cut, and an empty value is stored as "0",
         // not as empty text.
         o.CodeBufferSize = "16384";
         o.TropBufferSize = "0";
       }},
      {"quoted roms folder", "0.5", {"--roms-directory=\"D:\\My Roms\""},
       [](CoreOptions& o) { o.RomsFolder = "d:\\my roms"; }},
      {"roms folder: first = splits, blanks trimmed", "0.5", {"--Roms-Directory = /Emu/A=B "},
       [](CoreOptions& o) { o.RomsFolder = "/emu/a=b"; }},
      {"empty roms folder keeps the old one", "0.5", {"--roms-directory=", "--roms-directory=\"\"", "--roms-directory=  "},
       [](CoreOptions&) {}},
      {"lone quote is a folder name", "0.5", {"--roms-directory=\""}, [](CoreOptions& o) { o.RomsFolder = "\""; }},
  };
  for (const auto& c : cases) {
    CoreOptions got = StartingCoreOptions("/app/", c.ver);
    // Copied before the lines are read, so that both records start out equal and differ just by
    // what the case allows.
    CoreOptions want = got;
    ReadCoreOptionsLines(c.lines, got);
    c.expect(want);
    EXPECT_EQ(got, want) << c.name;
  }
}

// A number line can turn its switch on, but no value turns one off, not even "no", an empty text
// or 0; those merely store "0". The multiplier has no line here, so its text must stay as it was.
TEST(CoreOptionsReader, NeverTurnsAnOptionalNumberOff) {
  CoreOptions o = StartingCoreOptions("/app/", "0.5");
  o.FilterCutoffOn = o.SurroundLiteMultiplierOn = true;
  CoreOptions before = o;
  ReadCoreOptionsLines({"--code-buffer-size=no", "--sound-filter-cutoff=", "--trop-buffer-size=0"}, o);
  EXPECT_TRUE(o.CodeBufferSizeOn && o.FilterCutoffOn && o.SurroundLiteMultiplierOn && o.TropBufferSizeOn);
  EXPECT_EQ(o.CodeBufferSize, "0");
  EXPECT_EQ(o.FilterCutoff, "0");
  EXPECT_EQ(o.SurroundLiteMultiplier, before.SurroundLiteMultiplier);
}

TEST(CoreOptionsFile, RoundTripKeepsEveryValue) {
  for (const char* ver : {"0.5", "1.1"}) {
    CoreOptions o = StartingCoreOptions("/app/", ver);
    // The folder is in small letters because the reader lower-cases it; capitals would not survive
    // the round trip.
    o.RomsFolder = "/no such folder/my roms";  // not existing: written as it is, blanks included
    o.UseSound = false;
    o.FilterEnable = o.FilterCutoffOn = o.SurroundLiteEnable = o.SurroundLiteMultiplierOn = o.StereoExciter = true;
    o.FilterCutoff = "44100";
    o.SurroundLiteMultiplier = "";
    o.GeometryFlag = !o.GeometryFlag;
    // These fields have lines in the 0.5 set alone. Changed under 1.1 they would not be written,
    // and the comparison below would fail.
    if (std::string(ver) == "0.5") {
      o.UseFastMem = o.UseFastRamLookup = false;
      o.UseInterpreter = o.DisableSelfModCheck = true;
      o.CodeBufferSize = "16384";
      o.TropBufferSize = "1";
    }
    std::string text = CoreOptionsText(o, ver);
    // Starts from another folder, so the right roms path can come only from the text that was
    // read.
    CoreOptions back = StartingCoreOptions("/elsewhere/", ver);
    ReadCoreOptionsLines(SplitLines(text), back);
    o.SurroundLiteMultiplier = "0";  // an empty number reads back as 0
    EXPECT_EQ(back, o) << ver;
  }
}

TEST(CoreOptionsFile, WritesOptionalLinesOnlyWhileTheirSwitchIsOn) {
  CoreOptions o = StartingCoreOptions("/app/", "0.5");
  o.CodeBufferSizeOn = o.TropBufferSizeOn = o.SurroundLiteMultiplierOn = o.FilterCutoffOn = false;
  // The cutoff line is written even with its switch off and its text empty, unlike the two buffer
  // sizes and the multiplier, whose lines disappear.
  o.FilterCutoff = "";
  std::string text = CoreOptionsText(o, "0.5");
  EXPECT_EQ(text.find("code-buffer-size"), std::string::npos);
  EXPECT_EQ(text.find("trop-buffer-size"), std::string::npos);
  EXPECT_EQ(text.find("multiplier"), std::string::npos);
  EXPECT_NE(text.find("\r\n--sound-filter-cutoff=\r\n"), std::string::npos);

  // Reading the underscore spelling switches the multiplier back on, but the writer uses the
  // hyphen spelling, so a file is converted the next time it is saved.
  ReadCoreOptionsLines({"--sound-surround_lite-multiplier=60"}, o);
  EXPECT_NE(CoreOptionsText(o, "0.5").find("\r\n--sound-surround-lite-multiplier=60\r\n"), std::string::npos);
  EXPECT_EQ(CoreOptionsText(o, "0.5").find("surround_lite"), std::string::npos);
}

// Line breaks are removed from values on writing, so "1\n2" becomes 12 and the folder text stays
// on one line. The count of 14 is the header plus the thirteen lines of a 0.5 file; a break left
// in would raise it.
TEST(CoreOptionsFile, ALineBreakInAValueCannotAddASetting) {
  CoreOptions o = StartingCoreOptions("/app/", "0.5");
  o.RomsFolder = "/roms\r\n--use-interpreter=yes";
  o.FilterCutoff = "1\n2";
  std::string text = CoreOptionsText(o, "0.5");
  EXPECT_EQ(SplitLines(text).size(), 14u);
  CoreOptions back = StartingCoreOptions("/app/", "0.5");
  ReadCoreOptionsLines(SplitLines(text), back);
  EXPECT_FALSE(back.UseInterpreter);
  EXPECT_EQ(back.FilterCutoff, "12");
}

// The old file is read over the starting values of the new release and written with that release's
// lines. Options missing from the file, such as the filter lines here, get starting values.
TEST(CoreOptionsFile, VersionRewriteCarriesOptionsBetweenLineSets) {
  ScopedClock clock(kStamp);
  TempDir dir;
  std::filesystem::create_directories(dir / "cfg");
  const std::string game = dir / "cfg/20 Soul Edge (JP) Ver. C_vorn.cfg";
  WriteBytes(game, "--use-sound=no\r\n");
  WriteBytes(dir / "vorn.cfg", Crlf({";old header", "--roms-directory=/roms", "--use-sound=no",
                                     "--sound-surround-lite-multiplier=60", "--use-fast-mem=no",
                                     "--code-buffer-size=4096", "--use-interpreter=yes", "--use-fast-geometry=yes",
                                     "--disable-self-mod-check=yes"}));
  MemorySettingsStore store;
  // Stored as 1, which is not what a missing setting turns into, so the check at the end can tell
  // that the rewrite kept them.
  store.Set("Settings", "ListAvailableGames", "1");
  store.Set("Settings", "StartTrainer", "1");

  RewriteCoreOptionsForVersion(dir.App(), "0.9", store);
  const std::string sound = Crlf({"--roms-directory=/roms", "--use-sound=no", "--sound-filter-enable=no",
                                  "--sound-filter-cutoff=22050", "--sound-surround-lite-enable=no",
                                  "--sound-surround-lite-multiplier=60", "--sound-stereo-exciter=no"});
  // The flag is carried over by value, not by sense: fast-geometry=yes comes out as
  // slow-geometry=yes, because both keys stand for the same field.
  EXPECT_EQ(ReadBytes(dir / "vorn.cfg"), kHeader + sound + "--use-slow-geometry=yes\r\n");

  // Back to 0.5: the processor-core lines return with their starting values.
  RewriteCoreOptionsForVersion(dir.App(), "0.5", store);
  EXPECT_EQ(ReadBytes(dir / "vorn.cfg"),
            kHeader + sound +
                Crlf({"--use-fast-mem=yes", "--use-fast-ram-lookup=yes", "--code-buffer-size=8192",
                      "--use-interpreter=no", "--use-fast-geometry=yes", "--trop-buffer-size=8192",
                      "--disable-self-mod-check=no"}));

  EXPECT_EQ(store.Read("Settings", "ListAvailableGames", "?"), "1");
  EXPECT_EQ(store.Read("Settings", "StartTrainer", "?"), "1");
  EXPECT_EQ(ReadBytes(game), "--use-sound=no\r\n");  // the switch is off at start-up: no per-game copy
}

TEST(CoreOptionsFile, VersionRewriteWithNoFileWritesTheDefaults) {
  ScopedClock clock(kStamp);
  TempDir dir;
  MemorySettingsStore store;
  RewriteCoreOptionsForVersion(dir.App(), "1.1", store);
  EXPECT_EQ(ReadBytes(dir / "vorn.cfg"), DefaultLater(dir.App() + "roms"));
  // The "?" fallback would show up if the setting were absent, so this proves that a 0 was really
  // stored.
  EXPECT_EQ(store.Read("Settings", "ListAvailableGames", "?"), "0");
  EXPECT_EQ(store.Read("Settings", "StartTrainer", "?"), "0");
}

// The file and the settings are independent steps: a file that cannot be
// written still lets the settings be stored. (The file's own rules for an
// unwritable global file are in tests/config_files_test.cpp.)
TEST(CoreOptionsDialog, AcceptStoresTheSettingsWhenTheFileCannotBeWritten) {
  TempDir dir;
  WriteBytes(dir / "vorn.cfg", "--use-sound=no\r\n");
  // Taking away write permission alone leaves the file readable, so its unchanged content can
  // still be checked after the save.
  std::filesystem::permissions(dir / "vorn.cfg", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  MemorySettingsStore store;
  CoreOptionsDialogState state;
  state.options = StartingCoreOptions(dir.App(), "0.9");
  state.listAvailableGames = true;
  state.startTrainer = true;

  EXPECT_EQ(AcceptCoreOptions({dir.App(), true, "11 Strider 2 (USA)"}, "0.9", state, store),
            SaveOutcome::GlobalNotWritten);
  EXPECT_EQ(ReadBytes(dir / "vorn.cfg"), "--use-sound=no\r\n");
  EXPECT_EQ(store.Read("Settings", "ListAvailableGames", "?"), "1");
  EXPECT_EQ(store.Read("Settings", "StartTrainer", "?"), "1");
}

struct PresetCase {
  const char* ver;
  int index;
  // The values expected after the preset. Preset 0 leaves the interpreter off and preset 1 turns
  // it on. The geometry flag runs opposite ways in 0.5 and the later releases, since it is written
  // under the fast key in one and the slow key in the other.
  bool interpreter, geometry;
};

TEST(CoreOptionsPreset, SetsTheTableForEachReleaseAndPreset) {
  const PresetCase cases[] = {
      {"0.5", 0, false, true}, {"0.5", 1, true, false}, {"0.9", 0, false, false}, {"1.1", 1, true, true}};
  for (const auto& c : cases) {
    // Everything opposite to the preset, numbers already at their preset text.
    CoreOptions o = StartingCoreOptions("/app/", c.ver);
    o.UseSound = false;
    o.FilterEnable = o.FilterCutoffOn = o.SurroundLiteEnable = o.SurroundLiteMultiplierOn = o.StereoExciter = true;
    o.UseFastMem = o.UseFastRamLookup = o.CodeBufferSizeOn = o.TropBufferSizeOn = false;
    o.UseInterpreter = !c.interpreter;
    o.GeometryFlag = !c.geometry;
    o.DisableSelfModCheck = true;
    o.RomsFolder = "/elsewhere";
    ASSERT_TRUE(ApplyCoreOptionsPreset(o, c.index, c.ver, "/app/"));

    // Apart from the interpreter, geometry and the roms folder, a preset is expected to bring back
    // the starting values, switches included.
    CoreOptions want = StartingCoreOptions("/app/", c.ver);
    want.UseInterpreter = c.interpreter;
    want.GeometryFlag = c.geometry;
    want.RomsFolder = platform::ShortPath("/app/roms");
    EXPECT_EQ(o, want) << c.ver << " preset " << c.index;
  }
}

// A preset that changes a number's text also turns on that number's switch: 30000 becomes 22050
// and the cutoff switch goes on, though it starts off. Text that already matches leaves the switch
// as the preset sets it.
TEST(CoreOptionsPreset, ChangedNumberTextTurnsItsBoxOn) {
  CoreOptions o = StartingCoreOptions("/app/", "0.5");
  o.FilterCutoff = "30000";
  o.CodeBufferSize = "";
  ASSERT_TRUE(ApplyCoreOptionsPreset(o, 0, "0.5", "/app/"));
  EXPECT_EQ(o.FilterCutoff, "22050");
  EXPECT_TRUE(o.FilterCutoffOn);
  EXPECT_EQ(o.SurroundLiteMultiplier, "40");
  EXPECT_FALSE(o.SurroundLiteMultiplierOn);  // "40" already: no change, stays off
  EXPECT_EQ(o.CodeBufferSize, "8192");

  // Only presets 0 and 1 exist for this call; an index on either side must return false without
  // touching the record.
  CoreOptions before = o;
  EXPECT_FALSE(ApplyCoreOptionsPreset(o, 2, "0.5", "/app/"));
  EXPECT_FALSE(ApplyCoreOptionsPreset(o, -1, "0.5", "/app/"));
  EXPECT_EQ(o, before);
}

// The two settings follow different rules after conversion. The game list is on for whatever is
// stored except zero, including "abc" and empty text, while the trainer needs the value to come
// out as 1, so "1.4" counts but 2, -1 and 70000 do not. A setting that is not stored is off in
// both.
TEST(CoreOptionsDialog, LoadReadsTheFileAndBothSettingsAsIntegers) {
  struct Case {
    const char* list;  // nullptr: not stored
    const char* trainer;
    bool wantList, wantTrainer;
  } cases[] = {
      {nullptr, nullptr, false, false}, {"1", "1", true, true},      {"0", "0", false, false},
      {" 1 ", "1.4", true, true},       {"abc", "abc", true, false}, {"2", "2", true, false},
      {"-1", "-1", true, false},        {"", "", true, false},       {"True", "70000", true, false},
  };
  TempDir dir;
  WriteBytes(dir / "vorn.cfg", "--use-slow-geometry=yes\r\n--roms-directory=/r\r\n");
  for (const auto& c : cases) {
    MemorySettingsStore store;
    if (c.list) store.Set("Settings", "ListAvailableGames", c.list);
    if (c.trainer) store.Set("Settings", "StartTrainer", c.trainer);
    auto state = LoadCoreOptionsDialog({dir.App(), false, ""}, "1.1", store);
    EXPECT_EQ(state.listAvailableGames, c.wantList) << (c.list ? c.list : "(none)");
    EXPECT_EQ(state.startTrainer, c.wantTrainer) << (c.trainer ? c.trainer : "(none)");
    // The options come from the file whatever the settings hold, so these two checks are the same
    // for every case.
    EXPECT_TRUE(state.options.GeometryFlag);
    EXPECT_EQ(state.options.RomsFolder, "/r");
  }
}

// With per-game files switched on, loading takes the game's own file, and accepting writes the
// global file and that copy with identical bytes.
TEST(CoreOptionsDialog, AcceptWritesFileSettingsAndPerGameCopy) {
  ScopedClock clock(kStamp);
  TempDir dir;
  const std::string own = dir / "cfg/11 Strider 2 (USA)_vorn.cfg";
  WriteBytes(own, "--use-sound=no\r\n");
  MemorySettingsStore store;
  const ConfigLocation where{dir.App(), true, "11 Strider 2 (USA)"};
  auto state = LoadCoreOptionsDialog(where, "0.9", store);
  // No global file exists yet and sound starts on, so the "no" can only have come from the game's
  // own file.
  EXPECT_FALSE(state.options.UseSound);
  state.options.UseSound = true;
  state.listAvailableGames = true;
  state.startTrainer = false;
  EXPECT_EQ(AcceptCoreOptions(where, "0.9", state, store), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(dir / "vorn.cfg"), DefaultLater(dir.App() + "roms"));
  EXPECT_EQ(ReadBytes(own), ReadBytes(dir / "vorn.cfg"));
  EXPECT_EQ(store.Read("Settings", "ListAvailableGames", "?"), "1");
  EXPECT_EQ(store.Read("Settings", "StartTrainer", "?"), "0");
}

// The box depends on the release being 0.9 and on a trainer file that is not empty. Two bytes are
// enough to count as present, while a file of zero length is treated like a missing one.
TEST(CoreOptionsDialog, TrainerBoxShowsFor09WithTheTrainerPresent) {
  TempDir with, empty, without;
  WriteBytes(with / "Vorn 0.9 Trainer.exe", "MZ");
  WriteBytes(empty / "Vorn 0.9 Trainer.exe", "");
  EXPECT_TRUE(TrainerAvailable(with.App(), "0.9"));
  EXPECT_FALSE(TrainerAvailable(with.App(), "0.5"));
  EXPECT_FALSE(TrainerAvailable(with.App(), "1.1"));
  EXPECT_FALSE(TrainerAvailable(empty.App(), "0.9"));
  EXPECT_FALSE(TrainerAvailable(without.App(), "0.9"));
}

}  // namespace
}  // namespace vorn
