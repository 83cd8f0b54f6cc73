// The personal white-balance dialog: slot names, list lines and questions.
// Its error messages ("Error reading WBD file." and the others) belong to the
// shared error strings; the question before deleting a slot that P.Fn-25
// uses belongs to the personal functions.
#include "resources/StringTable.h"

namespace csu {

std::span<const StringEntry> WhiteBalanceStrings() {
  static constexpr StringEntry kStrings[] = {
      {8, "Confirm"},        {9, "The settings have been changed. Save settings?"},
      {5000, "PC1"},         {5001, "PC2"},
      {5002, "PC3"},         {5003, "%s: Already set (%s)"},
      {5004, "%s: Not set"},
  };
  return kStrings;
}

}  // namespace csu
