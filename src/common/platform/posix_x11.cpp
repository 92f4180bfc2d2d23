// Linux implementation of the platform layer.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <limits>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/platform/console_codepage.h"
#include "common/platform/file_faults.h"
#include "common/platform/platform.h"
#include "common/platform/posix_fork_hook.h"
#include "common/executable.h"
#include "common/platform/posix_private_folder.h"
#include "common/platform/posix_wine.h"
#include "common/textrules.h"

namespace vorn::platform {
namespace {

// Windows-1252 bytes 0x80..0x9F; the five undefined bytes map to the C1
// control of the same value so every byte survives a round trip.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char Separator() { return '/'; }
bool CaseSensitiveFileSystem() { return true; }
std::string ShortPath(const std::string& path) { return path; }

std::string ToCodePage(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = DecodeUtf8(utf8, i);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char mapped = '?';
    for (std::size_t k = 0; k < kCp1252High.size(); ++k)
      if (kCp1252High[k] == c) mapped = static_cast<char>(0x80 + k);
    out += mapped;
  }
  return out;
}

std::string FromCodePage(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    unsigned char b = static_cast<unsigned char>(ch);
    if (b < 0x80) out += ch;
    else if (b < 0xA0) AppendUtf8(out, kCp1252High[b - 0x80]);
    else AppendUtf8(out, b);
  }
  return out;
}

std::string ToConsoleCodePage(std::string_view utf8) { return ToCodePage(utf8); }
std::string FromConsoleCodePage(std::string_view bytes) { return FromCodePage(bytes); }

std::optional<LocalDateTime> ToLocalTime(std::time_t t) {
  std::tm tm{};
  // Fails when the year does not fit an int; LocalDateTime counts it from 0.
  if (!localtime_r(&t, &tm) || tm.tm_year > std::numeric_limits<int>::max() - 1900) return std::nullopt;
  return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Linux has no system-wide short date setting a launcher could honour, so
// the header stamp uses the month/day/year form with a 12-hour clock.
std::string FormatShortDate(const LocalDateTime& t) { return MonthDayYearText(t); }
std::string FormatLongTime(const LocalDateTime& t) { return TwelveHourTimeText(t); }

bool IsReadOnlyFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  // The owner's write bit is the read-only attribute; a file this user may not
  // write is not replaced either, even where the folder would allow it.
  return (st.st_mode & S_IWUSR) == 0 || access(path.c_str(), W_OK) != 0;
}

std::optional<std::time_t> FileModifiedTime(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_mtim.tv_sec;
}

bool SetFileModifiedTime(const std::string& path, std::time_t t) {
  const timespec times[2] = {{0, UTIME_NOW}, {t, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

namespace {

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Writes all of `bytes` at `offset`. An injected fault writes the first half
// of what it was given before it fails, as a disk that fills part way does.
bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    if (int injected = TakeFileFault(FileCall::Write)) {
      if (bytes.size() > 1 && pwrite(fd, bytes.data(), bytes.size() / 2, offset) < 0) {
      }
      errno = injected;
      return false;
    }
    ssize_t n = pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

bool ReadAllAt(int fd, std::string& into, off_t offset) {
  for (std::size_t done = 0; done < into.size();) {
    ssize_t n = pread(fd, into.data() + done, into.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // shorter than its length said
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool StampAndSync(int fd, const NewContents& contents) {
  if (contents.modified) {
    const timespec times[2] = {{0, UTIME_NOW}, {*contents.modified, 0}};
    if (futimens(fd, times) != 0) return false;
  }
  return fsync(fd) == 0;
}

// Makes a rename in the folder durable: without it a power loss may bring
// back the old directory entry or none.
void SyncFolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  Descriptor dir(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) fsync(dir.get());
}

template <typename Outcome>
Outcome Fail(FileError* error, int code, Outcome outcome) {
  if (error) *error = FileErrorOf(code);
  return outcome;
}

}  // namespace

FileError FileErrorOf(int code) {
  switch (code) {
    case 0:
      return {FileProblem::None, 0};
    case ENOSPC:
    case EDQUOT:
      return {FileProblem::NoSpace, code};
    case EACCES:
    case EPERM:
      return {FileProblem::Denied, code};
    case EROFS:
      return {FileProblem::ReadOnly, code};
    case ENOENT:
    case ENOTDIR:
      return {FileProblem::NoFolder, code};
    case ETXTBSY:
    case EBUSY:
      return {FileProblem::InUse, code};
    default:
      return {FileProblem::Other, code};
  }
}

std::string SystemErrorText(int code) { return std::strerror(code); }

ReplaceOutcome ReplaceThroughTemporary(const std::string& target, const std::string& temporary,
                                       const NewContents& contents, FileError* error) {
  const int injected = TakeFileFault(FileCall::Create);
  Descriptor fd(injected ? -1 : open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd.valid()) {
    const int code = injected ? injected : errno;
    return code == EEXIST ? ReplaceOutcome::NameTaken : Fail(error, code, ReplaceOutcome::NotCreated);
  }
  // Held until the rename is done: the clean-up of another save skips a
  // temporary it cannot lock. A clean-up that took the lock in the moment
  // between creating and locking deletes this file (or already has): another
  // name is taken.
  struct stat self {};
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || fstat(fd.get(), &self) != 0 || self.st_nlink == 0) {
    unlink(temporary.c_str());
    return ReplaceOutcome::NameTaken;
  }
  struct stat old {};
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd.get(), old.st_mode & 07777);
  if (!WriteAllAt(fd.get(), contents.bytes, 0) || !StampAndSync(fd.get(), contents) ||
      std::rename(temporary.c_str(), target.c_str()) != 0) {
    const int code = errno;
    unlink(temporary.c_str());
    return Fail(error, code, ReplaceOutcome::Failed);
  }
  SyncFolderOf(target);
  return ReplaceOutcome::Replaced;
}

InPlaceOutcome WriteInPlace(const std::string& target, const NewContents& contents, FileError* error) {
  const int injected = TakeFileFault(FileCall::Open);
  Descriptor fd(injected ? -1 : open(target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return Fail(error, injected ? injected : errno, InPlaceOutcome::OldKept);
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) return Fail(error, errno, InPlaceOutcome::OldKept);
  if (!S_ISREG(st.st_mode)) return Fail(error, EINVAL, InPlaceOutcome::OldKept);
  const off_t oldLength = st.st_size;
  const auto newLength = static_cast<off_t>(contents.bytes.size());
  // The old bytes that the new ones cover, to put back when a step fails;
  // what lies past them is never touched before the last step.
  std::string covered(static_cast<std::size_t>(std::min(oldLength, newLength)), '\0');
  if (!ReadAllAt(fd.get(), covered, 0)) return Fail(error, errno, InPlaceOutcome::OldKept);

  if (newLength > 0) {
    int code = TakeFileFault(FileCall::Reserve);
    if (code == 0) {
      do code = posix_fallocate(fd.get(), 0, newLength);
      while (code == EINTR);
    }
    if (code != 0) {
      // A reservation that ran out part way may have lengthened the file.
      return Fail(error, code, ftruncate(fd.get(), oldLength) == 0 ? InPlaceOutcome::OldKept : InPlaceOutcome::Damaged);
    }
  }
  auto putBack = [&](int code) {
    const bool back = WriteAllAt(fd.get(), covered, 0) && ftruncate(fd.get(), oldLength) == 0;
    if (back) fsync(fd.get());
    return Fail(error, code, back ? InPlaceOutcome::OldKept : InPlaceOutcome::Damaged);
  };
  if (!WriteAllAt(fd.get(), contents.bytes, 0)) return putBack(errno);
  if (ftruncate(fd.get(), newLength) != 0) return putBack(errno);
  if (!StampAndSync(fd.get(), contents)) return Fail(error, errno, InPlaceOutcome::NewKept);
  return InPlaceOutcome::Written;
}

void RemoveAbandonedTemporary(const std::string& path) {
  Descriptor fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd.valid() || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  // A lock is only to be had once its writer has ended.
  if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
}

namespace {

class PosixFileLock final : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  bool Mark(const std::string& text) override {
    return ftruncate(fd_.get(), 0) == 0 &&
           pwrite(fd_.get(), text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
  }

 private:
  Descriptor fd_;
};

// Opens a lock file without ever waiting: a FIFO left in its place would
// block an open until a writer came, and a device or socket is no lock. The
// type is looked at before the open, so such a name is not even opened, and
// again on what was opened, so a swap in between is caught (O_NONBLOCK keeps
// that open from waiting too). -1 with `state` set when there is no lock.
int OpenLockFile(const std::string& path, mode_t mode, bool readOnlyFallback, InstanceLock* state) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *state = InstanceLock::NotAFile;
    return -1;
  }
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | kFlags, mode);
  // Another user's lock file: a hold needs no write access, only the mark does.
  if (fd < 0 && errno == EACCES && readOnlyFallback) fd = open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0) {
    *state = errno == ELOOP || errno == ENXIO ? InstanceLock::NotAFile : InstanceLock::Unavailable;
    return -1;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *state = InstanceLock::NotAFile;
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<FileLock> TryLockFile(const std::string& path, InstanceLock* state) {
  InstanceLock ignored = InstanceLock::Unavailable;
  if (!state) state = &ignored;
  int fd = OpenLockFile(path, 0666, true, state);
  if (fd < 0) return nullptr;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    *state = InstanceLock::Held;
    return std::make_unique<PosixFileLock>(fd);
  }
  *state = errno == EWOULDBLOCK ? InstanceLock::HeldElsewhere : InstanceLock::Unavailable;
  close(fd);
  return nullptr;
}

InstanceLock HoldInstanceLock(const std::string& path) {
  // flock, not a lock file's contents: nothing to go stale after a crash, and
  // no sync on the way to the window. The descriptor stays open on purpose.
  InstanceLock state = InstanceLock::Unavailable;
  int fd = OpenLockFile(path, 0600, false, &state);
  if (fd < 0) return state;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return InstanceLock::Held;
  const bool taken = errno == EWOULDBLOCK;
  close(fd);
  return taken ? InstanceLock::HeldElsewhere : InstanceLock::Unavailable;
}

void YieldToInteractiveThreads() {
  // On Linux a niceness belongs to a thread, not to the whole process. It is
  // lowered from where it is: a launcher started under "nice" keeps the
  // window's thread ahead all the same.
  const id_t self = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  int now = getpriority(PRIO_PROCESS, self);
  if (now == -1 && errno != 0) now = 0;
  setpriority(PRIO_PROCESS, self, std::min(now + 10, 19));  // 19: the lowest there is
}

std::string ProgramFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::string folder = ec ? std::filesystem::current_path(ec).string() : exe.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace vorn::platform

// ---------------------------------------------------------------------------
// Starting programs. No shell is involved: the arguments reach the program as
// they are. A Windows program (a file beginning with "MZ") runs through wine.

namespace vorn::platform {

namespace {

ForkFunction forkFunction = nullptr;

pid_t Fork() { return forkFunction ? forkFunction() : fork(); }

// Everything beyond standard input, output and error is closed when the
// program starts. Runs between fork and exec, so only system calls.
void CloseOtherDescriptorsOnExec() {
#ifdef CLOSE_RANGE_CLOEXEC
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  struct rlimit limit {};
  int last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                 ? static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20))
                 : 1 << 16;
  for (int fd = 3; fd < last; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

// Reaps a started program and tells when it has ended, with its status. A
// thread of its own waits for it: the program is our child, so it never
// lingers as a zombie, and its end is known the moment it comes.
class PosixProgramEnd final : public ProgramEnd {
 public:
  PosixProgramEnd(std::string program, std::string errorFile, bool throughWine)
      : program_(std::move(program)), errorFile_(std::move(errorFile)), throughWine_(throughWine) {}

  bool WaitFor(int ms) override {
    std::unique_lock<std::mutex> lock(mutex_);
    return ended_.wait_for(lock, std::chrono::milliseconds(ms > 0 ? ms : 0), [&] { return status_.has_value(); });
  }

  std::optional<std::string> LoaderFailure() override {
    if (!throughWine_) return std::nullopt;
    std::optional<int> status;
    long ranMs = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      status = status_;
      ranMs = status ? ranMs_ : ElapsedMs();
    }
    // Wine's loader may give up, say why and still end with status 0 (or
    // linger): what it said during the start counts, whatever its end.
    if (!startChecked_ && (status || ranMs >= kWineStartMs)) {
      startChecked_ = true;
      failedAtStart_ = HasLoaderFailure(errorFile_);
    }
    std::string how = !status                 ? std::string("its loader failed")
                      : WIFEXITED(*status)    ? "exit status " + std::to_string(WEXITSTATUS(*status))
                                              : "ended by signal " + std::to_string(WTERMSIG(*status));
    if (failedAtStart_) return WineFailureReport(program_, how, errorFile_);
    if (!status || (WIFEXITED(*status) && WEXITSTATUS(*status) == 0)) return std::nullopt;
    if (!IsWineFailure(ranMs, errorFile_)) return std::nullopt;
    return WineFailureReport(program_, how, errorFile_);
  }

  void Ended(int status) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      status_ = status;
      ranMs_ = ElapsedMs();
    }
    ended_.notify_all();
  }

 private:
  std::string program_, errorFile_;
  bool throughWine_;
  std::mutex mutex_;
  std::condition_variable ended_;
  std::optional<int> status_;  // waitpid's status once ended
  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  long ranMs_ = 0;  // how long it ran, once ended
  // Wine's loader failed while starting: known once the start is over. Asked
  // from one thread (the launch's, then its watch's).
  bool startChecked_ = false, failedAtStart_ = false;

  long ElapsedMs() const {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count());
  }
};

bool StartProgram(const ProgramStart& start, std::string* reason, long* processId, std::shared_ptr<ProgramEnd>* end) {
  if (processId) *processId = 0;
  if (end) end->reset();
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  struct stat st {};
  if (stat(start.program.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return fail("ERROR: the program " + start.program + " was not found");

  std::vector<std::string> argv;
  const bool throughWine = RunsThroughWine(start.program);
  if (throughWine) {
    std::string wine = FindExecutable(start.wineCommand);
    if (wine.empty()) return fail(MissingWineReason(start.wineCommand, start.program));
    // Started anyway, Wine would give up with lines on its standard error and
    // often status 0: nothing a person sees.
    if (WineLacksBitsFor(wine, start.program)) return fail(Only64BitWineReason(start.program, wine));
    argv.push_back(wine);
  } else if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0) {
    return fail("ERROR: the program " + start.program + " may not be run (no execute permission)");
  }
  const std::string errorFile = throughWine ? start.loaderErrorFile : std::string();
  argv.push_back(start.program);
  argv.insert(argv.end(), start.arguments.begin(), start.arguments.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  // The environment is made before the fork: the child only calls exec.
  std::vector<std::string> changes = start.environment;
  if (!start.winePrefix.empty()) changes.push_back("WINEPREFIX=" + start.winePrefix);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const bool changed = std::any_of(changes.begin(), changes.end(), [&](const std::string& c) {
      const std::string_view name = std::string_view(c).substr(0, c.find('='));
      return entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
    });
    if (changed) continue;
    // Wine and the emulator make sockets there: only a folder of the user's alone is passed on.
    if (entry.starts_with("XDG_RUNTIME_DIR=") && !IsPrivateFolder(*e + 16)) continue;
    env.emplace_back(entry);
  }
  for (const auto& c : changes)
    if (c.find('=') != std::string::npos) env.push_back(c);
  std::vector<char*> cenv;
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  auto waiter = std::make_shared<PosixProgramEnd>(start.program, errorFile, throughWine);

  int report[2];  // carries the errno of a failed exec back to us
  if (pipe2(report, O_CLOEXEC) != 0) return fail(std::string("ERROR: ") + std::strerror(errno));
  pid_t child = Fork();
  if (child < 0) {
    int err = errno;
    close(report[0]);
    close(report[1]);
    return fail("ERROR: " + start.program + " could not be started: " + std::strerror(err));
  }
  if (child == 0) {
    // A session of its own: a signal to the launcher's terminal or group
    // does not reach the emulator.
    setsid();
    int err = 0;
    if (!start.workingFolder.empty() && chdir(start.workingFolder.c_str()) != 0) err = errno;
    if (!err) {
      int in = open("/dev/null", O_RDONLY);
      if (in >= 0) dup2(in, 0);
      if (!start.outputFile.empty()) {
        int mode = O_WRONLY | O_CREAT | (start.appendOutput ? O_APPEND : O_TRUNC);
        int out = open(start.outputFile.c_str(), mode, 0644);
        if (out < 0) err = errno;
        else dup2(out, 1);
        if (out >= 0 && start.errorsToOutput) dup2(out, 2);
      }
      // Without its error file the loader still runs, its words on our terminal.
      if (!errorFile.empty()) {
        int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errors >= 0) dup2(errors, 2);
      }
    }
    if (!err) {
      CloseOtherDescriptorsOnExec();
      execve(cargv[0], cargv.data(), cenv.data());
      err = errno;
    }
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  try {
    std::thread([waiter, child] {
      int status = 0;
      pid_t got;
      while ((got = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
      }
      waiter->Ended(got == child ? status : 0);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to reap it: the end stays unknown; the program runs all the same.
    waiter.reset();
  }
  int err = 0;
  ssize_t n;
  while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof err) && err != 0)
    return fail("ERROR: " + start.program + " could not be started: " + std::strerror(err));
  if (processId) *processId = static_cast<long>(child);
  if (end) *end = waiter;
  return true;
}

void SetForkFunctionForTest(ForkFunction f) { forkFunction = f; }

// Linux has no per-user store of the system's own; the UI keeps an INI file.
std::unique_ptr<SettingsStore> OpenSystemSettingsStore(const std::string&) { return nullptr; }

bool ProcessRunning(long processId) {
  if (processId <= 0 || kill(static_cast<pid_t>(processId), 0) != 0) return false;
  // An ended program whose new parent has not reaped it yet is a zombie ("Z").
  std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

}  // namespace vorn::platform

// ---------------------------------------------------------------------------
// Hosting another program's window (X11). A Wine program's top-level window is
// one X window holding its drawing area alone; a window manager draws caption
// and frame in a frame window of its own around it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <functional>

namespace vorn::platform {
namespace {

// Xlib reports a failed request through one process-wide handler whose
// default ends the program; a window that has gone must only fail the call.
int g_xErrors = 0;
int CountXError(Display*, XErrorEvent*) {
  ++g_xErrors;
  return 0;
}

class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    g_xErrors = 0;
    previous_ = XSetErrorHandler(CountXError);
  }
  ~XErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;
  bool Failed() {
    XSync(display_, False);
    return g_xErrors != 0;
  }

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

class X11WindowHosting final : public WindowHosting {
 public:
  explicit X11WindowHosting(xcb_connection_t* hostConnection)
      : display_(XOpenDisplay(nullptr)), hostConnection_(hostConnection) {
    if (display_) {
      root_ = DefaultRootWindow(display_.get());
      netWmName_ = XInternAtom(display_.get(), "_NET_WM_NAME", False);
      utf8String_ = XInternAtom(display_.get(), "UTF8_STRING", False);
      wmState_ = XInternAtom(display_.get(), "WM_STATE", False);
    }
  }

  WindowDecorations Decorations() override { return {}; }

  std::optional<NativeWindow> FindTopLevel(const WindowTitle& title) override {
    if (!display_) return std::nullopt;
    XErrorTrap trap(display_.get());
    // Depth 0 is the root's children; under a window manager the program's
    // window sits inside the manager's frame one or two levels down.
    return Search(root_, title, 0);
  }

  Adoption Adopt(NativeWindow window, NativeWindow host, const WindowRect& place) override {
    if (!display_) return Adoption::NotYet;
    Display* d = display_.get();
    XErrorTrap trap(d);
    const Window w = static_cast<Window>(window);
    const Window h = static_cast<Window>(host);
    XWindowAttributes hostAttributes, attributes;
    if (!XGetWindowAttributes(d, h, &hostAttributes)) return Adoption::NotYet;
    if (!XGetWindowAttributes(d, w, &attributes)) return Adoption::Lost;
    auto parent = Parent(w);
    if (!parent) return Adoption::Lost;
    const bool withdrawing = withdrawing_ == w;
    if (*parent != h) {
      // Unmapped by its own program before it was taken (a splash screen
      // going away): not the window wanted.
      if (!withdrawing && attributes.map_state != IsViewable) return Adoption::Lost;
      // A managed window is withdrawn first and handed back to the root;
      // re-parented under the manager's nose it would be unmapped again.
      // The manager's answer arrives as events: nothing here waits for it.
      const bool released = *parent == root_ && (!IsManaged(w) || (withdrawing && attributes.map_state == IsUnmapped));
      if (!released) {
        if (!withdrawing) {
          XSelectInput(d, w, StructureNotifyMask | PropertyChangeMask);
          XWithdrawWindow(d, w, DefaultScreen(d));
          XFlush(d);
          withdrawing_ = w;
        }
        return Adoption::NotYet;
      }
      XReparentWindow(d, w, h, place.x, place.y);
    }
    XMoveResizeWindow(d, w, place.x, place.y, static_cast<unsigned>(std::max(place.width, 1)),
                      static_cast<unsigned>(std::max(place.height, 1)));
    XMapWindow(d, w);  // a withdrawn window comes back; a shown one is unaffected
    if (trap.Failed() || Parent(w) != h) return XGetWindowAttributes(d, w, &attributes) ? Adoption::NotYet : Adoption::Lost;
    withdrawing_ = 0;
    SaveSet(w, true);
    return Adoption::Hosted;
  }

  void Release(NativeWindow window) override {
    if (!display_) return;
    XErrorTrap trap(display_.get());
    const Window w = static_cast<Window>(window);
    // Unmapped first: a window manager would take a shown top-level window
    // back and show it.
    XUnmapWindow(display_.get(), w);
    XReparentWindow(display_.get(), w, root_, 0, 0);
    // Or the end of the launcher would map it again.
    SaveSet(w, false);
  }

  void WatchTopLevels(std::function<void()> changed) override {
    changed_ = std::move(changed);
    if (!display_) return;
    XSelectInput(display_.get(), root_, SubstructureNotifyMask);
    XFlush(display_.get());
  }

  int EventSource() override { return display_ ? ConnectionNumber(display_.get()) : -1; }

  void ReadEvents() override {
    if (!display_) return;
    Display* d = display_.get();
    // What `changed` itself does may queue more events; a few rounds take
    // them too, without letting a chatty window hold the thread.
    for (int round = 0; round < 8; ++round) {
      bool relevant = false;
      while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        switch (e.type) {
          case MapNotify:
          case UnmapNotify:
          case ReparentNotify:
          case DestroyNotify:
            relevant = true;
            break;
          case PropertyNotify:
            relevant = relevant || e.xproperty.atom == wmState_;
            break;
          default:
            break;
        }
      }
      if (!relevant || !changed_) return;
      changed_();
    }
  }

 private:
  // The host windows' program keeps the window in its save-set: when that
  // program ends, the server hands the window back to the root instead of
  // destroying it with the host box. Checked, so a vanished window stays our
  // error rather than a warning in the toolkit's event loop.
  void SaveSet(Window w, bool insert) {
    if (!hostConnection_) return;
    xcb_void_cookie_t cookie = xcb_change_save_set_checked(
        hostConnection_, insert ? XCB_SET_MODE_INSERT : XCB_SET_MODE_DELETE, static_cast<xcb_window_t>(w));
    free(xcb_request_check(hostConnection_, cookie));
  }

  std::optional<NativeWindow> Search(Window parent, const WindowTitle& title, int depth) {
    Window rootReturn = 0, parentReturn = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_.get(), parent, &rootReturn, &parentReturn, &children, &count)) return std::nullopt;
    std::vector<Window> list(children, children + count);
    if (children) XFree(children);
    for (Window c : list) {
      // A window found before its program maps it would be mapped again on
      // the root by that program: only a shown window is taken.
      if (Shown(c) && title.Matches(Caption(c))) return static_cast<NativeWindow>(c);
      if (depth < 2)
        if (auto found = Search(c, title, depth + 1)) return found;
    }
    return std::nullopt;
  }

  bool Shown(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(display_.get(), w, &a) && a.map_state == IsViewable;
  }

  std::string Caption(Window w) {
    Display* d = display_.get();
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, netWmName_, 0, 1024, False, utf8String_, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
      std::string text(reinterpret_cast<char*>(data), items);
      XFree(data);
      if (type == utf8String_ && format == 8) return text;
    }
    XTextProperty property{};
    std::string text;
    if (XGetWMName(d, w, &property) && property.value) {
      char** list = nullptr;
      int n = 0;
      if (Xutf8TextPropertyToTextList(d, &property, &list, &n) >= Success && list) {
        if (n > 0 && list[0]) text = list[0];
        XFreeStringList(list);
      }
      XFree(property.value);
    }
    return text;
  }

  std::optional<Window> Parent(Window w) {
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_.get(), w, &rootReturn, &parent, &children, &count)) return std::nullopt;
    if (children) XFree(children);
    return parent;
  }

  // A window manager marks the windows it manages with WM_STATE (Normal or
  // Iconic); a withdrawn window has none or the Withdrawn state.
  bool IsManaged(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_.get(), w, wmState_, 0, 2, False, wmState_, &type, &format, &items, &after,
                           &data) != Success || !data)
      return false;
    bool managed = format == 32 && items >= 1 && reinterpret_cast<long*>(data)[0] != WithdrawnState;
    XFree(data);
    return managed;
  }

  std::unique_ptr<Display, DisplayCloser> display_;
  xcb_connection_t* hostConnection_;
  std::function<void()> changed_;
  Window withdrawing_ = 0;  // withdrawn by us, its manager still letting go
  Window root_ = 0;
  Atom netWmName_ = 0, utf8String_ = 0, wmState_ = 0;
};

}  // namespace

std::unique_ptr<WindowHosting> OpenWindowHosting(void* hostConnection) {
  return std::make_unique<X11WindowHosting>(static_cast<xcb_connection_t*>(hostConnection));
}

}  // namespace vorn::platform

// ---------------------------------------------------------------------------
// Ending a started program: its windows asked first, its processes ended last.

#include <dirent.h>

#include <set>

namespace vorn::platform {
namespace {

struct ProcessEntry {
  pid_t pid = 0, parent = 0, session = 0;
  std::string name;
};

std::vector<ProcessEntry> ListProcesses() {
  std::vector<ProcessEntry> all;
  DIR* proc = opendir("/proc");
  if (!proc) return all;
  while (dirent* e = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end) continue;
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (name) state ppid pgrp session ...": the name may hold spaces and ')'.
    const std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    char state = 0;
    long parent = 0, group = 0, session = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %ld %ld %ld", &state, &parent, &group, &session) != 4) continue;
    if (state == 'Z') continue;
    all.push_back({static_cast<pid_t>(pid), static_cast<pid_t>(parent), static_cast<pid_t>(session),
                   line.substr(open + 1, close - open - 1)});
  }
  closedir(proc);
  return all;
}

// The started program, the programs of the session it leads (it was started
// with one of its own), and the descendants of any of them that left it.
std::set<pid_t> ProgramTree(pid_t root) {
  const auto all = ListProcesses();
  std::set<pid_t> tree;
  for (const auto& p : all)
    if (p.pid == root || p.session == root) tree.insert(p.pid);
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& p : all)
      if (!tree.count(p.pid) && tree.count(p.parent)) grew = tree.insert(p.pid).second || grew;
  }
  // One server serves every program of a Wine prefix; it ends by itself.
  for (const auto& p : all)
    if (p.name == "wineserver" || p.name.starts_with("wineserver")) tree.erase(p.pid);
  return tree;
}

void AskWindows(Display* d, Window w, const std::set<pid_t>& tree, Atom pidAtom, Atom protocols, Atom del, int* asked) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data) {
    const long pid = count == 1 && format == 32 ? *reinterpret_cast<long*>(data) : 0;
    XFree(data);
    Atom* supported = nullptr;
    int n = 0;
    if (pid > 0 && tree.count(static_cast<pid_t>(pid)) && XGetWMProtocols(d, w, &supported, &n)) {
      if (std::find(supported, supported + n, del) != supported + n) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(del);
        e.xclient.data.l[1] = CurrentTime;
        if (XSendEvent(d, w, False, NoEventMask, &e)) ++*asked;
      }
      XFree(supported);
    }
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
  // Client windows sit in a window manager's frames, or in our host box.
  for (unsigned int i = 0; i < n; ++i) AskWindows(d, children[i], tree, pidAtom, protocols, del, asked);
  if (children) XFree(children);
}

}  // namespace

int AskProgramToClose(long processId) {
  if (processId <= 0) return 0;
  const std::set<pid_t> tree = ProgramTree(static_cast<pid_t>(processId));
  if (tree.empty()) return 0;
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return 0;
  Display* d = display.get();
  int asked = 0;
  {
    XErrorTrap trap(d);  // windows may go while they are walked
    AskWindows(d, DefaultRootWindow(d), tree, XInternAtom(d, "_NET_WM_PID", False),
               XInternAtom(d, "WM_PROTOCOLS", False), XInternAtom(d, "WM_DELETE_WINDOW", False), &asked);
  }
  return asked;
}

void EndProgramTree(long processId) {
  if (processId <= 0) return;
  // Twice: a program may start another while the first list is ended.
  for (int round = 0; round < 2; ++round)
    for (pid_t pid : ProgramTree(static_cast<pid_t>(processId))) kill(pid, SIGKILL);
}

}  // namespace vorn::platform
