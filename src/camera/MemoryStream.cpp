/*
 * Keeps a growable byte buffer behind a table of callbacks, so that a caller holding only the
 * stream object can write, seek and read. Create points the table at the object's own state, and
 * each callback reaches that state through its first argument. Position, data length and capacity
 * are shared by all of them: Write and Seek enlarge the buffer through Regrow, and Read stops at
 * the data length. The position never passes the capacity, which the copies in Write rely on.
 */
#include "camera/MemoryStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace csu {
namespace {

CsuMemoryStreamState* StateOf(void* state) {
  return static_cast<CsuMemoryStreamState*>(state);
}

void ClearError(uint32_t* errorOut) {
  if (errorOut) *errorOut = 0;
}

void SetError(uint32_t* errorOut) {
  if (errorOut) *errorOut = 1;
}

// Replaces the buffer by one of newCapacity bytes holding the first keep
// bytes of the old one. False (nothing changed) when memory runs out.
bool Regrow(CsuMemoryStreamState& s, int64_t newCapacity, uint32_t keep) {
  if (newCapacity > MemoryStream::kMaxCapacity) return false;
  // Zeroed memory, so a gap left by seeking past the data and then writing reads as zeros.
  auto* grown = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(newCapacity), 1));
  if (!grown) return false;
  if (s.buffer) std::memcpy(grown, s.buffer, std::min<uint32_t>(keep, s.capacity));
  std::free(s.buffer);
  s.buffer = grown;
  s.capacity = static_cast<uint32_t>(newCapacity);
  return true;
}

}  // namespace

std::unique_ptr<MemoryStream> MemoryStream::Create(uint32_t initialCapacity) {
  std::unique_ptr<MemoryStream> ms(new (std::nothrow) MemoryStream);
  if (!ms) return nullptr;
  if (initialCapacity > 0 && !Regrow(ms->state_, initialCapacity, 0)) return nullptr;
  // The stream points into this object, so the object must stay at its address; moving the
  // unique_ptr does not move it.
  ms->stream_.state = &ms->state_;
  ms->stream_.reserved0 = 0;
  ms->stream_.reserved1 = 2;
  ms->stream_.mode = 1;
  ms->stream_.Open = &MemoryStream::Open;
  ms->stream_.Close = &MemoryStream::Close;
  ms->stream_.Read = &MemoryStream::Read;
  ms->stream_.Write = &MemoryStream::Write;
  ms->stream_.Seek = &MemoryStream::Seek;
  ms->stream_.Tell = &MemoryStream::Tell;
  ms->stream_.user = 0;
  return ms;
}

MemoryStream::~MemoryStream() {
  if (state_.external == 0) std::free(state_.buffer);
}

uint32_t MemoryStream::Open(void* state, uint32_t, uint32_t* errorOut) {
  ClearError(errorOut);
  StateOf(state)->position = 0;
  return 0;
}

uint32_t MemoryStream::Close(void* state, uint32_t* errorOut) {
  ClearError(errorOut);
  StateOf(state)->position = 0;
  return 0;
}

int32_t MemoryStream::Read(void* state, void* destination, int32_t* lengthInOut,
                           uint32_t* errorOut) {
  ClearError(errorOut);
  CsuMemoryStreamState& s = *StateOf(state);
  // Signed: a position past the data, or a negative request, reads nothing.
  int64_t n = std::min<int64_t>(int64_t{s.dataLength} - s.position, *lengthInOut);
  n = std::max<int64_t>(n, 0);
  if (n > 0) std::memcpy(destination, s.buffer + s.position, static_cast<size_t>(n));
  *lengthInOut = static_cast<int32_t>(n);
  s.position += static_cast<uint32_t>(n);
  return static_cast<int32_t>(n);
}

int32_t MemoryStream::Write(void* state, const void* source, int32_t* lengthInOut,
                            uint32_t* errorOut) {
  ClearError(errorOut);
  CsuMemoryStreamState& s = *StateOf(state);
  const int64_t length = std::max<int32_t>(*lengthInOut, 0);
  if (length > int64_t{s.capacity} - s.position) {
    // Keeping only the bytes before the position is enough, because the write fills the rest: at
    // position 10 with capacity 16, writing 20 bytes gives capacity 30, keeps 10 bytes and
    // overwrites the others.
    if (!Regrow(s, int64_t{s.position} + length, s.position)) {
      SetError(errorOut);
      return 0;
    }
  }
  if (length > 0) std::memcpy(s.buffer + s.position, source, static_cast<size_t>(length));
  s.position += static_cast<uint32_t>(length);
  s.dataLength = std::max(s.dataLength, s.position);
  // The result is the position after the write, not the number of bytes written; *lengthInOut
  // stays as the caller passed it.
  return static_cast<int32_t>(s.position);
}

uint32_t MemoryStream::Seek(void* state, uint16_t origin, int32_t offset, uint32_t* errorOut) {
  ClearError(errorOut);
  CsuMemoryStreamState& s = *StateOf(state);
  int64_t target;
  switch (origin) {
    case CSU_STREAM_SEEK_CURRENT:
      target = int64_t{s.position} + offset;
      break;
    case CSU_STREAM_SEEK_END:
      // Offsets from the end count backwards: with 100 bytes of data, an offset of 10 lands on 90.
      target = int64_t{s.dataLength} - offset;
      break;
    default:
      target = offset;
      break;
  }
  target = std::max<int64_t>(target, 0);
  // Seeking to 150 with capacity 100 grows the buffer to 151 bytes. The data length stays as it
  // was until a Write moves it.
  if (target > s.capacity && !Regrow(s, target + 1, s.capacity)) {
    SetError(errorOut);
    return 0;
  }
  s.position = static_cast<uint32_t>(target);
  return 0;
}

int32_t MemoryStream::Tell(void* state, uint32_t* errorOut) {
  ClearError(errorOut);
  return static_cast<int32_t>(StateOf(state)->position);
}

}  // namespace csu
