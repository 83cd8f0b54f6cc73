#include "ui/graphics/Font.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

#include "ui/graphics/EmbeddedFont.h"
#include "ui/graphics/FontFallback.h"
#include "ui/graphics/FontLookup.h"
#include "ui/graphics/FreeTypeLibrary.h"
#include "ui/graphics/RuntimeLibrary.h"
#include "ui/graphics/StartedOnThread.h"
#include "ui/graphics/TextShaping.h"
#include "ui/graphics/Utf8.h"

namespace csu::ui {

const FreeTypeLibrary* FreeType() {
  static const FreeTypeLibrary* const loaded = LoadRuntimeLibrary<FreeTypeLibrary>(
      CAMSETUI_FREETYPE_SONAME, [](void* library, FreeTypeLibrary& ft) {
        const bool found = FindRuntimeFunction(library, ft.Init_FreeType, "FT_Init_FreeType") &&
                           FindRuntimeFunction(library, ft.Done_FreeType, "FT_Done_FreeType") &&
                           FindRuntimeFunction(library, ft.New_Face, "FT_New_Face") &&
                           FindRuntimeFunction(library, ft.New_Memory_Face, "FT_New_Memory_Face") &&
                           FindRuntimeFunction(library, ft.Done_Face, "FT_Done_Face") &&
                           FindRuntimeFunction(library, ft.Set_Pixel_Sizes, "FT_Set_Pixel_Sizes") &&
                           FindRuntimeFunction(library, ft.Load_Char, "FT_Load_Char") &&
                           FindRuntimeFunction(library, ft.Load_Glyph, "FT_Load_Glyph") &&
                           FindRuntimeFunction(library, ft.Get_Char_Index, "FT_Get_Char_Index");
        if (found) ft.file = RuntimeLibraryFile(reinterpret_cast<void*>(ft.Init_FreeType));
        return found;
      });
  return loaded;
}

void TakeRenderedGlyph(FT_Face face, GlyphImage& glyph, std::vector<uint8_t>& pixels) {
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  glyph.advance = static_cast<int16_t>((slot->advance.x + 32) >> 6);
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  glyph.left = static_cast<int16_t>(slot->bitmap_left);
  glyph.top = static_cast<int16_t>(slot->bitmap_top);
  glyph.width = static_cast<uint16_t>(bm.width);
  glyph.height = static_cast<uint16_t>(bm.rows);
  pixels.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
  for (int row = 0; row < glyph.height; ++row) {
    const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
    std::copy(src, src + glyph.width,
              pixels.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width);
  }
}

FT_Face OpenScalableFace(const FreeTypeLibrary& ft, FT_Library library, const std::string& file,
                         int index) {
  // FreeType opens the file as it comes: a FIFO there would block for good.
  struct stat st {};
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  FT_Face face = nullptr;
  if (ft.New_Face(library, file.c_str(), index, &face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face)) {
    ft.Done_Face(face);
    return nullptr;
  }
  return face;
}

struct Font::Face {
  const FreeTypeLibrary* ft = FreeType();
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // A library of its own, or nothing when FreeType cannot be opened.
  bool Start() { return ft && ft->Init_FreeType(&library) == 0; }
  // The face goes first: closing a FreeType library also frees the faces opened from it, so the
  // other order would free the face twice.
  ~Face() {
    if (face) ft->Done_Face(face);
    if (library) ft->Done_FreeType(library);
  }
};

namespace {

int ClampScale(int scale) {
  return std::clamp(scale, 1, 16);
}
static_assert(16 <= 255, "a scale fits the glyph key's top byte");

// x / 255, rounded, for x up to 255 * 255.
inline unsigned Div255(unsigned x) {
  // Adds half the divisor and then a 256th of the sum, in place of a division. For 128 * 255 =
  // 32640: 32768 >> 8 is 128, and (32768 + 128) >> 8 gives 128.
  return (x + 1 + ((x + 128) >> 8) + 127) >> 8;
}

inline uint32_t Pack(Color c) {
  return std::bit_cast<uint32_t>(c);
}

// Mixes src over dst with coverage a (0-255), two channels at a time in one
// word; alpha moves towards opaque by the same coverage.
inline Color BlendPacked(Color dstColor, uint32_t src, uint32_t a) {
  const uint32_t dst = Pack(dstColor);
  const uint32_t inv = 255 - a;
  // Takes bytes 0 and 2 of the word, or bytes 1 and 3 with a shift of 8, leaving 16 bits of room
  // for each. A sum is at most 255 * 255 + 128 = 65153, so it never carries into its neighbour.
  // Ink 0 over 255 with coverage 64 gives 255 * 191 = 48705, which rounds to 191.
  auto mix = [&](uint32_t mask, int shift) {
    const uint32_t s = (src >> shift) & 0x00FF00FFu;
    const uint32_t d = (dst >> shift) & 0x00FF00FFu;
    uint32_t x = s * a + d * inv + 0x00800080u;
    x = ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return (x << shift) & mask;
  };
  // src carries alpha 255, so the alpha channel mixes towards opaque like the colour.
  const uint32_t out = mix(0x00FF00FFu, 0) | mix(0xFF00FF00u, 8);
  return std::bit_cast<Color>(out);
}

// The caret's spans of a laid-out text from its clusters' boxes (26.6
// pixels; kNone for a character that is not the first of its cluster). A
// cluster of several characters (a ligature) is shared out evenly between
// them, the marks and joiners going with the character before them.
void LayOutClusters(const std::vector<char32_t>& chars, const std::vector<std::size_t>& byteOf,
                    const std::vector<uint8_t>& levels,
                    const std::vector<std::pair<int64_t, int64_t>>& box, LineLayout& layout) {
  constexpr int64_t kNone = std::numeric_limits<int64_t>::max();
  const auto pixels = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>((v + 32) >> 6, -(1 << 24), 1 << 24));
  };
  std::vector<std::size_t> units;
  for (std::size_t first = 0; first < chars.size();) {
    std::size_t end = first + 1;
    while (end < chars.size() && box[end].first == kNone) ++end;
    const int64_t left = box[first].first == kNone ? 0 : box[first].first;
    const int64_t right = box[first].first == kNone ? 0 : box[first].second;
    units.clear();
    for (std::size_t i = first; i < end; ++i) {
      if (i == first || !(ExtendsPrevious(chars[i]) || IsDefaultIgnorable(chars[i])))
        units.push_back(i);
    }
    const bool rtl = levels[first] % 2 == 1;
    const auto count = static_cast<int64_t>(units.size());
    for (int64_t u = 0; u < count; ++u) {
      const std::size_t from = units[static_cast<std::size_t>(u)];
      const std::size_t to = u + 1 < count ? units[static_cast<std::size_t>(u + 1)] : end;
      const int64_t near = (right - left) * u / count;
      const int64_t far = (right - left) * (u + 1) / count;
      LineLayout::Span span;
      span.from = byteOf[from];
      span.to = byteOf[to];
      span.left = pixels(rtl ? right - far : left + near);
      span.right = pixels(rtl ? right - near : left + far);
      span.rightToLeft = rtl;
      layout.spans.push_back(span);
    }
    first = end;
  }
}

}  // namespace

Font::Font(std::unique_ptr<Face> face, bool embedded, std::string file)
    : face_(std::move(face)), embedded_(embedded), file_(std::move(file)) {
  // A font built without a face may still try its file once, in EnsureFace.
  faceTried_ = face_ != nullptr;
}

Font::~Font() = default;

std::unique_ptr<Font> Font::FromMemory(std::span<const uint8_t> data) {
  auto face = std::make_unique<Face>();
  if (!face->Start()) return nullptr;
  // FreeType does not copy the data, so the bytes must outlive the font; the compiled-in ones do.
  if (face->ft->New_Memory_Face(face->library, data.data(), static_cast<FT_Long>(data.size()), 0,
                                &face->face) != 0) {
    return nullptr;
  }
  return std::unique_ptr<Font>(new Font(std::move(face), true));
}

std::unique_ptr<Font> Font::OpenEmbedded() {
  return FromMemory(EmbeddedFontData());
}

std::unique_ptr<Font> Font::Open(std::string_view family) {
  FontInput memo;
  const std::string path = FindFontFile(family, &memo);
  if (path.empty()) return OpenEmbedded();
  const std::string glyphFile = GlyphFilePath(path);
  std::optional<std::string> bytes;
  if (!glyphFile.empty()) bytes = ReadSmallFile(glyphFile, kGlyphFileLimit);
  auto font = OpenFile(path, bytes ? std::move(*bytes) : std::string());
  // The fonts that stand in for it are remembered while the memo holds;
  // their answers are read here, off the caller's thread with the rest.
  if (!font->file_.empty()) {
    font->fallback_ = font->NewFallbacks();
    font->fallback_->KeepInCaches(font->family_, font->file_, std::move(memo));
  }
  return font;
}

std::unique_ptr<Font> Font::OpenFile(const std::string& fontFile, std::string glyphFile) {
  auto font = std::unique_ptr<Font>(new Font(nullptr, false, fontFile));
  // Kept glyphs were rendered from this very file: FreeType waits until needed.
  if (!glyphFile.empty() && font->UseKeptGlyphs(std::move(glyphFile))) return font;
  if (font->EnsureFace()) return font;
  return OpenEmbedded();
}

std::unique_ptr<Font> Font::OpenWithoutCaches(std::string_view family) {
  const std::string path = AskFontconfig(family).file;
  if (!path.empty()) {
    auto font = std::unique_ptr<Font>(new Font(nullptr, false, path));
    font->cacheless_ = true;
    if (font->EnsureFace()) return font;
  }
  return OpenEmbedded();
}

bool Font::EnsureFace() const {
  if (face_) return true;
  if (faceTried_ || file_.empty()) return false;
  faceTried_ = true;
  auto face = std::make_unique<Face>();
  if (!face->Start()) return false;
  // FreeType opens the file as it comes: a FIFO there would block for good.
  struct stat st {};
  const bool regular = stat(file_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (regular && face->ft->New_Face(face->library, file_.c_str(), 0, &face->face) == 0 &&
      FT_IS_SCALABLE(face->face)) {
    face_ = std::move(face);
    return true;
  }
  if (!keptRead_) return false;
  // The file went away after its glyphs were kept: the compiled-in copy
  // draws what is missing, and nothing is kept from it.
  if (face->face) face->ft->Done_Face(face->face);
  face->face = nullptr;
  const auto data = EmbeddedFontData();
  if (face->ft->New_Memory_Face(face->library, data.data(), static_cast<FT_Long>(data.size()), 0,
                                &face->face) != 0) {
    return false;
  }
  file_.clear();
  keepable_ = false;
  face_ = std::move(face);
  return true;
}

// Tells whether a face is open now, without opening one: a font served wholly from kept glyphs
// answers false.
bool Font::RendersGlyphs() const {
  std::lock_guard lock(mutex_);
  return face_ != nullptr;
}

namespace {

std::once_flag dialogStarted;
std::unique_ptr<StartedOnThread<std::unique_ptr<Font>>>
    dialogFont;                           // set once, under dialogStarted
std::atomic<bool> dialogPrepared{false};  // dialogFont is set

}  // namespace

std::unique_ptr<Font> Font::OpenDialog() {
  std::unique_ptr<Font> opened = Open();
  // Only when FreeType itself cannot start: a font without glyphs that
  // still measures text, so layout and painting go on.
  return opened ? std::move(opened) : std::unique_ptr<Font>(new Font(nullptr, true));
}

void Font::PrepareDialog() {
  std::call_once(dialogStarted, [] {
    dialogFont = std::make_unique<StartedOnThread<std::unique_ptr<Font>>>(&Font::OpenDialog);
    dialogPrepared.store(true, std::memory_order_release);
  });
}

void Font::SettleDialog() {
  if (dialogPrepared.load(std::memory_order_acquire)) dialogFont->Settle(kDialogFontWait);
}

const Font& Font::Dialog() {
  static const std::unique_ptr<Font> font = []() -> std::unique_ptr<Font> {
    PrepareDialog();
    if (auto opened = dialogFont->Take(kDialogFontWait)) return std::move(*opened);
    // The thread is held up, most likely by a cache folder that does not
    // answer: find the font without it.
    std::unique_ptr<Font> slow = OpenWithoutCaches();
    return slow ? std::move(slow) : std::unique_ptr<Font>(new Font(nullptr, true));
  }();
  return *font;
}

void Font::SelectSize(int scale) const {
  // A face has one current size, so scales drawn in turn switch it back and forth. When no face
  // can be had, activeScale_ stays as it was.
  if (activeScale_ == scale || !EnsureFace()) return;
  face_->ft->Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(kPixelSize * scale));
  activeScale_ = scale;
}

const Font::SizeMetrics& Font::MetricsFor(int scale) const {
  SizeMetrics& metrics = sizes_[scale];
  if (metrics.known) return metrics;
  SelectSize(scale);
  metrics.ascent = kPixelSize * scale;
  if (face_) metrics.ascent = static_cast<int>((face_->face->size->metrics.ascender + 63) >> 6);
  // The line height is the grid's 13 pixels per scale step, so that lines of
  // multi-line statics sit where the dialog units expect them.
  metrics.lineHeight = 13 * scale;
  metrics.known = true;
  if (face_ && !file_.empty() && !cacheless_ && Extent() &&
      Extent()->HoldsAscent(metrics.ascent, scale))
    keepable_ = true;
  return metrics;
}

void Font::UseFallbackFonts(std::vector<FallbackCandidate> candidates) {
  std::lock_guard lock(mutex_);
  fallback_ =
      std::make_unique<FontFallback>([candidates = std::move(candidates)] { return candidates; });
}

std::unique_ptr<FontFallback> Font::NewFallbacks() const {
  return std::make_unique<FontFallback>([family = family_] { return SortedFallbackFonts(family); });
}

FontFallback& Font::Fallbacks() const {
  if (!fallback_) fallback_ = NewFallbacks();
  return *fallback_;
}

bool Font::AskedForFallbackFonts() const {
  std::lock_guard lock(mutex_);
  return fallback_ && fallback_->FoundCandidates();
}

int Font::RememberedFallbackFor(char32_t c) const {
  if (c > 0x10FFFF) return -1;
  const std::optional<int> face = Fallbacks().RememberedFaceFor(c);
  return face ? *face : -1;
}

bool Font::Has(char32_t c) const {
  return EnsureFace() && face_->ft->Get_Char_Index(face_->face, c) != 0;
}

const Font::Glyph& Font::FindGlyph(char32_t c, int scale) const {
  // Past the last code point nothing is drawn: one key for all of them.
  const uint32_t key = GlyphKeyOf(scale, std::min<char32_t>(c, 0x110000));
  const Glyph* found = nullptr;
  const auto kept = std::lower_bound(kept_.begin(), kept_.end(), key,
                                     [](const Glyph& g, uint32_t k) { return g.key < k; });
  if (kept != kept_.end() && kept->key == key) {
    found = &*kept;
  } else if (auto it = rendered_.find(key); it != rendered_.end()) {
    found = &it->second.glyph;
  } else if (auto b = borrowed_.find(key); b != borrowed_.end()) {
    found = b->second;
  } else if (auto m = missing_.find(key); m != missing_.end()) {
    found = &m->second.glyph;
  } else {
    const int remembered = RememberedFallbackFor(c);
    const bool own = remembered < 0 && c <= 0x10FFFF && Has(c);
    const int fallback = remembered >= 0                                ? remembered
                         : own || c > 0x10FFFF || IsDefaultIgnorable(c) ? -1
                                                                        : Fallbacks().FaceFor(c);
    if (!own && c <= 0x10FFFF && IsDefaultIgnorable(c)) {
      // Drawn as nothing, not as a box.
      RenderedGlyph& r = missing_[key];
      r.glyph.key = key;
      found = &r.glyph;
    } else if (fallback >= 0) {
      found = &Fallbacks().GlyphOf(fallback, c, scale);
      borrowed_.emplace(key, found);
    } else {
      // The font's own glyph; for a character no font has, its box, which
      // is not kept (a font installed later draws it).
      RenderedGlyph& r = own || !face_ ? rendered_[key] : missing_[key];
      Glyph& glyph = r.glyph;
      glyph.key = key;
      SelectSize(scale);
      glyph.advance = static_cast<int16_t>(6 * scale);
      if (face_ && face_->ft->Load_Char(face_->face, key & 0xFFFFFF,
                                        FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
        TakeRenderedGlyph(face_->face, glyph, r.pixels);
      }
      glyph.coverage = r.pixels.data();
      found = &glyph;
      if (own && !file_.empty() && !cacheless_ && Extent() && Extent()->Holds(glyph))
        keepable_ = true;
    }
  }
  if (c < 128 && scale <= kFastScales) ascii_[scale][c] = found;
  return *found;
}

const Font::Glyph& Font::GlyphByIndex(uint32_t index, int scale) const {
  const uint32_t key = GlyphKeyOf(scale, std::min<uint32_t>(index, 0xFFFFFF));
  if (auto it = byIndex_.find(key); it != byIndex_.end()) return it->second.glyph;
  RenderedGlyph& r = byIndex_[key];
  r.glyph.key = key;
  r.glyph.advance = static_cast<int16_t>(6 * scale);
  SelectSize(scale);
  if (face_ && face_->ft->Load_Glyph(face_->face, key & 0xFFFFFF,
                                     FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
    TakeRenderedGlyph(face_->face, r.glyph, r.pixels);
  }
  r.glyph.coverage = r.pixels.data();
  return r.glyph;
}

const ShapingFont* Font::ShapingFor(int face, int scale) const {
  FT_Face ft = nullptr;
  if (face < 0) {
    SelectSize(scale);
    ft = face_ ? face_->face : nullptr;
  } else {
    ft = Fallbacks().SizedFace(face, scale);
  }
  if (!ft) return nullptr;
  for (Shaping& s : shaping_) {
    if (s.face != face) continue;
    if (s.scale != scale) {
      s.font->SizeChanged();
      s.scale = scale;
    }
    return s.font->IsUsable() ? s.font.get() : nullptr;
  }
  shaping_.push_back({face, scale, std::make_unique<ShapingFont>(ft)});
  return shaping_.back().font->IsUsable() ? shaping_.back().font.get() : nullptr;
}

const Font::ShapedLine& Font::Shaped(std::string_view text, int scale) const {
  for (const ShapedLine& line : shapedLines_) {
    if (line.scale == scale && line.text == text) return line;
  }
  ShapedLine& line = shapedLines_[nextShaped_];
  nextShaped_ = (nextShaped_ + 1) % shapedLines_.size();
  line = Shape(text, scale);
  return line;
}

// The text as a whole: each character's face (this font, else the first
// fallback that has it; marks and joiners stay with the character before
// them), its embedding level, then runs of one face and level, each shaped
// in its direction with the whole text as context, put in visual order.
Font::ShapedLine Font::Shape(std::string_view text, int scale) const {
  ShapedLine line;
  line.text = std::string(text);
  line.scale = scale;
  line.layout.length = text.size();
  std::vector<char32_t> chars;
  std::vector<std::size_t> byteOf;  // where each character starts, and the end
  Utf8Decoder decoder(text);
  for (;;) {
    const std::size_t at = decoder.Offset();
    char32_t c = 0;
    if (!decoder.Next(c)) break;
    chars.push_back(std::min<char32_t>(c, 0x10FFFF));
    byteOf.push_back(at);
  }
  byteOf.push_back(text.size());
  if (chars.empty()) return line;

  constexpr int kNoFace = -2;  // nothing draws it (a box of this font)
  std::vector<int> faces(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (i > 0 && (ExtendsPrevious(c) || IsDefaultIgnorable(c))) {
      faces[i] = faces[i - 1];
    } else if (const int remembered = RememberedFallbackFor(c); remembered >= 0) {
      faces[i] = remembered;
    } else if (Has(c)) {
      faces[i] = -1;
    } else {
      const int fallback = Fallbacks().FaceFor(c);
      faces[i] = fallback >= 0 ? fallback : kNoFace;
    }
  }
  std::vector<uint8_t> levels(chars.size(), 0);
  const bool rightToLeft = std::any_of(chars.begin(), chars.end(), [](char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFE) || (c >= 0x10800 && c <= 0x10FFF) ||
           (c >= 0x1E800 && c <= 0x1EFFF) || (c >= 0x200E && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
  });
  if (rightToLeft) {
    if (std::optional<std::vector<uint8_t>> bidi = BidiLevels(chars)) levels = std::move(*bidi);
  }

  struct Run {
    std::size_t start, end;
    int face;
    uint8_t level;
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (runs.empty() || runs.back().face != faces[i] || runs.back().level != levels[i]) {
      runs.push_back({i, i + 1, faces[i], levels[i]});
    } else {
      runs.back().end = i + 1;
    }
  }

  // Each run's glyphs, left to right, with their advances in 26.6 pixels and
  // the first character of the cluster each belongs to.
  struct Piece {
    const Glyph* glyph;
    int32_t advance, xOffset, yOffset;
    uint32_t cluster;
  };
  std::vector<std::vector<Piece>> pieces(runs.size());
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    const bool rtl = run.level % 2 == 1;
    const int face = run.face == kNoFace ? -1 : run.face;
    const ShapingFont* shaper = ShapingFor(face, scale);
    std::vector<Piece>& out = pieces[r];
    if (shaper && run.face != kNoFace) {
      for (const ShapedGlyph& g : shaper->Shape(chars, run.start, run.end - run.start, rtl)) {
        const Glyph& image = face < 0 ? GlyphByIndex(g.index, scale)
                                      : Fallbacks().GlyphByIndex(face, g.index, scale);
        out.push_back({&image, g.advance, g.xOffset, g.yOffset, g.cluster});
      }
    } else {
      // Without HarfBuzz: letter by letter, turned round for right to left.
      for (std::size_t i = run.start; i < run.end; ++i) {
        const Glyph& image = FindGlyph(chars[i], scale);
        out.push_back({&image, image.advance * 64, 0, 0, static_cast<uint32_t>(i)});
      }
      if (rtl) std::reverse(out.begin(), out.end());
    }
  }

  std::vector<uint8_t> runLevels;
  for (const Run& run : runs) runLevels.push_back(run.level);
  // Where each cluster's glyphs go, from its first character.
  constexpr int64_t kNone = std::numeric_limits<int64_t>::max();
  std::vector<std::pair<int64_t, int64_t>> box(chars.size(), {kNone, 0});
  int64_t pen = 0;
  for (std::size_t r : VisualOrder(runLevels)) {
    for (const Piece& p : pieces[r]) {
      line.glyphs.push_back({p.glyph, static_cast<int>((pen + p.xOffset + 32) >> 6),
                             static_cast<int>(-((p.yOffset + 32) >> 6))});
      if (p.cluster < box.size()) {
        auto& [left, right] = box[p.cluster];
        if (left == kNone) {
          left = std::min(pen, pen + p.advance);
          right = std::max(pen, pen + p.advance);
        } else {
          left = std::min({left, pen, pen + p.advance});
          right = std::max({right, pen, pen + p.advance});
        }
      }
      pen += p.advance;
    }
  }
  line.width = static_cast<int>(std::clamp<int64_t>((pen + 32) >> 6, 0, 1 << 24));
  LayOutClusters(chars, byteOf, levels, box, line.layout);
  line.layout.width = line.width;
  return line;
}

// ---- The glyph file (GlyphFile.h): glyphs and sizes rendered from one font
// file by one FreeType, read back instead of rendered again.

const FontExtent* Font::Extent() const {
  if (!extentRead_) {
    extentRead_ = true;
    if (!file_.empty()) extent_ = FontExtentOfFile(file_);
  }
  return extent_ ? &*extent_ : nullptr;
}

bool Font::UseKeptGlyphs(std::string bytes) {
  const FontExtent* extent = Extent();
  if (!extent || cacheless_) return false;
  // The glyphs point into the bytes where they stay.
  keptBytes_ = std::move(bytes);
  std::optional<GlyphFileContents> contents = ReadGlyphFile(
      keptBytes_, [this](const std::string& freeType) { return GlyphFileKey(file_, freeType); },
      *extent);
  if (!contents) {
    keptBytes_.clear();
    keptBytes_.shrink_to_fit();
    return false;
  }
  for (int scale = 1; scale <= kMaxScale; ++scale) {
    if (const std::optional<int>& ascent = contents->ascents[scale])
      sizes_[scale] = SizeMetrics{true, *ascent, 13 * scale};
  }
  kept_ = std::move(contents->glyphs);
  keptRead_ = true;
  return true;
}

void Font::KeepGlyphs() const {
  std::lock_guard lock(mutex_);
  if (fallback_) fallback_->Keep();
  if (!keepable_ || file_.empty() || !face_ || cacheless_ || !Extent()) return;
  const std::string& freeTypeFile = face_->ft->file;
  const std::string key = GlyphFileKey(file_, freeTypeFile);
  const std::string path = GlyphFilePath(file_);
  if (key.empty() || path.empty()) return;
  std::array<std::optional<int>, kMaxScale + 1> ascents{};
  for (int scale = 1; scale <= kMaxScale; ++scale) {
    if (sizes_[scale].known) ascents[scale] = sizes_[scale].ascent;
  }
  // In key order, as the reader keeps them.
  std::vector<const Glyph*> all;
  all.reserve(kept_.size() + rendered_.size());
  for (const Glyph& g : kept_) all.push_back(&g);
  for (const auto& [key, r] : rendered_) all.push_back(&r.glyph);
  std::sort(all.begin(), all.end(), [](const Glyph* a, const Glyph* b) { return a->key < b->key; });
  if (WriteCacheFile(path, WriteGlyphFile(freeTypeFile, key, ascents, all, *Extent())))
    keepable_ = false;
}

bool Font::Covers(std::string_view text) const {
  std::lock_guard lock(mutex_);
  Utf8Decoder decoder(text);
  for (char32_t c; decoder.Next(c);) {
    if (c > 0x10FFFF || (!IsDefaultIgnorable(c) && RememberedFallbackFor(c) < 0 && !Has(c) &&
                         Fallbacks().FaceFor(c) < 0))
      return false;
  }
  return true;
}

int Font::TextWidth(std::string_view text, int scale) const {
  scale = ClampScale(scale);
  std::lock_guard lock(mutex_);
  int64_t width = 0;
  Utf8Decoder decoder(text);
  for (char32_t c; decoder.Next(c);) {
    if (c >= 0x0590 && NeedsShaping(c)) return Shaped(text, scale).width;
    width += GlyphFor(c, scale).advance;
  }
  return static_cast<int>(std::min<int64_t>(width, std::numeric_limits<int>::max()));
}

bool Font::HasShapedCharacter(std::string_view text) {
  Utf8Decoder scan(text);
  for (char32_t c; scan.Next(c);) {
    if (NeedsShaping(c)) return true;
  }
  return false;
}

std::optional<LineLayout> Font::LayOutLine(std::string_view text, int scale) const {
  if (!IsLaidOutAsWhole(text)) return std::nullopt;
  scale = ClampScale(scale);
  std::lock_guard lock(mutex_);
  return Shaped(text, scale).layout;
}

int Font::LineHeight(int scale) const {
  scale = ClampScale(scale);
  std::lock_guard lock(mutex_);
  return MetricsFor(scale).lineHeight;
}

int Font::Ascent(int scale) const {
  scale = ClampScale(scale);
  std::lock_guard lock(mutex_);
  return MetricsFor(scale).ascent;
}

Rect Font::Draw(Bitmap& target, const Rect& clipIn, int x, int y, std::string_view text, Color c,
                int scale) const {
  scale = ClampScale(scale);
  const Rect bounds{0, 0, target.Width(), target.Height()};
  const int clipLeft = std::max(clipIn.Left(), bounds.Left());
  const int clipTop = std::max(clipIn.Top(), bounds.Top());
  const int clipRight = std::min(clipIn.Right(), bounds.Right());
  const int clipBottom = std::min(clipIn.Bottom(), bounds.Bottom());
  if (clipRight <= clipLeft || clipBottom <= clipTop) return {};

  std::lock_guard lock(mutex_);
  const bool opaque = c.a == 255;
  const uint32_t ink = Pack(Color::Rgb(c.r, c.g, c.b));
  const int baseline = y + MetricsFor(scale).ascent;
  int penX = x;
  Rect touched;
  // Text lies on one background, the colour at its corner: the ink's mixes
  // with it are looked up rather than computed for every pixel.
  const Mixes* mixes = nullptr;
  if (opaque) {
    const int cornerX = std::clamp(x, clipLeft, clipRight - 1);
    const int cornerY = std::clamp(y, clipTop, clipBottom - 1);
    mixes = &MixesFor(Pack(target.Row(cornerY)[cornerX]), ink);
  }
  // Blends one glyph's coverage into the target, inside the clip.
  const Color solid = Color::Rgb(c.r, c.g, c.b);
  const auto blit = [&](const Glyph& g, int gx, int gy) __attribute__((always_inline)) {
    const int x0 = std::max(gx, clipLeft);
    const int x1 = std::min(gx + g.width, clipRight);
    const int y0 = std::max(gy, clipTop);
    const int y1 = std::min(gy + g.height, clipBottom);
    if (x1 > x0 && y1 > y0) touched = touched.Union({x0, y0, x1 - x0, y1 - y0});
    for (int py = y0; py < y1; ++py) {
      const uint8_t* cov = g.coverage + static_cast<std::ptrdiff_t>(py - gy) * g.width - gx;
      Color* row = target.Row(py);
      if (!opaque) {
        for (int px = x0; px < x1; ++px) {
          const uint32_t a = Div255(cov[px] * c.a);
          if (a != 0) row[px] = a == 255 ? solid : BlendPacked(row[px], ink, a);
        }
        continue;
      }
      for (int px = x0; px < x1; ++px) {
        const uint32_t a = cov[px];
        // Nearly every pixel lies on the background, where the table holds
        // every coverage (0 gives the background back, 255 the ink): no
        // branch on the coverage, which a glyph changes at random.
        if (Pack(row[px]) == mixes->background) {
          row[px] = mixes->mix[a];
        } else if (a != 0) {
          // Off the background (text over text or a picture) most coverage is
          // partial; the hint keeps the blend on the loop's straight path, where
          // the compiler otherwise placed it out of the loop at some cost.
          if (a == 255) [[unlikely]] {
            row[px] = solid;
          } else {
            row[px] = BlendPacked(row[px], ink, a);
          }
        }
      }
    }
  };
  if (IsLaidOutAsWhole(text)) {
    for (const PlacedGlyph& p : Shaped(text, scale).glyphs) {
      const int gx = x + p.x + p.glyph->left;
      if (gx >= clipRight) continue;
      blit(*p.glyph, gx, baseline + p.y - p.glyph->top);
    }
    return touched;
  }
  Utf8Decoder decoder(text);
  for (char32_t ch; decoder.Next(ch);) {
    const Glyph& g = GlyphFor(ch, scale);
    const int gx = penX + g.left;
    penX += g.advance;
    if (gx >= clipRight) break;
    blit(g, gx, baseline - g.top);
  }
  return touched;
}

// Finds the table for this pair of colours or fills the next one in turn, replacing the oldest.
// The reference holds only until its table is reused, so Draw asks once and keeps mutex_ while
// using it.
const Font::Mixes& Font::MixesFor(uint32_t background, uint32_t ink) const {
  for (const Mixes& m : mixes_) {
    if (m.filled && m.background == background && m.ink == ink) return m;
  }
  Mixes& m = mixes_[nextMixes_];
  nextMixes_ = (nextMixes_ + 1) % mixes_.size();
  m.filled = true;
  m.background = background;
  m.ink = ink;
  const Color under = std::bit_cast<Color>(background);
  for (uint32_t a = 0; a < 256; ++a) m.mix[a] = BlendPacked(under, ink, a);
  return m;
}

}  // namespace csu::ui
