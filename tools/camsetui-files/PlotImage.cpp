/*
 * Encodes a bitmap as PNG, PPM or PAM, and finds the format from a name or from an output path's
 * extension. PNG goes through the image library, while one function writes both netpbm formats as
 * a text header followed by raw 8-bit samples. Failure is not thrown here but returned as empty
 * bytes with a reason.
 */
#include "PlotImage.h"

#include <cctype>
#include <string>

#include "ui/graphics/Png.h"

namespace csu::files {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast matters because tolower is undefined for negative values, which a plain char above
  // 127 can have.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void Append(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

std::vector<uint8_t> EncodeNetpbm(const ui::Bitmap& image, bool alpha) {
  const std::string w = std::to_string(image.Width()), h = std::to_string(image.Height());
  std::vector<uint8_t> out;
  if (alpha)
    Append(out, "P7\nWIDTH " + w + "\nHEIGHT " + h +
                    "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n");
  else
    Append(out, "P6\n" + w + " " + h + "\n255\n");
  const size_t channels = alpha ? 4 : 3;
  // Reserves the exact size, multiplied in size_t: a 640 by 480 PPM needs 3 * 640 * 480 = 921600
  // bytes after its header.
  out.reserve(out.size() +
              channels * static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height()));
  for (const ui::Color c : image.Pixels()) {
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
    if (alpha) out.push_back(c.a);
  }
  return out;
}

}  // namespace

const char kImageFormatList[] = "PNG (.png), PPM (.ppm) and PAM (.pam)";

std::optional<ImageFormat> ImageFormatNamed(std::string_view name) {
  const std::string lower = Lower(name);
  if (lower == "png") return ImageFormat::Png;
  if (lower == "ppm") return ImageFormat::Ppm;
  if (lower == "pam") return ImageFormat::Pam;
  return std::nullopt;
}

std::optional<ImageFormat> ImageFormatOfName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "out.d/plot" has no format, while
  // "out.d/plot.PNG" gives Png.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  return ImageFormatNamed(std::string_view(path).substr(dot + 1));
}

const char* ImageFormatTitle(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png:
      return "PNG";
    case ImageFormat::Ppm:
      return "PPM";
    case ImageFormat::Pam:
      break;
  }
  return "PAM";
}

EncodedImage EncodeImage(const ui::Bitmap& image, ImageFormat format) {
  if (format == ImageFormat::Ppm) return {EncodeNetpbm(image, false), {}};
  if (format == ImageFormat::Pam) return {EncodeNetpbm(image, true), {}};
  EncodedImage r{ui::EncodePng(image), {}};
  // Empty bytes are how a failed PNG encoding shows. The library's own reason is preferred, with a
  // general one when it has none.
  if (r.bytes.empty()) {
    const std::string why = ui::PngUnavailable();
    r.error = (why.empty() ? std::string("the PNG image cannot be made") : why) +
              "; PPM and PAM need no library (--format ppm)";
  }
  return r;
}

}  // namespace csu::files
