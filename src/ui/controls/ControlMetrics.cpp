/*
 * Gives controls text and pixel measurements at the current display scale, asking for the scale
 * and active text metrics on each call, so nothing is cached here.
 */
#include "ui/controls/ControlMetrics.h"

#include "ui/core/DisplayScale.h"
#include "ui/graphics/TextMetrics.h"

namespace csu::ui {

int ScaledPixels(int pixelsAtScale1) {
  return pixelsAtScale1 * DisplayScale();
}
int MeasureText(std::string_view text) {
  return ActiveTextMetrics().TextWidth(text, DisplayScale());
}
std::optional<LineLayout> LayOutText(std::string_view line) {
  return ActiveTextMetrics().LayOutLine(line, DisplayScale());
}
int TextLineHeight() {
  return ActiveTextMetrics().LineHeight(DisplayScale());
}

}  // namespace csu::ui
