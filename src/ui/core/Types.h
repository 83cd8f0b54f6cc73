#pragma once

#include <cstdint>

namespace csu::ui {

// 0 means "no window". A handle kept after its window died names no other
// window: see the window table.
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
  bool Intersects(const Rect& o) const {
    return !IsEmpty() && !o.IsEmpty() && o.x < Right() && x < o.Right() && o.y < Bottom() &&
           y < o.Bottom();
  }
  // Whether o lies wholly inside (an empty o always does).
  bool Encloses(const Rect& o) const {
    return o.IsEmpty() || (o.x >= x && o.y >= y && o.Right() <= Right() && o.Bottom() <= Bottom());
  }
  // The common part; empty (at this rectangle's corner) when there is none.
  Rect Intersection(const Rect& o) const {
    const int left = x > o.x ? x : o.x;
    const int top = y > o.y ? y : o.y;
    const int right = Right() < o.Right() ? Right() : o.Right();
    const int bottom = Bottom() < o.Bottom() ? Bottom() : o.Bottom();
    if (right <= left || bottom <= top) return {x, y, 0, 0};
    return {left, top, right - left, bottom - top};
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  Rect Union(const Rect& o) const {
    if (o.IsEmpty()) return *this;
    if (IsEmpty()) return o;
    const int left = x < o.x ? x : o.x;
    const int top = y < o.y ? y : o.y;
    const int right = Right() > o.Right() ? Right() : o.Right();
    const int bottom = Bottom() > o.Bottom() ? Bottom() : o.Bottom();
    return {left, top, right - left, bottom - top};
  }
  long long Area() const { return IsEmpty() ? 0 : static_cast<long long>(width) * height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace csu::ui
