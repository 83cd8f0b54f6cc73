#pragma once

#include "entry/ModelKind.h"

// Ids of the stand-in function pages of the dialog tests.
namespace csu::fakepage {

// Each function's check box.
constexpr int BoxId(unsigned number) {
  return 2000 + static_cast<int>(number);
}
inline constexpr int kMaxList = 2105;  // P.Fn-05 maximum: 1.4, 2.8, 5.6, 91
inline constexpr int kMinList = 2205;  // P.Fn-05 minimum: 1.0, 1.4, 5.6, 72
inline constexpr int kFrameLimit = 2120;

constexpr int TemplateFor(ModelKind kind, int tab) {
  return (kind == ModelKind::Delta ? 9200 : 9100) + tab;
}

}  // namespace csu::fakepage
