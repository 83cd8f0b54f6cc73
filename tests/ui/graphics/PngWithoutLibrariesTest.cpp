#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/graphics/Png.h"

namespace csu::ui {
namespace {

// This build of the PNG code opens libraries that do not exist.
TEST(PngWithoutLibrariesTest, ReadingAndWritingFailAndNameTheMissingLibrary) {
  EXPECT_NE(PngUnavailable().find("zlib (libcamsetui-absent-z.so.1) cannot be opened"),
            std::string::npos)
      << PngUnavailable();
  // An 8-bit RGBA picture of the library's own: read with zlib alone when it is there.
  const std::string picture = std::string(CAMSETUI_SOURCE_DIR) + "/src/resources/icons/stop.png";
  ASSERT_TRUE(std::filesystem::exists(picture));
  EXPECT_FALSE(ReadPngFile(picture).has_value());
  const std::vector<uint8_t> notPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
  EXPECT_FALSE(DecodePng(notPng).has_value());
  const Bitmap b(2, 2, colors::White);
  EXPECT_TRUE(EncodePng(b).empty());
  const std::string out = (std::filesystem::temp_directory_path() / "camsetui-nolib.png").string();
  EXPECT_FALSE(WritePngFile(b, out));
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace csu::ui
