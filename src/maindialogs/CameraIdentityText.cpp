#include "maindialogs/CameraIdentityText.h"

#include <cstdio>

namespace csu {

std::string FirmwareText(std::string_view version, bool threeGroups) {
  size_t start = 0;
  while (start < version.size() && (version[start] < '0' || version[start] > '9')) ++start;
  std::string text(version.substr(start));
  if (threeGroups) {
    int dots = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '.' && ++dots == 3) {
        text.resize(i);
        break;
      }
    }
  }
  return text;
}

std::string BodyIdText(uint32_t bodyId, BodyIdForm form) {
  char text[32];
  switch (form) {
    case BodyIdForm::SixDecimal:
      std::snprintf(text, sizeof text, "%06u", bodyId & 0xFFFFFu);
      break;
    // Unsigned, so that a number above 2^31 does not show with a minus sign.
    case BodyIdForm::TenDecimal:
      std::snprintf(text, sizeof text, "%010u", bodyId);
      break;
    case BodyIdForm::HexAndFiveDecimal:
      std::snprintf(text, sizeof text, "%04X%05u", bodyId >> 16, bodyId & 0xFFFFu);
      break;
  }
  return text;
}

std::string FilterOwnerName(std::string_view text, int characterLimit) {
  // The cut may split a character; its lead byte is then dropped with whatever continuation bytes
  // remain.
  text = text.substr(0, 511);
  std::string kept;
  kept.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      kept.push_back(text[i]);
    } else if (characterLimit < 128) {
      continue;
    } else if (byte >= 0xC0) {
      // A lead byte and the continuation bytes of its character.
      while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
    } else {
      kept.push_back(text[i]);  // a stray byte is a single-byte character
    }
  }
  return kept;
}

}  // namespace csu
