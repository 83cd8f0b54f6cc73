#pragma once

#include <cstdint>

namespace csu {

// The error numbers the library reports: in the low 24 bits of an EndCode,
// in what the camera sequences and the settings files return, and as the
// key of the error strings.
enum class ErrorNumber : uint32_t {
  None = 0,
  ConnectionEnded = 1,
  FileLoad = 2,
  FileSave = 3,
  UnsupportedVersion = 4,
  Communication = 5,
  Internal = 7,
  InsufficientMemory = 8,
  InvalidInput = 9,
};

}  // namespace csu
