#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "camera/ModelKind.h"

namespace csu {

// The earliest camera year a model kind accepts.
int EarliestYear(ModelKind kind);

// Kinds 1 and 4 keep the owner's name to single-byte characters.
bool HasSingleByteOwnerName(ModelKind kind);

// The firmware text from its first digit on; kinds 1 and 4 cut it at its
// third dot (1.0.6.0 shows as 1.0.6).
std::string FirmwareText(std::string_view version, ModelKind kind);

// The body ID as the kind shows it: six decimal digits of the low 20 bits
// (1, 4), ten decimal digits (3), or four hexadecimal digits of the high half
// and five decimal digits of the low half (0, 2).
std::string BodyIdText(uint32_t bodyId, ModelKind kind);

// The owner's name with the characters removed that a single-byte camera
// cannot take. With a character limit of 128 or more every multi-byte
// character goes (its lead byte and the bytes that belong to it); below 128
// every byte of 128 or more goes. The text is first cut to 511 bytes.
std::string FilterOwnerName(std::string_view text, int characterLimit);

}  // namespace csu
