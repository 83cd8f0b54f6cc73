// The cache files a session reads from the user's cache folder, where anyone
// may have put anything: the glyph file (first byte 0: the rest follows a
// header that names the font as it is), the memo of the fonts that stand in
// for the dialog font (first byte 2: the rest follows the lines that name
// the font file and one face as they are) and the font memo (any other
// first byte). A glyph file that is taken must hold only what the font can give,
// write back as it was read, and draw its glyphs.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "CacheSamples.h"
#include "FuzzCheck.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/FallbackMemo.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/GlyphFile.h"
#include "ui/graphics/Utf8.h"

namespace {

using namespace csu::ui;

const std::string kFreeType = "/usr/lib/libfreetype.so.6";

void GlyphFile(const std::string& body) {
  const std::string& fontFile = csu::fuzzing::CacheFuzzFontFile();
  static const FontExtent extent = *FontExtentOfFile(fontFile);
  const auto keyFor = [&](const std::string& freeType) { return GlyphFileKey(fontFile, freeType); };
  const std::string bytes = GlyphFileHeader(kFreeType, keyFor(kFreeType)) + body;
  const auto contents = ReadGlyphFile(bytes, keyFor, extent);
  if (!contents) return;

  std::vector<const GlyphImage*> glyphs;
  for (const GlyphImage& g : contents->glyphs) {
    FUZZ_CHECK(extent.Holds(g));
    const auto* begin = reinterpret_cast<const uint8_t*>(bytes.data());
    FUZZ_CHECK(g.coverage >= begin &&
               g.coverage + std::size_t{g.width} * g.height <= begin + bytes.size());
    FUZZ_CHECK(glyphs.empty() || glyphs.back()->key < g.key);
    glyphs.push_back(&g);
  }
  for (int scale = 1; scale <= kGlyphMaxScale; ++scale) {
    if (contents->ascents[scale]) FUZZ_CHECK(extent.HoldsAscent(*contents->ascents[scale], scale));
  }
  // What is read writes back as it was.
  const std::string again =
      WriteGlyphFile(kFreeType, keyFor(kFreeType), contents->ascents, glyphs, extent);
  const auto reread = ReadGlyphFile(again, keyFor, extent);
  FUZZ_CHECK(reread && reread->ascents == contents->ascents &&
             reread->glyphs.size() == contents->glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphImage& a = contents->glyphs[i];
    const GlyphImage& b = reread->glyphs[i];
    FUZZ_CHECK(a.key == b.key && a.left == b.left && a.top == b.top && a.width == b.width &&
               a.height == b.height && a.advance == b.advance &&
               std::memcmp(a.coverage, b.coverage, std::size_t{a.width} * a.height) == 0);
  }

  // Drawn at every scale that has its size, with the glyphs of that scale
  // (taken from the file, so FreeType starts for none of them; scripts from
  // U+0590 on may be shaped as a whole, which asks the font itself).
  const auto font = Font::OpenFile(fontFile, bytes);
  FUZZ_CHECK(font != nullptr);
  Bitmap target(48, 24);
  for (int scale = 1; scale <= kGlyphMaxScale; ++scale) {
    if (!contents->ascents[scale]) continue;
    std::string text;
    for (const GlyphImage& g : contents->glyphs) {
      const char32_t c = g.key & 0xFFFFFF;
      if (ScaleOfGlyphKey(g.key) == scale && c < 0x590 && text.size() < 64) AppendUtf8(text, c);
    }
    FUZZ_CHECK(font->Ascent(scale) == *contents->ascents[scale]);
    font->TextWidth(text, scale);
    for (const int x : {-40, 0, 20})
      font->Draw(target, {0, 0, 48, 24}, x, x / 4, text, Color::Rgb(0, 0, 0), scale);
    font->Draw(target, {0, 0, 48, 24}, 2, 2, text, Color{10, 20, 30, 128}, scale);
  }
  FUZZ_CHECK(!font->RendersGlyphs());
}

void Memo(const std::string& text) {
  const auto file = ReadFontMemoText(text, Font::kDialogFamily);
  if (!file || file->empty()) return;
  struct stat st {};
  FUZZ_CHECK((*file)[0] == '/' && stat(file->c_str(), &st) == 0 && S_ISREG(st.st_mode));
}

// Its answers name only regular files and faces in range, and write back as
// they were read.
void FallbackMemoFile(const std::string& answers) {
  const std::string& fontFile = csu::fuzzing::CacheFuzzFontFile();
  const FontInput& fontMemo = csu::fuzzing::CacheFuzzFontMemo();
  static const std::string head = csu::fuzzing::CacheFuzzFallbackMemo().first;
  const std::string text = head + answers;
  const auto memo = ReadFallbackMemoText(text, Font::kDialogFamily, fontFile, fontMemo);
  if (!memo) return;
  FUZZ_CHECK(memo->faceOf.size() <= kFallbackMemoAnswers);
  for (const FallbackFace& face : memo->faces) {
    struct stat st {};
    FUZZ_CHECK(face.index >= 0 && face.file[0] == '/' && stat(face.file.c_str(), &st) == 0 &&
               S_ISREG(st.st_mode));
  }
  for (const auto& [c, face] : memo->faceOf)
    FUZZ_CHECK(c <= 0x10FFFF && face >= -1 && face < static_cast<int>(memo->faces.size()));
  const std::string again = FallbackMemoText(Font::kDialogFamily, fontFile, fontMemo, *memo);
  const auto reread = ReadFallbackMemoText(again, Font::kDialogFamily, fontFile, fontMemo);
  FUZZ_CHECK(reread && reread->faceOf.size() == memo->faceOf.size());
  for (const auto& [c, face] : memo->faceOf) {
    const auto it = reread->faceOf.find(c);
    FUZZ_CHECK(it != reread->faceOf.end() && (it->second < 0) == (face < 0));
    if (face >= 0)
      FUZZ_CHECK(reread->faces[static_cast<std::size_t>(it->second)] ==
                 memo->faces[static_cast<std::size_t>(face)]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  csu::fuzzing::FixCacheEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] == 0) {
    GlyphFile(rest);
  } else if (data[0] == 2) {
    FallbackMemoFile(rest);
  } else {
    Memo(rest);
  }
  return 0;
}
