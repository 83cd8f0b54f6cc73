#pragma once

#include <cstdint>

namespace csu::ui {

// 0 means "no window". Handles count up and are never reused while the process lives.
using WindowHandle = uint32_t;
using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Pixel rectangle: left/top inclusive, width and height in pixels.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int Left() const { return x; }
  int Top() const { return y; }
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  Point Origin() const { return {x, y}; }
  Point Center() const { return {x + width / 2, y + height / 2}; }
  Size Extent() const { return {width, height}; }
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  bool Contains(Point p) const { return p.x >= x && p.y >= y && p.x < Right() && p.y < Bottom(); }
  Rect Translated(int dx, int dy) const { return {x + dx, y + dy, width, height}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace csu::ui
