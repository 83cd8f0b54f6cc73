#pragma once

#include <cstdint>

#include "ui/controls/HoldRepeat.h"
#include "ui/core/Window.h"

namespace csu::ui {

namespace style {
inline constexpr uint32_t UpDownSetBuddyText = 1u << 0;  // writes the position into the buddy
inline constexpr uint32_t UpDownWrap = 1u << 1;          // steps past an end wrap around
inline constexpr uint32_t UpDownArrowKeys = 1u << 2;     // Up/Down in the buddy step it
inline constexpr uint32_t UpDownHorizontal = 1u << 3;
}  // namespace style

// A pair of arrows. A click on the upper (right) arrow asks to step by +1, the
// lower (left) by -1: the parent first gets Delta (position = current, delta);
// a nonzero answer keeps the control's own position. Otherwise the position
// moves within the range (or wraps with style::UpDownWrap) and, with
// style::UpDownSetBuddyText, the buddy shows it in the control's base.
// Holding an arrow down repeats the step (HoldRepeat) while the pointer stays
// on that arrow.
class UpDown : public Window {
 public:
  void SetRange(int minimum, int maximum);
  int Minimum() const { return min_; }
  int Maximum() const { return max_; }
  int Position() const { return pos_; }
  // Clamped into the range; no notification.
  void SetPosition(int position);
  // 10 or 16.
  bool SetBase(int base);
  // The window the control steps; returns the previous buddy (0: none).
  WindowHandle SetBuddy(WindowHandle buddy);
  WindowHandle Buddy() const { return buddy_; }

  // One step as from the user (+1 up, -1 down): Delta to the parent, then the move.
  void Step(int delta);

  enum class Part { None, Up, Down };
  Part PartAt(Point p) const;
  Rect PartRect(Part part) const;
  // The arrow shown pressed: the one held, while the pointer is on it.
  Part PressedPart() const { return pointerOnPressed_ ? pressed_ : Part::None; }

  std::string_view ClassName() const override { return "UpDown"; }

 protected:
  LResult HandleMessage(const Message& m) override;

 private:
  int min_ = 0;
  int max_ = 100;
  int pos_ = 0;
  int base_ = 10;
  WindowHandle buddy_ = 0;
  Part pressed_ = Part::None;
  bool pointerOnPressed_ = false;
  HoldRepeat repeat_;
};

}  // namespace csu::ui
