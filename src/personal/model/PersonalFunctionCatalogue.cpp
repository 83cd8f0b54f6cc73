/*
 * Holds the fixed table of function numbers and titles, with searches by number and a helper that
 * cuts a title down for the summary. The searches are linear scans that report an unknown number
 * by null or -1, so callers have to check before using the result.
 */
#include "personal/model/PersonalFunctionCatalogue.h"

namespace csu {
namespace {

// Kept in increasing number because callers receive the table as it stands. Numbers are skipped,
// so an index is not number - 1: function 13 sits at index 10.
constexpr PersonalFunctionInfo kCatalogue[] = {
    {1, "(P.Fn-01) Disables the shooting modes"},
    {2, "(P.Fn-02) Disables the metering modes"},
    {3, "(P.Fn-03) Specifies the metering mode for manual exposure"},
    {4, "(P.Fn-04) Sets the maximum and minimum shutter speeds to be used"},
    {5, "(P.Fn-05) Sets the maximum and minimum apertures to be used"},
    {6, "(P.Fn-06) Registers and switches the shooting mode and metering mode"},
    {7, "(P.Fn-07) Repeats bracketing during continuous shooting"},
    {8, "(P.Fn-08) Sets the number of shots to be bracketed"},
    {9,
     "(P.Fn-09) Changes the bracketing sequence for C.Fn-09-2/3 to increased exposure, standard "
     "exposure, and decreased exposure"},
    {10, "(P.Fn-10) Retains the shift amount for program shift"},
    {13, "(P.Fn-13) Executes Tracking AF continuous shooting giving priority to the drive speed"},
    {14, "(P.Fn-14) Disables focus detection (search driving) by the lens drive"},
    {15, "(P.Fn-15) Disables the AF-assist beam from being emitted"},
    {16,
     "(P.Fn-16) Enables automatic shooting when focus is achieved at the fixed point of focus "
     "while "
     "the shutter button is pressed fully"},
    {17, "(P.Fn-17) Disables automatic AF point selection"},
    {18, "(P.Fn-18) Enables automatic AF point selection when C.Fn-11-2 has been set"},
    {19, "(P.Fn-19) Sets the continuous shooting speed"},
    {20, "(P.Fn-20) Limits the number of shots during continuous shooting"},
    {21, "(P.Fn-21) Enables quiet operation when the shutter button is OFF after picture-taking"},
    {23, "(P.Fn-23) Changes the timer's time length"},
    {24, "(P.Fn-24) Illuminates the LCD panel during bulb exposures"},
    {25, "(P.Fn-25) Sets the default settings when the CLEAR(QUALITY+WB) button is ON"},
    {27, "(P.Fn-27) Enables the electronic dial's function to be used in the reverse direction"},
    {28, "(P.Fn-28) Prevents exposure compensation with the Rear Control Dial"},
    {30, "(P.Fn-30) Enlargement mode"},
    {31, "(P.Fn-31) Add original decision data"},
};

}  // namespace

std::span<const PersonalFunctionInfo> PersonalFunctionCatalogue() {
  return kCatalogue;
}

// The result points into the static table, so it stays valid for the whole run and needs no
// release.
const PersonalFunctionInfo* FindPersonalFunction(unsigned number) {
  for (const auto& info : kCatalogue)
    if (info.number == number) return &info;
  return nullptr;
}

// Only the first ")" counts, so later brackets survive: the title of function 14 keeps its
// "(search driving)". The result is a view into the caller's text and lives no longer than that
// text.
std::string_view SummaryTitle(std::string_view title) {
  size_t close = title.find(')');
  return close == std::string_view::npos ? title : title.substr(close + 1);
}

// The slot is an index into kDataFunctionNumbers, not into the catalogue: 14 gives 10, while 13,
// which the catalogue has, gives -1.
int DataFunctionSlot(unsigned number) {
  for (size_t i = 0; i < kDataFunctionNumbers.size(); ++i)
    if (kDataFunctionNumbers[i] == number) return static_cast<int>(i);
  return -1;
}

}  // namespace csu
