#pragma once

#include <cstdint>
#include <memory>

#include "camsetui/camsetui.h"

namespace csu {

// The stream through which the host hands back a list of variable length.
// The host fills it through the six functions stored in the stream object;
// the library then reads the buffer directly.
class MemoryStream {
 public:
  // Larger buffers are refused as if memory had run out, so that a host that
  // seeks or writes far out cannot make the library allocate gigabytes.
  static constexpr uint32_t kMaxCapacity = 16u << 20;

  // Null when memory runs out.
  static std::unique_ptr<MemoryStream> Create(uint32_t initialCapacity);
  ~MemoryStream();
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  CsuMemoryStream* Stream() { return &stream_; }
  const uint8_t* Data() const { return state_.buffer; }
  uint32_t DataLength() const { return state_.dataLength; }
  uint32_t Capacity() const { return state_.capacity; }
  uint32_t Position() const { return state_.position; }

  // The six stream functions, as the host sees them.
  static uint32_t Open(void* state, uint32_t mode, uint32_t* errorOut);
  static uint32_t Close(void* state, uint32_t* errorOut);
  static int32_t Read(void* state, void* destination, int32_t* lengthInOut, uint32_t* errorOut);
  static int32_t Write(void* state, const void* source, int32_t* lengthInOut, uint32_t* errorOut);
  static uint32_t Seek(void* state, uint16_t origin, int32_t offset, uint32_t* errorOut);
  static int32_t Tell(void* state, uint32_t* errorOut);

 private:
  MemoryStream() = default;

  CsuMemoryStreamState state_{};
  CsuMemoryStream stream_{};
};

}  // namespace csu
