#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/graphics/Bitmap.h"

// The image formats `plot` writes: PNG through the PNG library, and the two
// netpbm formats, which need none (PPM drops the alpha channel, PAM keeps it).
namespace csu::files {

enum class ImageFormat { Png, Ppm, Pam };

// "png", "ppm" or "pam" (any case).
std::optional<ImageFormat> ImageFormatNamed(std::string_view name);
// The format an output name's extension gives.
std::optional<ImageFormat> ImageFormatOfName(const std::string& path);
// "PNG" and so on, for messages.
const char* ImageFormatTitle(ImageFormat format);
// The formats for messages: "PNG (.png), PPM (.ppm) and PAM (.pam)".
extern const char kImageFormatList[];

struct EncodedImage {
  std::vector<uint8_t> bytes;
  std::string error;  // why there are no bytes
};
EncodedImage EncodeImage(const ui::Bitmap& image, ImageFormat format);

}  // namespace csu::files
