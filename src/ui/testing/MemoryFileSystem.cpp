/*
 * Keeps files and folders in maps keyed by the full path text and hands out handles that work on
 * the same maps, so a write shows at once in Content or a listing. Opening or creating a file
 * registers a lock on its path, which the handle's Close gives back. Failures set up beforehand
 * are looked up by the operations they concern. One mutex guards all of this; it is not recursive,
 * so code that holds it must not call a public method.
 */
#include "ui/testing/MemoryFileSystem.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace csu::ui {

// Held by shared pointer from the file system and from each open handle, so a handle stays usable
// after the file system object is gone.
struct MemoryFileSystem::State {
  std::mutex mutex;
  std::map<std::string, std::vector<uint8_t>> files;
  std::set<std::string> failOpen;
  std::map<std::string, std::size_t> writeBudget;
  // Count of open shared readers; an entry is erased when it reaches zero, so its mere presence
  // means the path is being read.
  std::map<std::string, int> readers;
  std::set<std::string> exclusive;
  std::set<std::string> folders;
  std::map<std::string, int> failList;
  std::set<std::string> readOnly;
  std::string cwd = "/";
  // Looks at the immediate parent alone: /a/b.txt checks /a and /b.txt checks /, but marking /a
  // does not cover /a/b/c.txt. The caller holds the mutex.
  bool InReadOnlyFolder(const std::string& path) const {
    const std::size_t slash = path.rfind('/');
    return readOnly.count(slash == 0 ? "/" : path.substr(0, slash)) != 0;
  }
};

namespace {

class MemoryFile final : public File {
 public:
  MemoryFile(std::shared_ptr<MemoryFileSystem::State> s, std::string path, bool writing,
             bool exclusive)
      : state_(std::move(s)), path_(std::move(path)), writing_(writing), exclusive_(exclusive) {}
  ~MemoryFile() override { Close(); }

  bool Read(void* buffer, std::size_t bytes) override {
    std::lock_guard lock(state_->mutex);
    if (closed_ || writing_) return false;
    auto it = state_->files.find(path_);
    // All or nothing: with 10 bytes and pos_ at 8, asking for 4 fails and pos_ stays. AddFile may
    // have shortened the content since the last read, and the min keeps the unsigned subtraction
    // from wrapping.
    if (it == state_->files.end() || it->second.size() - std::min(pos_, it->second.size()) < bytes)
      return false;
    std::memcpy(buffer, it->second.data() + pos_, bytes);
    pos_ += bytes;
    return true;
  }
  bool Write(const void* data, std::size_t bytes) override {
    std::lock_guard lock(state_->mutex);
    if (closed_ || !writing_) return false;
    auto budget = state_->writeBudget.find(path_);
    if (budget != state_->writeBudget.end()) {
      if (budget->second < bytes) {
        // A write that does not fit stores nothing and uses up the rest: with 10 allowed, writing
        // 6 leaves 4, writing 5 fails, and then even 1 byte is refused.
        budget->second = 0;
        return false;
      }
      budget->second -= bytes;
    }
    auto& content = state_->files[path_];
    const auto* p = static_cast<const uint8_t*>(data);
    content.insert(content.end(), p, p + bytes);
    return true;
  }
  std::optional<uint64_t> Size() const override {
    std::lock_guard lock(state_->mutex);
    auto it = state_->files.find(path_);
    if (it == state_->files.end()) return std::nullopt;
    return it->second.size();
  }
  bool Close() override {
    std::lock_guard lock(state_->mutex);
    if (closed_) return true;
    closed_ = true;
    // Reached once per handle, since the destructor closes again after an explicit Close and a
    // second pass could release a lock taken by another handle. Writers are created as exclusive,
    // so they take the first branch.
    if (exclusive_)
      state_->exclusive.erase(path_);
    else if (--state_->readers[path_] == 0)
      state_->readers.erase(path_);
    return true;
  }

 private:
  std::shared_ptr<MemoryFileSystem::State> state_;
  std::string path_;
  bool writing_;
  bool exclusive_;
  bool closed_ = false;
  std::size_t pos_ = 0;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem() : state_(std::make_shared<State>()) {}
MemoryFileSystem::~MemoryFileSystem() = default;

void MemoryFileSystem::AddFile(const std::string& path, std::vector<uint8_t> content) {
  std::lock_guard lock(state_->mutex);
  state_->files[path] = std::move(content);
}

std::optional<std::vector<uint8_t>> MemoryFileSystem::Content(const std::string& path) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->files.find(path);
  if (it == state_->files.end()) return std::nullopt;
  return it->second;
}

void MemoryFileSystem::FailOpen(const std::string& path) {
  std::lock_guard lock(state_->mutex);
  state_->failOpen.insert(path);
}

void MemoryFileSystem::FailWritesAfter(const std::string& path, std::size_t bytesAccepted) {
  std::lock_guard lock(state_->mutex);
  state_->writeBudget[path] = bytesAccepted;
}

void MemoryFileSystem::AddFolder(const std::string& path) {
  std::lock_guard lock(state_->mutex);
  state_->folders.insert(path);
}

void MemoryFileSystem::SetReadOnly(const std::string& folder) {
  std::lock_guard lock(state_->mutex);
  state_->readOnly.insert(folder);
}

void MemoryFileSystem::RemoveFolder(const std::string& path) {
  std::lock_guard lock(state_->mutex);
  // The slash keeps /ab in place when /a is removed. Read-only marks, set failures and locks on
  // these paths stay.
  const std::string prefix = path + "/";
  std::erase_if(state_->files, [&](const auto& f) { return f.first.starts_with(prefix); });
  std::erase_if(state_->folders,
                [&](const std::string& f) { return f == path || f.starts_with(prefix); });
}

void MemoryFileSystem::FailList(const std::string& path, int error) {
  std::lock_guard lock(state_->mutex);
  state_->failList[path] = error;
}

std::unique_ptr<File> MemoryFileSystem::Open(const std::string& path, OpenMode mode, int& error) {
  std::lock_guard lock(state_->mutex);
  bool exclusive = mode == OpenMode::ReadExclusive;
  // The order decides which error is reported: a path set to fail gives EACCES even when no such
  // file exists. A writer counts as exclusive, so opening a file still being written gives
  // EWOULDBLOCK.
  if (state_->failOpen.count(path)) {
    error = EACCES;
  } else if (!state_->files.count(path)) {
    error = ENOENT;
  } else if (state_->exclusive.count(path) || (exclusive && state_->readers.count(path))) {
    error = EWOULDBLOCK;
  } else {
    error = 0;
  }
  if (error != 0) return nullptr;
  if (exclusive)
    state_->exclusive.insert(path);
  else
    ++state_->readers[path];
  return std::make_unique<MemoryFile>(state_, path, false, exclusive);
}

std::unique_ptr<File> MemoryFileSystem::Create(const std::string& path) {
  std::lock_guard lock(state_->mutex);
  if (state_->failOpen.count(path) || state_->exclusive.count(path) ||
      state_->readers.count(path) || state_->InReadOnlyFolder(path))
    return nullptr;
  // Existing content is gone from here on, before anything is written. The parent folder need not
  // have been added, since a file's path makes its folders exist.
  state_->files[path].clear();
  state_->exclusive.insert(path);
  return std::make_unique<MemoryFile>(state_, path, true, true);
}

bool MemoryFileSystem::ReplaceAtomically(const std::string& path, const void* data,
                                         std::size_t bytes, int& error) {
  std::lock_guard lock(state_->mutex);
  if (state_->failOpen.count(path) || state_->InReadOnlyFolder(path)) {
    error = state_->failOpen.count(path) ? EACCES : EROFS;
    return false;
  }
  auto budget = state_->writeBudget.find(path);
  if (budget != state_->writeBudget.end()) {
    // Unlike a handle's write, a refused replacement leaves the budget alone: with 10 allowed, 12
    // bytes fail and 8 still succeed afterwards.
    if (budget->second < bytes) {
      error = ENOSPC;
      return false;  // the old content stays
    }
    budget->second -= bytes;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  state_->files[path].assign(p, p + bytes);
  return true;
}

bool MemoryFileSystem::Exists(const std::string& path) const {
  std::lock_guard lock(state_->mutex);
  return state_->files.count(path) != 0;
}

std::optional<uint64_t> MemoryFileSystem::FileSize(const std::string& path) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->files.find(path);
  if (it == state_->files.end()) return std::nullopt;
  return it->second.size();
}

std::string MemoryFileSystem::CurrentDirectory() const {
  std::lock_guard lock(state_->mutex);
  return state_->cwd;
}

namespace {

// Whether path is a folder of the memory file system: "/", one added, or a
// folder on the way to a file or an added folder.
bool IsMemoryFolder(const MemoryFileSystem::State& s, const std::string& path) {
  if (path == "/" || s.folders.count(path)) return true;
  const std::string prefix = path + "/";
  // In sorted order the first key not below the prefix starts with it if any key does, so one
  // lookup settles it.
  auto file = s.files.lower_bound(prefix);
  if (file != s.files.end() && file->first.starts_with(prefix)) return true;
  auto folder = s.folders.lower_bound(prefix);
  return folder != s.folders.end() && folder->starts_with(prefix);
}

}  // namespace

bool MemoryFileSystem::ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries,
                                     int& error) const {
  std::lock_guard lock(state_->mutex);
  entries.clear();
  // Checked before the folder itself, so a listing can be made to fail even for a path that does
  // not exist.
  if (auto failure = state_->failList.find(path); failure != state_->failList.end()) {
    error = failure->second;
    return false;
  }
  if (!IsMemoryFolder(*state_, path)) {
    error = state_->files.count(path) ? ENOTDIR : ENOENT;
    return false;
  }
  const std::string prefix = path == "/" ? "/" : path + "/";
  std::set<std::string> seen;
  auto add = [&](const std::string& full, bool isFile) {
    if (!full.starts_with(prefix) || full.size() == prefix.size()) return;
    std::string rest = full.substr(prefix.size());
    // Cuts deeper paths to their first part: listing /a, /a/b/c.txt yields the folder b and
    // /a/d.txt the file d.txt. Several files under b give one entry, through seen.
    const std::size_t slash = rest.find('/');
    const bool folder = !isFile || slash != std::string::npos;
    if (slash != std::string::npos) rest.resize(slash);
    if (seen.insert(rest).second)
      entries.push_back({rest, folder ? EntryKind::Folder : EntryKind::File});
  };
  for (const auto& f : state_->files) add(f.first, true);
  for (const std::string& f : state_->folders) add(f, false);
  return true;
}

std::optional<FileStatus> MemoryFileSystem::Status(const std::string& path, int& error) const {
  std::lock_guard lock(state_->mutex);
  if (auto it = state_->files.find(path); it != state_->files.end())
    return FileStatus{EntryKind::File, it->second.size(), 0};
  if (IsMemoryFolder(*state_, path)) return FileStatus{EntryKind::Folder, 0, 0};
  error = ENOENT;
  return std::nullopt;
}

bool MemoryFileSystem::SetCurrentDirectory(const std::string& path) {
  if (path.empty()) return false;
  std::lock_guard lock(state_->mutex);
  // Any non-empty path is accepted; CurrentDirectory hands it back, and the other methods do not
  // resolve their paths against it.
  state_->cwd = path;
  return true;
}

bool MemoryFileSystem::CreateFolder(const std::string& path, int& error) {
  std::lock_guard lock(state_->mutex);
  const std::size_t slash = path.rfind('/');
  const std::string parent = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  if (!IsMemoryFolder(*state_, parent)) {
    error = state_->files.count(parent) ? ENOTDIR : ENOENT;
    return false;
  }
  // Tested before existence, so an existing folder in a read-only parent reports EACCES, not
  // EEXIST.
  if (state_->readOnly.count(parent)) {
    error = EACCES;
    return false;
  }
  if (IsMemoryFolder(*state_, path) || state_->files.count(path)) {
    error = EEXIST;
    return false;
  }
  state_->folders.insert(path);
  return true;
}

bool MemoryFileSystem::CanWriteIn(const std::string& folder, int& error) const {
  std::lock_guard lock(state_->mutex);
  // The path of a file also ends here, with ENOENT.
  if (!IsMemoryFolder(*state_, folder)) {
    error = ENOENT;
    return false;
  }
  if (state_->readOnly.count(folder)) {
    error = EACCES;
    return false;
  }
  return true;
}

}  // namespace csu::ui
