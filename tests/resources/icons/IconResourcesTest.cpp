/*
 * Checks the compiled-in icon bitmaps pixel for pixel against the PNG files in the source tree,
 * and checks that stock icons follow the display scale. LoadIconBitmap is told its scale in the
 * call, while ResourceStockIcons takes it from the shared display scale, so the stock icon test
 * sets that scale and puts it back to 1. A failing load is brought about with ui::ScopedFault and
 * has to show as a null bitmap.
 */
#include <gtest/gtest.h>

#include <string>

#include "resources/icons/IconResources.h"
#include "resources/icons/ResourceStockIcons.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/Faults.h"
#include "ui/graphics/Png.h"

namespace csu {
namespace {

// The compiled-in pixels are the PNG files of the folder, decoded, at the
// size drawn for each scale.
TEST(IconResourcesTest, EveryPictureIsItsFileAtItsSizeForEveryScale) {
  // The file is a base name, to which the scale adds its ending; the side is the width and height
  // in pixels at scale 1.
  struct Case {
    int id;
    const char* file;
    int side;
  };
  const Case cases[] = {
      {icon::kMainsPlug, "1081", 32},
      {icon::kBatteryFull, "1041", 32},
      {icon::kBatteryHalf, "1042", 32},
      {icon::kPersonalFunctions, "1063", 32},
      {icon::kParameters, "1064", 32},
      {icon::kCustomFunctions, "1065", 32},
      {icon::kPersonalWhiteBalance, "1066", 32},
      {icon::kIptc, "1067", 32},
      {icon::kStop, "stop", 32},
      {icon::kQuestion, "question", 32},
      {icon::kExclamation, "exclamation", 32},
      {icon::kInformation, "information", 32},
      {icon::kParameterSetTab, "1058", 12},
  };
  const std::string folder = std::string(CAMSETUI_SOURCE_DIR) + "/src/resources/icons/";
  for (const Case& c : cases) {
    for (int scale : {1, 2, 3}) {
      const auto bitmap = LoadIconBitmap(c.id, scale);
      ASSERT_NE(bitmap, nullptr) << c.id << " at scale " << scale;
      // There are two drawn sizes, so scale 3 takes the doubled picture too: the 12 pixel tab is
      // 12 wide at scale 1 and 24 at scales 2 and 3.
      const int side = c.side * (scale >= 2 ? 2 : 1);
      EXPECT_EQ(bitmap->Width(), side) << c.id;
      EXPECT_EQ(bitmap->Height(), side) << c.id;
      const auto file = ui::ReadPngFile(folder + c.file + (scale >= 2 ? "@2x.png" : ".png"));
      ASSERT_TRUE(file.has_value()) << c.file;
      EXPECT_TRUE(*file == *bitmap) << c.file << " at scale " << scale;
    }
  }
}

TEST(IconResourcesTest, TabBitmapHasTheTransparentColourAtItsEdgeAndOnlyPaletteColours) {
  const auto tab = LoadIconBitmap(icon::kParameterSetTab);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->At(0, 0), ui::Color::Rgb(0, 128, 128));
  // The last pixel of the 12 by 12 picture, in the corner opposite the one above.
  EXPECT_EQ(tab->At(11, 11), ui::Color::Rgb(0, 128, 128));
  for (const ui::Color& c : tab->Pixels()) {
    for (int channel : {c.r, c.g, c.b})
      EXPECT_TRUE(channel == 0 || channel == 128 || channel == 255);
  }
}

TEST(IconResourcesTest, UnknownOrFailingPicturesGiveNone) {
  EXPECT_EQ(LoadIconBitmap(4242), nullptr);
  ui::ScopedFault fault(ui::Fault::IconLoad);
  EXPECT_EQ(LoadIconBitmap(icon::kBatteryFull), nullptr);
  EXPECT_NE(LoadIconBitmap(icon::kBatteryFull), nullptr);  // the fault hit one call only
}

TEST(IconResourcesTest, StockIconsComeAtTheDisplayScaleAndFailOnDemand) {
  ResourceStockIcons icons;
  for (int scale : {1, 2}) {
    ui::SetDisplayScale(scale);
    for (ui::StockIcon which : {ui::StockIcon::Error, ui::StockIcon::Question,
                                ui::StockIcon::Warning, ui::StockIcon::Information}) {
      const auto bitmap = icons.Load(which);
      ASSERT_NE(bitmap, nullptr);
      EXPECT_EQ(bitmap->Width(), 32 * scale);
    }
  }
  // The scale outlives this test, so it goes back to 1 for whatever runs next.
  ui::SetDisplayScale(1);
  // Different pictures for different icons.
  EXPECT_FALSE(*icons.Load(ui::StockIcon::Error) == *icons.Load(ui::StockIcon::Question));
  ui::ScopedFault fault(ui::Fault::IconLoad);
  EXPECT_EQ(icons.Load(ui::StockIcon::Warning), nullptr);
}

}  // namespace
}  // namespace csu
