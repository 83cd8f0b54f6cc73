#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "ui/graphics/Png.h"

namespace csu::ui {
namespace {

Bitmap Sample() {
  Bitmap b(3, 2);
  b.Set(0, 0, Color::Rgb(255, 0, 0));
  b.Set(1, 0, Color{0, 128, 128, 0});
  b.Set(2, 0, Color{10, 20, 30, 77});
  b.Set(0, 1, colors::White);
  b.Set(1, 1, colors::Black);
  b.Set(2, 1, Color::Rgb(1, 2, 3));
  return b;
}

TEST(PngTest, RoundTripKeepsEveryPixelAndAlpha) {
  const Bitmap b = Sample();
  const auto bytes = EncodePng(b);
  ASSERT_FALSE(bytes.empty());
  const auto back = DecodePng(bytes);
  ASSERT_TRUE(back.has_value());
  // Fully transparent pixels may lose their colour; compare with that in mind.
  EXPECT_EQ(back->Width(), 3);
  EXPECT_EQ(back->Height(), 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      if (b.At(x, y).a != 0) {
        EXPECT_EQ(back->At(x, y), b.At(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(back->At(1, 0).a, 0);

  const std::string path =
      (std::filesystem::temp_directory_path() / "camsetui_png_test.png").string();
  ASSERT_TRUE(WritePngFile(b, path));
  const auto fromFile = ReadPngFile(path);
  std::remove(path.c_str());
  ASSERT_TRUE(fromFile.has_value());
  EXPECT_EQ(fromFile->At(2, 0), b.At(2, 0));
}

TEST(PngTest, DamagedDataGivesNoImage) {
  const auto good = EncodePng(Sample());
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {0x89, 'P', 'N', 'G'},
      std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
      std::vector<uint8_t>(100, 0xAB),
  };
  auto corrupt = good;
  corrupt[good.size() - 20] ^= 0xFF;  // inside the image data
  bad.push_back(corrupt);
  for (const auto& data : bad) EXPECT_FALSE(DecodePng(data).has_value()) << data.size() << " bytes";
  EXPECT_FALSE(ReadPngFile("/nonexistent/dir/none.png").has_value());
  EXPECT_FALSE(WritePngFile(Sample(), "/nonexistent/dir/none.png"));
  EXPECT_TRUE(EncodePng(Bitmap()).empty());
}

}  // namespace
}  // namespace csu::ui
