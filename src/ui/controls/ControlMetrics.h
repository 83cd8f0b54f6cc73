#pragma once

#include <string_view>

namespace csu::ui {

// Text measurement and the display scale, as the controls lay themselves out.
int ScaledPixels(int pixelsAtScale1);
int MeasureText(std::string_view text);
int TextLineHeight();

}  // namespace csu::ui
