/*
 * Cuts text into lines that fit a pixel width. WrapText splits at the text's own line breaks, then
 * WrapLine fills lines word by word and hands a word that is too wide to BreakLongWord. All widths
 * come from the TextMetrics passed in.
 */
#include "ui/graphics/TextLayout.h"

#include "ui/graphics/TextMetrics.h"
#include "ui/graphics/Utf8.h"

namespace csu::ui {

// The views point into text, which must outlive them. A break at the end adds an empty line, and
// empty text gives one empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

namespace {

// Breaks a word that is wider than the line between characters; every piece
// but the last is appended to lines, the last is returned.
std::string_view BreakLongWord(const TextMetrics& metrics, std::string_view word, int maxWidth,
                               int scale, std::vector<std::string>& lines) {
  while (metrics.TextWidth(word, scale) > maxWidth) {
    Utf8Decoder decoder(word);
    std::size_t fit = 0;
    for (char32_t c; decoder.Next(c);) {
      // Prefixes are measured whole, and always end between characters.
      if (metrics.TextWidth(word.substr(0, decoder.Offset()), scale) > maxWidth) break;
      fit = decoder.Offset();
    }
    if (fit == 0) {  // not even one character fits: take one anyway
      Utf8Decoder one(word);
      char32_t c;
      one.Next(c);
      fit = one.Offset();
    }
    // A lone character wider than the line cannot be split; it is returned as it is, which also
    // ends the loop.
    if (fit >= word.size()) break;
    lines.emplace_back(word.substr(0, fit));
    word.remove_prefix(fit);
  }
  return word;
}

void WrapLine(const TextMetrics& metrics, std::string_view line, int maxWidth, int scale,
              std::vector<std::string>& lines) {
  std::string current;
  std::size_t pos = 0;
  bool any = false;
  while (pos < line.size()) {
    const std::size_t wordStart = line.find_first_not_of(' ', pos);
    if (wordStart == std::string_view::npos) break;
    std::size_t wordEnd = line.find(' ', wordStart);
    if (wordEnd == std::string_view::npos) wordEnd = line.size();
    // The spaces before a word belong to it while it stays on the line.
    const std::string_view gap = line.substr(pos, wordStart - pos);
    std::string_view word = line.substr(wordStart, wordEnd - wordStart);
    pos = wordEnd;

    std::string candidate = current;
    candidate.append(gap).append(word);
    if (!any || metrics.TextWidth(candidate, scale) <= maxWidth) {
      if (!any && metrics.TextWidth(candidate, scale) > maxWidth) {
        // Spaces at the start of the line count as part of its first word and are broken with it.
        word = BreakLongWord(metrics, candidate, maxWidth, scale, lines);
        current.assign(word);
      } else {
        current = std::move(candidate);
      }
      any = true;
      continue;
    }
    // The gap is dropped here, so the new line starts with the word itself.
    lines.push_back(std::move(current));
    current.assign(BreakLongWord(metrics, word, maxWidth, scale, lines));
  }
  // Pushed even when empty, which keeps blank lines; spaces at the line's end are dropped.
  lines.push_back(std::move(current));
}

}  // namespace

std::vector<std::string> WrapText(const TextMetrics& metrics, std::string_view text, int maxWidth,
                                  int scale) {
  std::vector<std::string> lines;
  for (std::string_view line : SplitLines(text)) WrapLine(metrics, line, maxWidth, scale, lines);
  return lines;
}

}  // namespace csu::ui
