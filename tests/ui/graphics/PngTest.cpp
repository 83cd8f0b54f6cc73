#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// The same file with a private chunk after its header: a chunk only libpng
// knows to pass over, so that the copy is read the general way.
std::vector<uint8_t> WithPrivateChunk(const std::vector<uint8_t>& png) {
  const std::vector<uint8_t> chunk = {0, 0, 0, 1, 'c', 's', 'U', 't', 42};
  const uLong crc = crc32(crc32(0L, nullptr, 0), chunk.data() + 4, 5);
  std::vector<uint8_t> out = png;
  std::vector<uint8_t> inserted = chunk;
  for (int shift : {24, 16, 8, 0}) inserted.push_back(static_cast<uint8_t>(crc >> shift));
  out.insert(out.begin() + 33, inserted.begin(), inserted.end());  // after signature and header
  return out;
}

// The shipped pictures are read without libpng; every pixel must be what
// libpng reads, alpha and the colour of transparent pixels included.
TEST(PngTest, ThePicturesTheLibraryShipsReadAsLibpngReadsThem) {
  int read = 0;
  for (const char* folder : {"src/resources/icons", "src/ui/render/pictures"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(CAMSETUI_SOURCE_DIR) / folder)) {
      if (entry.path().extension() != ".png") continue;
      SCOPED_TRACE(entry.path().filename().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), {});
      const auto plain = DecodePng(png);
      const auto general = DecodePng(WithPrivateChunk(png));
      ASSERT_TRUE(plain.has_value());
      ASSERT_TRUE(general.has_value());
      EXPECT_TRUE(*plain == *general);
      ++read;
    }
  }
  EXPECT_GT(read, 20);

  // A written frame (opaque) reads back the same both ways too.
  Bitmap frame(40, 30, Color::Rgb(212, 208, 200));
  for (int i = 0; i < 30; ++i) frame.Set(i, i, Color::Rgb(static_cast<uint8_t>(8 * i), 0, 255));
  const auto bytes = EncodePng(frame);
  EXPECT_TRUE(*DecodePng(bytes) == frame);
  EXPECT_TRUE(*DecodePng(WithPrivateChunk(bytes)) == frame);
}

}  // namespace
}  // namespace csu::ui
