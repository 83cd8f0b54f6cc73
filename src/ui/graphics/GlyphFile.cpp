/*
 * Turns rendered glyphs into the bytes of a cache file and back, and measures fonts to judge what
 * such a file may hold. A font's big-endian tables, read through a callback from memory or from an
 * open file, give a FontExtent. Its checks rest on one scaled pixel box and run both when writing
 * and when reading, so the writer leaves out entries the reader would refuse. Reading follows the
 * order of writing (header, key, ascents, glyphs) and rejects the whole file at the first
 * mismatch. Numbers in the glyph file are in the machine's own byte order.
 */
#include "ui/graphics/GlyphFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ui/graphics/FontLookup.h"

namespace csu::ui {

const int32_t kGlyphLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL;

namespace {

// Hinting moves a glyph's pixels past its outline's box by up to about two
// and a half pixels in the fonts we know; one more is allowed.
constexpr int64_t kHintingSlack = 3;

// C++ division cuts toward zero, so a negative, inexact quotient is lowered by one: -7 / 2 gives
// -3, then -4.
int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
int64_t CeilDiv(int64_t a, int64_t b) {
  return -FloorDiv(-a, b);
}

// The extent at a scale, in pixels.
struct PixelBox {
  int64_t xMin, yMin, xMax, yMax, top, advance;
};

// Minimums round down and maximums up before the slack is added, so rounding cannot shrink the
// box. With 1000 units per em at scale 2 (22 pixels), an xMax of 950 gives 20.9, then 21, then 24;
// an xMin of -50 gives -1.1, then -2, then -5.
PixelBox BoxAt(const FontExtent& e, int scale) {
  const int64_t px = int64_t{kGlyphPixelSize} * scale;
  const int64_t em = e.unitsPerEm;
  PixelBox b{};
  b.xMin = FloorDiv(e.xMin * px, em) - kHintingSlack;
  b.yMin = FloorDiv(e.yMin * px, em) - kHintingSlack;
  b.xMax = CeilDiv(e.xMax * px, em) + kHintingSlack;
  b.yMax = CeilDiv(e.yMax * px, em) + kHintingSlack;
  b.top = CeilDiv(std::max(e.yMax, e.ascender) * px, em) + kHintingSlack;
  // A glyph the font cannot load advances by half an em, as the font does.
  b.advance = std::max(CeilDiv(e.advanceMax * px, em), int64_t{6} * scale) + kHintingSlack;
  return b;
}

uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
int16_t Be16s(const uint8_t* p) {
  return static_cast<int16_t>(Be16(p));
}

constexpr uint32_t Tag(const char (&t)[5]) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
         (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3]));
}

// Reads `n` bytes at `offset` of the font into out; false past its end.
using FontBytes = std::function<bool(uint64_t offset, std::size_t n, uint8_t* out)>;

std::optional<FontExtent> ReadExtent(const FontBytes& read) {
  uint8_t header[16];
  if (!read(0, 12, header)) return std::nullopt;
  uint64_t base = 0;
  if (Be32(header) == Tag("ttcf")) {
    // A collection: FreeType opens its first face.
    if (!read(0, 16, header) || Be32(header + 8) == 0) return std::nullopt;
    base = Be32(header + 12);
    // The face has its own table header at base; refilling the buffer lets the checks below treat
    // a lone font and a collection alike.
    if (!read(base, 12, header)) return std::nullopt;
  }
  const uint32_t version = Be32(header);
  if (version != 0x00010000 && version != Tag("OTTO") && version != Tag("true"))
    return std::nullopt;
  const unsigned tables = Be16(header + 4);
  // The cap bounds the allocation below to 1024 * 16 bytes, whatever the file claims.
  if (tables == 0 || tables > 1024) return std::nullopt;
  std::vector<uint8_t> directory(std::size_t{tables} * 16);
  if (!read(base + 12, directory.size(), directory.data())) return std::nullopt;
  std::optional<uint64_t> head, hhea;
  for (unsigned i = 0; i < tables; ++i) {
    const uint8_t* record = directory.data() + std::size_t{i} * 16;
    const uint32_t tag = Be32(record);
    // Table offsets count from the start of the file even inside a collection, so base is not
    // added.
    const uint32_t offset = Be32(record + 8);
    const uint32_t length = Be32(record + 12);
    if (tag == Tag("head") && length >= 54) head = offset;
    if (tag == Tag("hhea") && length >= 36) hhea = offset;
  }
  uint8_t h[54];
  uint8_t hh[36];
  if (!head || !hhea || !read(*head, sizeof h, h) || !read(*hhea, sizeof hh, hh))
    return std::nullopt;
  if (Be32(h + 12) != 0x5F0F3CF5) return std::nullopt;  // the head table's magic number
  FontExtent e;
  e.unitsPerEm = Be16(h + 18);
  e.xMin = Be16s(h + 36);
  e.yMin = Be16s(h + 38);
  e.xMax = Be16s(h + 40);
  e.yMax = Be16s(h + 42);
  e.ascender = Be16s(hh + 4);
  e.descender = Be16s(hh + 6);
  e.advanceMax = Be16(hh + 10);
  // The lower limit on the em also keeps BoxAt from dividing by zero.
  if (e.unitsPerEm < 16 || e.unitsPerEm > 16384 || e.xMin > e.xMax || e.yMin > e.yMax)
    return std::nullopt;
  return e;
}

// A glyph without pixels may carry a null coverage pointer; with n at 0 it is not passed on to
// append.
void PutBytes(std::string& out, const void* data, std::size_t n) {
  if (n != 0) out.append(static_cast<const char*>(data), n);
}
template <class T>
void Put(std::string& out, T value) {
  PutBytes(out, &value, sizeof value);
}

// Reads values from the file's bytes; once anything is missing it stays failed.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  template <class T>
  T Get() {
    T value{};
    if (!ok_ || bytes_.size() - at_ < sizeof value) {
      ok_ = false;
      return value;
    }
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  // The view points into the file's bytes without a copy. A failed read looks the same as n = 0,
  // so callers must ask Ok() to tell them apart.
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

constexpr char kGlyphMagic[8] = {'C', 'S', 'U', 'G', 'L', 'Y', 'P', 'H'};
// 3: a glyph of a character the font lacks is no longer kept (another font
// draws it, or a box that must not outlive the installing of one).
constexpr uint32_t kGlyphVersion = 3;

}  // namespace

bool FontExtent::Holds(const GlyphImage& g) const {
  const int scale = ScaleOfGlyphKey(g.key);
  const uint32_t c = g.key & 0xFFFFFF;
  // Text never decodes to a surrogate, so no glyph is kept for one.
  if (scale < 1 || scale > kGlyphMaxScale || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return false;
  const PixelBox b = BoxAt(*this, scale);
  if (g.advance < 0 || g.advance > b.advance) return false;
  if (g.width == 0 || g.height == 0) return true;  // nothing drawn, wherever it is
  // Rows run downward from top, so the lower edge is top - height: a top of 8 with 10 rows ends at
  // -2, which must not lie below yMin.
  return g.left >= b.xMin && g.left + int64_t{g.width} <= b.xMax && g.top <= b.yMax &&
         g.top - int64_t{g.height} >= b.yMin;
}

bool FontExtent::HoldsAscent(int ascent, int scale) const {
  if (scale < 1 || scale > kGlyphMaxScale) return false;
  const PixelBox b = BoxAt(*this, scale);
  return ascent >= b.yMin && ascent <= b.top;
}

std::optional<FontExtent> FontExtentOf(std::span<const uint8_t> data) {
  return ReadExtent([data](uint64_t offset, std::size_t n, uint8_t* out) {
    // Comparing with what is left after offset avoids forming offset + n, which could wrap.
    if (offset > data.size() || data.size() - offset < n) return false;
    std::memcpy(out, data.data() + offset, n);
    return true;
  });
}

std::optional<FontExtent> FontExtentOfFile(const std::string& fontFile) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before the type of file
  // can be checked.
  const int fd = ::open(fontFile.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<FontExtent> extent;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const auto size = static_cast<uint64_t>(st.st_size);
    extent = ReadExtent([fd, size](uint64_t offset, std::size_t n, uint8_t* out) {
      if (offset > size || size - offset < n) return false;
      while (n > 0) {
        // pread may give fewer bytes than asked, so the loop goes on with the rest. Zero means the
        // file ended early and counts as a failure.
        const ssize_t got = ::pread(fd, out, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        n -= static_cast<std::size_t>(got);
      }
      return true;
    });
  }
  ::close(fd);
  return extent;
}

std::string GlyphFileKey(const std::string& fontFile, const std::string& freeTypeFile) {
  if (freeTypeFile.empty()) return {};
  std::string key;
  auto add = [&key](const FontInput& in) {
    key += in.path + "\t" + std::to_string(in.mtimeNs) + "\t" + std::to_string(in.size) + "\t" +
           std::to_string(in.inode) + "\n";
  };
  // The loader's cache and variables decide which FreeType a run loads.
  add(StateOf(fontFile));
  add(StateOf(freeTypeFile));
  add(StateOf("/etc/ld.so.cache"));
  for (const char* name : {"FREETYPE_PROPERTIES", "LD_LIBRARY_PATH", "LD_PRELOAD"}) {
    const char* value = std::getenv(name);
    key += std::string(name) + "\t" + (value ? value : "") + "\n";
  }
  // Both are compiled in, so a build with another size or other flags gives another key and does
  // not take up older files.
  key += "size\t" + std::to_string(kGlyphPixelSize) + "\tflags\t" + std::to_string(kGlyphLoadFlags);
  return key;
}

std::optional<GlyphFileContents> ReadGlyphFile(
    std::string_view bytes, const std::function<std::string(const std::string&)>& keyFor,
    const FontExtent& extent) {
  Reader in(bytes);
  if (in.Bytes(sizeof kGlyphMagic) != std::string_view(kGlyphMagic, sizeof kGlyphMagic) ||
      in.Get<uint32_t>() != kGlyphVersion) {
    return std::nullopt;
  }
  const std::string freeTypeFile(in.Bytes(in.Get<uint32_t>()));
  if (!in.Ok()) return std::nullopt;
  // The key is worked out anew for the library the file names, then compared with the stored one.
  // An empty key is refused first, because a failed Bytes() would equal it.
  const std::string key = keyFor(freeTypeFile);
  if (key.empty() || in.Bytes(in.Get<uint32_t>()) != key) return std::nullopt;
  GlyphFileContents contents;
  const auto sizeCount = in.Get<uint32_t>();
  for (uint32_t i = 0; i < sizeCount && in.Ok(); ++i) {
    const auto scale = in.Get<int32_t>();
    const auto ascent = in.Get<int32_t>();
    if (!in.Ok()) break;
    // HoldsAscent also refuses scales outside 1 to kGlyphMaxScale, which keeps the index into
    // ascents within the array.
    if (!extent.HoldsAscent(ascent, scale)) return std::nullopt;
    contents.ascents[scale] = ascent;
  }
  // Every glyph takes at least 15 bytes: a count beyond that is not believed.
  const auto glyphCount = in.Get<uint32_t>();
  std::vector<GlyphImage>& glyphs = contents.glyphs;
  // The 15 bytes are 1 for the scale, 4 for the codepoint and five fields of 2. A file of 1500
  // bytes reserves at most 100 glyphs.
  glyphs.reserve(std::min<std::size_t>(glyphCount, bytes.size() / 15));
  for (uint32_t i = 0; i < glyphCount && in.Ok(); ++i) {
    const auto scale = in.Get<uint8_t>();
    const auto codepoint = in.Get<uint32_t>();
    GlyphImage g;
    g.left = in.Get<int16_t>();
    g.top = in.Get<int16_t>();
    g.width = in.Get<uint16_t>();
    g.height = in.Get<uint16_t>();
    g.advance = in.Get<int16_t>();
    if (!in.Ok()) break;
    // This has to come before GlyphKeyOf, or higher bits would spill into the scale byte:
    // 0x01000041 at scale 2 would give 0x03000041, a key of scale 3.
    if (codepoint > 0x10FFFF) return std::nullopt;
    g.key = GlyphKeyOf(scale, codepoint);
    if (!extent.Holds(g)) return std::nullopt;
    // The coverage stays where it is in the file's bytes.
    g.coverage = reinterpret_cast<const uint8_t*>(
        in.Bytes(static_cast<std::size_t>(g.width) * g.height).data());
    glyphs.push_back(g);
  }
  if (!in.Ok() || !in.AtEnd()) return std::nullopt;
  // Sorted by key (the file is written so); of a glyph given twice the last counts.
  const auto byKey = [](const GlyphImage& a, const GlyphImage& b) { return a.key < b.key; };
  // Duplicates do not count as unsorted and stay in file order, and the stable sort keeps that
  // order too; picking the last one below depends on it.
  if (!std::is_sorted(glyphs.begin(), glyphs.end(), byKey))
    std::stable_sort(glyphs.begin(), glyphs.end(), byKey);
  // Cuts each run of equal keys to its last entry in place: keys 5, 5, 7 become the second 5, then
  // 7. kept never gets ahead of i, so no entry is overwritten before it is read.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    if (i + 1 < glyphs.size() && glyphs[i + 1].key == glyphs[i].key) continue;
    glyphs[kept++] = glyphs[i];
  }
  glyphs.resize(kept);
  glyphs.shrink_to_fit();
  return contents;
}

// Both strings carry their length in front, so tabs and line breaks in the key need no escaping.
// ReadGlyphFile reads these fields in the same order; a change of layout needs a new
// kGlyphVersion.
std::string GlyphFileHeader(const std::string& freeTypeFile, const std::string& key) {
  std::string out;
  PutBytes(out, kGlyphMagic, sizeof kGlyphMagic);
  Put<uint32_t>(out, kGlyphVersion);
  Put<uint32_t>(out, static_cast<uint32_t>(freeTypeFile.size()));
  out += freeTypeFile;
  Put<uint32_t>(out, static_cast<uint32_t>(key.size()));
  out += key;
  return out;
}

std::string WriteGlyphFile(const std::string& freeTypeFile, const std::string& key,
                           const std::array<std::optional<int>, kGlyphMaxScale + 1>& ascents,
                           std::span<const GlyphImage* const> glyphs, const FontExtent& extent) {
  std::string out = GlyphFileHeader(freeTypeFile, key);
  uint32_t sizeCount = 0;
  // The count goes ahead of the entries, so this condition has to match the one in the loop below;
  // otherwise the reader would take the following fields out of step.
  for (int scale = 1; scale <= kGlyphMaxScale; ++scale)
    sizeCount += ascents[scale] && extent.HoldsAscent(*ascents[scale], scale) ? 1 : 0;
  Put<uint32_t>(out, sizeCount);
  for (int scale = 1; scale <= kGlyphMaxScale; ++scale) {
    if (!ascents[scale] || !extent.HoldsAscent(*ascents[scale], scale)) continue;
    Put<int32_t>(out, scale);
    Put<int32_t>(out, *ascents[scale]);
  }
  // The glyph count is known only after the loop, so a zero holds its place. An offset is kept,
  // not a pointer, because appending can move the string's buffer.
  const std::size_t countAt = out.size();
  Put<uint32_t>(out, 0);
  uint32_t glyphCount = 0;
  for (const GlyphImage* g : glyphs) {
    const std::size_t coverage = std::size_t{g->width} * g->height;
    // Skipping a glyph that does not fit, instead of stopping, leaves room for a smaller one
    // further on.
    if (!extent.Holds(*g) || out.size() + 15 + coverage > kGlyphFileLimit) continue;
    Put<uint8_t>(out, static_cast<uint8_t>(ScaleOfGlyphKey(g->key)));
    Put<uint32_t>(out, g->key & 0xFFFFFF);
    Put<int16_t>(out, g->left);
    Put<int16_t>(out, g->top);
    Put<uint16_t>(out, g->width);
    Put<uint16_t>(out, g->height);
    Put<int16_t>(out, g->advance);
    PutBytes(out, g->coverage, coverage);
    ++glyphCount;
  }
  std::memcpy(out.data() + countAt, &glyphCount, sizeof glyphCount);
  return out;
}

}  // namespace csu::ui
