#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/system/FileSystem.h"

namespace csu::ui {

// Files in memory for tests, with failures on demand.
class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem();
  ~MemoryFileSystem() override;

  void AddFile(const std::string& path, std::vector<uint8_t> content);
  std::optional<std::vector<uint8_t>> Content(const std::string& path) const;
  // Opening or creating this path fails.
  void FailOpen(const std::string& path);
  // Writes to this path fail once `bytesAccepted` bytes are written in total.
  void FailWritesAfter(const std::string& path, std::size_t bytesAccepted);
  // Folders: every folder of a file's path exists; AddFolder adds an empty one.
  void AddFolder(const std::string& path);
  // Removes a folder and everything in it (taken away behind the program's back).
  void RemoveFolder(const std::string& path);
  // Listing this folder fails with the errno value `error`.
  void FailList(const std::string& path, int error);
  // Nothing can be created or replaced in this folder (EACCES).
  void SetReadOnly(const std::string& folder);

  using FileSystem::Open;
  using FileSystem::ReplaceAtomically;
  // A failed open fails with EACCES, a missing file with ENOENT, a file
  // another holds with EWOULDBLOCK.
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode, int& error) override;
  std::unique_ptr<File> Create(const std::string& path) override;
  // A failed open fails with EACCES, a write past the budget with ENOSPC.
  bool ReplaceAtomically(const std::string& path, const void* data, std::size_t bytes,
                         int& error) override;
  bool Exists(const std::string& path) const override;
  std::optional<uint64_t> FileSize(const std::string& path) const override;
  std::string CurrentDirectory() const override;
  bool SetCurrentDirectory(const std::string& path) override;
  bool ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries,
                     int& error) const override;
  std::optional<FileStatus> Status(const std::string& path, int& error) const override;
  bool CreateFolder(const std::string& path, int& error) override;
  bool CanWriteIn(const std::string& folder, int& error) const override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace csu::ui
