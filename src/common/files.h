#pragma once
// File access for the whole launcher. Every name is looked up as Windows
// would find it: where the file system tells case apart and the exact name is
// missing, each component is matched without regard to case.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/datetime.h"

namespace vorn {

// Paths in memory are UTF-8; these convert to and from std::filesystem
// without the platform's narrow encoding getting in between.
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// The existing path that `path` names, component by component without regard
// to case; components that match nothing are kept as given (so a write to a
// new file lands in the existing folder of the other case).
std::string ResolvePath(const std::string& path);

// True when the length of the file can be read and is above zero.
bool FileExists(const std::string& path);
bool PathExists(const std::string& path);  // file or folder, any length
bool IsDirectory(const std::string& path);
std::optional<std::uintmax_t> FileLength(const std::string& path);
std::optional<LocalDateTime> FileModified(const std::string& path);
bool SetFileModified(const std::string& path, const LocalDateTime& t);

// Copies `from` over `to`, replacing it atomically and keeping the source's
// modification time. A read-only target stays as it was; the folder of `to`
// is never created. Returns false when nothing was copied.
bool CopyFileOver(const std::string& from, const std::string& to);
// A missing file counts as deleted.
bool DeleteFile(const std::string& path);

// Names (not paths) of the files in `folder` matching `pattern` ("*" and "?"
// wildcards, case-insensitive as on Windows), in a stable sorted order.
std::vector<std::string> ListDirectory(const std::string& folder, const std::string& pattern);

bool WildcardMatch(const std::string& pattern, const std::string& text, bool ignoreCase);

// Joins a folder ending in the separator (or not) with a relative name.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace vorn
