#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ui/core/EventLoop.h"
#include "ui/core/Message.h"
#include "ui/core/Types.h"
#include "ui/core/Window.h"
#include "ui/dialog/DialogTemplate.h"

namespace csu::ui {

class DialogWindow;

// A dialog object: lives as long as its owner keeps it, and has a window only
// while it runs (modal) or exists as a page (modeless). Subclasses fill the
// handler table in their constructor and override the virtual hooks; the window
// procedure is HandleMessage, whose base implementation is default processing.
class Dialog {
 public:
  Dialog();
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Runs the dialog modally: owner = the active window (disabled meanwhile),
  // controls from the template, msg::InitDialog, show, loop until End, then
  // re-enable and re-activate the owner and destroy the window. Returns the
  // result of End, or -1 when the dialog could not be created.
  LResult RunModal(const DialogTemplate& dialogTemplate);
  // True after a RunModal whose window or controls could not be created.
  bool CreationFailed() const { return creationFailed_; }
  // Ends a running modal dialog; the loop stops after the message being handled.
  // A modeless dialog is hidden. False (and nothing happens) when the dialog is
  // not running or was already ended.
  bool End(LResult result);
  bool IsEnded() const;

  // Creates the dialog as a child window of parent (a page), hidden unless the
  // template has style::Visible. msg::InitDialog is sent; OnInitDialog returning
  // false destroys the window and makes this return false.
  bool CreateModeless(const DialogTemplate& dialogTemplate, WindowHandle parent);
  // Destroys the window (modeless dialogs; a modal one ends with -1 instead).
  void Destroy();

  WindowHandle Handle() const;
  Window* GetWindow() const;
  bool IsModal() const { return modal_; }
  // The direct child control with this id, or null.
  Window* Control(int id) const;
  template <class T>
  T* ControlAs(int id) const {
    return WindowAs<T>(Control(id));
  }
  WindowHandle ControlHandle(int id) const;

  // The dialog window procedure. Override to see every message; call
  // Dialog::HandleMessage for default processing.
  virtual LResult HandleMessage(const Message& m);

 protected:
  // After the controls exist. For a modal dialog: the focus then goes to the
  // first tab stop unless this set it. For a page: false means creation failed.
  virtual bool OnInitDialog() { return true; }
  // Command 1 from Enter (or a control with id 1) when no handler took it: nothing.
  // Command 2 from Escape, the close box or id 2: a modal dialog ends with 2.
  // A page passes both on to the dialog above it.
  virtual void OnCommand(int id, Notification code);
  // The close box: default processing sends command 2.
  virtual void OnClose();
  // F1 / help request naming a window: default passes it to the parent.
  virtual void OnHelp(WindowHandle named, int namedId);
  virtual void OnTimer(uint32_t timerId) { (void)timerId; }
  // The mouse moved over the dialog itself: over no control, or over a control
  // that is disabled or lets the mouse through. Position in client coordinates.
  virtual void OnMouseMove(Point position) { (void)position; }
  virtual void OnColorRequest(Window& control, ControlColors& colors) {
    (void)control;
    (void)colors;
  }
  // Before the window and its controls are destroyed.
  virtual void OnDestroy() {}
  // A key pressed anywhere in a top-level dialog, before the focused control
  // and the keyboard rules see it: answer true when it was used (the
  // dialog's own shortcuts).
  virtual bool OnShortcut(Window& focus, Key key, Modifiers mods) {
    (void)focus;
    (void)key;
    (void)mods;
    return false;
  }
  // The dialog window's client size changed (a dialog with style::Sizable).
  virtual void OnSize(Size client) { (void)client; }

  // Handler table: one entry per control id and notification.
  using Handler = std::function<LResult(const NotifyEvent&)>;
  void On(int controlId, Notification code, Handler handler);
  template <class D>
  void On(int controlId, Notification code, void (D::*fn)()) {
    D* self = static_cast<D*>(this);
    On(controlId, code, [self, fn](const NotifyEvent&) -> LResult {
      (self->*fn)();
      return 0;
    });
  }
  template <class D>
  void On(int controlId, Notification code, void (D::*fn)(const NotifyEvent&)) {
    D* self = static_cast<D*>(this);
    On(controlId, code, [self, fn](const NotifyEvent& e) -> LResult {
      (self->*fn)(e);
      return 0;
    });
  }
  template <class D>
  void On(int controlId, Notification code, LResult (D::*fn)(const NotifyEvent&)) {
    D* self = static_cast<D*>(this);
    On(controlId, code, [self, fn](const NotifyEvent& e) { return (self->*fn)(e); });
  }
  // Runs the table entry for (id, code); true and its answer when there is one.
  bool RunHandler(const NotifyEvent& event, LResult& answer);

 private:
  friend class DialogWindow;
  bool Instantiate(const DialogTemplate& dialogTemplate, Window* parent, bool modal);
  void WindowGone();

  struct Entry {
    int id;
    Notification code;
    Handler handler;
  };
  static constexpr std::size_t kHandlersReserved = 16;
  std::vector<Entry> handlers_;
  DialogWindow* window_ = nullptr;
  WindowHandle handle_ = 0;
  LoopFrame* frame_ = nullptr;
  bool modal_ = false;
  bool running_ = false;
  bool creationFailed_ = false;
  bool endedModeless_ = false;
  bool initialising_ = false;
};

}  // namespace csu::ui
