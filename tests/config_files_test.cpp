// What every configuration file of the emulator's folder shares: the file in
// use (global or the game's own copy), the save with its per-game copy, a
// global file that cannot be written, and bytes no writer produced. One suite
// runs over every format; each format adds the bad files of its own values.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "controller/controller_settings.h"
#include "coreopts/coreoptions.h"
#include "renderer/glide_settings.h"
#include "renderer/renderer_settings.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using namespace std::string_literals;

// One malformed file and what must hold after loading it. The bytes are a std::string because many
// cases contain NUL, which would end a plain C string.
template <typename Record>
struct BadFile {
  const char* what;
  std::string bytes;
  std::function<void(const Record&)> check;
};

// Each format: its file, its starting record, how it loads and saves, two
// lines that set values the starting record does not hold (A and B), and a
// change with the line a save writes for it.
struct CoreOptionsFormat {
  using Record = CoreOptions;
  static constexpr char kName[] = "CoreOptions";
  static constexpr char kFile[] = "vorn.cfg";
  // The starting values depend on the application folder, so the fixture passes its temporary
  // folder here for both the loaded and the expected record.
  static Record Start(const std::string& app) { return StartingCoreOptions(app, "0.5"); }
  // The core options reader reports nothing.
  static std::optional<bool> Load(const ConfigLocation& where, Record& r) {
    LoadCoreOptions(where, r);
    return std::nullopt;
  }
  static SaveOutcome Save(const ConfigLocation& where, const Record& r) { return SaveCoreOptions(where, "0.5", r); }
  // A and B touch different fields, so a test can tell from the record which of two files was
  // read.
  static constexpr char kLineA[] = "--use-sound=no";
  static bool HasA(const Record& r) { return !r.UseSound; }
  static constexpr char kLineB[] = "--use-interpreter=yes";
  static bool HasB(const Record& r) { return r.UseInterpreter; }
  static void Change(Record& r) { r.StereoExciter = true; }
  static constexpr char kChangedLine[] = "--sound-stereo-exciter=yes";

  static std::vector<BadFile<Record>> BadFiles() {
    std::string many;
    // Even rounds write "no" with a bare LF and odd ones "yes" with CR LF. The last round, 99999,
    // is odd, so sound ends up on if the last line wins.
    for (int i = 0; i < 100000; ++i) many += i % 2 ? "--use-sound=yes\r\n" : "--use-sound=no\n";
    return {
        {"NUL inside lines", "--use-sound=no\0--use-sound=yes\r\n--use-interpreter=y\0es\r\n"s,
         [](const Record& o) {
           // What follows a NUL does not count: the first line is still "no", and "y" followed by
           // NUL is not "yes".
           EXPECT_FALSE(o.UseSound);
           EXPECT_FALSE(o.UseInterpreter);
         }},
        {"no final line end", "--use-sound=no\r\n--stereo-exciter=yes\r\n--use-interpreter=yes",
         [](const Record& o) {
           EXPECT_FALSE(o.UseSound);
           EXPECT_TRUE(o.UseInterpreter);
         }},
        {"1 MB values",
         "--roms-directory=" + std::string(1 << 20, 'a') + "\r\n--code-buffer-size=" + std::string(1 << 20, '9'),
         [](const Record& o) {
           // The folder text is kept at its full 1,048,576 characters. For the number made of
           // nines only a non-empty result is asked for, not a certain value.
           EXPECT_EQ(o.RomsFolder.size(), std::size_t{1} << 20);
           EXPECT_TRUE(o.CodeBufferSizeOn);
           EXPECT_FALSE(o.CodeBufferSize.empty());
         }},
        {"100,000 lines, mixed line ends", many + "--trop-buffer-size=12\r",
         [](const Record& o) {
           EXPECT_TRUE(o.UseSound);
           // The lone CR after "12" ends the line and must not become part of the value.
           EXPECT_EQ(o.TropBufferSize, "12");
         }},
    };
  }
};

struct RendererFormat {
  using Record = RendererSettings;
  static constexpr char kName[] = "Renderer";
  static constexpr char kFile[] = "renderer.cfg";
  static Record Start(const std::string&) { return {}; }
  static std::optional<bool> Load(const ConfigLocation& where, Record& r) { return LoadRendererSettings(where, r); }
  static SaveOutcome Save(const ConfigLocation& where, const Record& r) { return SaveRendererSettings(where, r); }
  static constexpr char kLineA[] = "ShowFPS = 0";
  static bool HasA(const Record& r) { return r.ShowFPS == 0; }
  static constexpr char kLineB[] = "FullScreen = 1";
  static bool HasB(const Record& r) { return r.FullScreen == 1; }
  static void Change(Record& r) { r.Dithering = 1; }
  static constexpr char kChangedLine[] = "Dithering = 1";

  static std::vector<BadFile<Record>> BadFiles() {
    std::string many;
    // The values run 0, 1, 2 over and over. 99999 is a multiple of 3, so the last line sets 0.
    for (int i = 0; i < 100000; ++i) many += "ShowFPS = " + std::to_string(i % 3) + "\r\n";
    many += "Blending = 2\r\n";
    return {
        {"binary with NUL", "\x00\xff\xfe=\x01\r\nShow\0FPS = 0\r\nShowFPS = 0\0 = 2\r\n\x80\x81=\xff"s,
         [](const Record& s) { EXPECT_EQ(s.ShowFPS, 0); }},
        {"no final line end", "FullScreen = 0\r\nFullScreen = 1",
         [](const Record& s) { EXPECT_EQ(s.FullScreen, 1); }},
        {"LF and CR alone", "FullScreen = 1\nDithering = 1\rShowFPS = 0",
         [](const Record& s) {
           // The first line ends in LF alone and the second in CR alone. If either failed to end a
           // line, the settings after it would be lost in the value before.
           EXPECT_EQ(s.FullScreen, 1);
           EXPECT_EQ(s.Dithering, 1);
           EXPECT_EQ(s.ShowFPS, 0);
         }},
        {"1 MB line", "XSize = " + std::string(1 << 20, '9') + "\r\nShowFPS = " + std::string(1 << 20, ' ') + "0\r\n",
         [](const Record& s) {
           // The line switches the window size on even though its number is refused.
           EXPECT_TRUE(s.WindowSizeOn);
           // No number box holds it: the width stays as it was.
           EXPECT_EQ(s.XSize, "640");
           // A megabyte of blanks before the digit is skipped, not cut off at some buffer size.
           EXPECT_EQ(s.ShowFPS, 0);
         }},
        {"100,000 lines", many,
         [](const Record& s) {
           EXPECT_EQ(s.ShowFPS, 99999 % 3);
           EXPECT_EQ(s.Blending, 2);
         }},
    };
  }
};

struct GlideFormat {
  using Record = GlideSettings;
  static constexpr char kName[] = "Glide";
  static constexpr char kFile[] = "glide_renderer.cfg";
  static Record Start(const std::string&) { return {}; }
  static std::optional<bool> Load(const ConfigLocation& where, Record& r) { return LoadGlideSettings(where, r); }
  static SaveOutcome Save(const ConfigLocation& where, const Record& r) { return SaveGlideSettings(where, r); }
  static constexpr char kLineA[] = "Key_ShowFPS\t\t= 0x70";
  // The file holds the key code in hexadecimal, 0x70, and the record holds the number 112.
  static bool HasA(const Record& r) { return r.Key_ShowFPS == 112; }
  static constexpr char kLineB[] = "OffScreenDrawing\t= 2";
  // The value alone is not enough: the line must also set the Shown flag that goes with it.
  static bool HasB(const Record& r) { return r.OffScreenDrawingShown && r.OffScreenDrawing == 2; }
  // 122 is 0x7A, which is how kChangedLine shows it.
  static void Change(Record& r) { r.Key_ShowFPS = 122; }
  static constexpr char kChangedLine[] = "Key_ShowFPS\t\t= 0x7A";

  static std::vector<BadFile<Record>> BadFiles() {
    std::string many;
    // The last index decides again: 99999 % 24 is 15.
    for (int i = 0; i < 100000; ++i) many += "Resolution\t\t= " + std::to_string(i % 24) + "\r\n";
    return {
        {"binary with NUL", "\x00\x01=\xff\r\nKey_ShowFPS = 0x\0A\r\nShowFPS\t= 0\0 9\r\n\x90=\x90"s,
         [](const Record& s) {
           // The NUL cuts the text off right after "0x", leaving no digit, which reads as 0.
           EXPECT_EQ(s.Key_ShowFPS, 0);
           EXPECT_EQ(s.ShowFPS, 0);
         }},
        {"no final line end", "Resolution = 3\r\nKey_Filtering = 0x41",
         [](const Record& s) {
           EXPECT_EQ(s.Resolution, 3);
           EXPECT_EQ(s.Key_Filtering, 65);
         }},
        {"1 MB lines",
         "Key_ShowFPS = 0x4" + std::string(1 << 20, 'F') + "\r\nFramerateManual = " + std::string(1 << 20, '9') +
             "\r\nResolution\t" + std::string(1 << 20, '\t') + "= 1\r\n",
         [](const Record& s) {
           // Only the first two digits after "0x" count, so 0x4 followed by a million F's gives
           // 0x4F.
           EXPECT_EQ(s.Key_ShowFPS, 0x4F);
           EXPECT_EQ(s.FramerateManual, "100");
           // The tabs before "=" belong to the spacing, so even a megabyte of them leaves the key
           // recognizable.
           EXPECT_EQ(s.Resolution, 1);
         }},
        {"100,000 lines", many, [](const Record& s) { EXPECT_EQ(s.Resolution, 99999 % 24); }},
    };
  }
};

struct ControllerFormat {
  using Record = ControllerSettings;
  static constexpr char kName[] = "Controller";
  static constexpr char kFile[] = "controller.cfg";
  static Record Start(const std::string&) { return {}; }
  // The controller functions take the record first. Wrapping them here lets the suite call every
  // format in the same order.
  static std::optional<bool> Load(const ConfigLocation& where, Record& r) { return LoadControllerSettings(r, where); }
  static SaveOutcome Save(const ConfigLocation& where, const Record& r) { return SaveControllerSettings(r, where, 0); }
  static constexpr char kLineA[] = "coin=k6";  // a key line: the sectioned form
  // The record holds the hexadecimal key number less one: "k6" becomes 5 here, "k7" becomes 6 in
  // HasB, and "k1e" (30) becomes 29 further down.
  static bool HasA(const Record& r) { return r.KeyAssignment[0][0] == 5; }
  static constexpr char kLineB[] = "k7";  // a value line: the plain list form
  static bool HasB(const Record& r) { return r.KeyAssignment[0][0] == 6; }
  static void Change(Record& r) {
    // Needed for the change to be written as a named "coin=" line, because the plain list form has
    // values without names.
    r.SectionedFile = true;
    r.KeyAssignment[0][0] = 5;
  }
  static constexpr char kChangedLine[] = "coin=k6";

  static std::vector<BadFile<Record>> BadFiles() {
    const std::string megabyte(1 << 20, '1');
    std::string manyLines, manyCombos = "[combos]\r\n";
    for (int i = 0; i < 100000; ++i) {
      // The odd rounds open the second player's section, and no other header follows, so every
      // "btn1" line but the very first belongs to player 2.
      manyLines += i % 2 ? "[player2]\r\nc1=k1e\r\n" : "btn1=k1e\r\nk2\r\n";
      manyCombos += "1=d\r\n";
    }
    // The length of 16 in the first case keeps both NUL bytes, the one inside the "coin" line and
    // the one that ends the text.
    return {
        {"NUL inside a line", std::string("coin=k6\0x\r\nup=k\0", 16),
         [](const Record& s) {
           EXPECT_EQ(s.KeyAssignment[0][0], 0);  // "k6\0x" names nothing
           EXPECT_EQ(s.KeyAssignment[0][7], 0);
         }},
        {"no final line end", "[player2]\r\ncoin=k6", [](const Record& s) { EXPECT_EQ(s.KeyAssignment[1][0], 5); }},
        {"megabyte value", "coin=k" + megabyte + "\r\nup=k6",
         [](const Record& s) {
           // A key number a megabyte long names nothing and leaves 0, and the "up" line after it
           // must still be read.
           EXPECT_EQ(s.KeyAssignment[0][0], 0);
           EXPECT_EQ(s.KeyAssignment[0][7], 5);
         }},
        {"megabyte combo line", "[combos]\r\n" + megabyte + "\r\n[player2]\r\ncoin=k6",
         [](const Record& s) {
           // The combo text keeps the line with its CR LF, hence the 2, but not the "[combos]"
           // header.
           EXPECT_EQ(s.CombosText.size(), (1u << 20) + 2);
           EXPECT_EQ(s.KeyAssignment[1][0], 5);
         }},
        {"megabyte btn number", "btn" + megabyte + "=k6",
         [](const Record& s) { EXPECT_EQ(s.KeyAssignment, ControllerSettings{}.KeyAssignment); }},
        {"100,000 lines", manyLines,
         [](const Record& s) {
           EXPECT_EQ(s.KeyAssignment[1][8], 29);
           // Each of the 50,000 odd rounds adds "c1=k1e" and its CR LF, 8 characters, to player
           // 2's combo assignments.
           EXPECT_EQ(s.ComboAssignments[1].size(), 50000u * 8);
         }},
        {"100,000 combo lines", manyCombos,
         [](const Record& s) { EXPECT_EQ(s.CombosText.size(), 100000u * 5); }},
    };
  }
};

// The fixture each test runs on, once per format, with a temporary folder of its own as the
// application folder. F supplies all that differs between formats, so a new format needs only a
// struct with the same members and an entry in Formats.
template <typename F>
class ConfigFile : public ::testing::Test {
 protected:
  using Record = typename F::Record;

  std::string Global() const { return dir_ / F::kFile; }
  // For the renderer this gives "cfg/20 Soul Edge (JP) Ver. C_renderer.cfg" in the temporary
  // folder.
  std::string Own() const { return dir_ / ("cfg/" + game_ + "_" + F::kFile); }
  // The middle value is the per-game switch. GlobalOnly keeps the game's name and only turns the
  // switch off, so any difference comes from the switch.
  ConfigLocation PerGame() const { return {dir_.App(), true, game_}; }
  ConfigLocation GlobalOnly() const { return {dir_.App(), false, game_}; }
  Record Start() const { return F::Start(dir_.App()); }

  // The record a load gives from the starting values; `found` is what the
  // reader reports, when it reports anything.
  Record Loaded(const ConfigLocation& where, std::optional<bool> found) const {
    // Every load begins from a fresh starting record, so fields the file does not mention can be
    // compared with Start().
    Record r = Start();
    std::optional<bool> reported = F::Load(where, r);
    // The core options reader gives no answer, so for it `found` goes unchecked.
    if (reported) {
      EXPECT_EQ(*reported, found);
    }
    return r;
  }

  static std::string Line(const char* text) { return std::string(text) + "\r\n"; }

  TempDir dir_;
  const std::string game_ = "20 Soul Edge (JP) Ver. C";
};

// Makes the test names carry the format's name where GoogleTest would otherwise number the types.
struct FormatNames {
  template <typename F>
  static std::string GetName(int) {
    return F::kName;
  }
};

using Formats = ::testing::Types<CoreOptionsFormat, RendererFormat, GlideFormat, ControllerFormat>;
TYPED_TEST_SUITE(ConfigFile, Formats, FormatNames);

// The steps build on each other: each one adds to or replaces the files left by the one before, so
// their order matters.
TYPED_TEST(ConfigFile, LoadTakesTheGamesOwnCopyWhenItHasOne) {
  using F = TypeParam;
  // Nothing on disk, or an empty global file: the record stays as it came.
  EXPECT_EQ(this->Loaded(this->PerGame(), false), this->Start());
  WriteBytes(this->Global(), "");
  EXPECT_EQ(this->Loaded(this->GlobalOnly(), false), this->Start());

  WriteBytes(this->Global(), this->Line(F::kLineA));
  EXPECT_TRUE(F::HasA(this->Loaded(this->PerGame(), true)));  // no copy of its own: the global file
  WriteBytes(this->Own(), "");
  EXPECT_TRUE(F::HasA(this->Loaded(this->PerGame(), true)));  // an empty copy does not count

  WriteBytes(this->Own(), this->Line(F::kLineB));
  auto own = this->Loaded(this->PerGame(), true);
  EXPECT_TRUE(F::HasB(own));
  // The game's copy replaces the global file as a whole. Line A is still in the global file but
  // must not be merged in.
  EXPECT_FALSE(F::HasA(own));
  // The switch off: the game's copy is not read.
  auto global = this->Loaded(this->GlobalOnly(), true);
  EXPECT_TRUE(F::HasA(global));
  EXPECT_FALSE(F::HasB(global));
}

TYPED_TEST(ConfigFile, SaveWritesTheGlobalFileAndCopiesItToTheGame) {
  using F = TypeParam;
  // An older copy is put there first, to show that a save replaces it.
  WriteBytes(this->Own(), "the game's own");
  auto changed = this->Start();
  F::Change(changed);
  EXPECT_EQ(F::Save(this->PerGame(), changed), SaveOutcome::Saved);
  const std::string written = ReadBytes(this->Global());
  // The CR LF in front makes this match a whole line and not the tail of a longer one. It also
  // means the changed line may not be the first in the file.
  EXPECT_NE(written.find("\r\n" + this->Line(F::kChangedLine)), std::string::npos) << written;
  EXPECT_EQ(ReadBytes(this->Own()), written);

  // Without the switch the game's copy is left alone.
  EXPECT_EQ(F::Save(this->GlobalOnly(), this->Start()), SaveOutcome::Saved);
  // The global file now holds the starting values, while the copy must still hold the changed ones
  // from the save before.
  EXPECT_EQ(ReadBytes(this->Own()), written);
  EXPECT_EQ(ReadBytes(this->Global()).find("\r\n" + this->Line(F::kChangedLine)), std::string::npos);
}

TYPED_TEST(ConfigFile, MissingCfgFolderIsNeitherCreatedNorReported) {
  using F = TypeParam;
  // No test file was put under "cfg" here, so the folder does not exist. The save must still count
  // as a full success.
  EXPECT_EQ(F::Save(this->PerGame(), this->Start()), SaveOutcome::Saved);
  EXPECT_TRUE(std::filesystem::exists(this->Global()));
  EXPECT_FALSE(std::filesystem::exists(this->dir_ / "cfg"));
}

TYPED_TEST(ConfigFile, UnwritableGlobalFileIsReportedAndTheGamesCopyKept) {
  using F = TypeParam;
  WriteBytes(this->Global(), "old global");
  WriteBytes(this->Own(), "the game's own");
  // Without write permission the global save fails, and the copy step must then not run, or the
  // game would get settings the global file does not have.
  std::filesystem::permissions(this->Global(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  auto changed = this->Start();
  F::Change(changed);
  EXPECT_EQ(F::Save(this->PerGame(), changed), SaveOutcome::GlobalNotWritten);
  EXPECT_EQ(ReadBytes(this->Global()), "old global");
  EXPECT_EQ(ReadBytes(this->Own()), "the game's own");
}

TYPED_TEST(ConfigFile, AListTextThatCannotBeAFileNameNamesNoCopy) {
  using F = TypeParam;
  // With the folder present, a missing copy can only mean that the name was refused, not that
  // there was nowhere to put it.
  std::filesystem::create_directories(this->dir_ / "cfg");
  const ConfigLocation bad{this->dir_.App(), true, "../escape"};
  EXPECT_EQ(F::Save(bad, this->Start()), SaveOutcome::Saved);
  EXPECT_TRUE(std::filesystem::exists(this->Global()));
  // Joined as it stands, "cfg/../escape_" would land in the application folder. The next check
  // covers the folder above that one.
  EXPECT_FALSE(std::filesystem::exists(this->dir_ / ("escape_"s + F::kFile)));
  EXPECT_FALSE(std::filesystem::exists(this->dir_.path().parent_path() / ("escape_"s + F::kFile)));

  WriteBytes(this->Global(), this->Line(F::kLineA));
  EXPECT_TRUE(F::HasA(this->Loaded(bad, true)));  // the global file is read instead
}

TYPED_TEST(ConfigFile, BadFilesNeverStopTheReader) {
  using F = TypeParam;
  // The fixed seed gives the same 64 KB of bytes on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string binary(64 * 1024, '\0');
  for (auto& ch : binary) ch = static_cast<char>(rng());
  auto cases = F::BadFiles();
  // The line break in front ends whatever line the random bytes left open, so the setting starts
  // on a line of its own.
  cases.push_back({"binary, then a setting", binary + "\r\n" + this->Line(F::kLineA),
                   [](const typename F::Record& r) { EXPECT_TRUE(F::HasA(r)); }});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(this->Global(), c.bytes);
    // Even a file full of garbage counts as found, hence true.
    auto r = this->Loaded(this->GlobalOnly(), true);
    c.check(r);
    // Whatever was read can be saved again.
    EXPECT_EQ(F::Save(this->GlobalOnly(), r), SaveOutcome::Saved);
    EXPECT_FALSE(ReadBytes(this->Global()).empty());
  }

  // A folder where the file should be reads as no file.
  std::filesystem::remove(this->Global());
  std::filesystem::create_directories(this->Global());
  EXPECT_EQ(this->Loaded(this->GlobalOnly(), false), this->Start());
}

}  // namespace
}  // namespace vorn
