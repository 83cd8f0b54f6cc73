#include "ui/testing/MemoryStateStore.h"

namespace csu::ui {

std::optional<std::string> MemoryStateStore::Read(std::string_view name,
                                                  std::size_t maxBytes) const {
  std::lock_guard lock(mutex_);
  const auto it = files_.find(name);
  if (!IsStateFileName(name) || it == files_.end() || it->second.size() > maxBytes)
    return std::nullopt;
  return it->second;
}

bool MemoryStateStore::Write(std::string_view name, std::string_view bytes) {
  std::lock_guard lock(mutex_);
  if (failWrites_ || !IsStateFileName(name)) return false;
  files_[std::string(name)] = std::string(bytes);
  return true;
}

}  // namespace csu::ui
