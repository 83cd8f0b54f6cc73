/*
 * Builds a window and its controls from a template and runs it either modally, in a nested event
 * loop, or modelessly inside a parent. Messages reach HandleMessage, which tries the handlers set
 * with On before the default command rules. End marks the dialog as ended, and teardown follows
 * later, in RunModal or through Destroy. Handlers can end or destroy the dialog during a Send, so
 * window_, handle_ and the loop frame are checked again afterwards; WindowGone clears them.
 */
#include "ui/dialog/Dialog.h"

#include <cassert>

#include "ui/controls/Edit.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/ControlFactory.h"
#include "ui/dialog/DialogUnits.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/dialog/KeyboardNavigation.h"

namespace csu::ui {

Dialog::Dialog() = default;

Dialog::~Dialog() {
  if (handle_) DestroyWindow(handle_);
}

WindowHandle Dialog::Handle() const {
  return handle_;
}
Window* Dialog::GetWindow() const {
  return window_;
}

Window* Dialog::Control(int id) const {
  return window_ ? window_->ChildById(id) : nullptr;
}

WindowHandle Dialog::ControlHandle(int id) const {
  Window* w = Control(id);
  return w ? w->Handle() : 0;
}

bool Dialog::Instantiate(const DialogTemplate& t, Window* parent, bool modal) {
  DialogUnits units;
  auto owned = std::make_unique<DialogWindow>(this);
  DialogWindow* w = owned.get();
  // Visible and Disabled are left out because Show and Enable own them; a modal dialog is shown
  // after its InitDialog.
  uint32_t s = (t.style & ~(style::Visible | style::Disabled)) | style::ControlParent;
  if (modal) s |= style::TopLevel;
  w->SetStyle(s);
  w->SetText(t.title);
  // The client size comes from the template's size alone, wherever it is placed.
  Rect r{units.ToPixelsX(t.rect.x), units.ToPixelsY(t.rect.y), units.ToPixelsX(t.rect.width),
         units.ToPixelsY(t.rect.height)};
  // Centring replaces the template's position: an owner at x 100, 800 wide, puts a dialog 300 wide
  // at 100 + (800 - 300) / 2 = 350.
  if (modal && parent && (t.style & style::DialogCentered)) {
    Rect o = parent->TopLevel()->Bounds();
    r.x = o.x + (o.width - r.width) / 2;
    r.y = o.y + (o.height - r.height) / 2;
  }
  w->SetBounds(r);
  // A dialog the user may resize never gets smaller than its template.
  if (s & style::Sizable) w->SetMinimumSize({r.width, r.height});
  if (!modal && (t.style & style::Visible)) w->Show(true);
  // msg::Create is sent inside this call, while window_ and handle_ are still unset. On failure
  // the window is already deleted, so w must not be touched.
  if (!CreateWindow(std::move(owned), parent)) return false;
  window_ = w;
  handle_ = w->Handle();
  w->ReserveChildren(t.controls.size());
  for (const ControlTemplate& c : t.controls) {
    std::unique_ptr<Window> control = MakeControl(c);
    if (control) control->SetBounds(units.ToPixels(c.rect));
    // One control that cannot be made fails the whole dialog, and the controls created before it
    // go with the window.
    if (!control || !CreateWindow(std::move(control), w)) {
      DestroyWindow(handle_);
      return false;
    }
  }
  return true;
}

LResult Dialog::RunModal(const DialogTemplate& t) {
  assert(!running_ && "a running dialog was run again");
  // This also refuses while a modeless window exists. creationFailed_ keeps its old value here.
  if (running_ || window_) return -1;
  creationFailed_ = false;
  Window* owner = ActiveWindow();
  WindowHandle ownerHandle = owner ? owner->Handle() : 0;
  if (!Instantiate(t, owner, true)) {
    // Tells a failed creation from a dialog that ended with -1.
    creationFailed_ = true;
    return -1;
  }
  modal_ = true;
  running_ = true;
  LoopFrame frame;
  // The frame lives on this stack, so frame_ is valid until finish clears it.
  frame_ = &frame;
  // Remembered so that an owner already disabled, by another modal dialog say, stays disabled
  // afterwards.
  bool ownerWasEnabled = owner && owner->IsEnabled();
  if (owner) owner->Enable(false);
  // A press held elsewhere (a button whose click opened this dialog, say)
  // ends here: the mouse belongs to the modal dialog now.
  if (Window* held = CaptureWindow(); held && !held->IsDescendantOf(window_)) ReleaseCapture();
  // Also when an exception leaves the dialog: its window goes and the owner
  // takes input again.
  auto finish = [&] {
    frame_ = nullptr;
    running_ = false;
    initialising_ = false;
    if (window_) window_->Show(false);
    // Looked up by handle, since the owner may have been destroyed while the loop ran.
    Window* ownerNow = FromHandle(ownerHandle);
    // Enabled before it is activated: under a disabled top level, SetFocus merely records where
    // the focus should go.
    if (ownerNow && ownerWasEnabled) ownerNow->Enable(true);
    if (handle_) DestroyWindow(handle_);
    if (ownerNow) Activate(ownerNow);
    // Cleared last, so that an End called while the window is being destroyed takes the modal
    // branch and answers false.
    modal_ = false;
  };

  try {
    initialising_ = true;
    Send(handle_, msg::InitDialog);
    initialising_ = false;
    // InitDialog may already have ended the dialog, which is then never shown. Its answer is
    // ignored here, unlike in CreateModeless, and a focus it placed inside the dialog is kept.
    if (!frame.ended && window_) {
      Window* focus = FocusedWindow();
      if (!focus || !focus->IsDescendantOf(window_)) FocusFirstTabStop(*window_);
      window_->Show(true);
      Activate(window_);
      // Showing and activating run handlers too, and one of them may have called End.
      if (!frame.ended) EventLoop::Run(frame);
    }
  } catch (...) {
    finish();
    throw;
  }
  LResult result = frame.ended ? frame.result : -1;
  finish();
  return result;
}

// The first call wins; later ones answer false and leave the result alone. A modeless dialog is
// just hidden and its result dropped, the window staying until Destroy.
bool Dialog::End(LResult result) {
  if (modal_) {
    if (!running_ || !frame_ || frame_->ended) return false;
    frame_->ended = true;
    frame_->result = result;
    return true;
  }
  if (!window_ || endedModeless_) return false;
  endedModeless_ = true;
  window_->Show(false);
  return true;
}

bool Dialog::IsEnded() const {
  if (modal_) return !running_ || !frame_ || frame_->ended;
  return endedModeless_ || !window_;
}

bool Dialog::CreateModeless(const DialogTemplate& t, WindowHandle parent) {
  Window* p = FromHandle(parent);
  if (!p || window_ || running_) return false;
  if (!Instantiate(t, p, false)) return false;
  modal_ = false;
  endedModeless_ = false;
  initialising_ = true;
  LResult ok = Send(handle_, msg::InitDialog);
  initialising_ = false;
  // An answer of 0 to InitDialog cancels the creation.
  if (!ok) {
    if (handle_) DestroyWindow(handle_);
    return false;
  }
  return window_ != nullptr;
}

void Dialog::Destroy() {
  // The loop is still running on this window, so it is told to end and RunModal destroys the
  // window on its way out.
  if (modal_ && running_) {
    End(-1);
    return;
  }
  if (handle_) DestroyWindow(handle_);
}

void Dialog::WindowGone() {
  // A window destroyed from elsewhere ends its modal loop with -1; a result already set by End
  // stands.
  if (frame_ && !frame_->ended) {
    frame_->ended = true;
    frame_->result = -1;
  }
  // The window object can outlive its handle while inside its procedure, so its link back to this
  // dialog is cut.
  if (window_) window_->dialog_ = nullptr;
  window_ = nullptr;
  handle_ = 0;
}

void Dialog::On(int controlId, Notification code, Handler handler) {
  // There is one handler for each pair of id and code; setting it again replaces the old one.
  for (Entry& e : handlers_) {
    if (e.id == controlId && e.code == code) {
      e.handler = std::move(handler);
      return;
    }
  }
  // Dialogs set their handlers by the dozen: room for them at once rather
  // than moving every handler along each time the list doubles.
  if (handlers_.empty()) handlers_.reserve(kHandlersReserved);
  handlers_.push_back({controlId, code, std::move(handler)});
}

// The return value says whether a handler ran, so a handler that answers 0 still stops the default
// processing.
bool Dialog::RunHandler(const NotifyEvent& event, LResult& answer) {
  for (const Entry& e : handlers_) {
    if (e.id == event.controlId && e.code == event.code) {
      Handler h = e.handler;  // the handler may change the table
      answer = h(event);
      return true;
    }
  }
  return false;
}

void Dialog::OnCommand(int id, Notification code) {
  if (code != Notification::Clicked || (id != 1 && id != 2)) return;
  if (!modal_) {
    // Enter and Escape in a page act on the dialog the page belongs to.
    Window* w = window_;
    DialogWindow* above = w && !w->IsTopLevel() ? EnclosingDialog(w->Parent()) : nullptr;
    if (above) Send(above->Handle(), CommandMessage(id));
    return;
  }
  // Command 2 closes a modal dialog with result 2; command 1 does nothing unless a handler is set
  // for it.
  if (id == 2) End(2);
}

void Dialog::OnClose() {
  // Closing takes the path of command 2, so handlers get their turn before the default.
  if (handle_) HandleMessage(CommandMessage(2));
}

void Dialog::OnHelp(WindowHandle named, int namedId) {
  Window* w = window_;
  if (w && !w->IsTopLevel() && w->Parent()) {
    // A page hands the request up to its parent; in a top-level dialog it stops here.
    Send(w->Parent()->Handle(), msg::Help, named, namedId);
  }
}

LResult Dialog::HandleMessage(const Message& m) {
  switch (m.id) {
    case msg::InitDialog:
      return OnInitDialog() ? 1 : 0;
    case msg::Command: {
      NotifyEvent e;
      e.source = static_cast<WindowHandle>(m.lParam);
      e.controlId = CommandId(m);
      e.code = CommandCode(m);
      LResult answer = 0;
      if (RunHandler(e, answer)) return answer;
      OnCommand(e.controlId, e.code);
      return 0;
    }
    case msg::Notify: {
      // lParam carries a pointer to the sender's event, unlike Command, whose fields are unpacked
      // from the message.
      const auto* e = reinterpret_cast<const NotifyEvent*>(m.lParam);
      if (!e) return 0;
      LResult answer = 0;
      if (RunHandler(*e, answer)) return answer;
      if (e->code == Notification::Clicked) OnCommand(e->controlId, e->code);
      return 0;
    }
    case msg::Close:
      OnClose();
      return 0;
    case msg::Help:
      OnHelp(static_cast<WindowHandle>(m.wParam), static_cast<int>(m.lParam));
      return 0;
    case msg::Timer:
      OnTimer(static_cast<uint32_t>(m.wParam));
      return 0;
    case msg::MouseMove:
      OnMouseMove(UnpackPoint(m.lParam));
      // window_ is tested after the hook, which may have destroyed the window.
      return window_ ? window_->DefaultProcessing(m) : 0;
    case msg::ColorRequest: {
      auto* colors = reinterpret_cast<ControlColors*>(m.wParam);
      Window* control = FromHandle(static_cast<WindowHandle>(m.lParam));
      // The hook changes the asker's colours in place through the pointer in wParam, so the answer
      // itself is 0.
      if (colors && control) OnColorRequest(*control, *colors);
      return 0;
    }
    case msg::Destroy:
      OnDestroy();
      return 0;
    case msg::SizeChanged: {
      const Point size = UnpackPoint(m.lParam);
      OnSize({size.x, size.y});
      return 0;
    }
    default:
      return window_ ? window_->DefaultProcessing(m) : 0;
  }
}

}  // namespace csu::ui
