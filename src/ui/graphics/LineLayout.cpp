/*
 * Converts between byte offsets in a laid-out line and pixel positions. CaretX places one offset;
 * Stops calls it for the start of each span and for the line's end and sorts the results by x, and
 * Step and OffsetAt search that list. Ranges works from the spans directly. CaretX relies on the
 * spans being in logical order, without gaps.
 */
#include "ui/graphics/LineLayout.h"

#include <algorithm>

namespace csu::ui {

namespace {

// The caret's place inside a span, for an offset within it: a share of the
// span's width from its leading edge.
int Within(const LineLayout::Span& s, std::size_t offset) {
  // The span must not be empty, or whole is zero; the callers pass offsets strictly inside one.
  // For bytes 2 to 6 at x 10 to 30, offset 3 gives 20 * 1 / 4 = 5: x 15, or 25 right to left.
  const auto part = static_cast<long long>(offset - s.from);
  const auto whole = static_cast<long long>(s.to - s.from);
  const int into = static_cast<int>((s.right - s.left) * part / whole);
  return s.rightToLeft ? s.right - into : s.left + into;
}

int Leading(const LineLayout::Span& s) {
  return s.rightToLeft ? s.right : s.left;
}

}  // namespace

int LineLayout::CaretX(std::size_t offset) const {
  offset = std::min(offset, length);
  if (offset == 0 || spans.empty()) return 0;
  // The span that ends at the offset, and the one after it.
  const auto after = std::lower_bound(spans.begin(), spans.end(), offset,
                                      [](const Span& s, std::size_t o) { return s.to <= o; });
  if (after != spans.end() && after->from < offset) return Within(*after, offset);
  // The offset is now a boundary above 0, so a span ends at it and after cannot be the first.
  const Span& before = *(after - 1);
  if (!before.rightToLeft) return before.right;
  return after == spans.end() ? width : Leading(*after);
}

std::vector<LineLayout::Stop> LineLayout::Stops() const {
  std::vector<Stop> stops;
  stops.reserve(spans.size() + 1);
  for (const Span& s : spans) stops.push_back({CaretX(s.from), s.from});
  stops.push_back({CaretX(length), length});
  std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
    return a.x != b.x ? a.x < b.x : a.offset < b.offset;
  });
  // Equal offsets have equal x, so sorting has put them side by side, as unique needs.
  stops.erase(std::unique(stops.begin(), stops.end(),
                          [](const Stop& a, const Stop& b) { return a.offset == b.offset; }),
              stops.end());
  return stops;
}

std::size_t LineLayout::Step(std::size_t offset, bool right) const {
  offset = std::min(offset, length);
  const std::vector<Stop> stops = Stops();
  const Stop here{CaretX(offset), offset};
  // The searches need the same order as in Stops(). Comparing offsets on a tie lets the caret move
  // on past stops that share one x.
  const auto before = [](const Stop& a, const Stop& b) {
    return a.x != b.x ? a.x < b.x : a.offset < b.offset;
  };
  if (right) {
    const auto next = std::upper_bound(stops.begin(), stops.end(), here, before);
    return next == stops.end() ? offset : next->offset;
  }
  const auto at = std::lower_bound(stops.begin(), stops.end(), here, before);
  return at == stops.begin() ? offset : (at - 1)->offset;
}

std::size_t LineLayout::OffsetAt(int x) const {
  const std::vector<Stop> stops = Stops();
  if (stops.empty()) return 0;
  const auto past = std::upper_bound(stops.begin(), stops.end(), x,
                                     [](int at, const Stop& s) { return at < s.x; });
  return past == stops.begin() ? stops.front().offset : (past - 1)->offset;
}

std::vector<std::pair<int, int>> LineLayout::Ranges(std::size_t from, std::size_t to) const {
  std::vector<std::pair<int, int>> ranges;
  for (const Span& s : spans) {
    if (s.to <= from || s.from >= to) continue;
    // A selection that ends inside a span covers its share of it.
    const int a = s.from < from ? Within(s, from) : Leading(s);
    const int b = s.to > to ? Within(s, to) : (s.rightToLeft ? s.left : s.right);
    ranges.emplace_back(std::min(a, b), std::max(a, b));
  }
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<int, int>> joined;
  // Sorted by left edge, a range can only meet the last joined one. The larger right edge is kept,
  // since the new range may lie wholly inside.
  for (const auto& r : ranges) {
    if (!joined.empty() && r.first <= joined.back().second) {
      joined.back().second = std::max(joined.back().second, r.second);
    } else {
      joined.push_back(r);
    }
  }
  return joined;
}

}  // namespace csu::ui
