// The UI layer's headers come before Xlib's, whose macros (None) would clash.
// clang-format off
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Message.h"
#include "ui/core/Style.h"
#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"
#include "ui/graphics/Utf8.h"
#include "ui/render/Renderer.h"

#include "ui/display/x11/X11Presenter.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "ui/display/x11/XKeyboard.h"
#include "ui/display/x11/XResources.h"
// clang-format on

namespace csu::ui {
namespace {

std::function<void()>& LostHandler() {
  static std::function<void()> handler;
  return handler;
}

// A second press of the same button within this time and distance is a double-click.
constexpr Time kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;

}  // namespace

void SetDisplayLostHandler(std::function<void()> handler) {
  LostHandler() = std::move(handler);
}

std::unique_ptr<Presenter> CreateX11Presenter() {
  auto connection = x11::XConnection::Open();
  if (!connection) return nullptr;
  return std::make_unique<x11::X11Presenter>(std::move(connection));
}

namespace x11 {

X11Presenter::X11Presenter(std::unique_ptr<XConnection> connection)
    : connection_(std::move(connection)) {
  selection_ = std::make_unique<XSelection>(*connection_);
  inputMethod_ = std::make_unique<XInputMethod>(*connection_);
  // Held keys repeat as presses only, without a release in between.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(connection_->Dpy(), True, &supported);
  // Without a scale of its own, the dialogs follow the desktop's font resolution.
  SetDesktopDpi(FontDpi(connection_->Dpy()));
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

::Window X11Presenter::XWindowOf(WindowHandle topLevel) const {
  auto it = windows_.find(topLevel);
  return it == windows_.end() ? 0 : it->second->Id();
}

void X11Presenter::Wait(std::optional<Milliseconds> timeout, std::span<pollfd> loopFds) {
  waitFds_.assign(loopFds.begin(), loopFds.end());
  if (!connection_->IsLost()) {
    Display* d = connection_->Dpy();
    // Events already read into Xlib's queue would not make the socket readable.
    if (XEventsQueued(d, QueuedAlready) > 0) return;
    if (!connection_->CheckClosed() && XEventsQueued(d, QueuedAfterFlush) > 0) return;
    if (connection_->IsLost()) {
      OnLost();
      return;
    }
    waitFds_.push_back({connection_->Fd(), POLLIN, 0});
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
  Display* d = connection_->Dpy();
  // Xlib reads from the server only once its queue is empty, and only while
  // the server is known to be there.
  while (!connection_->IsLost() && (XEventsQueued(d, QueuedAlready) > 0 ||
                                    (!connection_->CheckClosed() && XPending(d) > 0))) {
    XEvent event;
    XNextEvent(d, &event);
    if (inputMethod_->Filter(event)) continue;
    HandleEvent(event);
  }
  if (connection_->IsLost()) OnLost();
}

void X11Presenter::OnLost() {
  if (lostReported_) return;
  lostReported_ = true;
  // Nothing can be shown any more; the X windows went with the server.
  popup_.reset();
  host_.reset();
  windows_.clear();
  byXWindow_.clear();
  if (LostHandler()) {
    LostHandler()();
  } else {
    EventLoop::EndAll();
  }
  EventLoop::Wake();
}

void X11Presenter::HandleEvent(XEvent& event) {
  if (selection_->HandleEvent(event)) return;
  if (HandleHostEvent(event)) return;
  switch (event.type) {
    case ButtonPress:
      OnButton(event.xbutton, true);
      break;
    case ButtonRelease:
      OnButton(event.xbutton, false);
      break;
    case MotionNotify:
      OnMotion(event);
      break;
    case LeaveNotify:
      OnCrossing(event.xcrossing);
      break;
    case KeyPress:
      OnKey(event.xkey, true);
      break;
    case KeyRelease:
      OnKey(event.xkey, false);
      break;
    case FocusIn:
      OnFocusIn(event.xfocus);
      break;
    case FocusOut:
      OnFocusOut(event.xfocus);
      break;
    case ClientMessage:
      OnClientMessage(event.xclient);
      break;
    case Expose:
      OnExpose(event.xexpose);
      break;
    case MapNotify:
      OnMap(event.xmap.window);
      break;
    case UnmapNotify: {
      WindowHandle h = 0;
      Point offset;
      if (Route(event.xunmap.window, h, offset)) {
        if (auto it = windows_.find(h); it != windows_.end()) it->second->SetMapped(false);
      }
      break;
    }
    default:
      break;
  }
}

bool X11Presenter::Route(::Window xwindow, WindowHandle& handle, Point& offset) const {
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
  const auto wanted = static_cast<::Window>(HostWindow());
  if (host_ && host_->Id() == wanted) return;
  host_.reset();
  if (wanted != 0) host_ = XHostWindow::Attach(*connection_, wanted);
}

bool X11Presenter::HandleHostEvent(const XEvent& event) {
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

void X11Presenter::OnButton(const XButtonEvent& event, bool press) {
  WindowHandle handle = 0;
  Point offset;
  if (!Route(event.window, handle, offset)) return;
  // Buttons 4 and 5 are the wheel's notches, up and down; 6 and up (sideways) mean nothing here.
  if (event.button < Button1 || event.button > Button5) return;
  if (!AcceptsInput(handle)) return;
  if (event.button == Button4 || event.button == Button5) {
    if (!press) return;
    InputEvent wheel;
    wheel.kind = InputKind::Wheel;
    wheel.window = handle;
    wheel.position = {event.x + offset.x, event.y + offset.y};
    wheel.wheel = event.button == Button4 ? 1 : -1;
    wheel.modifiers = ModifiersFromState(event.state);
    QueueInput(wheel);
    return;
  }

  InputEvent input;
  input.kind = press ? InputKind::MouseDown : InputKind::MouseUp;
  input.window = handle;
  input.position = {event.x + offset.x, event.y + offset.y};
  input.button = event.button == Button1   ? MouseButton::Left
                 : event.button == Button2 ? MouseButton::Middle
                                           : MouseButton::Right;
  input.modifiers = ModifiersFromState(event.state);
  if (press) {
    const bool again = event.button == lastButton_ && handle == lastPressWindow_ &&
                       event.time - lastPressTime_ <= kDoubleClickMs &&
                       std::abs(input.position.x - lastPressPoint_.x) <= kDoubleClickSlop &&
                       std::abs(input.position.y - lastPressPoint_.y) <= kDoubleClickSlop;
    clickCount_ = again && clickCount_ == 1 ? 2 : 1;
    lastButton_ = event.button;
    lastPressTime_ = event.time;
    lastPressPoint_ = input.position;
    lastPressWindow_ = handle;
    input.clickCount = clickCount_;
  }
  QueueInput(input);
}

void X11Presenter::OnMotion(XEvent& event) {
  // Only the latest position of a run of movements matters.
  Display* d = connection_->Dpy();
  while (XEventsQueued(d, QueuedAlready) > 0) {
    XEvent next;
    XPeekEvent(d, &next);
    if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) break;
    XNextEvent(d, &event);
  }
  const XMotionEvent& motion = event.xmotion;
  WindowHandle handle = 0;
  Point offset;
  if (!Route(motion.window, handle, offset)) return;
  Window* w = FromHandle(handle);
  if (w == nullptr || !w->IsEnabled()) return;
  InputEvent input;
  input.kind = InputKind::MouseMove;
  input.window = handle;
  input.position = {motion.x + offset.x, motion.y + offset.y};
  input.modifiers = ModifiersFromState(motion.state);
  QueueInput(input);
}

void X11Presenter::OnCrossing(const XCrossingEvent& event) {
  // Leaving through a grab (a button held) is not a real leave: the window
  // still gets the movements.
  if (event.mode != NotifyNormal) return;
  WindowHandle handle = 0;
  Point offset;
  if (!Route(event.window, handle, offset)) return;
  if (popup_ && popup_->window && popup_->window->Id() == event.window) return;
  InputEvent input;
  input.kind = InputKind::MouseLeave;
  input.window = handle;
  QueueInput(input);
}

void X11Presenter::OnKey(XKeyEvent& event, bool press) {
  WindowHandle handle = 0;
  Point offset;
  if (!Route(event.window, handle, offset)) return;
  if (!AcceptsInput(handle)) return;
  // An edit that takes input-method text gets it through the input method;
  // everything else goes by the keyboard map.
  KeySym keysym = 0;
  std::string typed;
  KeyTranslation t;
  std::u32string chars;
  if (press && inputMethod_->Lookup(event, keysym, typed)) {
    t = TranslateKeysym(keysym, event.state);
    if (!HasModifier(t.modifiers, Modifiers::Control) &&
        !HasModifier(t.modifiers, Modifiers::Alt)) {
      Utf8Decoder decoder(typed);
      for (char32_t c = 0; decoder.Next(c);) chars.push_back(c);
    }
  } else {
    t = TranslateKeyEvent(event);
    if (t.codepoint != 0) chars.push_back(t.codepoint);
  }
  if (press && HandleClipboardKey(event, t.key)) return;
  if (t.key != Key{}) {
    InputEvent input;
    input.kind = press ? InputKind::KeyDown : InputKind::KeyUp;
    input.window = handle;
    input.key = t.key;
    input.modifiers = t.modifiers;
    QueueInput(input);
  }
  if (!press) return;
  for (char32_t c : chars) {
    if (c < 0x20 || c == 0x7F) continue;
    InputEvent input;
    input.kind = InputKind::Char;
    input.window = handle;
    input.codepoint = c;
    input.modifiers = t.modifiers;
    QueueInput(input);
  }
}

void X11Presenter::OnFocusIn(const XFocusChangeEvent& event) {
  if (event.mode == NotifyGrab || event.mode == NotifyUngrab) return;
  WindowHandle handle = 0;
  Point offset;
  if (!Route(event.window, handle, offset)) return;
  Window* w = FromHandle(handle);
  if (w == nullptr || w == ActiveWindow()) return;
  if (!AcceptsInput(handle)) return;
  InputEvent input;
  input.kind = InputKind::Activate;
  input.window = handle;
  QueueInput(input);
}

void X11Presenter::OnFocusOut(const XFocusChangeEvent& event) {
  if (event.mode == NotifyGrab || event.mode == NotifyUngrab || event.detail == NotifyInferior)
    return;
  // Another program took the keyboard: an open drop-down list closes, as it
  // does when the user clicks elsewhere.
  WindowHandle handle = 0;
  Point offset;
  if (!Route(event.window, handle, offset) || !popup_ || popup_->owner != handle) return;
  if (Window* capture = CaptureWindow(); capture != nullptr && capture->Handle() == popup_->combo) {
    ReleaseCapture();
  }
}

void X11Presenter::OnClientMessage(const XClientMessageEvent& event) {
  const XAtoms& a = connection_->Atoms();
  if (event.message_type != a.wmProtocols || event.format != 32) return;
  if (static_cast<Atom>(event.data.l[0]) != a.wmDeleteWindow) return;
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

void X11Presenter::OnExpose(const XExposeEvent& event) {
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

void X11Presenter::OnMap(::Window window) {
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

void X11Presenter::FocusWindow(XTopLevel& top) {
  if (connection_->IsLost()) return;
  if (!top.IsMapped()) {
    pendingFocus_ = top.Handle();
    return;
  }
  // The window may be unmapped by the time the server sees the request.
  XErrorTrap trap(*connection_);
  XSetInputFocus(connection_->Dpy(), top.Id(), RevertToParent, CurrentTime);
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
    const ::Window ownerX = XWindowOf(owner->TopLevel()->Handle());
    XWindowAttributes attributes;
    int ox = 0;
    int oy = 0;
    ::Window child = 0;
    if (ownerX != 0 && XGetWindowAttributes(connection_->Dpy(), ownerX, &attributes) &&
        XTranslateCoordinates(connection_->Dpy(), ownerX, connection_->Root(), 0, 0, &ox, &oy,
                              &child)) {
      cx = ox + attributes.width / 2;
      cy = oy + attributes.height / 2;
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

void X11Presenter::UpdateInputMethod(Window& topLevel, ::Window xwindow) {
  // Painting follows every focus change, so this is where the input method
  // learns which window types. It is opened only for an edit that wants it.
  auto* edit = dynamic_cast<Edit*>(FocusedWindow());
  const bool wants = edit != nullptr && edit->TopLevel() == &topLevel &&
                     edit->IsInputMethodEnabled() && !edit->IsReadOnly();
  if (wants) {
    inputMethod_->Focus(xwindow);
  } else if (ActiveWindow() == &topLevel) {
    inputMethod_->Unfocus();
  }
}

namespace {

std::string SelectedText(const Edit& edit) {
  const TextSelection sel = edit.Selection();
  const std::size_t from = std::min(sel.start, sel.end);
  const std::size_t to = std::min(std::max(sel.start, sel.end), edit.Text().size());
  return from < to ? edit.Text().substr(from, to - from) : std::string();
}

}  // namespace

bool X11Presenter::HandleClipboardKey(const XKeyEvent& event, Key key) {
  if ((event.state & ControlMask) == 0 || (event.state & (ShiftMask | Mod1Mask)) != 0) return false;
  if (key != LetterKey('C') && key != LetterKey('X') && key != LetterKey('V')) return false;
  auto* edit = dynamic_cast<Edit*>(FocusedWindow());
  WindowHandle handle = 0;
  Point offset;
  if (edit == nullptr || !Route(event.window, handle, offset) ||
      edit->TopLevel()->Handle() != handle) {
    return false;
  }
  const Atom clipboard = connection_->Atoms().clipboard;
  if (key == LetterKey('V')) {
    if (edit->IsReadOnly() || !edit->IsEnabledInTree()) return true;
    const WindowHandle target = edit->Handle();
    selection_->Request(clipboard, event.time, [target](std::optional<std::string> text) {
      // The edit may have gone or lost the focus while the owner answered.
      auto* e = dynamic_cast<Edit*>(FromHandle(target));
      if (!text || e == nullptr || FocusedWindow() != e || e->IsReadOnly()) return;
      e->Paste(std::move(*text));
    });
    return true;
  }
  std::string text = SelectedText(*edit);
  if (text.empty()) return true;
  selection_->Offer(clipboard, text, event.time);
  if (key == LetterKey('X') && !edit->IsReadOnly() && edit->IsEnabledInTree())
    edit->ReplaceSelection("");
  return true;
}

void X11Presenter::UpdatePopup(Window& topLevel) {
  // A dropped list holds the mouse capture.
  auto* combo = dynamic_cast<ComboBox*>(CaptureWindow());
  const Rect list = combo != nullptr && combo->IsDropped() && combo->TopLevel() == &topLevel
                        ? render::DropListRect(*combo)
                        : Rect{};
  if (list.IsEmpty()) {
    if (popup_ && popup_->owner == topLevel.Handle()) ClosePopup();
    return;
  }
  const ::Window ownerX = XWindowOf(topLevel.Handle());
  int sx = 0;
  int sy = 0;
  ::Window child = 0;
  if (ownerX == 0 || !XTranslateCoordinates(connection_->Dpy(), ownerX, connection_->Root(), list.x,
                                            list.y, &sx, &sy, &child)) {
    return;
  }
  const Rect screen{sx, sy, list.width, list.height};
  if (popup_ && popup_->combo != combo->Handle()) ClosePopup();
  if (!popup_) {
    XTopLevelParams params;
    params.handle = topLevel.Handle();
    params.bounds = screen;
    params.transientFor = ownerX;
    params.popup = true;
    auto window = XTopLevel::Create(*connection_, params);
    if (!window) return;  // the list stays painted inside the dialog
    popup_ = Popup{topLevel.Handle(), combo->Handle(), list.Origin(), std::move(window)};
    PaintPopup(*combo);
    popup_->window->Show();
    // Clicks outside our windows come to the popup, so the list closes as
    // the user expects; over our windows they go where they are.
    grabbed_ = XGrabPointer(connection_->Dpy(), popup_->window->Id(), True,
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                            GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess;
    return;
  }
  if (popup_->offset != list.Origin() || popup_->window->ImageSize() != list.Extent()) {
    popup_->offset = list.Origin();
    popup_->window->SetBounds(screen);
  }
  PaintPopup(*combo);
}

void X11Presenter::PaintPopup(const ComboBox& combo) {
  Bitmap* frame = popup_->window->Frame(render::DropListRect(combo).Extent());
  if (frame == nullptr) return;
  render::PaintDropList(combo, *frame);
  const Rect all{0, 0, frame->Width(), frame->Height()};
  popup_->window->ShowParts({&all, 1});
}

void X11Presenter::ClosePopup() {
  if (!popup_) return;
  if (grabbed_ && !connection_->IsLost()) XUngrabPointer(connection_->Dpy(), CurrentTime);
  grabbed_ = false;
  popup_.reset();
}

}  // namespace x11
}  // namespace csu::ui
