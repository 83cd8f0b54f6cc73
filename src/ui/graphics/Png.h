#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/graphics/Bitmap.h"

namespace csu::ui {

// PNG images are read and written with zlib and libpng, opened when first
// needed. Why they cannot be in this run (the library that cannot be opened),
// or empty when they can: what a caller reports when reading or writing fails.
std::string PngUnavailable();

// PNG images of any colour type and bit depth, decoded to RGBA. Damaged or
// truncated data gives no image, never a crash.
std::optional<Bitmap> DecodePng(std::span<const uint8_t> data);
std::optional<Bitmap> ReadPngFile(const std::string& path);

// Encodes as 8-bit RGBA; empty on failure.
std::vector<uint8_t> EncodePng(const Bitmap& image);
bool WritePngFile(const Bitmap& image, const std::string& path);

}  // namespace csu::ui
