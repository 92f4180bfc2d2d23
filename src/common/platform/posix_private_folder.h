#pragma once
// Folders of this user's alone (POSIX): where the hand-over's socket lives
// and what a started program may be told is its runtime folder.
#include <string>

namespace vorn::platform {

// A folder, not a link, this user's, open to nobody else (no group or other
// permission bits): no other user can make, replace or read a name in it.
bool IsPrivateFolder(const std::string& path);
// Makes `path` such a folder (mode 0700), or checks the one there and
// tightens it when it is the user's own; opened without following a link,
// so what is checked is what is changed. False when it cannot be had.
bool MakePrivateFolder(const std::string& path);

}  // namespace vorn::platform
