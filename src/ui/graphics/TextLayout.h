#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace csu::ui {

class TextMetrics;

// Splits text at its line breaks: "\r\n", a lone "\n" or a lone "\r".
std::vector<std::string_view> SplitLines(std::string_view text);

// Lines of a multi-line static: the text's own line breaks, and within each
// line word wrapping at spaces so that no line is wider than maxWidth pixels.
// A word wider than maxWidth is broken between characters.
std::vector<std::string> WrapText(const TextMetrics& metrics, std::string_view text, int maxWidth,
                                  int scale);

// One line cut to maxWidth pixels: the text itself when it fits, else as
// much of it as fits before "…", cut between characters (never inside a
// character with its combining marks or joined emoji). Empty when not even
// "…" fits.
std::string Ellipsize(const TextMetrics& metrics, std::string_view text, int maxWidth, int scale);

}  // namespace csu::ui
