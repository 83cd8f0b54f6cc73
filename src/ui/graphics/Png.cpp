#include "ui/graphics/Png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace csu::ui {

namespace {

// Images larger than this are refused rather than allocated (64 MB of pixels).
constexpr png_uint_32 kMaxSide = 16384;
constexpr uint64_t kMaxPixels = 4096ull * 4096ull;

}  // namespace

std::optional<Bitmap> DecodePng(std::span<const uint8_t> data) {
  if (data.empty()) return std::nullopt;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return std::nullopt;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
      static_cast<uint64_t>(image.width) * image.height > kMaxPixels) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_BGRA;  // the byte order of Color
  Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
  if (!png_image_finish_read(&image, nullptr, bitmap.Pixels().data(), 0, nullptr)) {
    png_image_free(&image);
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
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.Pixels().data(), 0, nullptr))
    return {};
  out.resize(size);
  return out;
}

bool WritePngFile(const Bitmap& bitmap, const std::string& path) {
  const std::vector<uint8_t> bytes = EncodePng(bitmap);
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace csu::ui
