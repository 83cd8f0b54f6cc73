#include "ui/graphics/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <bit>
#include <cctype>
#include <future>
#include <mutex>
#include <string>
#include <system_error>

#include "ui/graphics/EmbeddedFont.h"
#include "ui/graphics/FontLookup.h"
#include "ui/graphics/Utf8.h"

namespace csu::ui {

struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

int ClampScale(int scale) {
  return std::clamp(scale, 1, 16);
}

// x / 255, rounded, for x up to 255 * 255.
inline unsigned Div255(unsigned x) {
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

Font::Font(std::unique_ptr<Face> face, bool embedded)
    : face_(std::move(face)), embedded_(embedded) {}

Font::~Font() = default;

std::unique_ptr<Font> Font::FromMemory(std::span<const uint8_t> data) {
  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->library) != 0) return nullptr;
  if (FT_New_Memory_Face(face->library, data.data(), static_cast<FT_Long>(data.size()), 0,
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
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) == 0 &&
        FT_New_Face(face->library, path.c_str(), 0, &face->face) == 0 &&
        FT_IS_SCALABLE(face->face)) {
      return std::unique_ptr<Font>(new Font(std::move(face), false));
    }
  }
  return OpenEmbedded();
}

namespace {

std::once_flag dialogStarted;
std::future<std::unique_ptr<Font>> dialogFont;  // set once, under dialogStarted

void StartDialogFont(std::launch how, std::unique_ptr<Font> (*open)()) {
  std::call_once(dialogStarted, [&] {
    try {
      dialogFont = std::async(how, open);
    } catch (const std::system_error&) {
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
    return dialogFont.get();
  }();
  return *font;
}

void Font::SelectSize(int scale) const {
  if (activeScale_ == scale || !face_) return;
  FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(kPixelSize * scale));
  activeScale_ = scale;
}

const Font::SizeMetrics& Font::MetricsFor(int scale) const {
  auto it = sizes_.find(scale);
  if (it != sizes_.end()) return it->second;
  SelectSize(scale);
  SizeMetrics metrics;
  metrics.ascent = kPixelSize * scale;
  if (face_) metrics.ascent = static_cast<int>((face_->face->size->metrics.ascender + 63) >> 6);
  // The line height is the grid's 13 pixels per scale step, so that lines of
  // multi-line statics sit where the dialog units expect them.
  metrics.lineHeight = 13 * scale;
  return sizes_.emplace(scale, metrics).first->second;
}

const Font::Glyph& Font::GlyphFor(char32_t c, int scale) const {
  if (c < 128 && scale <= kFastScales && ascii_[scale][c]) return *ascii_[scale][c];
  const uint64_t key = (static_cast<uint64_t>(scale) << 32) | c;
  auto it = glyphs_.find(key);
  if (it == glyphs_.end()) {
    auto glyph = std::make_unique<Glyph>();
    SelectSize(scale);
    glyph->advance = 6 * scale;
    if (face_ && FT_Load_Char(face_->face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
      const FT_GlyphSlot slot = face_->face->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        glyph->left = slot->bitmap_left;
        glyph->top = slot->bitmap_top;
        glyph->width = static_cast<int>(bm.width);
        glyph->height = static_cast<int>(bm.rows);
        glyph->coverage.resize(static_cast<std::size_t>(glyph->width) * glyph->height);
        for (int row = 0; row < glyph->height; ++row) {
          const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
          std::copy(src, src + glyph->width,
                    glyph->coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph->width);
        }
      }
    }
    it = glyphs_.emplace(key, std::move(glyph)).first;
  }
  if (c < 128 && scale <= kFastScales) ascii_[scale][c] = it->second.get();
  return *it->second;
}

int Font::TextWidth(std::string_view text, int scale) const {
  scale = ClampScale(scale);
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
      const uint8_t* cov = g.coverage.data() + static_cast<std::ptrdiff_t>(py - gy) * g.width - gx;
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
        if (a == 0) continue;
        if (a == 255) {
          row[px] = solid;
          continue;
        }
        const uint32_t under = Pack(row[px]);
        row[px] = under == mixes->background ? mixes->mix[a] : BlendPacked(row[px], ink, a);
      }
    }
  }
  return touched;
}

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
