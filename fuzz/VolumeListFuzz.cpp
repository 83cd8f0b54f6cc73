// The volume list that the host writes into the memory stream. Inputs that
// start with an even byte are parsed as a stream's data directly; the others
// are a script of stream calls (write, seek, read, tell, open, close), as a
// host might make them, after which the stream's data is parsed.
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "camera/MemoryStream.h"
#include "camera/VolumeList.h"

namespace {

void CheckParsed(const uint8_t* data, size_t size) {
  csu::VolumeList list;
  if (!list.Parse(data, size)) {
    FUZZ_CHECK(list.Count() == 0);
    return;
  }
  size_t used = 4;
  for (size_t i = 0; i < list.Count(); ++i) used += list.Entry(i)->name.size() + 13;
  FUZZ_CHECK(used <= size);
  FUZZ_CHECK(list.Entry(list.Count()) == nullptr);
}

// Reads a little-endian number of `n` bytes from the script, zero past its end.
int32_t Take(const uint8_t*& p, const uint8_t* end, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= uint32_t{p < end ? *p++ : uint8_t{0}} << (8 * i);
  return static_cast<int32_t>(v);
}

void RunScript(const uint8_t* p, const uint8_t* end) {
  auto stream = csu::MemoryStream::Create(17);
  if (!stream) return;
  CsuMemoryStream* s = stream->Stream();
  uint32_t error = 0;
  std::vector<uint8_t> scratch;
  for (int step = 0; step < 64 && p < end; ++step) {
    switch (*p++ % 6) {
      case 0: {  // write the next bytes of the script
        int32_t length = Take(p, end, 1);
        const size_t available = static_cast<size_t>(end - p);
        if (static_cast<size_t>(length) > available) length = static_cast<int32_t>(available);
        s->Write(s->state, p, &length, &error);
        p += length;
        break;
      }
      case 1: {
        const uint16_t origin = static_cast<uint16_t>(Take(p, end, 1) % 5);
        // Offsets stay small enough that a legal seek never asks for gigabytes.
        const int32_t offset = static_cast<int16_t>(Take(p, end, 2));
        s->Seek(s->state, origin, offset, &error);
        break;
      }
      case 2: {
        int32_t length = Take(p, end, 2) % 4096;
        scratch.assign(static_cast<size_t>(length < 0 ? 0 : length), 0);
        const int32_t got = s->Read(s->state, scratch.data(), &length, &error);
        FUZZ_CHECK(got == length && got >= 0 && static_cast<size_t>(got) <= scratch.size());
        break;
      }
      case 3:
        FUZZ_CHECK(s->Tell(s->state, &error) >= 0);
        break;
      case 4:
        s->Open(s->state, 1, &error);
        break;
      default:
        s->Close(s->state, &error);
        break;
    }
    FUZZ_CHECK(stream->DataLength() <= stream->Capacity());
  }
  CheckParsed(stream->Data(), stream->DataLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0)
    CheckParsed(data + 1, size - 1);
  else
    RunScript(data + 1, data + size);
  return 0;
}
