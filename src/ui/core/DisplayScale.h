#pragma once

namespace csu::ui {

// The factor every pixel figure is multiplied with: CAMSETUI_SCALE (1 when unset
// or invalid, at most 4), read once. Tests may override it.
int DisplayScale();
void SetDisplayScale(int scale);

}  // namespace csu::ui
