/*
 * Serves one in-memory byte buffer through the file system interface, so that code which sizes,
 * opens and reads a path works on it as it would on disk. The stored path is matched by exact
 * string comparison; opening another path gives ENOENT, and replacing content gives EROFS.
 */
#include "InputFileSystem.h"

#include <cerrno>
#include <cstring>

namespace csu::files {

namespace {

class InputFile final : public ui::File {
 public:
  explicit InputFile(const std::vector<uint8_t>& content) : content_(content) {}
  bool Read(void* buffer, std::size_t bytes) override {
    // `at_` never passes the size, so the subtraction cannot wrap. A read that asks for too much
    // copies nothing and leaves the position unchanged.
    if (content_.size() - at_ < bytes) return false;
    std::memcpy(buffer, content_.data() + at_, bytes);
    at_ += bytes;
    return true;
  }
  bool Write(const void*, std::size_t) override { return false; }
  std::optional<uint64_t> Size() const override { return content_.size(); }
  bool Close() override { return true; }

 private:
  // A reference, not a copy: the InputFileSystem that opened this file must outlive it.
  const std::vector<uint8_t>& content_;
  std::size_t at_ = 0;
};

}  // namespace

std::unique_ptr<ui::File> InputFileSystem::Open(const std::string& path, ui::OpenMode, int& error) {
  error = path == path_ ? 0 : ENOENT;
  if (error != 0) return nullptr;
  return std::make_unique<InputFile>(content_);
}

bool InputFileSystem::ReplaceAtomically(const std::string&, const void*, std::size_t, int& error) {
  error = EROFS;
  return false;
}

std::optional<uint64_t> InputFileSystem::FileSize(const std::string& path) const {
  if (path != path_) return std::nullopt;
  return content_.size();
}

std::optional<ui::FileStatus> InputFileSystem::Status(const std::string& path, int& error) const {
  if (path == path_) return ui::FileStatus{ui::EntryKind::File, content_.size(), 0};
  error = ENOENT;
  return std::nullopt;
}

}  // namespace csu::files
