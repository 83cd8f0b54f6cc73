/*
 * Collects repaint areas in a small fixed array whose rectangles do not overlap. Add keeps that
 * rule by absorbing whatever the new area meets, and hands over to JoinClosestPair when the array
 * exceeds its limit.
 */
#include "ui/core/Damage.h"

#include <limits>

namespace csu::ui {

void DamageRegion::Add(const Rect& area) {
  if (area.IsEmpty()) return;
  Rect r = area;
  // A joined box may reach rectangles the first one did not: look again.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < count_; ++i) {
      if (rects_[i].Encloses(r)) return;
      if (r.Intersects(rects_[i])) {
        r = r.Union(rects_[i]);
        Remove(i);
        joined = true;
        break;
      }
    }
  }
  // The array has one spare place, so a ninth rectangle fits until the join below.
  rects_[count_++] = r;
  if (count_ > kMaxRects) JoinClosestPair();
}

void DamageRegion::Add(const DamageRegion& other) {
  for (const Rect& r : other.Rects()) Add(r);
}

void DamageRegion::Clip(const Rect& bounds) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count_; ++i) {
    const Rect r = rects_[i].Intersection(bounds);
    // Survivors move down in place; kept never passes i, so no unread rectangle is overwritten.
    if (!r.IsEmpty()) rects_[kept++] = r;
  }
  count_ = kept;
}

Rect DamageRegion::Bounds() const {
  Rect all;
  for (const Rect& r : Rects()) all = all.Union(r);
  return all;
}

bool DamageRegion::Intersects(const Rect& area) const {
  for (const Rect& r : Rects()) {
    if (r.Intersects(area)) return true;
  }
  return false;
}

long long DamageRegion::Area() const {
  long long area = 0;
  for (const Rect& r : Rects()) area += r.Area();
  return area;
}

void DamageRegion::Remove(std::size_t i) {
  // The last rectangle fills the gap, so order is not preserved.
  rects_[i] = rects_[--count_];
}

void DamageRegion::JoinClosestPair() {
  std::size_t best0 = 0;
  std::size_t best1 = 1;
  long long bestGrowth = std::numeric_limits<long long>::max();
  for (std::size_t i = 0; i < count_; ++i) {
    for (std::size_t j = i + 1; j < count_; ++j) {
      // Growth is the extra area painted: two 10x10 squares 10 apart in a row give 300 - 200 =
      // 100.
      const long long growth =
          rects_[i].Union(rects_[j]).Area() - rects_[i].Area() - rects_[j].Area();
      if (growth < bestGrowth) {
        bestGrowth = growth;
        best0 = i;
        best1 = j;
      }
    }
  }
  const Rect joined = rects_[best0].Union(rects_[best1]);
  Remove(best1);  // the higher index first, so that best0 stays where it is
  Remove(best0);
  // The joined box may overlap others, so it goes through Add; with two removed, the count cannot
  // pass the limit again.
  Add(joined);
}

}  // namespace csu::ui
