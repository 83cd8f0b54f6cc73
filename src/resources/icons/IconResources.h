#pragma once

#include <cstdint>
#include <memory>

#include "ui/graphics/Bitmap.h"

namespace csu {

// Icon and bitmap resources by id.
namespace icon {
inline constexpr int kMainsPlug = 1081;
inline constexpr int kBatteryFull = 1041;
inline constexpr int kBatteryHalf = 1042;
inline constexpr int kPersonalFunctions = 1063;
inline constexpr int kParameters = 1064;
inline constexpr int kCustomFunctions = 1065;
inline constexpr int kPersonalWhiteBalance = 1066;
inline constexpr int kIptc = 1067;
// The tab image of the developing parameters, 12 x 12 with a transparent colour.
inline constexpr int kParameterSetTab = 1058;
inline constexpr uint32_t kParameterSetTabTransparent = 0x008080;  // RGB(0, 128, 128)
// The message-box icons have no resource number of their own.
inline constexpr int kStop = -1;
inline constexpr int kQuestion = -2;
inline constexpr int kExclamation = -3;
inline constexpr int kInformation = -4;
}  // namespace icon

// The picture drawn for the display scale: 32 x 32 icons (12 x 12 for bitmap
// 1058) at scale 1, twice that at scale 2 and above, over the pixels compiled
// into the library. Null for an unknown id or an injected icon-load fault:
// the caller reports an internal failure. Bitmap 1058 keeps its transparent
// colour opaque (the image list removes it).
std::shared_ptr<const ui::Bitmap> LoadIconBitmap(int id, int scale = 1);

}  // namespace csu
