#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "maindialogs/ModelProfile.h"

namespace csu {

// The firmware text from its first digit on, cut at its third dot when
// `threeGroups` (1.0.6.0 shows as 1.0.6).
std::string FirmwareText(std::string_view version, bool threeGroups);

// The body ID in a model's form (BodyIdForm).
std::string BodyIdText(uint32_t bodyId, BodyIdForm form);

// The owner's name with the characters removed that a single-byte camera
// cannot take. With a character limit of 128 or more every multi-byte
// character goes (its lead byte and the bytes that belong to it); below 128
// every byte of 128 or more goes. The text is first cut to 511 bytes.
std::string FilterOwnerName(std::string_view text, int characterLimit);

}  // namespace csu
