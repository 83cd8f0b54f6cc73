#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "ui/system/StateStore.h"

namespace csu::ui {

// A store in memory, for tests.
class MemoryStateStore final : public StateStore {
 public:
  std::optional<std::string> Read(std::string_view name, std::size_t maxBytes) const override;
  bool Write(std::string_view name, std::string_view bytes) override;
  // Every write fails from now on (a full disk).
  void FailWrites(bool fail) { failWrites_ = fail; }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> files_;
  bool failWrites_ = false;
};

}  // namespace csu::ui
