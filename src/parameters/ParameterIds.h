#pragma once

// Template and control ids of the parameter-set dialogs.
namespace csu::paramids {

// Select Set to Add.
inline constexpr int kSelectSet = 1049;
inline constexpr int kSetList = 1174;
inline constexpr int kSelectOk = 1;
inline constexpr int kSelectCancel = 2;

// The names "Set1", "Set2", "Set3" of sets 1 to 3.
constexpr int SetNameString(int setNumber) {
  return 3000 + 100 * setNumber;
}

}  // namespace csu::paramids
