#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/core/Clipboard.h"
#include "ui/core/Window.h"
#include "ui/display/Presenter.h"
#include "ui/display/x11/XConnection.h"
#include "ui/display/x11/XHostWindow.h"
#include "ui/display/x11/XInputMethod.h"
#include "ui/display/x11/XKeyboard.h"
#include "ui/display/x11/XSelection.h"
#include "ui/display/x11/XTopLevel.h"
#include "ui/display/x11/XcbApi.h"
#include "ui/graphics/Bitmap.h"

namespace csu::ui {

class Window;

namespace x11 {

// The presenter for an X server: one X top-level window per top-level window
// of the UI layer, mouse and keyboard turned into InputEvents, copy and paste
// through the X selections, and a popup window for an open drop-down list.
class X11Presenter final : public Presenter {
 public:
  explicit X11Presenter(std::unique_ptr<XConnection> connection);
  ~X11Presenter() override;

  std::string_view Name() const override { return "x11"; }
  bool IsHeadless() const override { return false; }
  void Wait(std::optional<Milliseconds> timeout, std::span<pollfd> loopFds) override;
  int InputDescriptor() const override;
  void PumpInput() override;
  void Paint(WindowHandle topLevel, const DamageRegion& damage) override;
  void OnWindowEvent(WindowHandle topLevel, WindowEvent event) override;
  void OnPopupChanged(WindowHandle topLevel) override;
  Clipboard* SystemClipboard() override { return &clipboard_; }
  std::optional<Point> ScreenPosition(WindowHandle topLevel) override;
  std::string DisplayProperty(std::string_view name) override;

  XConnection& Connection() { return *connection_; }
  // The X window shown for a top-level window (0: none).
  xcb_window_t XWindowOf(WindowHandle topLevel) const;

 private:
  struct Popup {
    WindowHandle owner = 0;   // the top-level window the popup belongs to
    WindowHandle source = 0;  // the control that opened it
    Point offset;             // popup origin in the owner's client coordinates
    std::unique_ptr<XTopLevel> window;
  };
  // The CLIPBOARD selection, offered and asked for at the time of the input
  // that led to it.
  class XClipboard final : public Clipboard {
   public:
    explicit XClipboard(X11Presenter& presenter) : presenter_(presenter) {}
    void Offer(std::string utf8) override;
    void Request(Done done) override;

   private:
    X11Presenter& presenter_;
  };

  void HandleEvent(const xcb_generic_event_t& event);
  void OnButton(const xcb_button_press_event_t& event, bool press);
  void OnMotion(const xcb_motion_notify_event_t& event);
  void OnCrossing(const xcb_leave_notify_event_t& event);
  void OnKey(const xcb_key_press_event_t& event, bool press);
  // A key press or release of a window of ours and the key symbol it gives;
  // typed is the input method's text for it (null: the key symbol's character).
  void DeliverKey(xcb_window_t window, unsigned int state, xcb_timestamp_t time, bool press,
                  KeySymbol keysym, const std::string* typed);
  void OnFocusIn(const xcb_focus_in_event_t& event);
  void OnFocusOut(const xcb_focus_out_event_t& event);
  void OnClientMessage(const xcb_client_message_event_t& event);
  void OnExpose(const xcb_expose_event_t& event);
  void OnMap(xcb_window_t window);
  void OnUnmap(xcb_window_t window);
  void DrainInputMethod(bool readSocket);
  // Screen coordinates of a point of an X window; false when it cannot be told.
  bool ToScreen(xcb_window_t window, Point point, Point& screen);

  void Create(WindowHandle handle);
  void RefuseCreation(Window& window);
  void ShowWindow(WindowHandle handle);
  void Place(Window& window, XTopLevel& top);
  void FocusWindow(XTopLevel& top);
  // Where input for an X window goes: the UI top-level window and the offset of
  // the X window inside it (non-zero for the drop-down popup).
  bool Route(xcb_window_t xwindow, WindowHandle& handle, Point& offset) const;
  // Modal dialogs: input for a disabled window brings its active dialog forward.
  bool AcceptsInput(WindowHandle handle);
  void RaiseActiveDialog();
  // The host program's window, which our windows without an owner belong to.
  void AttachHost();
  bool HandleHostEvent(const xcb_generic_event_t& event);
  void OnConfigure(const xcb_configure_notify_event_t& event);
  void UpdatePopup(Window& topLevel);
  void UpdateInputMethod(Window& topLevel, xcb_window_t xwindow);
  void PaintPopup(const Window& source);
  void ClosePopup();
  void OnLost();

  std::unique_ptr<XConnection> connection_;
  std::unique_ptr<XSelection> selection_;
  XClipboard clipboard_{*this};
  xcb_timestamp_t lastInputTime_ = XCB_CURRENT_TIME;  // of the last key or button
  std::unique_ptr<XInputMethod> inputMethod_;
  std::unique_ptr<XHostWindow> host_;
  XKeyboardMap keyboard_;
  std::map<WindowHandle, std::unique_ptr<XTopLevel>> windows_;
  std::map<xcb_window_t, WindowHandle> byXWindow_;
  std::optional<Popup> popup_;
  std::vector<pollfd> waitFds_;
  WindowHandle pendingFocus_ = 0;
  bool placing_ = false;
  bool lostReported_ = false;
  bool grabbed_ = false;
  ClickCounter clicks_;
};

}  // namespace x11
}  // namespace csu::ui
