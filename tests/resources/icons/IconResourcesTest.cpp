#include <gtest/gtest.h>

#include <vector>

#include "resources/icons/IconResources.h"
#include "resources/icons/ResourceStockIcons.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/Faults.h"

namespace csu {
namespace {

TEST(IconResourcesTest, EveryPictureDecodesAtItsSizeForBothScales) {
  struct Case {
    int id;
    int side;
  };
  const Case cases[] = {
      {icon::kMainsPlug, 32},
      {icon::kBatteryFull, 32},
      {icon::kBatteryHalf, 32},
      {icon::kPersonalFunctions, 32},
      {icon::kParameters, 32},
      {icon::kCustomFunctions, 32},
      {icon::kPersonalWhiteBalance, 32},
      {icon::kIptc, 32},
      {icon::kStop, 32},
      {icon::kQuestion, 32},
      {icon::kExclamation, 32},
      {icon::kInformation, 32},
      {icon::kParameterSetTab, 12},
  };
  for (const Case& c : cases) {
    for (int scale : {1, 2, 3}) {
      const auto bitmap = LoadIconBitmap(c.id, scale);
      ASSERT_NE(bitmap, nullptr) << c.id << " at scale " << scale;
      const int side = c.side * (scale >= 2 ? 2 : 1);
      EXPECT_EQ(bitmap->Width(), side) << c.id;
      EXPECT_EQ(bitmap->Height(), side) << c.id;
    }
  }
}

TEST(IconResourcesTest, TabBitmapHasTheTransparentColourAtItsEdgeAndOnlyPaletteColours) {
  const auto tab = LoadIconBitmap(icon::kParameterSetTab);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->At(0, 0), ui::Color::Rgb(0, 128, 128));
  EXPECT_EQ(tab->At(11, 11), ui::Color::Rgb(0, 128, 128));
  for (const ui::Color& c : tab->Pixels()) {
    for (int channel : {c.r, c.g, c.b})
      EXPECT_TRUE(channel == 0 || channel == 128 || channel == 255);
  }
}

TEST(IconResourcesTest, UnknownDamagedOrFailingPicturesGiveNone) {
  EXPECT_TRUE(FindIconPng(4242).empty());
  EXPECT_EQ(LoadIconBitmap(4242), nullptr);
  auto png = std::vector<uint8_t>(FindIconPng(icon::kBatteryFull).begin(),
                                  FindIconPng(icon::kBatteryFull).end());
  png.resize(png.size() / 2);
  EXPECT_EQ(DecodeIconPng(png), nullptr);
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
  ui::SetDisplayScale(1);
  // Different pictures for different icons.
  EXPECT_FALSE(*icons.Load(ui::StockIcon::Error) == *icons.Load(ui::StockIcon::Question));
  ui::ScopedFault fault(ui::Fault::IconLoad);
  EXPECT_EQ(icons.Load(ui::StockIcon::Warning), nullptr);
}

}  // namespace
}  // namespace csu
