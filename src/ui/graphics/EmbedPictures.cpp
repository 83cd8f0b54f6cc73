// Build-time tool: decodes PNG files with the library's own reader and writes
// a C++ source holding their pixels and a lookup function by file name, so
// that the library shows its pictures without decoding them at run time.
//   camsetui_embed_pictures OUTPUT FUNCTION FILE...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ui/graphics/Png.h"

namespace {

struct Picture {
  std::string name;
  csu::ui::Bitmap bitmap;
};

bool IsLarge(const std::string& name) {
  return name.find("@2x") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: camsetui_embed_pictures OUTPUT FUNCTION FILE...\n");
    return 2;
  }
  const std::string output = argv[1];
  const std::string function = argv[2];
  std::vector<Picture> pictures;
  for (int i = 3; i < argc; ++i) {
    std::optional<csu::ui::Bitmap> bitmap = csu::ui::ReadPngFile(argv[i]);
    if (!bitmap) {
      const std::string why = csu::ui::PngUnavailable();
      std::fprintf(stderr, "camsetui_embed_pictures: %s is not a readable PNG file%s%s\n", argv[i],
                   why.empty() ? "" : ": ", why.c_str());
      return 1;
    }
    pictures.push_back({std::filesystem::path(argv[i]).filename().string(), std::move(*bitmap)});
  }
  // The pictures of scale 1 first, then the large ones: a run at one scale
  // touches the pages of its own pictures only.
  std::stable_sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
    return !IsLarge(a.name) && IsLarge(b.name);
  });

  std::ostringstream out;
  out << "// Generated at build time from the picture files; do not edit.\n"
         "#include <string_view>\n\n"
         "#include \"ui/graphics/EmbeddedPicture.h\"\n\n"
         "namespace csu {\nnamespace {\n";
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    out << "// " << pictures[i].name << "\nconst ui::Color kPixels" << i << "[] = {";
    std::size_t n = 0;
    for (const csu::ui::Color& c : pictures[i].bitmap.Pixels()) {
      out << (n++ % 8 == 0 ? "\n" : " ") << "{" << int{c.r} << "," << int{c.g} << "," << int{c.b}
          << "," << int{c.a} << "},";
    }
    out << "};\n";
  }
  out << "struct Entry {\n  std::string_view name;\n  int width;\n  int height;\n"
         "  const ui::Color* pixels;\n};\nconst Entry kEntries[] = {\n";
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    out << "    {\"" << pictures[i].name << "\", " << pictures[i].bitmap.Width() << ", "
        << pictures[i].bitmap.Height() << ", kPixels" << i << "},\n";
  }
  out << "};\n}  // namespace\n\n"
      << "ui::EmbeddedPicture " << function << "(std::string_view fileName) {\n"
      << "  for (const Entry& e : kEntries) {\n"
      << "    if (e.name == fileName) return {e.width, e.height, e.pixels};\n"
      << "  }\n  return {};\n}\n\n}  // namespace csu\n";

  // Written only when it changed, so that what includes it is not rebuilt.
  const std::string text = out.str();
  {
    std::ifstream old(output, std::ios::binary);
    std::ostringstream was;
    was << old.rdbuf();
    if (old && was.str() == text) return 0;
  }
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file << text;
  if (!file.flush()) {
    std::fprintf(stderr, "camsetui_embed_pictures: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
