/*
 * Answers which installed font draws a character the main font lacks, and renders that font's
 * glyphs in grey. FaceFor looks first at this run's answers, then at those read from the memo, and
 * only then has fontconfig sort the fonts and tries them in order. The number it returns is a slot
 * in faces_, which GlyphOf and GlyphByIndex take to size the face and render into that face's own
 * cache. KeepInCaches has to come before the first search if remembered answers are to spare it,
 * and Keep writes old and new answers back together.
 */
#include "ui/graphics/FontFallback.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "ui/graphics/RuntimeLibrary.h"

namespace csu::ui {

namespace {

// The part of fontconfig that sorts fonts for a pattern.
struct FontconfigSort {
  // Each pointer takes its type from fontconfig's header through decltype, which is not evaluated,
  // so nothing here links against the library.
  decltype(&::FcInitLoadConfigAndFonts) InitLoadConfigAndFonts = nullptr;
  decltype(&::FcConfigDestroy) ConfigDestroy = nullptr;
  decltype(&::FcNameParse) NameParse = nullptr;
  decltype(&::FcConfigSubstitute) ConfigSubstitute = nullptr;
  decltype(&::FcDefaultSubstitute) DefaultSubstitute = nullptr;
  decltype(&::FcFontSort) FontSort = nullptr;
  decltype(&::FcFontSetDestroy) FontSetDestroy = nullptr;
  decltype(&::FcPatternDestroy) PatternDestroy = nullptr;
  decltype(&::FcPatternGetString) PatternGetString = nullptr;
  decltype(&::FcPatternGetInteger) PatternGetInteger = nullptr;
  decltype(&::FcPatternGetBool) PatternGetBool = nullptr;
  decltype(&::FcPatternGetCharSet) PatternGetCharSet = nullptr;
  decltype(&::FcCharSetHasChar) CharSetHasChar = nullptr;
  decltype(&::FcCharSetCopy) CharSetCopy = nullptr;
  decltype(&::FcCharSetDestroy) CharSetDestroy = nullptr;
};

// The static keeps the first outcome for the whole process, a null included, so a library that
// failed to load is not tried again.
const FontconfigSort* Fontconfig() {
  static const FontconfigSort* const loaded = LoadRuntimeLibrary<FontconfigSort>(
      CAMSETUI_FONTCONFIG_SONAME, [](void* library, FontconfigSort& fc) {
        bool ok = true;
        auto find = [&](auto& function, const char* name) {
          // The lookup stands left of the &&, so the remaining names are still looked up after one
          // has failed, while ok stays false once any is missing.
          ok = FindRuntimeFunction(library, function, name) && ok;
        };
        find(fc.InitLoadConfigAndFonts, "FcInitLoadConfigAndFonts");
        find(fc.ConfigDestroy, "FcConfigDestroy");
        find(fc.NameParse, "FcNameParse");
        find(fc.ConfigSubstitute, "FcConfigSubstitute");
        find(fc.DefaultSubstitute, "FcDefaultSubstitute");
        find(fc.FontSort, "FcFontSort");
        find(fc.FontSetDestroy, "FcFontSetDestroy");
        find(fc.PatternDestroy, "FcPatternDestroy");
        find(fc.PatternGetString, "FcPatternGetString");
        find(fc.PatternGetInteger, "FcPatternGetInteger");
        find(fc.PatternGetBool, "FcPatternGetBool");
        find(fc.PatternGetCharSet, "FcPatternGetCharSet");
        find(fc.CharSetHasChar, "FcCharSetHasChar");
        find(fc.CharSetCopy, "FcCharSetCopy");
        find(fc.CharSetDestroy, "FcCharSetDestroy");
        return ok;
      });
  return loaded;
}

// A configuration of our own, kept while any charset taken from it lives.
struct Configuration {
  Configuration(const FontconfigSort* f, FcConfig* c) : fc(f), config(c) {}
  ~Configuration() { fc->ConfigDestroy(config); }
  Configuration(const Configuration&) = delete;
  Configuration& operator=(const Configuration&) = delete;
  const FontconfigSort* fc;
  FcConfig* config;
};

}  // namespace

// Candidates come in fontconfig's order of preference. The list is empty when the library, its
// configuration, the pattern or the sort cannot be had.
std::vector<FallbackCandidate> SortedFallbackFonts(std::string_view family) {
  const FontconfigSort* fc = Fontconfig();
  if (!fc) return {};
  FcConfig* loaded = fc->InitLoadConfigAndFonts();
  if (!loaded) return {};
  const auto config = std::make_shared<Configuration>(fc, loaded);
  std::vector<FallbackCandidate> candidates;
  // A string_view need not end in a zero byte, so a temporary string supplies one; it lives until
  // the call returns.
  FcPattern* pattern = fc->NameParse(reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
  if (!pattern) return candidates;
  // The configuration's rules go first, because the defaults fill in only what is still unset;
  // FcFontSort expects both to have been applied.
  fc->ConfigSubstitute(config->config, pattern, FcMatchPattern);
  fc->DefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // FcTrue trims the list: a font that adds no character to those before it is left out.
  FcFontSet* sorted = fc->FontSort(config->config, pattern, FcTrue, nullptr, &result);
  fc->PatternDestroy(pattern);
  if (!sorted) return candidates;
  for (int i = 0; i < sorted->nfont; ++i) {
    FcPattern* font = sorted->fonts[i];
    FcChar8* file = nullptr;
    if (fc->PatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    // Colour bitmaps and fonts without outlines are not drawn in grey at
    // the dialog's sizes.
    FcBool yes = FcFalse;
    if (fc->PatternGetBool(font, FC_COLOR, 0, &yes) == FcResultMatch && yes) continue;
    if (fc->PatternGetBool(font, FC_SCALABLE, 0, &yes) == FcResultMatch && !yes) continue;
    FallbackCandidate candidate;
    candidate.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (fc->PatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch && index >= 0)
      candidate.index = index;
    FcCharSet* charset = nullptr;
    if (fc->PatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch && charset) {
      // The copy holds its own reference, so the charset outlives the font set destroyed below.
      // Its deleter also holds the configuration, which therefore goes only after the last charset
      // taken from it.
      std::shared_ptr<FcCharSet> kept(fc->CharSetCopy(charset),
                                      [config](FcCharSet* c) { config->fc->CharSetDestroy(c); });
      candidate.has = [kept, fc](char32_t c) { return fc->CharSetHasChar(kept.get(), c) != 0; };
    }
    candidates.push_back(std::move(candidate));
  }
  fc->FontSetDestroy(sorted);
  return candidates;
}

FontFallback::FontFallback(Finder find) : find_(std::move(find)) {}

// Faces go before the library, since FT_Done_FreeType frees the faces still open in it and a later
// Done_Face would touch freed memory.
FontFallback::~FontFallback() {
  for (Face& f : faces_) {
    if (f.face) ft_->Done_Face(f.face);
  }
  if (library_) ft_->Done_FreeType(library_);
}

void FontFallback::KeepInCaches(std::string family, std::string fontFile, FontInput fontMemo) {
  if (fontFile.empty() || !fontMemo.exists) return;
  caching_ = true;
  family_ = std::move(family);
  fontFile_ = std::move(fontFile);
  fontMemo_ = std::move(fontMemo);
  ReadMemo();
}

// Tried once; later calls answer from library_, which is null after a failure so that the
// destructor has nothing to release.
bool FontFallback::StartFreeType() {
  if (freeTypeTried_) return library_ != nullptr;
  freeTypeTried_ = true;
  ft_ = FreeType();
  if (!ft_ || ft_->Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    // Without FreeType nothing is found: no answer is worth keeping.
    caching_ = false;
    return false;
  }
  return true;
}

// A slot is a position in faces_, one for each pair of file and index. With three faces present a
// new pair gets slot 3, and asking for it again returns 3 and adds nothing. Slots are not removed
// or reordered here, so numbers held in order_, faceOf_ and remembered_ stay right.
int FontFallback::SlotOf(const FallbackFace& name) {
  const auto [it, added] =
      slots_.emplace(std::pair(name.file, name.index), static_cast<int>(faces_.size()));
  if (added) faces_.emplace_back().name = name;
  return it->second;
}

// Runs the finder once, even if it yields nothing. Preference lives in order_, not in the slot
// numbers: if the memo gave A slot 0 and B slot 1 and the finder returns C, A, then order_ is 2,
// 0.
void FontFallback::Sort() {
  if (sorted_) return;
  sorted_ = true;
  for (FallbackCandidate& c : find_ ? find_() : std::vector<FallbackCandidate>()) {
    const int slot = SlotOf({std::move(c.file), c.index});
    Face& f = faces_[static_cast<std::size_t>(slot)];
    // A font listed twice keeps its first, better place and the charset test that came with it.
    if (std::find(order_.begin(), order_.end(), slot) != order_.end()) continue;
    f.has = std::move(c.has);
    order_.push_back(slot);
  }
}

void FontFallback::ReadMemo() {
  const std::string path = FallbackMemoPath(family_);
  const std::optional<std::string> text =
      path.empty() ? std::nullopt : ReadSmallFile(path, kFallbackMemoLimit);
  std::optional<FallbackMemo> memo =
      text ? ReadFallbackMemoText(*text, family_, fontFile_, fontMemo_) : std::nullopt;
  if (!memo) return;  // written anew once an answer is found
  std::vector<int> slot;
  for (const FallbackFace& face : memo->faces) slot.push_back(SlotOf(face));
  // The memo numbers faces by their place in its own list, so each number is translated to a slot;
  // -1, no face has the character, passes through.
  for (const auto& [c, face] : memo->faceOf)
    remembered_.emplace(c, face < 0 ? -1 : slot[static_cast<std::size_t>(face)]);
}

FT_Face FontFallback::Open(int face) {
  Face& f = faces_[static_cast<std::size_t>(face)];
  // A face that fails to open is marked as tried and stays null, so its file is not opened again
  // for every character.
  if (!f.tried && StartFreeType()) {
    f.tried = true;
    f.face = OpenScalableFace(*ft_, library_, f.name.file, f.name.index);
  }
  return f.face;
}

// Empty means nothing is remembered, while -1 is a real answer and is taken without opening any
// font.
std::optional<int> FontFallback::RememberedFaceFor(char32_t c) {
  const auto it = remembered_.find(c);
  if (it == remembered_.end()) return std::nullopt;
  const int face = it->second;
  // Believed only as far as the face bears it out: one that no longer
  // opens, or lacks the character, is asked about again.
  if (face >= 0) {
    FT_Face ft = Open(face);
    if (!ft || ft_->Get_Char_Index(ft, c) == 0) {
      remembered_.erase(it);
      return std::nullopt;
    }
  }
  return face;
}

int FontFallback::FaceFor(char32_t c) {
  if (const auto it = faceOf_.find(c); it != faceOf_.end()) return it->second;
  if (const std::optional<int> remembered = RememberedFaceFor(c)) {
    faceOf_.emplace(c, *remembered);
    return *remembered;
  }
  int found = -1;
  if (StartFreeType()) {
    Sort();
    for (std::size_t i = 0; i < order_.size() && found < 0; ++i) {
      const Face& f = faces_[static_cast<std::size_t>(order_[i])];
      // The charset rules a font out without opening its file.
      if (f.has && !f.has(c)) continue;
      FT_Face face = Open(order_[i]);
      // Without a charset the font's own map says; with one it is believed,
      // as long as the font opens and agrees.
      if (face && ft_->Get_Char_Index(face, c) != 0) found = order_[i];
    }
  }
  // A failed search is stored as -1 too, so it is made once per character. Only a search sets
  // answersAdded_; a run that merely reused the memo has nothing to write.
  faceOf_.emplace(c, found);
  answersAdded_ = true;
  return found;
}

void FontFallback::Keep() {
  if (!caching_ || !answersAdded_) return;
  FallbackMemo memo;
  // Written in slot order, so the slot numbers in the answers serve as the memo's face numbers
  // unchanged.
  for (const Face& f : faces_) memo.faces.push_back(f.name);
  memo.faceOf.insert(remembered_.begin(), remembered_.end());
  // This run's answers replace remembered ones for the same character; those not asked about in
  // this run are carried over.
  for (const auto& [c, face] : faceOf_) memo.faceOf.insert_or_assign(c, face);
  const std::string text = FallbackMemoText(family_, fontFile_, fontMemo_, memo);
  // The flag is cleared only after a successful write, so a later Keep tries again.
  if (!text.empty() && WriteCacheFile(FallbackMemoPath(family_), text)) answersAdded_ = false;
}

FT_Face FontFallback::SizedFace(int face, int scale) {
  if (face < 0 || static_cast<std::size_t>(face) >= faces_.size()) return nullptr;
  Face& f = faces_[static_cast<std::size_t>(face)];
  if (!Open(face)) return nullptr;
  if (f.activeScale != scale) {
    // Width 0 means the same as the height: at 11 pixels per step, scale 2 asks for 22.
    if (ft_->Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(kGlyphPixelSize * scale)) != 0)
      return nullptr;
    f.activeScale = scale;
  }
  return f.face;
}

// The face must already be set to the key's scale, which SizedFace sees to. Characters and glyph
// indexes have separate caches because character 65 and glyph 65 at one scale share a key.
const GlyphImage& FontFallback::Render(Face& f, uint32_t key, bool byIndex) {
  auto& cache = byIndex ? f.byIndex : f.byChar;
  if (const auto it = cache.find(key); it != cache.end()) return it->second.glyph;
  Rendered& r = cache[key];
  r.glyph.key = key;
  const int scale = ScaleOfGlyphKey(key);
  // This advance stands when the load fails: 12 pixels at scale 2. The empty glyph stays cached,
  // so the load is not repeated.
  r.glyph.advance = static_cast<int16_t>(6 * scale);
  const FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL;
  const uint32_t what = key & 0xFFFFFF;
  if (f.face &&
      (byIndex ? ft_->Load_Glyph(f.face, what, flags) : ft_->Load_Char(f.face, what, flags)) == 0) {
    TakeRenderedGlyph(f.face, r.glyph, r.pixels);
  }
  // Set last, because filling pixels can move its buffer.
  r.glyph.coverage = r.pixels.data();
  return r.glyph;
}

const GlyphImage& FontFallback::GlyphOf(int face, char32_t c, int scale) {
  if (!SizedFace(face, scale)) return nothing_.glyph;
  return Render(faces_[static_cast<std::size_t>(face)], GlyphKeyOf(scale, c), false);
}

const GlyphImage& FontFallback::GlyphByIndex(int face, uint32_t glyphIndex, int scale) {
  // The key has 24 bits for the index; a larger one would spill into the scale and name another
  // glyph.
  if (!SizedFace(face, scale) || glyphIndex > 0xFFFFFF) return nothing_.glyph;
  return Render(faces_[static_cast<std::size_t>(face)], GlyphKeyOf(scale, glyphIndex), true);
}

}  // namespace csu::ui
