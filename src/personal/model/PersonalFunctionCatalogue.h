#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "camera/ModelKind.h"

namespace csu {

// One numbered personal function and the model kinds that have it. The title
// is the text of the function's check box on its page.
struct PersonalFunctionInfo {
  uint16_t number;
  std::string_view title;
  bool inKind1;
  bool inKind4;
};

// Every personal function in increasing number (24 for kind 1, 25 for kind 4;
// numbers 11, 12, 22, 26 and 29 are used by neither).
std::span<const PersonalFunctionInfo> PersonalFunctionCatalogue();

// The catalogue entry of a function number, or null for an unused number.
const PersonalFunctionInfo* FindPersonalFunction(unsigned number);

// True when a camera of this kind has the function (only kinds 1 and 4 have any).
bool HasPersonalFunction(ModelKind kind, unsigned number);

// The part of a title after its first ")" (the whole title when it has none);
// the summary text uses it, leading blank included.
std::string_view SummaryTitle(std::string_view title);

// The 25 functions of the kind-4 data, in the order of the holder's index.
inline constexpr std::array<uint16_t, 25> kDataFunctionNumbers = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 27, 28, 30, 31};

// Position of a function in kDataFunctionNumbers, or -1.
int DataFunctionSlot(unsigned number);

}  // namespace csu
