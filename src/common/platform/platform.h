#pragma once
// The operating system behind one interface: posix_x11.cpp on Linux,
// win32.cpp on Windows. Core code reaches the system only through here and
// through std::filesystem.
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/datetime.h"
#include "common/settings_store.h"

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

// What kept a file from being written, sorted by what a person can do about it.
enum class FileProblem {
  None,
  ReadOnly,    // the file, or the whole volume, is read-only
  NoSpace,     // the disk is full or the user's quota used up
  Denied,      // this user may not write there
  InUse,       // another program holds the file
  NoFolder,    // the folder does not exist
  TooLarge,    // a copy's source is over the bound it is read with
  Unreadable,  // a copy's source cannot be read
  Other,
};

// A failed file call: its system error (errno; a Win32 error code on
// Windows), sorted.
struct FileError {
  FileProblem problem = FileProblem::None;
  int code = 0;
};
FileError FileErrorOf(int systemError);
// The system's own words for such an error, without a closing full stop.
std::string SystemErrorText(int systemError);

enum class ReplaceOutcome {
  Replaced,    // `target` holds the new contents, synced to the disk
  NameTaken,   // `temporary` exists or was taken away at once; nothing was touched
  NotCreated,  // `temporary` could not be created; `error` says why
  Failed,      // a later step failed (`error`); `target` is as it was, `temporary` is gone
};

// Creates `temporary` exclusively, writes, stamps and syncs it, gives it the
// permissions of `target`, renames it over `target` and syncs the folder.
// While this runs, RemoveAbandonedTemporary leaves `temporary` alone.
ReplaceOutcome ReplaceThroughTemporary(const std::string& target, const std::string& temporary,
                                       const NewContents& contents, FileError* error = nullptr);

enum class InPlaceOutcome {
  Written,  // `target` holds the new contents, synced to the disk
  OldKept,  // nothing changed, or what changed was put back
  NewKept,  // the new contents are in place, but stamping or syncing them failed
  Damaged,  // a write failed part way and the old bytes could not be put back
};

// Writes over the existing file itself, for a folder where no temporary may
// be made. Room for the new length is reserved first, so a full disk fails
// before the first old byte changes; a later failure puts the old bytes back.
InPlaceOutcome WriteInPlace(const std::string& target, const NewContents& contents, FileError* error = nullptr);

// Deletes a temporary that no running save holds any more (one left by a
// process that was killed or lost power); one still being written stays.
void RemoveAbandonedTemporary(const std::string& path);

// The folder the running program lives in, ending in Separator().
std::string ProgramFolder();

// Work the user does not wait on (a huge folder read while the window comes
// up) yields the processor to the window's thread: the calling thread runs
// at a lower priority from now on.
void YieldToInteractiveThreads();

// One launcher per user: an exclusive hold on the file `path` (created when
// missing) for the rest of the process's life. The system lets go when the
// process ends, however it ends; programs it starts do not inherit it.
enum class InstanceLock {
  Held,           // this process holds it now
  HeldElsewhere,  // another running process holds it
  Unavailable,    // the file cannot be made or opened: nothing can be told
  NotAFile,       // the name is a FIFO, device, socket, folder or link: never
                  // opened to wait on, never taken for a lock
};
InstanceLock HoldInstanceLock(const std::string& path);
// The name of the local channel a second start reaches the holder of the
// lock `lockPath` through, made from the path (and on Windows the user). On
// Linux a socket in a folder where no other user can make a name:
// $XDG_RUNTIME_DIR, else a folder of the user's own under the cache folder
// (made mode 0700 and checked: a folder, not a link, the user's, open to
// nobody else); empty when there is none.
std::string InstanceChannelName(const std::string& lockPath);

// An exclusive hold on the file `path` (created when missing) while the
// object lives; the system lets go when the process ends, however it ends,
// and programs it starts do not inherit it. Others may read the file while
// it is held: the holder writes a text of its own into it.
class FileLock {
 public:
  virtual ~FileLock() = default;
  // Replaces the file's text (the hold's mark); false when it cannot.
  virtual bool Mark(const std::string& text) = 0;
};
// One try, without waiting: the hold, or why there is none.
std::unique_ptr<FileLock> TryLockFile(const std::string& path, InstanceLock* state);

// A program started without waiting for it.
struct ProgramStart {
  std::string program;                 // full path
  std::vector<std::string> arguments;  // each reaches the program as one argument
  std::string workingFolder;
  std::string outputFile;  // standard output is written here when not empty
  // Where batch files run (Windows), this batch file is started minimised
  // without focus instead; it holds the same command and redirects by itself.
  std::string batchFile;
  bool appendOutput = false;  // outputFile keeps what it holds; the output follows
  // Where a Windows program needs a loader (Linux): the Wine program, a name
  // looked up on the PATH or a full path, and its prefix (empty: Wine's own).
  std::string wineCommand = "wine";
  std::string winePrefix{};
  // Where a loader's (Wine's) standard error is written, its own error
  // lines included; empty: inherited. Unused where there is no loader.
  std::string loaderErrorFile{};
  // Standard error joins standard output in outputFile (a program that is
  // itself the loader, whose words would otherwise reach our terminal).
  bool errorsToOutput = false;
  // Changes to the inherited environment: "NAME=value" sets, "NAME" removes.
  std::vector<std::string> environment{};
};

// The end of a started program (on Windows the batch file's shell, which
// ends with the emulator), to wait for without polling.
class ProgramEnd {
 public:
  virtual ~ProgramEnd() = default;
  // Blocks until the program has ended or `ms` have passed; true once it has ended.
  virtual bool WaitFor(int ms) = 0;
  // Once ended: why the program could not be run, as lines beginning
  // "ERROR" with what to do: the loader's (Wine's) own last words, or on
  // Windows the batch file's shell's status of a start that failed. None
  // while it runs, when it ended with status 0, or when it did run.
  virtual std::optional<std::string> LoaderFailure() = 0;
};

// Starts the program and returns at once. False, with a reason a person can
// read, when nothing could be started (missing program, no permission, no
// Windows program loader). The program inherits standard input, output
// and error and no other descriptor or handle of the launcher. `processId` receives the started program's id
// where it is known, else 0.
// `end`, when given, receives what to wait on (null when nothing started).
bool StartProgram(const ProgramStart& start, std::string* reason, long* processId = nullptr,
                  std::shared_ptr<ProgramEnd>* end = nullptr);

// The program of a StartProgram id has not ended yet.
bool ProcessRunning(long processId);

// Asks the program of a StartProgram id, and the programs it started, to
// close, as a click on their windows' close boxes would: on X11 (Wine's
// windows included) WM_DELETE_WINDOW to each window of theirs that takes it,
// on Windows WM_CLOSE to their shown top-level windows. How many windows
// were asked; 0 when none was there to ask.
int AskProgramToClose(long processId);
// Ends the program of a StartProgram id and every program it started, at
// once. On Linux: the programs of the session it was started in, and their
// descendants; Wine's server, shared by every program of its prefix, is left
// to end by itself when its last program has gone.
void EndProgramTree(long processId);

// A display a window can be shown on, as far as the environment tells
// without connecting (Qt would abort without one). False, with one line a
// person can read, when there is none.
bool DisplayAvailable(std::string* reason);
// That line for a display named but not reachable, once opening it failed.
std::string DisplayFailure();

// True where this program is started through Wine (a Windows program on Linux).
bool RunsThroughWine(const std::string& program);
// The Wine prefix a start of `program` would have to make first (its folder,
// as Wine will name it), where `program` runs through a Wine that can run it
// and that prefix is not made whole yet; else empty (always on Windows).
std::string WinePrefixToMake(const std::string& wineCommand, const std::string& winePrefix, const std::string& program);
// Makes that prefix in the background, with no window or prompt of Wine's;
// Wine's messages are appended to `outputFile`. What to wait on, null when
// nothing needs making or nothing could be started.
std::shared_ptr<ProgramEnd> MakeWinePrefix(const std::string& wineCommand, const std::string& winePrefix,
                                           const std::string& program, const std::string& outputFile);
// Starts Wine's server for the prefix in the background, making the prefix
// first when it is new (as MakeWinePrefix does, its end returned), so a later
// start of `program` does not wait for either. No-op where there is no Wine,
// or where that Wine cannot run `program`.
std::shared_ptr<ProgramEnd> StartWineServer(const std::string& wineCommand, const std::string& winePrefix,
                                            const std::string& program, const std::string& outputFile);

// The per-user store the system keeps for programs, where it has one: on
// Windows the registry key HKEY_CURRENT_USER\Software\VB and VBA Program
// Settings\<application>\<section>, one string value a key, named by the key
// exactly as it stands ('/' and '\' included). Null where the system has none
// (Linux); the caller then uses a store of its own.
std::unique_ptr<SettingsStore> OpenSystemSettingsStore(const std::string& application);

}  // namespace vorn::platform

// ---------------------------------------------------------------------------
// Hosting another program's top-level window inside a window of ours (the
// background window hosts the emulator's). Handles are the native ones: an
// X11 Window id or a Windows HWND.
#include <cstdint>
#include <functional>
#include <memory>

namespace vorn::platform {

using NativeWindow = std::uintptr_t;

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// A window caption to look for: the whole caption, or its beginning.
struct WindowTitle {
  std::string text;
  bool whole = true;
  bool Matches(std::string_view title) const { return whole ? title == text : title.starts_with(text); }
};

// What the windowing system puts around a top-level window's drawing area.
struct WindowDecorations {
  // True where caption and frame belong to the window itself (Windows); on
  // X11 a program's window is its drawing area alone.
  bool insideWindow = false;
  std::optional<int> frame;    // sizing-frame height; none when it cannot be read
  std::optional<int> caption;  // caption-bar height; likewise
};

// What an attempt to host a window came to.
enum class Adoption {
  Hosted,  // the window is a child of the host, placed
  NotYet,  // not this time (host not yet known to the system, a window
           // manager still letting go of it): try the same window again
  Lost,    // the window has gone or was hidden before it was taken: search again
};

class WindowHosting {
 public:
  virtual ~WindowHosting() = default;
  virtual WindowDecorations Decorations() = 0;
  // The first shown top-level window whose caption `title` matches; a hidden
  // one (an earlier emulator's window, left running) is never taken.
  virtual std::optional<NativeWindow> FindTopLevel(const WindowTitle& title) = 0;
  // Makes `window` a child of `host` at `place` (host client coordinates);
  // again for a window it already holds, which only moves it. Never waits
  // for another program: what it cannot finish now is NotYet.
  virtual Adoption Adopt(NativeWindow window, NativeWindow host, const WindowRect& place) = 0;
  // Hides the window and makes it top-level again; its program runs on.
  virtual void Release(NativeWindow window) = 0;

  // Notice of top-level windows being shown or changing hands, so a search
  // need not wait for the next try. `changed` is called on the thread that
  // asked: from ReadEvents where the system's notice arrives on a descriptor
  // (EventSource, X11), from the thread's own message loop on Windows.
  virtual void WatchTopLevels(std::function<void()> changed) = 0;
  // The descriptor to wait on for ReadEvents; -1 where there is none.
  virtual int EventSource() = 0;
  virtual void ReadEvents() = 0;
};

// The system's hosting: on X11 over a connection of its own to $DISPLAY
// (without one every call finds nothing and fails). `hostConnection` is the
// connection of the program that made the host windows (X11: an
// xcb_connection_t*; unused elsewhere): a hosted window joins its save-set,
// so the window outlives that program's end, however it ends.
std::unique_ptr<WindowHosting> OpenWindowHosting(void* hostConnection = nullptr);

}  // namespace vorn::platform
