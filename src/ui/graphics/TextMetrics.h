#pragma once

#include <optional>
#include <string_view>

#include "ui/graphics/LineLayout.h"

namespace csu::ui {

// Measures text in the dialog font. Layout code (tab items, edit carets,
// wrapping) asks this interface, so logic tests run without any font file.
// Texts are UTF-8; a scale of 2 measures the font at twice its size.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Advance width in pixels of one line of text; line breaks are not expected here.
  virtual int TextWidth(std::string_view text, int scale) const = 0;
  // Distance in pixels from one line's top to the next line's top.
  virtual int LineHeight(int scale) const = 0;
  // Distance in pixels from a line's top to its baseline.
  virtual int Ascent(int scale) const = 0;
  // The layout of a line that is laid out as a whole (right-to-left or shaped
  // runs); nothing for every other text, whose characters follow one another
  // so that each ends where the width of the text up to it ends.
  virtual std::optional<LineLayout> LayOutLine(std::string_view text, int scale) const;
};

// A font-free stand-in: the advance widths of the dialog font's printable
// ASCII characters at scale 1 and 2, and an average width for every other
// character. It is what logic tests measure with.
class ApproximateTextMetrics final : public TextMetrics {
 public:
  int TextWidth(std::string_view text, int scale) const override;
  int LineHeight(int scale) const override;
  int Ascent(int scale) const override;
};

// The metrics in use: the installed ones, or the approximation when none is installed.
const TextMetrics& ActiveTextMetrics();
// Installs the metrics that painting uses (the real font's); nullptr goes back
// to the approximation. The caller keeps the object alive while installed.
void InstallTextMetrics(const TextMetrics* metrics);

}  // namespace csu::ui
