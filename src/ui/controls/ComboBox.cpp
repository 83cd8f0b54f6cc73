#include "ui/controls/ComboBox.h"

#include "ui/controls/ControlMetrics.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

int ComboBox::InsertItem(int index, std::string_view text, std::uintptr_t data) {
  int at = items_.Insert(index, text, data);
  if (selection_ >= at) ++selection_;
  Invalidate();
  return at;
}

bool ComboBox::RemoveItem(int index) {
  if (!items_.Remove(index)) return false;
  if (selection_ == index) {
    selection_ = -1;
  } else if (selection_ > index) {
    --selection_;
  }
  Invalidate();
  return true;
}

void ComboBox::Clear() {
  items_.Clear();
  selection_ = -1;
  Invalidate();
}

bool ComboBox::SetSelection(int index) {
  if (index != -1 && !items_.IsValid(index)) return false;
  selection_ = index;
  Invalidate();
  return true;
}

int ComboBox::ItemHeight() const { return TextLineHeight() + ScaledPixels(2); }

Rect ComboBox::DropItemRect(int index) const {
  return {0, Bounds().height + index * ItemHeight(), Bounds().width, ItemHeight()};
}

void ComboBox::ShowDropDown(bool show) {
  if (show == dropped_) return;
  dropped_ = show;
  hot_ = show ? selection_ : -1;
  if (show) {
    SetCapture(this);
    NotifyParent(Notification::DropDown);
  } else {
    if (CaptureWindow() == this) ReleaseCapture();
    NotifyParent(Notification::CloseUp);
  }
  Invalidate();
}

void ComboBox::ChooseByUser(int index) {
  if (!items_.IsValid(index) || index == selection_) return;
  selection_ = index;
  Invalidate();
  NotifyParent(Notification::SelectionChanged);
}

bool ComboBox::WantsKey(Key key, Modifiers) const {
  switch (key) {
    case Key::Up:
    case Key::Down:
    case Key::Home:
    case Key::End:
    case Key::F4:
      return true;
    case Key::Enter:
    case Key::Escape:
      return dropped_;
    default:
      return false;
  }
}

LResult ComboBox::HandleMessage(const Message& m) {
  switch (m.id) {
    case msg::MouseDown:
    case msg::DoubleClick: {
      Point p = UnpackPoint(m.lParam);
      if (!dropped_) {
        SetFocus(this);
        ShowDropDown(true);
        return 0;
      }
      if (!ClientRect().Contains(p)) {
        bool inList = p.x >= 0 && p.x < Bounds().width && p.y >= Bounds().height &&
                      p.y < Bounds().height + Count() * ItemHeight();
        if (!inList) ShowDropDown(false);
      } else {
        ShowDropDown(false);
      }
      return 0;
    }
    case msg::MouseMove:
      if (dropped_) {
        Point p = UnpackPoint(m.lParam);
        int i = p.y >= Bounds().height ? (p.y - Bounds().height) / ItemHeight() : -1;
        if (i != hot_ && (i == -1 || items_.IsValid(i))) {
          hot_ = i;
          Invalidate();
        }
      }
      return 0;
    case msg::MouseUp:
      if (dropped_) {
        Point p = UnpackPoint(m.lParam);
        if (p.x >= 0 && p.x < Bounds().width && p.y >= Bounds().height) {
          int i = (p.y - Bounds().height) / ItemHeight();
          if (items_.IsValid(i)) {
            ShowDropDown(false);
            ChooseByUser(i);
          }
        }
      }
      return 0;
    case msg::CaptureLost:
      if (dropped_) {
        dropped_ = false;
        Invalidate();
      }
      return 0;
    case msg::KeyDown: {
      Key key = static_cast<Key>(m.wParam);
      int sel = selection_;
      switch (key) {
        case Key::Up: ChooseByUser(sel <= 0 ? 0 : sel - 1); break;
        case Key::Down: ChooseByUser(sel < 0 ? 0 : sel + 1); break;
        case Key::Home: ChooseByUser(0); break;
        case Key::End: ChooseByUser(Count() - 1); break;
        case Key::F4: ShowDropDown(!dropped_); break;
        case Key::Enter:
        case Key::Escape: ShowDropDown(false); break;
        default: break;
      }
      return 0;
    }
    case msg::KillFocus:
      ShowDropDown(false);
      return Window::HandleMessage(m);
    default:
      return Window::HandleMessage(m);
  }
}

}  // namespace csu::ui
