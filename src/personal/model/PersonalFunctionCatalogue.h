#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace csu {

// One numbered personal function. The title is the text of the function's
// check box on its page.
struct PersonalFunctionInfo {
  uint16_t number;
  std::string_view title;
};

// Every personal function in increasing number (which a model has is its
// PersonalFunctionModel's; numbers 11, 12, 22, 26 and 29 are used by none).
std::span<const PersonalFunctionInfo> PersonalFunctionCatalogue();

// The catalogue entry of a function number, or null for an unused number.
const PersonalFunctionInfo* FindPersonalFunction(unsigned number);

// The part of a title after its first ")" (the whole title when it has none);
// the summary text uses it, leading blank included.
std::string_view SummaryTitle(std::string_view title);

// The 25 functions of the kind-4 data, in the order of the holder's index.
inline constexpr std::array<uint16_t, 25> kDataFunctionNumbers = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 27, 28, 30, 31};

// Position of a function in kDataFunctionNumbers, or -1.
int DataFunctionSlot(unsigned number);

}  // namespace csu
