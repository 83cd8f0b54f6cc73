#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/system/FileSystem.h"

namespace csu::files {

// The bytes standard input gave, as the one file of a read-only file system,
// so that they are read as a settings file of that name is read from disk.
class InputFileSystem final : public ui::FileSystem {
 public:
  InputFileSystem(std::string path, std::vector<uint8_t> content)
      : path_(std::move(path)), content_(std::move(content)) {}

  using FileSystem::Open;
  using FileSystem::ReplaceAtomically;
  std::unique_ptr<ui::File> Open(const std::string& path, ui::OpenMode mode, int& error) override;
  std::unique_ptr<ui::File> Create(const std::string&) override { return nullptr; }
  bool ReplaceAtomically(const std::string& path, const void* data, std::size_t bytes,
                         int& error) override;
  bool Exists(const std::string& path) const override { return path == path_; }
  std::optional<uint64_t> FileSize(const std::string& path) const override;
  std::string CurrentDirectory() const override { return "/"; }
  bool SetCurrentDirectory(const std::string&) override { return false; }
  std::optional<ui::FileStatus> Status(const std::string& path, int& error) const override;

 private:
  std::string path_;
  std::vector<uint8_t> content_;
};

}  // namespace csu::files
