#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "dialogs/DialogResult.h"
#include "dialogs/EndCode.h"
#include "dialogs/EventRoute.h"
#include "dialogs/Messages.h"
#include "dialogs/ScopedNotifyWindow.h"
#include "ui/dialog/Dialog.h"

namespace csu {

class CameraPort;

// What every dialog and page of the library shares:
//  - the camera port it was handed, given out by Port() only while the
//    dialog is not ending;
//  - its place in the chain of camera events (EventChain): the registered
//    messages that carry an event are decoded once and follow the one relay
//    (RouteCameraEvent); the other registered messages, whose ids are known
//    only at run time, have a handler table of their own;
//  - the host's notify window: a modal dialog below the main dialogs is it
//    while it is open and gives the one before back when it closes; a main
//    dialog registers itself and gives nothing back;
//  - the ending rule: a modal dialog knows the modal dialog it has open (a
//    message box, a file dialog, a sub-dialog: whatever runs while its
//    window is the active one) and ends that one first, with a portion end,
//    before it ends itself. Once a dialog is ending (or a dialog above it
//    is), its control, timer and registered-message handlers no longer run,
//    no modal dialog opens above it, ReportError shows nothing for it and
//    Port() is null: nothing reaches the camera or a file after the end was
//    decided.
class CameraDialog : public ui::Dialog {
 public:
  EndCode GetEndCode() const { return endCode_; }

  // True from the moment the dialog, or a dialog it belongs to, has been told
  // to end; also while it does not run (no window).
  bool IsEnding() const;
  // The port for camera calls; null while IsEnding().
  CameraPort* Port() const { return IsEnding() ? nullptr : port_; }

  // Ends the open modal child first, then this dialog (a page is hidden).
  bool End(DialogResult result) { return EndWith(static_cast<ui::LResult>(result)); }

  // While it lives, a modal dialog that is no CameraDialog (the standard file
  // dialog) counts as the open child of the dialog whose window is active:
  // ending that dialog calls `end` first, as it ends a child of its own.
  class ForeignChild {
   public:
    ForeignChild(CameraDialog& owner, std::function<void()> end);
    ~ForeignChild();
    ForeignChild(const ForeignChild&) = delete;
    ForeignChild& operator=(const ForeignChild&) = delete;

   private:
    CameraDialog& owner_;
  };

  // A dialog object this one owns (a member it runs): when this dialog's
  // window goes, the owned dialog, if still open, gets a portion end with
  // wParam 0 and so ends, its own children first.
  void Own(CameraDialog& dialog) { owned_.push_back(&dialog); }

  // The window procedure: the ending rule, then the camera events and the
  // registered-message table, then the dialog layer's default processing
  // (control handlers, hooks).
  ui::LResult HandleMessage(const ui::Message& m) final;

 protected:
  CameraDialog(OriginCode origin, EventChain chain);
  ~CameraDialog() override;

  // Runs when an event is about to end the dialog, before the event is passed
  // on: a dialog with pages closes them here, so that what they opened ends
  // first.
  virtual void BeforeEndByEvent() {}
  // The main dialogs read the battery state again when an event asks it.
  virtual void ReadBattery(EventRoute::Battery how) { static_cast<void>(how); }

  // After a dialog that this one ran has closed, the host is told this
  // window again. That dialog has given back the window registered before
  // it, which is this one for a modal opener; a page that opens a dialog
  // becomes the host's notify window only this way, and so takes the host's
  // events itself (EventChain::NotifyPage).
  void TakeNotifyWindowBack();

  void SetPort(CameraPort* port) { port_ = port; }
  // The port even while the dialog is ending: only for what must still happen
  // on the way out (letting a camera call go, the message about a dialog that
  // could not open), never for a camera call.
  CameraPort* HandedPort() const { return port_; }

  // End with any result (the main dialogs' own).
  bool EndWith(ui::LResult result);
  // A modal dialog, message box or file dialog that this one opened could not
  // be shown: an internal failure of this dialog (compulsory unless
  // `endClass` says otherwise), reported with ReportError. True when `result`
  // is NotCreated; the caller then stops what needed the answer.
  bool ReportIfNotShown(DialogResult result, EndClass endClass = EndClass::CompulsoryEnd);

  // Escape and the close box end a modal dialog with Cancel, by the rule above.
  void OnCommand(int id, ui::Notification code) override;

  // Registered-message table, for the messages that carry no camera event
  // (an entry for one that does takes the place of its route): one entry per
  // message, tested in the order first added; adding a message again
  // replaces its handler.
  using MessageField = uint32_t RegisteredMessages::*;
  using RegisteredHandler = std::function<ui::LResult(const ui::Message&)>;
  void OnRegistered(MessageField message, RegisteredHandler handler);
  template <class D>
  void OnRegistered(MessageField message, void (D::*fn)()) {
    D* self = static_cast<D*>(this);
    OnRegistered(message, [self, fn](const ui::Message&) -> ui::LResult {
      (self->*fn)();
      return 0;
    });
  }
  template <class D>
  void OnRegistered(MessageField message, void (D::*fn)(const ui::Message&)) {
    D* self = static_cast<D*>(this);
    OnRegistered(message, [self, fn](const ui::Message& m) -> ui::LResult {
      (self->*fn)(m);
      return 0;
    });
  }
  template <class D>
  void OnRegistered(MessageField message, ui::LResult (D::*fn)(const ui::Message&)) {
    D* self = static_cast<D*>(this);
    OnRegistered(message, [self, fn](const ui::Message& m) { return (self->*fn)(m); });
  }

  EndCode endCode_;

 private:
  struct RegisteredEntry {
    MessageField message;
    RegisteredHandler handler;
  };
  bool Opening();
  void Closing();
  static void EndOpen(CameraDialog& dialog);
  bool RunRegistered(const ui::Message& m, ui::LResult& answer);
  ui::LResult FollowEvent(const CameraEvent& event, const ui::Message& m);
  // The window the chain passes events to: a modal dialog's parent, a page's
  // dialog.
  ui::WindowHandle Above() const;

  CameraPort* port_ = nullptr;
  EventChain chain_;
  std::optional<ScopedNotifyWindow> notifyWindow_;
  std::vector<RegisteredEntry> registered_;
  std::vector<CameraDialog*> owned_;
  CameraDialog* belongsTo_ = nullptr;      // a modal dialog's owner, a page's main dialog
  CameraDialog* openChild_ = nullptr;      // the modal dialog this one has open
  std::function<void()> endForeignChild_;  // or the foreign one's end
};

}  // namespace csu
