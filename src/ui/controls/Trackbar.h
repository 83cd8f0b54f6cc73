#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/Window.h"

namespace csu::ui {

namespace style {
inline constexpr uint32_t TrackAutoTicks = 1u << 0;  // a tick at every position
inline constexpr uint32_t TrackTicksAbove = 1u << 1;
inline constexpr uint32_t TrackNoTicks = 1u << 2;
inline constexpr uint32_t TrackVertical = 1u << 3;
}  // namespace style

// A slider. The user's moves (dragging the thumb, clicking the channel to page,
// arrow, Home, End and Page keys) notify Scrolled with the new position; the
// program's SetPosition does not.
class Trackbar : public Window {
 public:
  void SetRange(int minimum, int maximum);
  int Minimum() const { return min_; }
  int Maximum() const { return max_; }
  int Position() const { return pos_; }
  void SetPosition(int position);
  // Moves as the user's keys and drags do: Scrolled follows a change.
  void MoveByUser(int position);
  // Tick positions: every position with style::TrackAutoTicks, the ends otherwise.
  std::vector<int> Ticks() const;
  bool TicksAbove() const { return HasStyle(style::TrackTicksAbove); }

  Rect ChannelRect() const;
  Rect ThumbRect() const;
  int PositionAt(Point p) const;

  bool AcceptsFocus() const override { return true; }
  bool WantsKey(Key key, Modifiers mods) const override;
  std::string_view ClassName() const override { return "Trackbar"; }

 protected:
  LResult HandleMessage(const Message& m) override;

 private:
  int min_ = 0;
  int max_ = 100;
  int pos_ = 0;
  bool dragging_ = false;
};

}  // namespace csu::ui
