/*
 * Turns inotify events and mount table changes into messages for the dialog window. The
 * constructor opens the descriptors and adds the places' watches, then starts the thread that
 * loops in Run, where Drain sorts the events. WatchFolder swaps the folder's watch from the UI
 * thread meanwhile, so that descriptor is atomic. Run sets a pending flag when it posts and
 * Handled clears it; without Handled no further message of that kind is sent.
 */
#include "ui/filedialog/FolderWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "ui/core/Messaging.h"
#include "ui/filedialog/FilePath.h"
#include "ui/filedialog/Places.h"

namespace csu::ui {

namespace {

constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF |
                                   IN_ONLYDIR;
// These must stay a subset of kFolderEvents. inotify keeps one watch per directory and a second
// add replaces its mask, so showing a place's folder would otherwise silence the place.
constexpr uint32_t kPlacesEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR;

using Clock = std::chrono::steady_clock;

}  // namespace

FolderWatch::FolderWatch(WindowHandle dialog, const PlaceSources& sources) : dialog_(dialog) {
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  stop_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (inotify_ < 0 || stop_ < 0) return;
  auto watch = [&](const std::string& folder, std::string name) {
    const int wd = ::inotify_add_watch(inotify_, folder.c_str(), kPlacesEvents);
    if (wd >= 0) placesWatches_.push_back({wd, std::move(name)});
  };
  // The folders are watched rather than the files, because a file replaced by a rename would leave
  // a file watch on the old inode.
  watch(sources.configHome, "user-dirs.dirs");
  watch(sources.configHome + "/gtk-3.0", "bookmarks");
  for (const std::string& media : sources.MediaFolders()) watch(media, "");
  if (sources.mountTable.starts_with("/proc/")) {
    mountTable_ = ::open(sources.mountTable.c_str(), O_RDONLY | O_CLOEXEC);
  } else {
    // A table in a plain file (a test's) tells of its changes through its folder.
    watch(paths::Parent(sources.mountTable), std::string(paths::BaseName(sources.mountTable)));
  }
  try {
    // Started last: Run reads placesWatches_ and mountTable_ without a lock.
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to spare: the dialog works without watching.
  }
}

FolderWatch::~FolderWatch() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(stop_, &one, sizeof one);
    // Joined before the descriptors are closed, so the thread never polls a closed or reused
    // number.
    thread_.join();
  }
  for (int fd : {inotify_, stop_, mountTable_}) {
    if (fd >= 0) ::close(fd);
  }
}

void FolderWatch::WatchFolder(const std::string& folder) {
  if (inotify_ < 0) return;
  // While the watches are swapped, -1 keeps queued events of the old folder from counting as
  // changes of the new one.
  const int old = folderWatch_.exchange(-1);
  // A place's folder may be the folder shown: its watch is kept.
  bool shared = false;
  for (const PlacesWatch& w : placesWatches_) shared = shared || w.descriptor == old;
  if (old >= 0 && !shared) ::inotify_rm_watch(inotify_, old);
  folderWatch_ = ::inotify_add_watch(inotify_, folder.c_str(), kFolderEvents);
}

void FolderWatch::Handled(uint32_t message) {
  // Run drops a change while the flag is set, so clearing it only after reading the folder would
  // lose a change made during the reading.
  if (message == kFolderChanged) folderPending_ = false;
  if (message == kPlacesChanged) placesPending_ = false;
}

// Reads the inotify events waiting and says what they touch.
void FolderWatch::Drain(bool& folder, bool& places) {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      if (e->mask & IN_Q_OVERFLOW) {
        // The kernel dropped events and does not say which, so both kinds count as changed.
        folder = places = true;
        continue;
      }
      if (e->wd == folderWatch_.load()) folder = true;
      // The name is padded with zero bytes up to len, so it is taken as a C string; events on the
      // folder itself carry no name.
      const std::string_view name = e->len ? std::string_view(e->name) : std::string_view();
      for (const PlacesWatch& w : placesWatches_) {
        if (e->wd == w.descriptor && (w.name.empty() || name == w.name)) places = true;
      }
    }
  }
}

void FolderWatch::Run() {
  bool folderDirty = false, placesDirty = false;
  Clock::time_point quietUntil = Clock::now();
  for (;;) {
    pollfd fds[3] = {{stop_, POLLIN, 0}, {inotify_, POLLIN, 0}, {mountTable_, POLLPRI, 0}};
    int timeout = -1;
    if (folderDirty || placesDirty) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(quietUntil - Clock::now());
      // Never negative, because poll would then wait without end.
      timeout = static_cast<int>(std::max<int64_t>(0, left.count()));
    }
    const int ready = ::poll(fds, mountTable_ >= 0 ? 3 : 2, timeout);
    if (ready < 0 && errno != EINTR) return;
    if (fds[0].revents != 0) return;
    if (fds[1].revents & POLLIN) Drain(folderDirty, placesDirty);
    if (fds[2].revents & (POLLPRI | POLLERR)) placesDirty = true;
    if (!folderDirty && !placesDirty) continue;
    // The first change after a quiet time is posted at once and later ones gather. With changes at
    // 0, 40 and 90 ms, messages go out at 0 and about 150 ms, if the first was handled by then.
    if (Clock::now() < quietUntil) continue;
    // A message still waiting for the dialog covers these changes too: it
    // reads everything again once it is handled.
    if (folderDirty && !folderPending_.exchange(true)) Post(dialog_, kFolderChanged);
    if (placesDirty && !placesPending_.exchange(true)) Post(dialog_, kPlacesChanged);
    folderDirty = placesDirty = false;
    quietUntil = Clock::now() + std::chrono::milliseconds(kQuietMs);
  }
}

}  // namespace csu::ui
