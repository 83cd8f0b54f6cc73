/*
 * Measures and draws text with glyphs that come from a kept glyph file where possible and from
 * FreeType otherwise. Open looks for the font file and its kept glyphs, and falls back to the
 * compiled-in font; FreeType starts only when a size or glyph is missing. TextWidth, Draw and the
 * metric calls clamp the scale, take mutex_ and then use the shared caches, which fill as text is
 * asked for. KeepGlyphs writes those caches back under a key describing what the glyphs depend on,
 * and ReadKeptGlyphs accepts a file only when that key still matches.
 */
#include "ui/graphics/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "ui/graphics/EmbeddedFont.h"
#include "ui/graphics/FontLookup.h"
#include "ui/graphics/RuntimeLibrary.h"
#include "ui/graphics/Utf8.h"

namespace csu::ui {

namespace {

// FreeType, opened when a glyph or size must be rendered.
struct FreeTypeLibrary {
  // The pointer types are taken from FreeType's own declarations, so calls through them are
  // checked like direct ones.
  decltype(&::FT_Init_FreeType) Init_FreeType = nullptr;
  decltype(&::FT_Done_FreeType) Done_FreeType = nullptr;
  decltype(&::FT_New_Face) New_Face = nullptr;
  decltype(&::FT_New_Memory_Face) New_Memory_Face = nullptr;
  decltype(&::FT_Done_Face) Done_Face = nullptr;
  decltype(&::FT_Set_Pixel_Sizes) Set_Pixel_Sizes = nullptr;
  decltype(&::FT_Load_Char) Load_Char = nullptr;
  std::string file;  // where it was opened from
};

const FreeTypeLibrary* FreeType() {
  // A static local, so the load is tried once even when several threads ask together, and later
  // calls share the result.
  static const FreeTypeLibrary* const loaded = LoadRuntimeLibrary<FreeTypeLibrary>(
      CAMSETUI_FREETYPE_SONAME, [](void* library, FreeTypeLibrary& ft) {
        const bool found = FindRuntimeFunction(library, ft.Init_FreeType, "FT_Init_FreeType") &&
                           FindRuntimeFunction(library, ft.Done_FreeType, "FT_Done_FreeType") &&
                           FindRuntimeFunction(library, ft.New_Face, "FT_New_Face") &&
                           FindRuntimeFunction(library, ft.New_Memory_Face, "FT_New_Memory_Face") &&
                           FindRuntimeFunction(library, ft.Done_Face, "FT_Done_Face") &&
                           FindRuntimeFunction(library, ft.Set_Pixel_Sizes, "FT_Set_Pixel_Sizes") &&
                           FindRuntimeFunction(library, ft.Load_Char, "FT_Load_Char");
        // The file is found from the address of a function inside it, so it names the library
        // really in use. GlyphKey needs it, and without it no glyphs are kept.
        if (found) ft.file = RuntimeLibraryFile(reinterpret_cast<void*>(ft.Init_FreeType));
        return found;
      });
  return loaded;
}

}  // namespace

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
  const std::string path = FindFontFile(family);
  if (!path.empty()) {
    auto font = std::unique_ptr<Font>(new Font(nullptr, false, path));
    // Kept glyphs were rendered from this very file: FreeType waits until needed.
    if (font->ReadKeptGlyphs() || font->EnsureFace()) return font;
  }
  return OpenEmbedded();
}

// Opens the font file the first time FreeType is really needed and tries only once, so a failure
// is not repeated for each glyph. It takes no lock: Open calls it before the font is shared, and
// SelectSize runs under mutex_.
bool Font::EnsureFace() const {
  if (face_) return true;
  if (faceTried_ || file_.empty()) return false;
  faceTried_ = true;
  auto face = std::make_unique<Face>();
  if (!face->Start()) return false;
  if (face->ft->New_Face(face->library, file_.c_str(), 0, &face->face) == 0 &&
      FT_IS_SCALABLE(face->face)) {
    face_ = std::move(face);
    return true;
  }
  // Without kept glyphs the font is still being opened, and failing here lets Open turn to the
  // compiled-in font as a whole.
  if (!keptRead_) return false;
  // The file went away after its glyphs were kept: the compiled-in copy
  // draws what is missing, and nothing is kept from it.
  if (face->face) face->ft->Done_Face(face->face);
  // A file that opened but is not scalable leaves a face behind. It is closed and the pointer
  // reset, so that the same FreeType library can open the replacement and the destructor does not
  // close the old face again.
  face->face = nullptr;
  const auto data = EmbeddedFontData();
  if (face->ft->New_Memory_Face(face->library, data.data(), static_cast<FT_Long>(data.size()), 0,
                                &face->face) != 0) {
    return false;
  }
  // With no file name, FindGlyph and MetricsFor no longer mark anything as worth keeping, so
  // glyphs of the compiled-in font are never stored under this file's key.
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
std::future<std::unique_ptr<Font>> dialogFont;  // set once, under dialogStarted

void StartDialogFont(std::launch how, std::unique_ptr<Font> (*open)()) {
  // The first caller decides how the font is opened; later calls change nothing. PrepareDialog
  // therefore helps only when it comes before Dialog.
  std::call_once(dialogStarted, [&] {
    try {
      dialogFont = std::async(how, open);
    } catch (const std::system_error&) {
      // Deferred work runs inside get(), on the thread that first asks for the font. Catching the
      // error here also lets call_once count as done.
      dialogFont = std::async(std::launch::deferred, open);  // no thread to spare
    }
  });
}

}  // namespace

std::unique_ptr<Font> Font::OpenDialog() {
  std::unique_ptr<Font> opened = Open();
  // Only when FreeType itself cannot start: a font without glyphs that
  // still measures text, so layout and painting go on.
  return opened ? std::move(opened) : std::unique_ptr<Font>(new Font(nullptr, true));
}

void Font::PrepareDialog() {
  StartDialogFont(std::launch::async, &Font::OpenDialog);
}

const Font& Font::Dialog() {
  static const std::unique_ptr<Font> font = [] {
    StartDialogFont(std::launch::deferred, &Font::OpenDialog);
    // A future gives its result only once, so the static holds the font from then on. This waits
    // for the thread PrepareDialog started, or opens the font right here.
    return dialogFont.get();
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
  // A size measured from the font file is news for the glyph file; one that was read back returned
  // above.
  if (face_ && !file_.empty()) keepable_ = true;
  metrics.ascent = kPixelSize * scale;
  // FreeType gives the ascender in 64ths of a pixel, rounded up here: 705 becomes 768 >> 6 = 12.
  // Without a face the pixel size set above stands in.
  if (face_) metrics.ascent = static_cast<int>((face_->face->size->metrics.ascender + 63) >> 6);
  // The line height is the grid's 13 pixels per scale step, so that lines of
  // multi-line statics sit where the dialog units expect them.
  metrics.lineHeight = 13 * scale;
  metrics.known = true;
  return metrics;
}

// Looks in the kept glyphs, then among those rendered in this run, and renders only when both lack
// the key. The key has the scale in its top byte and the code point below it: 'A' at scale 2 is
// 0x02000041.
const Font::Glyph& Font::FindGlyph(char32_t c, int scale) const {
  // Past the last code point nothing is drawn: one key for all of them.
  const uint32_t key = KeyOf(scale, std::min<char32_t>(c, 0x110000));
  const Glyph* found = nullptr;
  const auto kept = std::lower_bound(kept_.begin(), kept_.end(), key,
                                     [](const Glyph& g, uint32_t k) { return g.key < k; });
  if (kept != kept_.end() && kept->key == key) {
    found = &*kept;
  } else if (auto it = rendered_.find(key); it != rendered_.end()) {
    found = &it->second.glyph;
  } else {
    RenderedGlyph& r = rendered_[key];
    Glyph& glyph = r.glyph;
    glyph.key = key;
    SelectSize(scale);
    if (face_ && !file_.empty()) keepable_ = true;
    // This width stands when FreeType cannot load the character, so text still takes up room and
    // can be laid out.
    glyph.advance = static_cast<int16_t>(6 * scale);
    if (face_ && face_->ft->Load_Char(face_->face, key & 0xFFFFFF,
                                      FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
      const FT_GlyphSlot slot = face_->face->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      // The advance is in 64ths of a pixel too, but rounded to the nearest: 410 becomes 442 >> 6 =
      // 6.
      glyph.advance = static_cast<int16_t>((slot->advance.x + 32) >> 6);
      // Any other pixel format leaves the size at 0, so the glyph moves the pen and draws nothing.
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        glyph.left = static_cast<int16_t>(slot->bitmap_left);
        glyph.top = static_cast<int16_t>(slot->bitmap_top);
        glyph.width = static_cast<uint16_t>(bm.width);
        glyph.height = static_cast<uint16_t>(bm.rows);
        r.pixels.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
        for (int row = 0; row < glyph.height; ++row) {
          // FreeType's rows may be padded and its slot is reused by the next load, so the rows are
          // copied out and packed tightly, as Draw and the glyph file expect.
          const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
          std::copy(src, src + glyph.width,
                    r.pixels.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width);
        }
      }
    }
    glyph.coverage = r.pixels.data();
    found = &glyph;
  }
  // The table holds bare pointers, so glyphs in kept_ and rendered_ must stay where they are once
  // they have been handed out.
  if (c < 128 && scale <= kFastScales) ascii_[scale][c] = found;
  return *found;
}

// ---- The glyph file: glyphs and sizes rendered from one font file by one
// FreeType, read back instead of rendered again.

namespace {

constexpr char kGlyphMagic[8] = {'C', 'S', 'U', 'G', 'L', 'Y', 'P', 'H'};
// The reader refuses any other number, so a change to the file's layout needs a new one.
constexpr uint32_t kGlyphVersion = 2;
// Must equal the flags FindGlyph passes to Load_Char, as it stands for them in the key.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL;

// What the glyphs depend on: the font file and the FreeType library that
// rendered them as they are (and what decides which FreeType a run loads:
// the loader's cache and variables), FreeType's settings from the
// environment, the size and the flags.
std::string GlyphKey(const std::string& fontFile, const std::string& freeTypeFile) {
  // An empty key means the glyphs cannot be tied to a FreeType library; both reader and writer
  // then give up.
  if (freeTypeFile.empty()) return {};
  std::string key;
  auto add = [&key](const FontInput& in) {
    key += in.path + "\t" + std::to_string(in.mtimeNs) + "\t" + std::to_string(in.size) + "\t" +
           std::to_string(in.inode) + "\n";
  };
  add(StateOf(fontFile));
  add(StateOf(freeTypeFile));
  add(StateOf("/etc/ld.so.cache"));
  for (const char* name : {"FREETYPE_PROPERTIES", "LD_LIBRARY_PATH", "LD_PRELOAD"}) {
    const char* value = std::getenv(name);
    key += std::string(name) + "\t" + (value ? value : "") + "\n";
  }
  key += "size\t" + std::to_string(Font::kPixelSize) + "\tflags\t" + std::to_string(kLoadFlags);
  return key;
}

void PutBytes(std::string& out, const void* data, std::size_t n) {
  if (n != 0) out.append(static_cast<const char*>(data), n);
}
template <class T>
void Put(std::string& out, T value) {
  // Values go out in the machine's own byte order. Callers name the type, so that the width in the
  // file matches the Get that reads it.
  PutBytes(out, &value, sizeof value);
}

// Reads values from the file's bytes; once anything is missing it stays failed.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  template <class T>
  T Get() {
    T value{};
    // at_ never passes the end, so the subtraction cannot wrap, while adding a huge length to at_
    // could.
    if (!ok_ || bytes_.size() - at_ < sizeof value) {
      ok_ = false;
      return value;
    }
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  std::string_view Bytes(std::size_t n) {
    if (!ok_ || bytes_.size() - at_ < n) {
      ok_ = false;
      return {};
    }
    const std::string_view out = bytes_.substr(at_, n);
    at_ += n;
    return out;
  }
  bool Ok() const { return ok_; }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

bool Font::ReadKeptGlyphs() {
  const std::string path = GlyphFilePath(file_);
  if (path.empty()) return false;
  std::optional<std::string> bytes = ReadSmallFile(path, 8u << 20);
  if (!bytes) return false;
  // The glyphs point into the bytes where they stay.
  keptBytes_ = std::move(*bytes);
  if (ReadKeptGlyphs(keptBytes_)) return true;
  keptBytes_.clear();
  keptBytes_.shrink_to_fit();
  return false;
}

// Parses into locals and changes the font only at the end, so a file refused halfway leaves no
// half-filled caches.
bool Font::ReadKeptGlyphs(std::string_view bytes) {
  Reader in(bytes);
  if (in.Bytes(sizeof kGlyphMagic) != std::string_view(kGlyphMagic, sizeof kGlyphMagic) ||
      in.Get<uint32_t>() != kGlyphVersion) {
    return false;
  }
  // The file itself names the FreeType library that rendered it, so the key can be rebuilt and
  // compared without loading FreeType.
  const std::string freeTypeFile(in.Bytes(in.Get<uint32_t>()));
  const std::string key = GlyphKey(file_, freeTypeFile);
  if (key.empty() || in.Bytes(in.Get<uint32_t>()) != key) return false;
  std::array<SizeMetrics, kMaxScale + 1> sizes{};
  const auto sizeCount = in.Get<uint32_t>();
  for (uint32_t i = 0; i < sizeCount && in.Ok(); ++i) {
    const auto scale = in.Get<int32_t>();
    const auto ascent = in.Get<int32_t>();
    // Checked before it is used as an index; a read past the end gives 0 and is refused here too.
    if (scale < 1 || scale > kMaxScale) return false;
    // The line height is not stored, so this must follow the same rule as MetricsFor.
    sizes[scale] = SizeMetrics{true, ascent, 13 * scale};
  }
  // Every glyph takes at least 15 bytes: a count beyond that is not believed.
  const auto glyphCount = in.Get<uint32_t>();
  std::vector<Glyph> glyphs;
  // The 15 bytes are 1 for the scale, 4 for the code point and five 2-byte fields. A false count
  // thus cannot reserve more than the file could hold.
  glyphs.reserve(std::min<std::size_t>(glyphCount, bytes.size() / 15));
  for (uint32_t i = 0; i < glyphCount && in.Ok(); ++i) {
    const auto scale = in.Get<uint8_t>();
    const auto codepoint = in.Get<uint32_t>();
    Glyph g;
    g.left = in.Get<int16_t>();
    g.top = in.Get<int16_t>();
    g.width = in.Get<uint16_t>();
    g.height = in.Get<uint16_t>();
    g.advance = in.Get<int16_t>();
    if (scale < 1 || scale > kMaxScale || codepoint > 0x10FFFF || g.width > 1024 || g.height > 1024)
      return false;
    g.key = KeyOf(scale, codepoint);
    // The coverage stays where it is in the file's bytes.
    g.coverage = reinterpret_cast<const uint8_t*>(
        in.Bytes(static_cast<std::size_t>(g.width) * g.height).data());
    glyphs.push_back(g);
  }
  // Bytes left over mean that the counts and the contents disagree, so the whole file is refused.
  if (!in.Ok() || !in.AtEnd()) return false;
  // Sorted by key (the file is written so); of a glyph given twice the last counts.
  const auto byKey = [](const Glyph& a, const Glyph& b) { return a.key < b.key; };
  if (!std::is_sorted(glyphs.begin(), glyphs.end(), byKey))
    std::stable_sort(glyphs.begin(), glyphs.end(), byKey);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    // Skips a glyph whose successor has the same key: keys 5, 5, 7 leave the second 5 and the 7.
    // FindGlyph's binary search relies on the sorted order.
    if (i + 1 < glyphs.size() && glyphs[i + 1].key == glyphs[i].key) continue;
    glyphs[kept++] = glyphs[i];
  }
  glyphs.resize(kept);
  glyphs.shrink_to_fit();
  sizes_ = sizes;
  kept_ = std::move(glyphs);
  keptRead_ = true;
  return true;
}

void Font::KeepGlyphs() const {
  std::lock_guard lock(mutex_);
  // Writes only when something new came from the font file. The face is needed as well, for it
  // knows which FreeType library did the rendering.
  if (!keepable_ || file_.empty() || !face_) return;
  const std::string& freeTypeFile = face_->ft->file;
  const std::string key = GlyphKey(file_, freeTypeFile);
  const std::string path = GlyphFilePath(file_);
  if (key.empty() || path.empty()) return;
  std::string out;
  PutBytes(out, kGlyphMagic, sizeof kGlyphMagic);
  Put<uint32_t>(out, kGlyphVersion);
  Put<uint32_t>(out, static_cast<uint32_t>(freeTypeFile.size()));
  out += freeTypeFile;
  Put<uint32_t>(out, static_cast<uint32_t>(key.size()));
  out += key;
  uint32_t sizeCount = 0;
  // Scales start at 1, so entry 0 is never known and the count agrees with the loop below.
  for (const SizeMetrics& m : sizes_) sizeCount += m.known ? 1 : 0;
  Put<uint32_t>(out, sizeCount);
  for (int scale = 1; scale <= kMaxScale; ++scale) {
    if (!sizes_[scale].known) continue;
    Put<int32_t>(out, scale);
    Put<int32_t>(out, sizes_[scale].ascent);
  }
  // In key order, as the reader keeps them.
  std::vector<const Glyph*> all;
  all.reserve(kept_.size() + rendered_.size());
  for (const Glyph& g : kept_) all.push_back(&g);
  // A glyph is rendered only when kept_ lacks it, so the two sets share no key.
  for (const auto& [key, r] : rendered_) all.push_back(&r.glyph);
  std::sort(all.begin(), all.end(), [](const Glyph* a, const Glyph* b) { return a->key < b->key; });
  // Not a code point: nothing to keep.
  std::erase_if(all, [](const Glyph* g) { return (g->key & 0xFFFFFF) > 0x10FFFF; });
  Put<uint32_t>(out, static_cast<uint32_t>(all.size()));
  for (const Glyph* g : all) {
    Put<uint8_t>(out, static_cast<uint8_t>(g->key >> 24));
    Put<uint32_t>(out, g->key & 0xFFFFFF);
    Put<int16_t>(out, g->left);
    Put<int16_t>(out, g->top);
    Put<uint16_t>(out, g->width);
    Put<uint16_t>(out, g->height);
    Put<int16_t>(out, g->advance);
    PutBytes(out, g->coverage, std::size_t{g->width} * g->height);
  }
  // A failed write leaves the flag set, so a later call tries again.
  if (WriteCacheFile(path, out)) keepable_ = false;
}

int Font::TextWidth(std::string_view text, int scale) const {
  scale = ClampScale(scale);
  // The lock is needed even for measuring, since a glyph not seen before is added to the caches.
  // The private lookups take no lock themselves and rely on the caller.
  std::lock_guard lock(mutex_);
  int width = 0;
  Utf8Decoder decoder(text);
  for (char32_t c; decoder.Next(c);) width += GlyphFor(c, scale).advance;
  return width;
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

// Draws one line whose top is y and returns the union of the clipped glyph boxes, which may
// include pixels that did not change. Nothing is written outside both the clip and the bitmap.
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
  const Color solid = Color::Rgb(c.r, c.g, c.b);
  const uint32_t ink = Pack(solid);
  const int baseline = y + MetricsFor(scale).ascent;
  int penX = x;
  Rect touched;
  // Text lies on one background, the colour at its corner: the ink's mixes
  // with it are looked up rather than computed for every pixel.
  const Mixes* mixes = nullptr;
  if (opaque) {
    // The start may lie outside the clip, so it is moved to the nearest pixel inside; the clip is
    // known not to be empty here.
    const int cornerX = std::clamp(x, clipLeft, clipRight - 1);
    const int cornerY = std::clamp(y, clipTop, clipBottom - 1);
    mixes = &MixesFor(Pack(target.Row(cornerY)[cornerX]), ink);
  }
  Utf8Decoder decoder(text);
  for (char32_t ch; decoder.Next(ch);) {
    const Glyph& g = GlyphFor(ch, scale);
    const int gx = penX + g.left;
    const int gy = baseline - g.top;
    penX += g.advance;
    if (gx >= clipRight) break;
    const int x0 = std::max(gx, clipLeft);
    const int x1 = std::min(gx + g.width, clipRight);
    const int y0 = std::max(gy, clipTop);
    const int y1 = std::min(gy + g.height, clipBottom);
    if (x1 > x0 && y1 > y0) touched = touched.Union({x0, y0, x1 - x0, y1 - y0});
    for (int py = y0; py < y1; ++py) {
      // Shifted by gx so that the target's column serves as the index: with gx 10, width 6 and
      // glyph row 2, cov[13] is coverage[2 * 6 + 3].
      const uint8_t* cov = g.coverage + static_cast<std::ptrdiff_t>(py - gy) * g.width - gx;
      Color* row = target.Row(py);
      if (!opaque) {
        for (int px = x0; px < x1; ++px) {
          // Coverage is scaled by the colour's alpha: 128 of 255 at alpha 128 gives 64.
          const uint32_t a = Div255(cov[px] * c.a);
          if (a != 0) row[px] = a == 255 ? solid : BlendPacked(row[px], ink, a);
        }
        continue;
      }
      for (int px = x0; px < x1; ++px) {
        const uint32_t a = cov[px];
        if (a == 0) continue;
        if (a == 255) {
          row[px] = solid;
          continue;
        }
        const uint32_t under = Pack(row[px]);
        // The corner colour is only a guess at the background. Where a pixel differs, for instance
        // under an overlapping glyph, it is blended on its own, so a wrong guess costs time but
        // not correctness.
        row[px] = under == mixes->background ? mixes->mix[a] : BlendPacked(row[px], ink, a);
      }
    }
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
