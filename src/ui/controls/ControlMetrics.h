#pragma once

#include <optional>
#include <string_view>

#include "ui/graphics/LineLayout.h"

namespace csu::ui {

// Text measurement and the display scale, as the controls lay themselves out.
int ScaledPixels(int pixelsAtScale1);
int MeasureText(std::string_view text);
// The layout of a line laid out as a whole (right-to-left or shaped runs);
// nothing when its characters follow one another (TextMetrics::LayOutLine).
std::optional<LineLayout> LayOutText(std::string_view line);
int TextLineHeight();

}  // namespace csu::ui
