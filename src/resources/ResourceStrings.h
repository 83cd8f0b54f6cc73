#pragma once

#include <cstddef>
#include <string>

namespace csu {

// Copies string id of the string table into buffer, NUL-terminated and cut
// to size - 1 bytes. False when the table lacks the id; buffer[0] is then 0
// (when size > 0).
bool LoadResourceString(int id, char* buffer, size_t size);

// The whole text of string id; empty when the table lacks it.
std::string LoadResourceString(int id);

}  // namespace csu
