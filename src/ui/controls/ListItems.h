#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace csu::ui {

// Items of a list box or drop-down list: text and a value of the program's choosing.
// Indexes are 0-based; -1 means "none".
class ListItems {
 public:
  struct Item {
    std::string text;
    uintptr_t data = 0;
  };

  int Count() const { return static_cast<int>(items_.size()); }
  // Appends (index -1 or past the end) or inserts; returns the index.
  int Insert(int index, std::string_view text, uintptr_t data = 0);
  bool Remove(int index);
  void Clear() { items_.clear(); }
  bool IsValid(int index) const { return index >= 0 && index < Count(); }
  const std::string& Text(int index) const;
  uintptr_t Data(int index) const;

 private:
  std::vector<Item> items_;
};

}  // namespace csu::ui
