#pragma once

// What a headless sway shows, for the Wayland end-to-end tests: its tree of
// windows (swaymsg), pictures of the output (grim) and commands to it.

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ui/core/Types.h"
#include "ui/graphics/Bitmap.h"

namespace csu::e2e {

nlohmann::json SwayTree();
// The view (a window of a client) with this title, or nullopt.
std::optional<nlohmann::json> FindView(const nlohmann::json& tree, const std::string& title);
// The view once sway has placed it: its rectangles right after it appears may
// still leave out the title bar.
std::optional<nlohmann::json> WaitForView(const std::string& title,
                                          std::chrono::milliseconds timeout);
bool WaitForViewGone(const std::string& title, std::chrono::milliseconds timeout);
// Where the view's client area is on the output, and its size.
ui::Rect ClientArea(const nlohmann::json& view);
// Runs a sway command; true when sway did it.
bool SwayCommand(const std::string& command);
// What the output shows in the area (grim, in logical units), at this many
// pixels to the unit; nullopt when it cannot be read.
std::optional<ui::Bitmap> Grab(const ui::Rect& area, int scale = 1);

// The pixels of two pictures of the same size that differ outside the
// excluded area (in the pictures' coordinates), and their bounding box.
struct PictureDifference {
  long pixels = 0;
  ui::Rect box;
};
PictureDifference Compare(const ui::Bitmap& a, const ui::Bitmap& b, const ui::Rect& excluded = {});
// The same for the part of a larger picture at the offset that matches best:
// where sway says a window is may be a unit off from where it draws it at a
// scale above 1. offset is where that part begins.
PictureDifference CompareNear(const ui::Bitmap& larger, const ui::Bitmap& expected,
                              const ui::Rect& excluded, ui::Point& offset);

}  // namespace csu::e2e
