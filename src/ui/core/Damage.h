#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "ui/core/Types.h"

namespace csu::ui {

// The parts of a top-level window that must be painted again: a few
// rectangles in its client coordinates. Overlapping parts are joined into
// their bounding box, and past kMaxRects the two rectangles whose bounding
// box grows least are joined, so painting and putting stay a handful of
// rectangles however many changes came in.
class DamageRegion {
 public:
  static constexpr std::size_t kMaxRects = 8;

  DamageRegion() = default;
  explicit DamageRegion(const Rect& r) { Add(r); }

  void Add(const Rect& r);
  void Add(const DamageRegion& other);
  // Keeps only what lies inside bounds.
  void Clip(const Rect& bounds);
  void Clear() { count_ = 0; }

  bool IsEmpty() const { return count_ == 0; }
  std::span<const Rect> Rects() const { return {rects_.data(), count_}; }
  Rect Bounds() const;
  bool Intersects(const Rect& r) const;
  long long Area() const;

 private:
  void Remove(std::size_t i);
  void JoinClosestPair();

  std::array<Rect, kMaxRects + 1> rects_{};
  std::size_t count_ = 0;
};

}  // namespace csu::ui
