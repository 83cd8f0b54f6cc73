/*
 * Estimates text sizes from fixed tables, and holds the process-wide pointer that decides whose
 * measurements the callers get. InstallTextMetrics sets that pointer and ActiveTextMetrics reads
 * it afresh on each call, so a change reaches the next call, while a reference obtained earlier
 * still names the old object.
 */
#include "ui/graphics/TextMetrics.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

#include "ui/graphics/Utf8.h"

namespace csu::ui {

namespace {

// Advance widths of the dialog font for the characters 32 to 126, at 11 and
// 22 pixels (scale 1 and 2), as the font itself reports them.
constexpr std::array<uint8_t, 95> kAdvance1 = {
    3, 4, 5, 8, 6, 9,  8, 3,  4,  4, 5, 8, 3, 4, 3, 3, 6, 6, 6, 6, 6, 6, 6, 6,  //
    6, 6, 3, 3, 8, 8,  8, 5,  10, 7, 7, 7, 8, 6, 6, 8, 7, 3, 3, 6, 6, 9, 7, 8,  //
    6, 8, 7, 6, 6, 7,  7, 10, 7,  6, 7, 4, 3, 4, 8, 5, 5, 6, 6, 5, 6, 6, 3, 6,  //
    6, 3, 3, 6, 3, 10, 6, 6,  6,  6, 4, 5, 4, 6, 6, 8, 6, 6, 5, 6, 3, 6, 8};
constexpr std::array<uint8_t, 95> kAdvance2 = {6,  8,  9,  17, 13, 19, 15, 5,  8,  8,  10, 17,
                                               6,  7,  6,  7,  13, 13, 13, 13, 13, 13, 13, 13,  //
                                               13, 13, 7,  7,  17, 17, 17, 11, 20, 14, 14, 14,
                                               15, 13, 11, 15, 15, 6,  6,  13, 11, 17, 15, 16,  //
                                               12, 16, 14, 13, 12, 14, 14, 20, 14, 12, 14, 8,
                                               7,  8,  17, 10, 10, 12, 13, 11, 13, 12, 7,  13,  //
                                               13, 6,  6,  11, 6,  19, 13, 12, 13, 13, 8,  10,
                                               8,  13, 12, 16, 12, 12, 10, 13, 7,  13, 17};

// Not owned; null selects the approximation. The release store and acquire load make a thread that
// sees the pointer also see the object behind it fully built.
std::atomic<const TextMetrics*> g_installed{nullptr};

}  // namespace

std::optional<LineLayout> TextMetrics::LayOutLine(std::string_view, int) const {
  return std::nullopt;
}

int ApproximateTextMetrics::TextWidth(std::string_view text, int scale) const {
  // Scale 2 has widths of its own; other scales multiply those of scale 1.
  const bool two = scale == 2;
  // A scale below 1 counts as 1. For example "%" is 9 wide at scale 1, 19 at scale 2 (from its own
  // table, not 2 * 9) and 27 at scale 3.
  const int factor = two ? 1 : std::max(scale, 1);
  const auto& table = two ? kAdvance2 : kAdvance1;
  const int other = two ? 12 : 6;
  int width = 0;
  Utf8Decoder decoder(text);
  for (char32_t c; decoder.Next(c);) {
    // The range check also keeps the index inside the 95 entries; control characters and
    // everything beyond ASCII take the average.
    width += (c >= 32 && c <= 126) ? table[c - 32] : other;
  }
  return width * factor;
}

int ApproximateTextMetrics::LineHeight(int scale) const {
  return 13 * std::max(scale, 1);
}

int ApproximateTextMetrics::Ascent(int scale) const {
  return scale == 2 ? 21 : 11 * std::max(scale, 1);
}

const TextMetrics& ActiveTextMetrics() {
  static const ApproximateTextMetrics approximation;
  const TextMetrics* installed = g_installed.load(std::memory_order_acquire);
  return installed ? *installed : approximation;
}

void InstallTextMetrics(const TextMetrics* metrics) {
  g_installed.store(metrics, std::memory_order_release);
}

}  // namespace csu::ui
