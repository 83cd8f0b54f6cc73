#pragma once

#include <cstdint>

namespace csu {

// How a function shows on its three-state check box. A flag counts as set
// only when it equals 1, so any other number reads as "not registered".
enum class FunctionState : uint8_t { Empty = 0, Checked = 1, Grey = 2 };

struct FunctionFlags {
  uint32_t registered = 0;
  uint32_t active = 0;
};

constexpr FunctionState FunctionStateFromFlags(uint32_t registered, uint32_t active) {
  if (registered != 1) return FunctionState::Empty;
  if (active == 1) return FunctionState::Checked;
  if (active == 0) return FunctionState::Grey;
  return FunctionState::Empty;
}

constexpr FunctionFlags FlagsFromFunctionState(FunctionState state) {
  switch (state) {
    case FunctionState::Checked:
      return {1, 1};
    case FunctionState::Grey:
      return {1, 0};
    case FunctionState::Empty:
      break;
  }
  return {0, 0};
}

}  // namespace csu
