#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "ui/core/Message.h"
#include "ui/core/Types.h"

namespace csu::ui {

struct PlaceSources;

// Tells the file dialog when the folder it shows changes (a file written,
// renamed or removed) and when its places may have changed (a card mounted
// or taken out, a bookmark added). A thread of its own waits on inotify and
// on the kernel's mount table and posts a message to the dialog window; it
// costs nothing while nothing changes. Changes close together make one
// message, and a second message waits until the dialog handled the first.
class FolderWatch {
 public:
  // Posted to the dialog window; the handler calls Handled first.
  static constexpr uint32_t kFolderChanged = msg::FirstApplication + 0x3A1;
  static constexpr uint32_t kPlacesChanged = msg::FirstApplication + 0x3A2;
  // The least time between two messages of a kind.
  static constexpr int kQuietMs = 150;

  // Watches the places at once; WatchFolder names the folder.
  FolderWatch(WindowHandle dialog, const PlaceSources& sources);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // False when nothing can be watched (no inotify, no thread): F5 still reads
  // the folder again.
  bool IsWatching() const { return thread_.joinable(); }
  // The folder shown from now on (UI thread).
  void WatchFolder(const std::string& folder);
  // The dialog took the message: the next change posts again.
  void Handled(uint32_t message);

 private:
  void Run();
  void Drain(bool& folder, bool& places);

  WindowHandle dialog_;
  int inotify_ = -1;
  int stop_ = -1;        // an eventfd the destructor writes
  int mountTable_ = -1;  // the kernel's table, which tells of changes by POLLPRI
  std::atomic<int> folderWatch_{-1};
  struct PlacesWatch {
    int descriptor;
    std::string name;  // only this entry of the folder counts; empty: any
  };
  std::vector<PlacesWatch> placesWatches_;  // set before the thread starts
  std::atomic<bool> folderPending_{false};
  std::atomic<bool> placesPending_{false};
  std::thread thread_;
};

}  // namespace csu::ui
