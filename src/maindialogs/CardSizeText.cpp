/*
 * Turns raw card sizes into display text and a volume list into a bit mask of occupied slots.
 */
#include "maindialogs/CardSizeText.h"

#include <cstdio>

#include "camera/VolumeList.h"

namespace csu {
namespace {

// The remainder is scaled and truncated, not rounded: 1500 per 1024 leaves 476, giving 46
// hundredths and the text 1.46.
CardSizeText WithDecimals(uint64_t size, uint64_t per, const char* unit) {
  const uint64_t whole = size / per;
  const uint64_t hundredths = (size - whole * per) * 100 / per;
  char text[48];
  std::snprintf(text, sizeof text, "%llu.%llu%llu", static_cast<unsigned long long>(whole),
                static_cast<unsigned long long>(hundredths / 10),
                static_cast<unsigned long long>(hundredths % 10));
  return {text, unit};
}

}  // namespace

CardSizeText FormatCardSize(uint32_t size, uint32_t unit) {
  const uint64_t u = unit == 1024 ? 1024 : 1;
  const uint64_t s = size;
  if (s < 0x100000 / u) return {std::to_string(s / (1024 / u)), "KB"};
  if (s < 0x40000000 / u) return WithDecimals(s, 0x100000 / u, "MB");
  return WithDecimals(s, 0x40000000 / u, "GB");
}

uint32_t InstalledSlotMask(const VolumeList& volumes) {
  uint32_t mask = 0;
  for (size_t i = 0; i < 2; ++i) {
    const VolumeEntry* entry = volumes.Entry(i);
    // A card in the second slot alone gives 2; an absent entry leaves its bit clear.
    if (entry && !entry->IsEmptySlot()) mask |= 1u << i;
  }
  return mask;
}

}  // namespace csu
