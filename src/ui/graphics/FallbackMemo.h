#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/graphics/FontLookup.h"

namespace csu::ui {

// Which installed font draws each character the dialog font lacks, as a run
// found it through fontconfig, kept in the cache folder beside the font memo
// (fallback-<family>) so that the next run draws such characters without
// fontconfig and without opening the dialog font to learn that it lacks them.
// The answers rest on what the font memo rests on (fontconfig's
// configuration, font folders and environment), so they hold while the font
// memo is the very file they were written with and still holds, while the
// dialog font file is as it was (its character map), and while each font they
// name is as it was.

// A font by its file and its face in a collection.
struct FallbackFace {
  std::string file;
  int index = 0;
  friend bool operator==(const FallbackFace&, const FallbackFace&) = default;
};

struct FallbackMemo {
  std::vector<FallbackFace> faces;
  std::map<char32_t, int> faceOf;  // an index into faces; -1: no installed font has it
};

// The largest memo read, and the most answers one keeps.
inline constexpr std::size_t kFallbackMemoLimit = 1u << 20;
inline constexpr std::size_t kFallbackMemoAnswers = 16384;

// Beside the family's font memo; empty when the cache folder cannot be named.
std::string FallbackMemoPath(std::string_view family);

// The memo's answers when its text is whole and holds now: written for this
// family and dialog font file, with the font memo in the state `fontMemo`
// (which the caller has found valid), every face a regular file as it was
// (no more faces than answers), every character at most once and every face
// number in range. Nothing otherwise.
std::optional<FallbackMemo> ReadFallbackMemoText(std::string_view text, std::string_view family,
                                                 const std::string& fontFile,
                                                 const FontInput& fontMemo);
// The text of a memo of these answers, with the present state of the files
// they rest on; empty when a name cannot be written (a tab or line break in
// it). At most kFallbackMemoAnswers answers, the lowest characters first.
std::string FallbackMemoText(std::string_view family, const std::string& fontFile,
                             const FontInput& fontMemo, const FallbackMemo& memo);

}  // namespace csu::ui
