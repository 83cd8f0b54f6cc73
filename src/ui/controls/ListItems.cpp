/*
 * Stores each item's text and data together in a vector, appending when an insert index is out of
 * range.
 */
#include "ui/controls/ListItems.h"

namespace csu::ui {

namespace {
// Text returns a reference, so its result for an invalid index must outlive the call.
const std::string kEmpty;
}

int ListItems::Insert(int index, std::string_view text, uintptr_t data) {
  if (index < 0 || index > Count()) index = Count();
  items_.insert(items_.begin() + index, Item{std::string(text), data});
  return index;
}

bool ListItems::Remove(int index) {
  if (!IsValid(index)) return false;
  items_.erase(items_.begin() + index);
  return true;
}

const std::string& ListItems::Text(int index) const {
  return IsValid(index) ? items_[index].text : kEmpty;
}

uintptr_t ListItems::Data(int index) const {
  return IsValid(index) ? items_[index].data : 0;
}

}  // namespace csu::ui
