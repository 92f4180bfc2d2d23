#pragma once
// The operating system behind one interface: posix_x11.cpp on Linux,
// win32.cpp on Windows. Core code reaches the system only through here and
// through std::filesystem.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/datetime.h"

namespace vorn::platform {

// '/' on Linux, '\\' on Windows; AppPath and relative names end/join with it.
char Separator();

// True where the file system tells "a" from "A"; names are then looked up
// without regard to case when the exact name is missing.
bool CaseSensitiveFileSystem();

// The 8.3 form of an existing path on Windows; the path unchanged elsewhere
// or when there is none.
std::string ShortPath(const std::string& path);

// Text in the system's single-byte code page <-> UTF-8.
std::string ToCodePage(std::string_view utf8);
std::string FromCodePage(std::string_view bytes);

// The wall-clock time of a moment; nullopt when the system cannot express it.
std::optional<LocalDateTime> ToLocalTime(std::time_t t);
std::string FormatShortDate(const LocalDateTime& t);
std::string FormatLongTime(const LocalDateTime& t);

// A file that must not be replaced: read-only attribute / no owner write bit.
bool IsReadOnlyFile(const std::string& path);

// A file's last-modified moment in whole seconds since 1970 (earlier moments
// negative); nullopt when it cannot be read.
std::optional<std::time_t> FileModifiedTime(const std::string& path);
bool SetFileModifiedTime(const std::string& path, std::time_t t);

// The contents a save puts in place.
struct NewContents {
  std::string_view bytes;
  std::optional<std::time_t> modified;  // the modification time it carries, when not "now"
};

enum class ReplaceOutcome {
  Replaced,    // `target` holds the new contents, synced to the disk
  NameTaken,   // `temporary` exists or was taken away at once; nothing was touched
  NotCreated,  // `temporary` could not be created (the folder may not be written)
  Failed,      // a later step failed; `target` is as it was, `temporary` is gone
};

// Creates `temporary` exclusively, writes, stamps and syncs it, gives it the
// permissions of `target`, renames it over `target` and syncs the folder.
// While this runs, RemoveAbandonedTemporary leaves `temporary` alone.
ReplaceOutcome ReplaceThroughTemporary(const std::string& target, const std::string& temporary,
                                       const NewContents& contents);

// Writes over the existing file itself, for where no temporary can be made.
// Not atomic: a crash part way leaves a mix of old and new bytes.
bool WriteInPlace(const std::string& target, const NewContents& contents);

// Deletes a temporary that no running save holds any more (one left by a
// process that was killed or lost power); one still being written stays.
void RemoveAbandonedTemporary(const std::string& path);

// The folder the running program lives in, ending in Separator().
std::string ProgramFolder();

// A program started without waiting for it.
struct ProgramStart {
  std::string program;                 // full path
  std::vector<std::string> arguments;  // each reaches the program as one argument
  std::string workingFolder;
  std::string outputFile;  // standard output is written here when not empty
  // Where batch files run (Windows), this batch file is started minimised
  // without focus instead; it holds the same command and redirects by itself.
  std::string batchFile;
};

// Starts the program and returns at once. False, with a reason a person can
// read, when nothing could be started (missing program, no permission, no
// Windows program loader).
bool StartProgram(const ProgramStart& start, std::string* reason);

}  // namespace vorn::platform
