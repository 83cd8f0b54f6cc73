/*
 * Both overloads take their text from FindResourceString, one copying into a caller's buffer, the
 * other returning a string.
 */
#include "resources/ResourceStrings.h"

#include <cstring>

#include "resources/StringTable.h"

namespace csu {

bool LoadResourceString(int id, char* buffer, size_t size) {
  const char* text = FindResourceString(id);
  if (size == 0 || !buffer) return text != nullptr;
  if (!text) {
    buffer[0] = '\0';
    return false;
  }
  // With size 4, "hello" is cut to "hel" and still returns true.
  const size_t n = strnlen(text, size - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return true;
}

std::string LoadResourceString(int id) {
  const char* text = FindResourceString(id);
  return text ? std::string(text) : std::string();
}

}  // namespace csu
