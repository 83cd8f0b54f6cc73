#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace csu::ui {

enum class OpenMode {
  ReadShared,     // others may read it at the same time
  ReadExclusive,  // fails while anyone else has it open
};

// An open file. Reads and writes move a fixed number of bytes: anything short is a failure.
class File {
 public:
  virtual ~File() = default;
  virtual bool Read(void* buffer, std::size_t bytes) = 0;
  virtual bool Write(const void* data, std::size_t bytes) = 0;
  virtual std::optional<uint64_t> Size() const = 0;
  // Flushes; false when written data could not be stored.
  virtual bool Close() = 0;
};

// Files and the process's current directory.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Null when the file does not exist, is no regular file (a FIFO, a device,
  // a folder) or cannot be opened in that mode. Never blocks on the open.
  virtual std::unique_ptr<File> Open(const std::string& path, OpenMode mode) = 0;
  // Creates the file, replacing one that exists; open for writing. Like
  // ReplaceAtomically it refuses a target that is no regular file or that the
  // user may not write, and leaves it as it was.
  virtual std::unique_ptr<File> Create(const std::string& path) = 0;
  // Writes data to a temporary file in the same folder and renames it over path,
  // so that path holds either the old or the new content, never a part.
  virtual bool ReplaceAtomically(const std::string& path, const void* data, std::size_t bytes) = 0;
  virtual bool Exists(const std::string& path) const = 0;
  virtual std::optional<uint64_t> FileSize(const std::string& path) const = 0;
  virtual std::string CurrentDirectory() const = 0;
  virtual bool SetCurrentDirectory(const std::string& path) = 0;
};

// The real file system (POSIX). Exclusive and shared opens take advisory locks.
class RealFileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
  std::unique_ptr<File> Create(const std::string& path) override;
  bool ReplaceAtomically(const std::string& path, const void* data, std::size_t bytes) override;
  bool Exists(const std::string& path) const override;
  std::optional<uint64_t> FileSize(const std::string& path) const override;
  std::string CurrentDirectory() const override;
  bool SetCurrentDirectory(const std::string& path) override;
};

// Files in memory for tests, with failures on demand.
class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem();
  ~MemoryFileSystem() override;

  void AddFile(const std::string& path, std::vector<uint8_t> content);
  std::optional<std::vector<uint8_t>> Content(const std::string& path) const;
  void RemoveFile(const std::string& path);
  // Opening or creating this path fails.
  void FailOpen(const std::string& path);
  // Writes to this path fail once `bytesAccepted` bytes are written in total.
  void FailWritesAfter(const std::string& path, std::size_t bytesAccepted);

  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
  std::unique_ptr<File> Create(const std::string& path) override;
  bool ReplaceAtomically(const std::string& path, const void* data, std::size_t bytes) override;
  bool Exists(const std::string& path) const override;
  std::optional<uint64_t> FileSize(const std::string& path) const override;
  std::string CurrentDirectory() const override;
  bool SetCurrentDirectory(const std::string& path) override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace csu::ui
