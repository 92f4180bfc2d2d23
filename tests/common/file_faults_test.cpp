// Saves whose system calls fail: a temporary the folder refuses, a disk that
// fills part way, a game's own copy that cannot be replaced. Each failure
// leaves the old bytes (or says what it left) and is told as it happened.
#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif
#else
#include <cerrno>
#endif

#include <filesystem>
#include <vector>

#include "common/files.h"
#include "common/gamefiles.h"
#include "common/platform/file_faults.h"
#include "common/platform/platform.h"
#include "testutil.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using platform::FileCall;
using platform::FileProblem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

#ifdef _WIN32
// The system codes behind the faults, under shared names so that the tables below read the same on
// both platforms. Lack of space and an exceeded quota are both expected to be reported as NoSpace,
// a refusal as Denied and an I/O error as Other.
constexpr int kNoSpace = ERROR_DISK_FULL, kQuota = ERROR_DISK_QUOTA_EXCEEDED, kDenied = ERROR_ACCESS_DENIED,
              kIo = ERROR_WRITE_FAULT;
#else
constexpr int kNoSpace = ENOSPC, kQuota = EDQUOT, kDenied = EACCES, kIo = EIO;
#endif

// One failure to inject: which kind of call fails, with which system code, after skip calls of
// that kind have gone through. A skip of 1 on Create lets a save's first temporary through and
// fails the second.
struct Fault {
  FileCall call;
  int error;
  int skip = 0;
};

// Faults for the length of one test, gone however it ends.
class Faults {
 public:
  // One entry fails one call: a single Write entry fails the write and lets the old bytes be put
  // back, while a second entry makes that fail too.
  explicit Faults(const std::vector<Fault>& faults) {
    for (const auto& f : faults) platform::InjectFileFault(f.call, f.error, f.skip);
  }
  ~Faults() { platform::ClearFileFaults(); }
  // A copy's destructor would clear the faults while the original still counted on them.
  Faults(const Faults&) = delete;
  Faults& operator=(const Faults&) = delete;
};

std::size_t Temporaries(const fs::path& folder) {
  std::size_t n = 0;
  // The comparison adds 0 or 1, so n counts the names that contain the marker of a temporary.
  for (const auto& e : fs::directory_iterator(folder)) n += e.path().filename().string().find(".vornfe-") != std::string::npos;
  return n;
}

// A save first creates a temporary. Lack of space there ends it at once; a refusal to this user
// turns it into a write straight into the file, where room for a longer text is reserved first and
// a failed write is undone from the old bytes. The rows fail different steps along that path. If
// the undoing fails as well, the file's state is reported as Unknown.
TEST(FileFaults, ASaveIsWrittenInPlaceOnlyWhereTheFolderRefusesThisUserAndNeverLeavesAMix) {
  // The old text is 457 bytes, between the two new ones: 8192 bytes make the file grow, and 100
  // bytes make it shrink, where 357 old bytes would remain at the end if it were not cut.
  const std::string old(457, 'o');
  const std::string longer(8192, 'n'), shorter(100, 'n');
  struct Case {
    const char* what;
    std::vector<Fault> faults;
    const std::string& text;
    bool saved;
    FileProblem problem;
    // Compared, like problem, when the save fails; in rows that succeed both are fillers.
    LeftBehind left;
  } cases[] = {
      {"temporary refused for lack of space", {{FileCall::Create, kNoSpace}}, longer, false, FileProblem::NoSpace,
       LeftBehind::OldBytes},
      {"temporary refused by a quota", {{FileCall::Create, kQuota}}, longer, false, FileProblem::NoSpace,
       LeftBehind::OldBytes},
      {"temporary refused to this user: written in place", {{FileCall::Create, kDenied}}, longer, true,
       FileProblem::None, LeftBehind::OldBytes},
      {"temporary refused to this user: shorter text in place", {{FileCall::Create, kDenied}}, shorter, true,
       FileProblem::None, LeftBehind::OldBytes},
      {"in place, no room for the new length", {{FileCall::Create, kDenied}, {FileCall::Reserve, kNoSpace}}, longer,
       false, FileProblem::NoSpace, LeftBehind::OldBytes},
      {"in place, the file itself refused", {{FileCall::Create, kDenied}, {FileCall::Open, kDenied}}, longer, false,
       FileProblem::Denied, LeftBehind::OldBytes},
      {"in place, a longer write fails part way", {{FileCall::Create, kDenied}, {FileCall::Write, kIo}}, longer, false,
       FileProblem::Other, LeftBehind::OldBytes},
      {"in place, a shorter write fails part way", {{FileCall::Create, kDenied}, {FileCall::Write, kNoSpace}}, shorter,
       false, FileProblem::NoSpace, LeftBehind::OldBytes},
      {"in place, the write and putting the old bytes back fail",
       {{FileCall::Create, kDenied}, {FileCall::Write, kIo}, {FileCall::Write, kIo}}, longer, false, FileProblem::Other,
       LeftBehind::Unknown},
      {"the temporary fills the disk part way", {{FileCall::Write, kNoSpace}}, longer, false, FileProblem::NoSpace,
       LeftBehind::OldBytes},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = dir / "vorn.cfg";
    WriteBytes(file, old);
    WriteFailure failure;
    bool saved;
    {
      // The faults end with this block, before the file is read back and the folder listed.
      Faults faults(c.faults);
      saved = WriteFileBytes(file, c.text, &failure);
    }
    EXPECT_EQ(saved, c.saved) << c.what;
    const std::string now = ReadBytes(file);
    if (saved) {
      // Compared through EXPECT_TRUE so that a mismatch prints the size, not thousands of bytes.
      EXPECT_TRUE(now == c.text) << c.what << ": a file of " << now.size() << " bytes";
    } else {
      EXPECT_EQ(failure.error.problem, c.problem) << c.what;
      EXPECT_EQ(failure.left, c.left) << c.what;
      if (c.left == LeftBehind::OldBytes) {
        EXPECT_TRUE(now == old) << c.what << ": a file of " << now.size() << " bytes";
      }
    }
    EXPECT_EQ(Temporaries(dir.path()), 0u) << c.what;
  }
}

TEST(FileFaults, ACopyOverItsBoundIsNotMadeAndSaysSo) {
  TempDir dir;
  test::WriteSized(dir / "big", 4096 + 1);
  WriteBytes(dir / "target", "old");
  WriteFailure failure;
  // The bound is inclusive: 4097 bytes are refused at 4096 and copied at 4097.
  EXPECT_FALSE(CopyFileOver(dir / "big", dir / "target", &failure, 4096));
  EXPECT_EQ(failure.error.problem, FileProblem::TooLarge);
  EXPECT_EQ(ReadBytes(dir / "target"), "old");
  EXPECT_TRUE(CopyFileOver(dir / "big", dir / "target", &failure, 4097));
  EXPECT_EQ(ReadBytes(dir / "target").size(), 4097u);
}

// With "Game Setting" on, the global file is written and then copied over the
// game's own; a copy that is not made is told, naming the game's file and
// why, except where the cfg folder is missing (the launcher never makes it).
TEST(SaveConfigText, AGameCopyNotWrittenIsAnOutcomeOfItsOwnNamingTheFileAndWhy) {
  const std::string game = "27 Extra";
  struct Case {
    const char* what;
    bool cfgFolder, ownExists, ownReadOnly;
    // Saving creates a temporary for the global file and then one for the copy, so a Create fault
    // with skip 1 spares the first and hits the second.
    std::vector<Fault> faults;
    SaveOutcome::Status status;
    // The clause about old settings is expected when the game already had a copy; a failed first
    // copy has no old settings to keep.
    const char* told;  // the message after the game file's name; empty: none
  } cases[] = {
      {"read-only copy", true, true, true, {}, SaveOutcome::GameCopyNotWritten,
       " could not be written (read-only): that game keeps its old settings."},
      {"no space for the copy", true, true, false, {{FileCall::Create, kNoSpace, 1}}, SaveOutcome::GameCopyNotWritten,
       " could not be written (no space): that game keeps its old settings."},
      {"no space for a first copy", true, false, false, {{FileCall::Create, kNoSpace, 1}},
       SaveOutcome::GameCopyNotWritten, " could not be written (no space)."},
      {"copy written", true, true, false, {}, SaveOutcome::Saved, ""},
      {"no cfg folder", false, false, false, {}, SaveOutcome::Saved, ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string global = dir / "controller.cfg", own = dir / ("cfg/" + game + "_controller.cfg");
    WriteBytes(global, "old global\r\n");
    // Made separately because one row needs the folder without a copy in it.
    if (c.cfgFolder) fs::create_directories(dir.path() / "cfg");
    if (c.ownExists) WriteBytes(own, "old own\r\n");
    if (c.ownReadOnly) fs::permissions(test::Native(own), fs::perms::owner_read);
    SaveOutcome outcome;
    {
      Faults faults(c.faults);
      outcome = SaveConfigText({dir.App(), true, game}, "controller.cfg", "new\r\n");
    }
    EXPECT_EQ(outcome, c.status) << c.what;
    EXPECT_EQ(ReadBytes(global), "new\r\n") << c.what;
    const std::string told = *c.told ? global + " was written, but the game's own copy " + own + c.told : "";
    EXPECT_EQ(SaveMessage(outcome), told) << c.what;
    if (c.status == SaveOutcome::Saved && c.cfgFolder) {
      EXPECT_EQ(ReadBytes(own), "new\r\n") << c.what;
    }
    if (c.status != SaveOutcome::Saved && c.ownExists) {
      EXPECT_EQ(ReadBytes(own), "old own\r\n") << c.what;
    }
    // The folder exists afterwards just when the row made it, so saving has neither created nor
    // removed it.
    EXPECT_EQ(fs::exists(dir.path() / "cfg"), c.cfgFolder) << c.what;
  }
}

// The fault has no skip, so it hits the save's first Create, the one for the global file. The save
// ends there, and the game's copy keeps its bytes although it could have been written.
TEST(SaveConfigText, AGlobalFileNotWrittenIsToldWithWhyAndTheGameCopyIsLeftAlone) {
  struct Case {
    const char* what;
    bool readOnly;
    std::vector<Fault> faults;
    const char* why;
  } cases[] = {
      {"read-only", true, {}, "read-only"},
      {"disk full", false, {{FileCall::Create, kNoSpace}}, "no space"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string global = dir / "vorn.cfg", own = dir / "cfg/1 Game_vorn.cfg";
    WriteBytes(global, "old\r\n");
    WriteBytes(own, "own\r\n");
    if (c.readOnly) fs::permissions(test::Native(global), fs::perms::owner_read);
    SaveOutcome outcome;
    {
      Faults faults(c.faults);
      outcome = SaveConfigText({dir.App(), true, "1 Game"}, "vorn.cfg", "new\r\n");
    }
    EXPECT_EQ(outcome, SaveOutcome::GlobalNotWritten) << c.what;
    EXPECT_EQ(SaveMessage(outcome), global + " could not be written (" + c.why + ").") << c.what;
    EXPECT_EQ(ReadBytes(global), "old\r\n") << c.what;
    EXPECT_EQ(ReadBytes(own), "own\r\n") << c.what;
  }
}

}  // namespace
}  // namespace vorn
