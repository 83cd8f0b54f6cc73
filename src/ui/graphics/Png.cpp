/*
 * Turns PNG bytes into a Bitmap and a Bitmap back into PNG bytes. DecodePng first tries
 * DecodePlainPng, which walks the chunks, inflates the joined image data and undoes the row
 * filters with zlib alone; when that gives nullopt, libpng starts again on the same bytes.
 * Encoding goes through libpng only. Both libraries are reached through tables of function
 * pointers bound on first use, and a null table means that the library cannot be used. Both
 * decoding paths apply the same size limits before they allocate pixels.
 */
#include "ui/graphics/Png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "ui/graphics/RuntimeLibrary.h"

namespace csu::ui {

namespace {

// zlib, opened when a PNG file is first read; the library's own pictures are
// compiled in already decoded and need none of it.
struct ZLibrary {
  // The function behind zlib's inflateInit macro. The macro fills in the version and structure
  // size by itself; a call through this pointer has to pass both.
  decltype(&::inflateInit_) inflateInit_ = nullptr;
  decltype(&::inflate) inflate = nullptr;
  decltype(&::inflateEnd) inflateEnd = nullptr;
  decltype(&::crc32) crc32 = nullptr;
};

// The static is initialised once, so a failed load is remembered as null and not tried again in
// this process.
const ZLibrary* Zlib() {
  static const ZLibrary* const loaded =
      LoadRuntimeLibrary<ZLibrary>(CAMSETUI_ZLIB_SONAME, [](void* library, ZLibrary& z) {
        return FindRuntimeFunction(library, z.inflateInit_, "inflateInit_") &&
               FindRuntimeFunction(library, z.inflate, "inflate") &&
               FindRuntimeFunction(library, z.inflateEnd, "inflateEnd") &&
               FindRuntimeFunction(library, z.crc32, "crc32");
      });
  return loaded;
}

// Images larger than this are refused rather than allocated (64 MB of pixels).
constexpr png_uint_32 kMaxSide = 16384;
// Checked besides the side limit: 16384 x 1024 is exactly this many pixels and passes, 16384 x
// 1025 is refused although both sides are allowed.
constexpr uint64_t kMaxPixels = 4096ull * 4096ull;

// Reads four bytes, which the caller must know to exist. The bytes 0, 0, 1, 2 give 258.
uint32_t BigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Picks whichever of left (a), up (b) and corner (c) lies nearest to a + b - c. Ties go to left,
// then up, and this order must match the encoder's. For 10, 20 and 15 the estimate is 15, the
// distances are 5, 5 and 0, and the corner wins.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// The pictures the library ships (8-bit RGB or RGBA, not interlaced, with no
// chunk that asks for colour handling) are read here with zlib alone, which
// costs a fraction of libpng's set-up. Anything else, and anything odd about
// such a file, is left to libpng: nullopt means "not read here".
std::optional<Bitmap> DecodePlainPng(std::span<const uint8_t> data) {
  const ZLibrary* zlib = Zlib();
  if (!zlib) return std::nullopt;
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() < 8 || !std::equal(kSignature, kSignature + 8, data.begin())) return std::nullopt;
  uint32_t width = 0;
  uint32_t height = 0;
  int channels = 0;
  std::vector<uint8_t> packed;
  bool ended = false;
  // Chunks start after the 8-byte signature. Each length is checked before it is added, so at
  // never passes data.size() and the subtractions below cannot wrap.
  for (std::size_t at = 8; !ended;) {
    // Besides its body a chunk takes 12 bytes: length, type and CRC, four each.
    if (data.size() - at < 12) return std::nullopt;
    const uint32_t length = BigEndian(&data[at]);
    if (length > data.size() - at - 12) return std::nullopt;
    const uint8_t* type = &data[at + 4];
    const uint8_t* body = type + 4;
    // The CRC covers type and body but not the length field, hence length + 4. The inner call with
    // a null buffer gives the starting value.
    const uLong crc = zlib->crc32(zlib->crc32(0L, nullptr, 0), type, length + 4);
    if (crc != BigEndian(body + length)) return std::nullopt;
    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    if (name == "IHDR") {
      // channels stays 0 until a header is accepted, so it reveals a second header here and image
      // data before the header below.
      if (length != 13 || channels != 0) return std::nullopt;
      width = BigEndian(body);
      height = BigEndian(body + 4);
      // 8 bits, RGB (2) or RGBA (6), the only compression and filter method, not interlaced.
      if (body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0 || body[11] != 0 ||
          body[12] != 0)
        return std::nullopt;
      channels = body[9] == 6 ? 4 : 3;
      if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
          uint64_t{width} * height > kMaxPixels)
        return std::nullopt;
    } else if (name == "IDAT") {
      if (channels == 0) return std::nullopt;
      // The image data is one zlib stream that may be cut between chunks at any byte, so it is
      // joined before inflating.
      packed.insert(packed.end(), body, body + length);
    } else if (name == "IEND") {
      ended = true;
    } else if (name != "tEXt" && name != "zTXt" && name != "iTXt" && name != "tIME" &&
               name != "pHYs") {
      return std::nullopt;  // colour handling, transparency, or a chunk libpng must judge
    }
    // Text, time and pixel-size chunks are passed over here, after their CRC has been checked.
    at += 12 + length;
  }
  if (channels == 0 || packed.empty()) return std::nullopt;

  const std::size_t stride = std::size_t{width} * channels;
  // Every row is preceded by its filter byte: an RGB row 10 pixels wide takes 31 bytes.
  std::vector<uint8_t> rows((stride + 1) * height);
  z_stream z{};
  if (zlib->inflateInit_(&z, ZLIB_VERSION, static_cast<int>(sizeof z)) != Z_OK) return std::nullopt;
  z.next_in = packed.data();
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = rows.data();
  z.avail_out = static_cast<uInt>(rows.size());
  const int status = zlib->inflate(&z, Z_FINISH);
  // The stream must end exactly where the header predicts. Too few rows leave avail_out above 0,
  // too many keep inflate from reaching Z_STREAM_END, and bytes after the stream leave avail_in
  // above 0.
  const bool whole = status == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
  // Comes before the early return so that inflate's state is released on failure too.
  zlib->inflateEnd(&z);
  if (!whole) return std::nullopt;

  Bitmap bitmap(static_cast<int>(width), static_cast<int>(height));
  // Holds the restored bytes of the row above; for the first row these count as zeros.
  std::vector<uint8_t> previous(stride, 0);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = &rows[y * (stride + 1)];
    const uint8_t filter = row[0];
    uint8_t* line = row + 1;
    for (std::size_t i = 0; i < stride; ++i) {
      // The left neighbour is the same channel one pixel back, or 0 in the first pixel. It is
      // already restored because the row is worked on in place from left to right.
      const int left = i >= static_cast<std::size_t>(channels) ? line[i - channels] : 0;
      const int up = previous[i];
      const int corner = i >= static_cast<std::size_t>(channels) ? previous[i - channels] : 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          // Filter sums wrap at 256: a stored 250 with 10 on the left gives 4.
          line[i] = static_cast<uint8_t>(line[i] + left);
          break;
        case 2:
          line[i] = static_cast<uint8_t>(line[i] + up);
          break;
        case 3:
          // The average is taken in int, so 200 and 100 give 150 without losing the carry.
          line[i] = static_cast<uint8_t>(line[i] + (left + up) / 2);
          break;
        case 4:
          line[i] = static_cast<uint8_t>(line[i] + Paeth(left, up, corner));
          break;
        default:
          return std::nullopt;
      }
    }
    Color* out = bitmap.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = line + std::size_t{x} * channels;
      out[x] = Color{p[0], p[1], p[2], channels == 4 ? p[3] : uint8_t{255}};
    }
    std::copy(line, line + stride, previous.begin());
  }
  return bitmap;
}

// libpng, opened for the files the plain reader leaves to it and for writing.
struct PngLibrary {
  decltype(&::png_image_begin_read_from_memory) image_begin_read_from_memory = nullptr;
  decltype(&::png_image_finish_read) image_finish_read = nullptr;
  decltype(&::png_image_free) image_free = nullptr;
  decltype(&::png_image_write_to_memory) image_write_to_memory = nullptr;
};

// All four functions must be found, so a library without the writing function is not used for
// reading either.
const PngLibrary* Libpng() {
  static const PngLibrary* const loaded =
      LoadRuntimeLibrary<PngLibrary>(CAMSETUI_PNG_SONAME, [](void* library, PngLibrary& png) {
        return FindRuntimeFunction(library, png.image_begin_read_from_memory,
                                   "png_image_begin_read_from_memory") &&
               FindRuntimeFunction(library, png.image_finish_read, "png_image_finish_read") &&
               FindRuntimeFunction(library, png.image_free, "png_image_free") &&
               FindRuntimeFunction(library, png.image_write_to_memory, "png_image_write_to_memory");
      });
  return loaded;
}

}  // namespace

// Tries to open the libraries if that has not happened yet. When both are missing, only zlib is
// named.
std::string PngUnavailable() {
  if (!Zlib()) return std::string("zlib (") + CAMSETUI_ZLIB_SONAME + ") cannot be opened";
  if (!Libpng()) return std::string("libpng (") + CAMSETUI_PNG_SONAME + ") cannot be opened";
  return {};
}

std::optional<Bitmap> DecodePng(std::span<const uint8_t> data) {
  if (data.empty()) return std::nullopt;
  if (std::optional<Bitmap> plain = DecodePlainPng(data)) return plain;
  const PngLibrary* lib = Libpng();
  if (!lib) return std::nullopt;
  png_image image;
  std::memset(&image, 0, sizeof image);
  // libpng expects a zeroed structure with its version set before the first call.
  image.version = PNG_IMAGE_VERSION;
  // Reads only the header, so the size can be judged before pixels are allocated.
  if (!lib->image_begin_read_from_memory(&image, data.data(), data.size())) return std::nullopt;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
      static_cast<uint64_t>(image.width) * image.height > kMaxPixels) {
    // image_finish_read would release the read state; stopping before it means releasing it here.
    lib->image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_BGRA;  // the byte order of Color
  Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
  // A row stride of 0 means tightly packed rows. No background is needed because the format keeps
  // alpha.
  if (!lib->image_finish_read(&image, nullptr, bitmap.Pixels().data(), 0, nullptr)) {
    lib->image_free(&image);
    return std::nullopt;
  }
  return bitmap;
}

std::optional<Bitmap> ReadPngFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  return DecodePng(bytes);
}

std::vector<uint8_t> EncodePng(const Bitmap& bitmap) {
  if (bitmap.IsEmpty()) return {};
  const PngLibrary* lib = Libpng();
  if (!lib) return {};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.Width());
  image.height = static_cast<png_uint_32>(bitmap.Height());
  image.format = PNG_FORMAT_BGRA;
  // Speed over size: frames are written while the user waits.
  image.flags = PNG_IMAGE_FLAG_FAST;
  // One pass into a buffer large enough for any outcome, rather than a sizing pass first.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::vector<uint8_t> out(size);
  // size goes in as the buffer's capacity and comes back as the number of bytes written, to which
  // out is then cut.
  if (!lib->image_write_to_memory(&image, out.data(), &size, 0, bitmap.Pixels().data(), 0, nullptr))
    return {};
  out.resize(size);
  return out;
}

bool WritePngFile(const Bitmap& bitmap, const std::string& path) {
  // Encoding comes before opening, so a failed encoding leaves an existing file untouched.
  const std::vector<uint8_t> bytes = EncodePng(bitmap);
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings late write errors into the result; a file that could not be opened also
  // ends as false.
  return static_cast<bool>(out.flush());
}

}  // namespace csu::ui
