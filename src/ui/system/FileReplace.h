#pragma once

#include <cstddef>
#include <string>

namespace csu::ui {

// Replaces the file at `path` with `bytes` so that, whatever happens at any
// moment (a crash, a full disk, a power cut once the call returned), the name
// holds either the old content or the whole new one:
//
// - The new content goes to an unnamed file in the same folder (O_TMPFILE),
//   where the file system offers one, else to a hidden temporary
//   `.<name>.XXXXXX` (the name shortened, where needed, so that it fits the
//   folder's name limit). It is synced, then linked in under the name (a
//   rename over an old file), and the folder is synced after the rename.
// - The file keeps the permissions, and where the process may (as root) the
//   owner and group, of the file it replaces; a new file gets 0666 less the
//   umask. The name is given a new inode: another hard link to the old file
//   keeps the old content.
// - A save through a symbolic link replaces the file the link points to, and
//   the link stays.
// - Temporaries of this name that an earlier save left behind (it crashed,
//   or the power went) are removed: hidden files of the same pattern that are
//   the user's own, older than a minute and held by no writer.
//
// A target that is no regular file, or that nobody may write (no write
// permission at all, the administrator included), is refused and left as it
// was. Returns 0, or the errno value of what failed: ENOSPC or EDQUOT, EROFS,
// EACCES or EPERM, ENAMETOOLONG, ENOENT (the folder is missing), ENOTDIR,
// EISDIR (a folder is in the way), EINVAL (the target is no regular file),
// EIO.
// How the new content is first written: an unnamed file where the file
// system has them, else a named temporary; or a named temporary always, as
// on a file system without unnamed files (a memory card's, a network's).
enum class Temporary { UnnamedWherePossible, Named };
int ReplaceFileDurably(const std::string& path, const void* data, std::size_t bytes,
                       Temporary first = Temporary::UnnamedWherePossible);

// What the errno value of a failed write means, for a message after
// "cannot be written: ": "no space is left on the device", "the file system
// is read-only", "permission denied", "the name is too long", "the folder
// does not exist", ...
std::string WriteFailureReason(int error);

}  // namespace csu::ui
