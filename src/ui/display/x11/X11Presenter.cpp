#include "ui/display/x11/X11Presenter.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "ui/core/DisplayScale.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Message.h"
#include "ui/core/Popup.h"
#include "ui/core/Style.h"
#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"
#include "ui/display/DisplayLost.h"
#include "ui/display/x11/XKeyboard.h"
#include "ui/display/x11/XResources.h"
#include "ui/graphics/Utf8.h"
#include "ui/render/Renderer.h"

namespace csu::ui {
namespace {}  // namespace

std::unique_ptr<Presenter> OpenX11Presenter() {
  auto connection = x11::XConnection::Open();
  if (!connection) return nullptr;
  return std::make_unique<x11::X11Presenter>(std::move(connection));
}

namespace x11 {

X11Presenter::X11Presenter(std::unique_ptr<XConnection> connection)
    : connection_(std::move(connection)), keyboard_(*connection_) {
  selection_ = std::make_unique<XSelection>(*connection_);
  inputMethod_ = std::make_unique<XInputMethod>(*connection_);
  // Without a scale of its own, the dialogs follow the desktop's font resolution.
  SetDesktopDpi(FontDpi(*connection_));
}

X11Presenter::~X11Presenter() {
  // The loss may have ended every loop; the next session starts afresh.
  if (lostReported_) EventLoop::ClearEndAll();
  ClosePopup();
  inputMethod_.reset();
  host_.reset();
  windows_.clear();
  selection_.reset();
  SetDesktopDpi(0);
}

xcb_window_t X11Presenter::XWindowOf(WindowHandle topLevel) const {
  auto it = windows_.find(topLevel);
  return it == windows_.end() ? 0 : it->second->Id();
}

void X11Presenter::Wait(std::optional<Milliseconds> timeout, std::span<pollfd> loopFds) {
  waitFds_.assign(loopFds.begin(), loopFds.end());
  if (!connection_->IsLost()) {
    // Events already read from the socket would not make it readable.
    if (connection_->HasQueuedEvent() || inputMethod_->HasQueued()) return;
    connection_->Flush();
    if (connection_->IsLost()) {
      OnLost();
      return;
    }
    waitFds_.push_back({connection_->Fd(), POLLIN, 0});
    // The input method's connection carries what it sends back.
    if (const int fd = inputMethod_->Fd(); fd >= 0) waitFds_.push_back({fd, POLLIN, 0});
  }
  int ms = -1;
  if (timeout)
    ms = static_cast<int>(std::clamp<long long>(timeout->count(), 0, 24LL * 3600 * 1000));
  while (poll(waitFds_.data(), waitFds_.size(), ms) < 0 && errno == EINTR) {
  }
  for (std::size_t i = 0; i < loopFds.size(); ++i) loopFds[i].revents = waitFds_[i].revents;
}

int X11Presenter::InputDescriptor() const {
  return connection_->IsLost() ? -1 : connection_->Fd();
}

void X11Presenter::PumpInput() {
  if (connection_->IsLost()) {
    OnLost();
    return;
  }
  while (!connection_->IsLost()) {
    XEventPtr event = connection_->NextEvent();
    if (!event) break;
    HandleEvent(*event);
  }
  DrainInputMethod(true);
  if (connection_->IsLost()) OnLost();
}

void X11Presenter::DrainInputMethod(bool readSocket) {
  inputMethod_->Drain(readSocket, [this](const XCommittedKey& key) {
    WindowHandle handle = 0;
    Point offset;
    if (!Route(key.window, handle, offset) || !AcceptsInput(handle)) return;
    DeliverKey(key.window, key.state, key.time, true, key.keysym, &key.utf8);
  });
}

void X11Presenter::OnLost() {
  if (lostReported_) return;
  lostReported_ = true;
  // Nothing can be shown any more; the X windows went with the server.
  popup_.reset();
  host_.reset();
  windows_.clear();
  byXWindow_.clear();
  ReportDisplayLost();
}

void X11Presenter::HandleEvent(const xcb_generic_event_t& event) {
  if (selection_->HandleEvent(event)) return;
  if (HandleHostEvent(event)) return;
  switch (EventType(event)) {
    case XCB_BUTTON_PRESS:
      OnButton(reinterpret_cast<const xcb_button_press_event_t&>(event), true);
      break;
    case XCB_BUTTON_RELEASE:
      OnButton(reinterpret_cast<const xcb_button_release_event_t&>(event), false);
      break;
    case XCB_MOTION_NOTIFY:
      OnMotion(reinterpret_cast<const xcb_motion_notify_event_t&>(event));
      break;
    case XCB_LEAVE_NOTIFY:
      OnCrossing(reinterpret_cast<const xcb_leave_notify_event_t&>(event));
      break;
    case XCB_KEY_PRESS:
      OnKey(reinterpret_cast<const xcb_key_press_event_t&>(event), true);
      break;
    case XCB_KEY_RELEASE: {
      // A held key repeats as a release and a press of the same moment;
      // the UI sees the presses only. Two quick taps (a script's) can share
      // a moment too: the key is then up already, and the release counts.
      const auto& release = reinterpret_cast<const xcb_key_release_event_t&>(event);
      const xcb_generic_event_t* next = connection_->PeekEvent();
      if (next != nullptr && EventType(*next) == XCB_KEY_PRESS) {
        const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(*next);
        if (press.detail == release.detail && press.time == release.time &&
            press.event == release.event && connection_->KeyIsDown(release.detail))
          break;
      }
      OnKey(release, false);
      break;
    }
    case XCB_FOCUS_IN:
      OnFocusIn(reinterpret_cast<const xcb_focus_in_event_t&>(event));
      break;
    case XCB_FOCUS_OUT:
      OnFocusOut(reinterpret_cast<const xcb_focus_out_event_t&>(event));
      break;
    case XCB_CLIENT_MESSAGE:
      OnClientMessage(reinterpret_cast<const xcb_client_message_event_t&>(event));
      break;
    case XCB_EXPOSE:
      OnExpose(reinterpret_cast<const xcb_expose_event_t&>(event));
      break;
    case XCB_MAP_NOTIFY:
      OnMap(reinterpret_cast<const xcb_map_notify_event_t&>(event).window);
      break;
    case XCB_UNMAP_NOTIFY:
      OnUnmap(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window);
      break;
    case XCB_CONFIGURE_NOTIFY:
      OnConfigure(reinterpret_cast<const xcb_configure_notify_event_t&>(event));
      break;
    case XCB_MAPPING_NOTIFY: {
      const auto& mapping = reinterpret_cast<const xcb_mapping_notify_event_t&>(event);
      if (mapping.request != XCB_MAPPING_POINTER) keyboard_.Changed();
      break;
    }
    default:
      break;
  }
}

// A resizable window the user resized through the window manager: the UI
// layer's window takes the new size (and lays itself out anew).
void X11Presenter::OnConfigure(const xcb_configure_notify_event_t& event) {
  auto found = byXWindow_.find(event.window);
  if (found == byXWindow_.end() || event.window != event.event) return;
  auto it = windows_.find(found->second);
  if (it == windows_.end() || !it->second->IsResizable()) return;
  const Size size{event.width, event.height};
  it->second->SetServerSize(size);
  Window* w = FromHandle(found->second);
  if (w == nullptr || w->Bounds().Extent() == size) return;
  InputEvent e;
  e.kind = InputKind::Resize;
  e.window = found->second;
  e.size = size;
  QueueInput(e);
}

bool X11Presenter::Route(xcb_window_t xwindow, WindowHandle& handle, Point& offset) const {
  if (popup_ && popup_->window && popup_->window->Id() == xwindow) {
    handle = popup_->owner;
    offset = popup_->offset;
    return true;
  }
  auto it = byXWindow_.find(xwindow);
  if (it == byXWindow_.end()) return false;
  handle = it->second;
  offset = {};
  return true;
}

bool X11Presenter::AcceptsInput(WindowHandle handle) {
  Window* w = FromHandle(handle);
  if (w == nullptr) return false;
  if (w->IsEnabled()) return true;
  // A disabled window is the owner of a running modal dialog: bring the dialog
  // forward instead, as the user expects.
  if (ActiveWindow() != w) RaiseActiveDialog();
  return false;
}

void X11Presenter::RaiseActiveDialog() {
  Window* active = ActiveWindow();
  if (active == nullptr) return;
  if (auto it = windows_.find(active->Handle()); it != windows_.end()) {
    it->second->Raise();
    FocusWindow(*it->second);
  }
}

void X11Presenter::AttachHost() {
  const auto wanted = static_cast<xcb_window_t>(HostWindow());
  if (host_ && host_->Id() == wanted) return;
  host_.reset();
  if (wanted != 0) host_ = XHostWindow::Attach(*connection_, wanted);
}

bool X11Presenter::HandleHostEvent(const xcb_generic_event_t& event) {
  if (!host_) return false;
  switch (host_->Classify(event)) {
    case XHostWindow::Event::NotTheHosts:
      return false;
    case XHostWindow::Event::Refused:
      // The host is the owner of our modal dialogs, as a disabled window of
      // ours would be.
      RaiseActiveDialog();
      return true;
    case XHostWindow::Event::Destroyed:
      host_.reset();
      return true;
    case XHostWindow::Event::Other:
      return true;
  }
  return true;
}

void X11Presenter::OnButton(const xcb_button_press_event_t& event, bool press) {
  WindowHandle handle = 0;
  Point offset;
  if (!Route(event.event, handle, offset)) return;
  // Buttons 4 and 5 are the wheel's notches, up and down; 6 and up (sideways) mean nothing here.
  const unsigned int button = event.detail;
  if (button < 1 || button > 5) return;
  if (!AcceptsInput(handle)) return;
  if (button == 4 || button == 5) {
    if (!press) return;
    InputEvent wheel;
    wheel.kind = InputKind::Wheel;
    wheel.window = handle;
    wheel.position = {event.event_x + offset.x, event.event_y + offset.y};
    wheel.wheel = button == 4 ? 1 : -1;
    wheel.modifiers = ModifiersFromState(event.state);
    QueueInput(wheel);
    return;
  }

  InputEvent input;
  input.kind = press ? InputKind::MouseDown : InputKind::MouseUp;
  input.window = handle;
  input.position = {event.event_x + offset.x, event.event_y + offset.y};
  input.button = button == 1   ? MouseButton::Left
                 : button == 2 ? MouseButton::Middle
                               : MouseButton::Right;
  input.modifiers = ModifiersFromState(event.state);
  if (press) {
    lastInputTime_ = event.time;
    input.clickCount = clicks_.Press(handle, static_cast<int>(button), event.time, input.position);
  }
  QueueInput(input);
}

void X11Presenter::OnMotion(const xcb_motion_notify_event_t& first) {
  // Only the latest position of a run of movements matters.
  XEventPtr latest;
  for (const xcb_generic_event_t* next = connection_->PeekEvent();
       next != nullptr && EventType(*next) == XCB_MOTION_NOTIFY &&
       reinterpret_cast<const xcb_motion_notify_event_t*>(next)->event == first.event;
       next = connection_->PeekEvent()) {
    latest = connection_->NextEvent(false);
  }
  const xcb_motion_notify_event_t& motion =
      latest ? *reinterpret_cast<const xcb_motion_notify_event_t*>(latest.get()) : first;
  WindowHandle handle = 0;
  Point offset;
  if (!Route(motion.event, handle, offset)) return;
  Window* w = FromHandle(handle);
  if (w == nullptr || !w->IsEnabled()) return;
  InputEvent input;
  input.kind = InputKind::MouseMove;
  input.window = handle;
  input.position = {motion.event_x + offset.x, motion.event_y + offset.y};
  input.modifiers = ModifiersFromState(motion.state);
  QueueInput(input);
}

void X11Presenter::OnCrossing(const xcb_leave_notify_event_t& event) {
  // Leaving through a grab (a button held) is not a real leave: the window
  // still gets the movements.
  if (event.mode != XCB_NOTIFY_MODE_NORMAL) return;
  WindowHandle handle = 0;
  Point offset;
  if (!Route(event.event, handle, offset)) return;
  if (popup_ && popup_->window && popup_->window->Id() == event.event) return;
  InputEvent input;
  input.kind = InputKind::MouseLeave;
  input.window = handle;
  QueueInput(input);
}

void X11Presenter::OnKey(const xcb_key_press_event_t& event, bool press) {
  WindowHandle handle = 0;
  Point offset;
  if (!Route(event.event, handle, offset)) return;
  if (!AcceptsInput(handle)) return;
  // An edit that takes input-method text gets it through the input method;
  // everything else goes by the keyboard map.
  KeySymbol keysym = 0;
  std::string typed;
  switch (inputMethod_->Key(event, press, keysym, typed)) {
    case XInputMethod::KeyResult::Filtered:
      // What the input method composed comes back on its own connection.
      DrainInputMethod(false);
      return;
    case XInputMethod::KeyResult::LookedUp:
      DeliverKey(event.event, event.state, event.time, press, keysym, &typed);
      return;
    case XInputMethod::KeyResult::NotFocused:
      break;
  }
  // With Control held the keyboard map still gives the letter's symbol, so
  // Ctrl+C arrives as 'C' with the Control modifier.
  DeliverKey(event.event, event.state, event.time, press,
             keyboard_.Lookup(event.detail, event.state), nullptr);
}

void X11Presenter::DeliverKey(xcb_window_t window, unsigned int state, xcb_timestamp_t time,
                              bool press, KeySymbol keysym, const std::string* typed) {
  WindowHandle handle = 0;
  Point offset;
  if (!Route(window, handle, offset)) return;
  const KeyTranslation t = TranslateKeysym(keysym, state);
  std::u32string chars;
  if (typed != nullptr) {
    if (!HasModifier(t.modifiers, Modifiers::Control) &&
        !HasModifier(t.modifiers, Modifiers::Alt)) {
      Utf8Decoder decoder(*typed);
      for (char32_t c = 0; decoder.Next(c);) chars.push_back(c);
    }
  } else if (t.codepoint != 0) {
    chars.push_back(t.codepoint);
  }
  if (press) lastInputTime_ = time;
  QueueKeyInput(handle, press, t, chars);
}

void X11Presenter::OnFocusIn(const xcb_focus_in_event_t& event) {
  if (event.mode == XCB_NOTIFY_MODE_GRAB || event.mode == XCB_NOTIFY_MODE_UNGRAB) return;
  WindowHandle handle = 0;
  Point offset;
  if (!Route(event.event, handle, offset)) return;
  Window* w = FromHandle(handle);
  if (w == nullptr || w == ActiveWindow()) return;
  if (!AcceptsInput(handle)) return;
  InputEvent input;
  input.kind = InputKind::Activate;
  input.window = handle;
  QueueInput(input);
}

void X11Presenter::OnFocusOut(const xcb_focus_out_event_t& event) {
  if (event.mode == XCB_NOTIFY_MODE_GRAB || event.mode == XCB_NOTIFY_MODE_UNGRAB ||
      event.detail == XCB_NOTIFY_DETAIL_INFERIOR)
    return;
  // Another program took the keyboard: an open drop-down list closes, as it
  // does when the user clicks elsewhere.
  WindowHandle handle = 0;
  Point offset;
  if (!Route(event.event, handle, offset) || !popup_ || popup_->owner != handle) return;
  InputEvent input;
  input.kind = InputKind::DismissPopup;
  input.window = handle;
  QueueInput(input);
}

void X11Presenter::OnClientMessage(const xcb_client_message_event_t& event) {
  const XAtoms& a = connection_->Atoms();
  if (event.type != a.wmProtocols || event.format != 32) return;
  if (event.data.data32[0] != a.wmDeleteWindow) return;
  WindowHandle handle = 0;
  Point offset;
  if (!Route(event.window, handle, offset)) return;
  Window* w = FromHandle(handle);
  // A dialog without a close box ignores the window manager's close button,
  // and so does the owner of a running modal dialog.
  if (w == nullptr || !w->HasStyle(style::CloseBox) || !AcceptsInput(handle)) return;
  InputEvent input;
  input.kind = InputKind::Close;
  input.window = handle;
  QueueInput(input);
}

void X11Presenter::OnExpose(const xcb_expose_event_t& event) {
  const Rect area{event.x, event.y, event.width, event.height};
  if (popup_ && popup_->window && popup_->window->Id() == event.window) {
    popup_->window->Repaint(area);
    return;
  }
  auto it = byXWindow_.find(event.window);
  if (it == byXWindow_.end()) return;
  auto top = windows_.find(it->second);
  // Before its first frame the window is painted by the next pass.
  if (top != windows_.end() && !top->second->Repaint(area)) RequestPaint(it->second, area);
}

void X11Presenter::OnMap(xcb_window_t window) {
  auto it = byXWindow_.find(window);
  if (it == byXWindow_.end()) return;
  auto top = windows_.find(it->second);
  if (top == windows_.end()) return;
  top->second->SetMapped(true);
  if (pendingFocus_ == it->second) {
    pendingFocus_ = 0;
    FocusWindow(*top->second);
  }
}

void X11Presenter::OnUnmap(xcb_window_t window) {
  auto it = byXWindow_.find(window);
  if (it == byXWindow_.end()) return;
  auto top = windows_.find(it->second);
  if (top == windows_.end()) return;
  top->second->SetMapped(false);
  // A window manager that minimises a dialog in spite of its hints (some
  // keep the button for every dialog) takes its owner along, and with no
  // task bar nothing brings them back: a shown dialog asks to be mapped
  // again at once, which restores it and its owner.
  if (Window* w = FromHandle(it->second); w != nullptr && w->IsVisible()) top->second->Show();
}

void X11Presenter::FocusWindow(XTopLevel& top) {
  if (connection_->IsLost()) return;
  if (!top.IsMapped()) {
    pendingFocus_ = top.Handle();
    return;
  }
  // The window may be unmapped by the time the server sees the request.
  XErrorTrap trap(*connection_);
  xcb_set_input_focus(connection_->Conn(), XCB_INPUT_FOCUS_PARENT, top.Id(), XCB_CURRENT_TIME);
  trap.Result();
}

void X11Presenter::RefuseCreation(Window& w) {
  // The window must fail to exist, so that its creator sees the failure as
  // any other failed creation; it is destroyed from its creation message,
  // when the window table can let it go.
  if (w.HasMessageHook()) return;
  w.SetMessageHook([](Window& self, const Message& m) -> std::optional<LResult> {
    if (m.id != msg::Create) return std::nullopt;
    self.SetMessageHook(nullptr);
    DestroyWindow(self.Handle());
    return 0;
  });
}

void X11Presenter::Create(WindowHandle handle) {
  Window* w = FromHandle(handle);
  if (w == nullptr || windows_.count(handle) != 0) return;
  XTopLevelParams params;
  params.handle = handle;
  params.title = w->Text();
  params.bounds = w->Bounds();
  if (w->HasStyle(style::Sizable)) params.minSize = w->MinimumSize();
  if (Window* owner = w->Parent(); owner != nullptr) {
    params.transientFor = XWindowOf(owner->TopLevel()->Handle());
    params.modal = true;
  } else {
    AttachHost();
    if (host_) {
      params.transientFor = host_->Id();
      params.modal = true;
    }
  }
  auto top = XTopLevel::Create(*connection_, params);
  if (!top) {
    RefuseCreation(*w);  // the server refused it
    return;
  }
  byXWindow_[top->Id()] = handle;
  windows_[handle] = std::move(top);
  // A window made visible from the start gets no Shown event.
  if (w->IsVisible()) ShowWindow(handle);
}

void X11Presenter::Place(Window& window, XTopLevel& top) {
  Rect bounds = window.Bounds();
  int cx = connection_->ScreenWidth() / 2;
  int cy = connection_->ScreenHeight() / 2;
  if (Window* owner = window.Parent(); owner != nullptr) {
    const xcb_window_t ownerX = XWindowOf(owner->TopLevel()->Handle());
    xcb_connection_t* c = connection_->Conn();
    if (ownerX != 0) {
      auto geometryCookie = xcb_get_geometry(c, ownerX);
      auto originCookie = xcb_translate_coordinates(c, ownerX, connection_->Root(), 0, 0);
      xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, geometryCookie, nullptr);
      xcb_translate_coordinates_reply_t* origin =
          xcb_translate_coordinates_reply(c, originCookie, nullptr);
      if (geometry != nullptr && origin != nullptr) {
        cx = origin->dst_x + geometry->width / 2;
        cy = origin->dst_y + geometry->height / 2;
      }
      std::free(geometry);
      std::free(origin);
    }
  } else if (Rect host; host_ && host_->ScreenArea(host)) {
    cx = host.x + host.width / 2;
    cy = host.y + host.height / 2;
  }
  bounds.x = std::max(0, cx - bounds.width / 2);
  bounds.y = std::max(0, cy - bounds.height / 2);
  top.SetBounds(bounds);
  // The UI layer keeps screen positions for its top-level windows.
  placing_ = true;
  window.MoveTo(bounds.Origin());
  placing_ = false;
}

void X11Presenter::ShowWindow(WindowHandle handle) {
  auto it = windows_.find(handle);
  Window* w = FromHandle(handle);
  if (it == windows_.end() || w == nullptr) return;
  Place(*w, *it->second);
  // The next painting pass paints the whole window (showing it invalidated
  // it), maps it and puts the frame; an exposure before that waits for it.
  it->second->Show();
  if (ActiveWindow() == w) FocusWindow(*it->second);
}

void X11Presenter::OnWindowEvent(WindowHandle topLevel, WindowEvent event) {
  if (connection_->IsLost()) {
    // No window can be shown any more, and one that cannot be seen must not
    // wait for the user.
    if (event == WindowEvent::Created) {
      if (Window* w = FromHandle(topLevel)) RefuseCreation(*w);
    }
    return;
  }
  switch (event) {
    case WindowEvent::Created:
      Create(topLevel);
      break;
    case WindowEvent::Shown:
      ShowWindow(topLevel);
      break;
    case WindowEvent::Hidden:
      if (auto it = windows_.find(topLevel); it != windows_.end()) it->second->Hide();
      if (popup_ && popup_->owner == topLevel) ClosePopup();
      break;
    case WindowEvent::Moved:
      if (placing_) break;
      if (auto it = windows_.find(topLevel); it != windows_.end()) {
        if (Window* w = FromHandle(topLevel)) it->second->SetBounds(w->Bounds());
      }
      break;
    case WindowEvent::TitleChanged:
      if (auto it = windows_.find(topLevel); it != windows_.end()) {
        if (Window* w = FromHandle(topLevel)) it->second->SetTitle(w->Text());
      }
      break;
    case WindowEvent::Activated:
      if (auto it = windows_.find(topLevel); it != windows_.end()) {
        it->second->Raise();
        FocusWindow(*it->second);
      }
      break;
    case WindowEvent::Enabled:
    case WindowEvent::Disabled:
      break;
    case WindowEvent::Destroyed:
      if (popup_ && popup_->owner == topLevel) ClosePopup();
      if (auto it = windows_.find(topLevel); it != windows_.end()) {
        inputMethod_->Forget(it->second->Id());
        byXWindow_.erase(it->second->Id());
        windows_.erase(it);
      }
      // With the last of our windows the host gets its input back.
      if (windows_.empty() && host_) {
        host_->ReturnFocus();
        host_.reset();
      }
      if (pendingFocus_ == topLevel) pendingFocus_ = 0;
      break;
  }
}

void X11Presenter::Paint(WindowHandle topLevel, const DamageRegion& damage) {
  if (connection_->IsLost()) return;
  auto it = windows_.find(topLevel);
  Window* w = FromHandle(topLevel);
  if (it == windows_.end() || w == nullptr || !w->IsVisible()) return;
  XTopLevel& top = *it->second;
  if (Bitmap* frame = top.Frame(w->ClientRect().Extent())) {
    DamageRegion painted = damage;
    render::PaintTopLevel(*w, *frame, painted, top.Memory());
    if (!top.ShowParts(painted.Rects())) top.ShowWithoutFrame();
  } else {
    top.ShowWithoutFrame();  // shown empty rather than not at all
  }
  UpdatePopup(*w);
  UpdateInputMethod(*w, it->second->Id());
}

void X11Presenter::UpdateInputMethod(Window& topLevel, xcb_window_t xwindow) {
  // Painting follows every focus change, so this is where the input method
  // learns which window types. It is opened only for a window that takes
  // composed text.
  const Window* focus = FocusedWindow();
  const bool wants =
      focus != nullptr && focus->TopLevel() == &topLevel && focus->TakesComposedText();
  if (wants) {
    inputMethod_->Focus(xwindow);
  } else if (ActiveWindow() == &topLevel) {
    inputMethod_->Unfocus();
  }
}

void X11Presenter::XClipboard::Offer(std::string utf8) {
  X11Presenter& p = presenter_;
  p.selection_->Offer(p.connection_->Atoms().clipboard, std::move(utf8), p.lastInputTime_);
}

void X11Presenter::XClipboard::Request(Done done) {
  X11Presenter& p = presenter_;
  p.selection_->Request(p.connection_->Atoms().clipboard, p.lastInputTime_, std::move(done));
}

void X11Presenter::OnPopupChanged(WindowHandle topLevel) {
  // A popup that closed goes at once; a new one is shown with its first
  // frame, by the painting pass that its control's change asked for.
  if (popup_ && popup_->owner == topLevel && !connection_->IsLost()) {
    if (Window* w = FromHandle(topLevel); w == nullptr || OpenPopupArea(*w).IsEmpty()) ClosePopup();
  }
}

void X11Presenter::UpdatePopup(Window& topLevel) {
  Window* source = OpenPopupSource();
  const Rect list = OpenPopupArea(topLevel);
  if (list.IsEmpty() || source == nullptr) {
    if (popup_ && popup_->owner == topLevel.Handle()) ClosePopup();
    return;
  }
  const xcb_window_t ownerX = XWindowOf(topLevel.Handle());
  Point at;
  if (ownerX == 0 || !ToScreen(ownerX, list.Origin(), at)) return;
  const Rect screen{at.x, at.y, list.width, list.height};
  if (popup_ && popup_->source != source->Handle()) ClosePopup();
  if (!popup_) {
    XTopLevelParams params;
    params.handle = topLevel.Handle();
    params.bounds = screen;
    params.transientFor = ownerX;
    params.popup = true;
    auto window = XTopLevel::Create(*connection_, params);
    if (!window) return;  // the popup stays painted inside the dialog
    popup_ = Popup{topLevel.Handle(), source->Handle(), list.Origin(), std::move(window)};
    PaintPopup(*source);
    popup_->window->Show();
    // Clicks outside our windows come to the popup, so it closes as the
    // user expects; over our windows they go where they are.
    xcb_connection_t* c = connection_->Conn();
    const auto grabCookie = xcb_grab_pointer(
        c, 1, popup_->window->Id(),
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    xcb_grab_pointer_reply_t* grab = xcb_grab_pointer_reply(c, grabCookie, nullptr);
    grabbed_ = grab != nullptr && grab->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(grab);
    return;
  }
  if (popup_->offset != list.Origin() || popup_->window->ImageSize() != list.Extent()) {
    popup_->offset = list.Origin();
    popup_->window->SetBounds(screen);
  }
  PaintPopup(*source);
}

bool X11Presenter::ToScreen(xcb_window_t window, Point point, Point& screen) {
  xcb_connection_t* c = connection_->Conn();
  xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
      c,
      xcb_translate_coordinates(c, window, connection_->Root(), static_cast<int16_t>(point.x),
                                static_cast<int16_t>(point.y)),
      nullptr);
  if (reply == nullptr) return false;
  screen = {reply->dst_x, reply->dst_y};
  std::free(reply);
  return true;
}

void X11Presenter::PaintPopup(const Window& source) {
  Bitmap* frame = popup_->window->Frame(source.PopupArea().Extent());
  if (frame == nullptr) return;
  render::PaintPopup(source, *frame);
  const Rect all{0, 0, frame->Width(), frame->Height()};
  popup_->window->ShowParts({&all, 1});
}

std::optional<Point> X11Presenter::ScreenPosition(WindowHandle topLevel) {
  const xcb_window_t window = XWindowOf(topLevel);
  Point at;
  if (window == 0 || connection_->IsLost() || !ToScreen(window, {0, 0}, at)) return std::nullopt;
  return at;
}

std::string X11Presenter::DisplayProperty(std::string_view name) {
  if (connection_->IsLost() || name.empty() || name.size() > 255) return {};
  xcb_connection_t* c = connection_->Conn();
  // An atom nobody made names no property: one round trip tells.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 1, static_cast<uint16_t>(name.size()), name.data()), nullptr);
  const xcb_atom_t id = atom != nullptr ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(atom);
  if (id == XCB_ATOM_NONE) return {};
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, connection_->Root(), id, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
      nullptr);
  std::string value;
  if (reply != nullptr && reply->format == 8) {
    value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                 static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  }
  std::free(reply);
  return value;
}

void X11Presenter::ClosePopup() {
  if (!popup_) return;
  if (grabbed_ && !connection_->IsLost()) {
    xcb_ungrab_pointer(connection_->Conn(), XCB_CURRENT_TIME);
    connection_->Flush();
  }
  grabbed_ = false;
  popup_.reset();
}

}  // namespace x11
}  // namespace csu::ui
