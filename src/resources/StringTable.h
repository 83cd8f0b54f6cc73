#pragma once

#include <span>
#include <vector>

namespace csu {

// One text of the string table (US English).
struct StringEntry {
  int id;
  const char* text;
};

// The string table is assembled from every dialog family's file
// src/resources/strings/<Family>Strings.cpp, each defining
//   std::span<const StringEntry> <Family>Strings();
// in namespace csu. The build finds the files itself; a new family only adds
// its file.
const char* FindResourceString(int id);  // null when the table lacks the id

// Ids defined by more than one family (a test keeps this empty).
std::vector<int> DuplicateStringIds();

}  // namespace csu
