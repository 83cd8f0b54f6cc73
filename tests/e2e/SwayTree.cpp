/*
 * Talks to sway and grim through shell commands and turns their output into JSON, rectangles and
 * bitmaps. The two waits search a fresh tree with FindView until their deadline, and ClientArea
 * turns a view into the output rectangle that Grab takes a picture of. Compare counts the pixels
 * that differ, and CompareNear calls it for the positions of the expected picture within a larger
 * one.
 */
#include "SwayTree.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ui/graphics/Png.h"

namespace csu::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Returns only the output: a command that cannot start gives an empty string, and the exit status
// is dropped.
std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    pclose(pipe);
  }
  return out;
}

std::string Quoted(const std::string& s) {
  std::string q = "'";
  // A quote cannot be escaped inside single quotes, so it closes them, adds \' and opens them
  // again: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

nlohmann::json SwayTree() {
  // Output that is no JSON gives a discarded value, in which FindView finds nothing.
  return nlohmann::json::parse(Run("swaymsg -r -t get_tree"), nullptr, false);
}

std::optional<nlohmann::json> FindView(const nlohmann::json& node, const std::string& title) {
  if (!node.is_object()) return std::nullopt;
  // Outputs and workspaces have names too; app_id tells a view from them.
  if (node.value("name", std::string()) == title && node.contains("app_id")) return node;
  for (const char* list : {"nodes", "floating_nodes"}) {
    if (!node.contains(list)) continue;
    for (const auto& child : node[list]) {
      if (auto found = FindView(child, title)) return found;
    }
  }
  return std::nullopt;
}

std::optional<nlohmann::json> WaitForView(const std::string& title,
                                          std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    if (FindView(SwayTree(), title)) {
      // The first sight only starts this pause. The tree is read anew after it, so a view that has
      // closed meanwhile gives nullopt.
      std::this_thread::sleep_for(200ms);
      return FindView(SwayTree(), title);
    }
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

bool WaitForViewGone(const std::string& title, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    if (!FindView(SwayTree(), title)) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

ui::Rect ClientArea(const nlohmann::json& view) {
  const auto& rect = view["rect"];
  const auto& window = view["window_rect"];
  // window_rect is relative to rect: a view at x 100 with its window at x 2 has its client area at
  // 102.
  return {rect["x"].get<int>() + window["x"].get<int>(),
          rect["y"].get<int>() + window["y"].get<int>(), window["width"].get<int>(),
          window["height"].get<int>()};
}

bool SwayCommand(const std::string& command) {
  return Run("swaymsg " + Quoted(command)).find("\"success\": true") != std::string::npos;
}

std::optional<ui::Bitmap> Grab(const ui::Rect& area, int scale) {
  char path[] = "/tmp/camsetui-grab-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return std::nullopt;
  // Only the name is needed: grim writes to the path itself.
  close(fd);
  const std::string geometry = std::to_string(area.x) + "," + std::to_string(area.y) + " " +
                               std::to_string(area.width) + "x" + std::to_string(area.height);
  std::optional<ui::Bitmap> picture;
  const std::string command = "grim -t png -s " + std::to_string(scale) + " -g " + Quoted(geometry);
  if (std::system((command + " " + path).c_str()) == 0) picture = ui::ReadPngFile(path);
  unlink(path);
  return picture;
}

PictureDifference Compare(const ui::Bitmap& a, const ui::Bitmap& b, const ui::Rect& excluded) {
  PictureDifference d;
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    // -1 marks pictures of different sizes, which no count of pixels can be.
    d.pixels = -1;
    return d;
  }
  // The box starts inside out, so the first differing pixel sets all four sides. right and bottom
  // lie one past the last pixel: differences at x 3 and 7 give left 3, right 8 and width 5.
  int left = a.Width(), top = a.Height(), right = 0, bottom = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (excluded.Contains({x, y})) continue;
      const ui::Color p = a.At(x, y), q = b.At(x, y);
      // Alpha is not compared.
      if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
      ++d.pixels;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  if (d.pixels > 0) d.box = {left, top, right - left, bottom - top};
  return d;
}

PictureDifference CompareNear(const ui::Bitmap& larger, const ui::Bitmap& expected,
                              const ui::Rect& excluded, ui::Point& offset) {
  PictureDifference best;
  best.pixels = -1;
  for (int dy = 0; dy + expected.Height() <= larger.Height(); ++dy) {
    // The offsets include the last one that fits: a picture 100 wide in one of 102 is tried at 0,
    // 1 and 2. If it does not fit at all, pixels stays -1 and offset is left as it was.
    for (int dx = 0; dx + expected.Width() <= larger.Width(); ++dx) {
      ui::Bitmap part(expected.Width(), expected.Height());
      for (int y = 0; y < part.Height(); ++y) {
        for (int x = 0; x < part.Width(); ++x) part.Set(x, y, larger.At(dx + x, dy + y));
      }
      const PictureDifference d = Compare(part, expected, excluded);
      // Of equally good offsets the first wins, as only a smaller count replaces it.
      if (best.pixels < 0 || d.pixels < best.pixels) {
        best = d;
        offset = {dx, dy};
      }
      if (best.pixels == 0) return best;
    }
  }
  return best;
}

}  // namespace csu::e2e
