/*
 * Turns clicks, drags and keys into a position between two ends, and works out where the channel,
 * thumb and ticks lie. No geometry is stored: ThumbRect and PositionAt both start from
 * ChannelRect, one mapping position to pixel, the other back. HandleMessage sends the user's input
 * through MoveByUser, which also tells the parent, while SetPosition changes the same field
 * without that notice.
 */
#include "ui/controls/Trackbar.h"

#include <algorithm>

#include "ui/controls/ControlMetrics.h"
#include "ui/core/WindowObserver.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

namespace {
// A click on the channel and Page Up / Page Down move this far: the dialogs'
// sliders have a few positions each.
constexpr int kPage = 1;
}  // namespace

// Takes the ends in either order, so that min_ <= max_ holds for the clamps elsewhere.
void Trackbar::SetRange(int minimum, int maximum) {
  min_ = std::min(minimum, maximum);
  max_ = std::max(minimum, maximum);
  SetPosition(pos_);
}

void Trackbar::SetPosition(int position) {
  int next = std::clamp(position, min_, max_);
  if (next == pos_) return;
  pos_ = next;
  Invalidate();
  ReportWindowChange(*this, WindowChange::Value);
}

std::vector<int> Trackbar::Ticks() const {
  std::vector<int> ticks;
  if (HasStyle(style::TrackNoTicks)) return ticks;
  if (HasStyle(style::TrackAutoTicks)) {
    for (int p = min_; p <= max_; ++p) ticks.push_back(p);
  } else {
    ticks.push_back(min_);
    if (max_ != min_) ticks.push_back(max_);
  }
  return ticks;
}

Rect Trackbar::ChannelRect() const {
  int margin = ScaledPixels(8);
  int thickness = ScaledPixels(4);
  int w = Bounds().width;
  int h = Bounds().height;
  // With ticks above, the channel sits lower to leave room for them.
  int cy = TicksAbove() ? h - ScaledPixels(12) : ScaledPixels(12);
  // The inner max keeps the upper bound at 0 or more in a control shorter than the channel, since
  // std::clamp needs ordered bounds.
  cy = std::clamp(cy, 0, std::max(0, h - thickness));
  return {margin, cy - thickness / 2, std::max(0, w - 2 * margin), thickness};
}

Rect Trackbar::ThumbRect() const {
  Rect c = ChannelRect();
  int tw = ScaledPixels(10);
  int th = std::min(ScaledPixels(20), Bounds().height);
  int span = std::max(1, max_ - min_);
  // Position 25 of 0 to 100 on a channel 200 wide at x 8 centres the thumb at 8 + 25 * 200 / 100 =
  // 58. Equal ends would divide by zero without the span's floor of 1.
  int cx = c.x + static_cast<int>(static_cast<long long>(pos_ - min_) * c.width / span);
  int top = std::clamp(c.y + c.height / 2 - th / 2, 0, std::max(0, Bounds().height - th));
  return {cx - tw / 2, top, tw, th};
}

int Trackbar::PositionAt(Point p) const {
  Rect c = ChannelRect();
  if (c.width <= 0) return min_;
  long long offset = std::clamp(p.x - c.x, 0, c.width);
  // Adding half the width rounds to the nearest position: over 0 to 100 and 200 pixels, offset 3
  // gives (300 + 100) / 200 = 2.
  return min_ + static_cast<int>((offset * (max_ - min_) + c.width / 2) / c.width);
}

void Trackbar::MoveByUser(int position) {
  int next = std::clamp(position, min_, max_);
  if (next == pos_) return;
  pos_ = next;
  Invalidate();
  ReportWindowChange(*this, WindowChange::Value);
  NotifyEvent e;
  e.position = pos_;
  NotifyParent(Notification::Scrolled, e);
}

bool Trackbar::WantsKey(Key key, Modifiers) const {
  switch (key) {
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
    case Key::Home:
    case Key::End:
    case Key::PageUp:
    case Key::PageDown:
      return true;
    default:
      return false;
  }
}

LResult Trackbar::HandleMessage(const Message& m) {
  switch (m.id) {
    case msg::MouseDown:
    case msg::DoubleClick: {
      if (MouseButtonOf(m.wParam) != MouseButton::Left) return 0;
      SetFocus(this);
      Point p = UnpackPoint(m.lParam);
      if (ThumbRect().Contains(p)) {
        dragging_ = true;
        SetCapture(this);
      } else {
        int target = PositionAt(p);
        // Moves by kPage toward the click but not past it; a click that maps to the current
        // position changes nothing.
        MoveByUser(target > pos_ ? std::min(target, pos_ + kPage) : std::max(target, pos_ - kPage));
      }
      return 0;
    }
    case msg::MouseMove:
      if (dragging_) MoveByUser(PositionAt(UnpackPoint(m.lParam)));
      return 0;
    case msg::MouseUp:
      if (dragging_) {
        dragging_ = false;
        ReleaseCapture();
      }
      return 0;
    // Losing the capture ends the drag as a release does, or later mouse moves would still move
    // the thumb.
    case msg::CaptureLost:
      dragging_ = false;
      return 0;
    case msg::KeyDown:
      switch (static_cast<Key>(m.wParam)) {
        case Key::Left:
        case Key::Up:
          MoveByUser(pos_ - 1);
          break;
        case Key::Right:
        case Key::Down:
          MoveByUser(pos_ + 1);
          break;
        case Key::Home:
          MoveByUser(min_);
          break;
        case Key::End:
          MoveByUser(max_);
          break;
        case Key::PageUp:
          MoveByUser(pos_ - kPage);
          break;
        case Key::PageDown:
          MoveByUser(pos_ + kPage);
          break;
        default:
          break;
      }
      return 0;
    default:
      return Window::HandleMessage(m);
  }
}

}  // namespace csu::ui
