/*
 * Handles a dialog's window messages and camera events, and keeps nested dialogs ending together.
 * HandleMessage is the way in: InitDialog links the dialog to the one it belongs to through
 * Opening, Destroy takes the links down through Closing, and registered messages go to the
 * dialog's own handlers first and otherwise to FollowEvent. Ending works in two directions:
 * EndWith ends the open child before the dialog itself, while IsEnding looks up along belongsTo_.
 * Pages only look up, since only modal dialogs are entered as an open child.
 */
#include "dialogs/CameraDialog.h"

#include "dialogs/ReportError.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/DialogWindow.h"

namespace csu {
namespace {

CameraDialog* CameraDialogOf(ui::Window* window) {
  auto* dialogWindow = dynamic_cast<ui::DialogWindow*>(window);
  return dialogWindow ? dynamic_cast<CameraDialog*>(dialogWindow->GetDialog()) : nullptr;
}

}  // namespace

CameraDialog::CameraDialog(OriginCode origin, EventChain chain) : endCode_(origin), chain_(chain) {}

CameraDialog::~CameraDialog() {
  // Either end of the link may be destroyed first, so both pointers are cleared to keep the other
  // dialog from following a dangling one.
  if (openChild_) openChild_->belongsTo_ = nullptr;
  if (belongsTo_ && belongsTo_->openChild_ == this) belongsTo_->openChild_ = nullptr;
}

// True as soon as a dialog further up has ended, even while this one is still open, so that it
// stops taking input and events.
bool CameraDialog::IsEnding() const {
  return IsEnded() || (belongsTo_ && belongsTo_->IsEnding());
}

void CameraDialog::EndOpen(CameraDialog& dialog) {
  if (dialog.Handle() && !dialog.IsEnded()) ui::Send(dialog.Handle(), Messages().portionEnd, 0, 0);
}

bool CameraDialog::EndWith(ui::LResult result) {
  if (openChild_) EndOpen(*openChild_);
  if (endForeignChild_) {
    // The end may run once only: the child's own closing clears it.
    std::function<void()> end = std::move(endForeignChild_);
    // A moved-from std::function has an unspecified value, hence the explicit clearing; an EndWith
    // reached again from inside end() then finds nothing to run.
    endForeignChild_ = nullptr;
    end();
  }
  return ui::Dialog::End(result);
}

CameraDialog::ForeignChild::ForeignChild(CameraDialog& owner, std::function<void()> end)
    : owner_(owner) {
  // The registration lasts as long as this object, so the owner must outlive it. There is one
  // place per owner: a second ForeignChild would replace the first one's callback.
  owner_.endForeignChild_ = std::move(end);
}

CameraDialog::ForeignChild::~ForeignChild() {
  owner_.endForeignChild_ = nullptr;
}

void CameraDialog::OnCommand(int id, ui::Notification code) {
  if (IsModal() && id == 2 && code == ui::Notification::Clicked) {
    End(DialogResult::Cancel);
    return;
  }
  ui::Dialog::OnCommand(id, code);
}

// Keeps one handler per message: registering the same message again replaces the earlier handler.
void CameraDialog::OnRegistered(MessageField message, RegisteredHandler handler) {
  for (RegisteredEntry& entry : registered_) {
    if (entry.message == message) {
      entry.handler = std::move(handler);
      return;
    }
  }
  registered_.push_back({message, std::move(handler)});
}

// A modal dialog belongs to its owner, the window active when it opened: it
// does not open when that dialog is ending, and otherwise becomes its open
// child. A page belongs to the dialog that encloses its parent (the tab
// control or the frame of a main dialog).
bool CameraDialog::Opening() {
  ui::Window* window = GetWindow();
  if (!window) return true;
  if (!IsModal()) {
    ui::DialogWindow* above = ui::EnclosingDialog(window->Parent());
    belongsTo_ = above ? dynamic_cast<CameraDialog*>(above->GetDialog()) : nullptr;
    return true;
  }
  belongsTo_ = CameraDialogOf(window->Parent());
  if (belongsTo_ && belongsTo_->IsEnding()) {
    // Unlinked before ending, and never entered as the owner's open child, so a refused dialog
    // leaves the owner's state untouched.
    belongsTo_ = nullptr;
    ui::Dialog::End(static_cast<ui::LResult>(DialogResult::EndedByMessage));
    return false;
  }
  if (belongsTo_) belongsTo_->openChild_ = this;
  // A modal dialog holds its registration in notifyWindow_ until Closing resets it; a main dialog
  // registers without keeping an object.
  if (port_ && chain_ == EventChain::ModalDialog) notifyWindow_.emplace(*port_, Handle());
  if (port_ && chain_ == EventChain::MainDialog) ScopedNotifyWindow::Register(*port_, Handle());
  return true;
}

void CameraDialog::Closing() {
  for (CameraDialog* dialog : owned_) EndOpen(*dialog);
  notifyWindow_.reset();
  // Another dialog of the same owner may have taken the place since; its entry must then stay.
  if (belongsTo_ && belongsTo_->openChild_ == this) belongsTo_->openChild_ = nullptr;
  belongsTo_ = nullptr;
}

void CameraDialog::TakeNotifyWindowBack() {
  if (CameraPort* port = Port()) ScopedNotifyWindow::Register(*port, Handle());
}

ui::WindowHandle CameraDialog::Above() const {
  const ui::Window* window = GetWindow();
  const ui::Window* parent = window ? window->Parent() : nullptr;
  switch (chain_) {
    case EventChain::ModalDialog:
      return parent ? parent->Handle() : 0;
    case EventChain::Page:
    case EventChain::NotifyPage:
      // A page skips one level, because its direct parent is the tab control or frame and the
      // dialog is the window above that.
      return parent ? parent->ParentHandle() : 0;
    case EventChain::None:
    case EventChain::MainDialog:
      break;
  }
  return 0;
}

ui::LResult CameraDialog::FollowEvent(const CameraEvent& event, const ui::Message& m) {
  const EventRoute route = RouteCameraEvent(event, chain_);
  if (!route.handled) return ui::Dialog::HandleMessage(m);
  // An ending dialog still answers the events it would route, but acts only on those that
  // RunsWhileEnding lets through.
  if (IsEnding() && !RunsWhileEnding(event)) return 0;
  if (route.code == EventRoute::Code::FromEvent) endCode_ = EndCode(event.value);
  if (route.code == EventRoute::Code::ConnectionEnded)
    endCode_.SetCompulsory(ErrorNumber::ConnectionEnded);
  if (route.ends) BeforeEndByEvent();
  // The dialog above hears of the event before this one ends, and the end code is already set by
  // then.
  PassOn(route, Above());
  if (route.ends) EndWith(static_cast<ui::LResult>(DialogResult::EndedByMessage));
  if (route.battery != EventRoute::Battery::Nothing) ReadBattery(route.battery);
  return 0;
}

bool CameraDialog::RunRegistered(const ui::Message& m, ui::LResult& answer) {
  const RegisteredMessages& ids = Messages();
  for (const RegisteredEntry& entry : registered_) {
    if (ids.*entry.message != m.id) continue;
    if (IsEnding()) {
      const std::optional<CameraEvent> event = DecodeCameraEvent(m);
      // Counts as handled with the answer left at the caller's 0, so the message reaches neither
      // FollowEvent nor the base class.
      if (!event || !RunsWhileEnding(*event)) return true;
    }
    RegisteredHandler handler = entry.handler;  // the handler may change the table
    answer = handler(m);
    return true;
  }
  return false;
}

ui::LResult CameraDialog::HandleMessage(const ui::Message& m) {
  switch (m.id) {
    case ui::msg::InitDialog:
      if (!Opening()) return 1;
      break;
    case ui::msg::Destroy: {
      const ui::LResult result = ui::Dialog::HandleMessage(m);
      // The links come down only after the base class has dealt with Destroy, whose result is kept
      // for the return.
      Closing();
      return result;
    }
    case ui::msg::Command:
    case ui::msg::Notify:
    case ui::msg::Timer:
    case ui::msg::Help:
    case ui::msg::Close:
      if (IsEnding()) {
        // A modal dialog left open above dialogs that have ended (a second
        // message box of the same owner, say) would take no answer: it ends.
        if (IsModal() && !IsEnded())
          EndWith(static_cast<ui::LResult>(DialogResult::EndedByMessage));
        return 0;
      }
      break;
    default:
      break;
  }
  if (m.id < ui::msg::FirstRegistered) return ui::Dialog::HandleMessage(m);
  ui::LResult answer = 0;
  // A registered handler takes the place of FollowEvent for its message: routing, passing on and
  // ending do not happen unless the handler does them.
  if (RunRegistered(m, answer)) return answer;
  if (const std::optional<CameraEvent> event = DecodeCameraEvent(m)) return FollowEvent(*event, m);
  return ui::Dialog::HandleMessage(m);
}

// Results other than NotCreated return false and leave the end code alone; NotCreated stores
// ErrorNumber::Internal under the given class and reports it from this dialog's window.
bool CameraDialog::ReportIfNotShown(DialogResult result, EndClass endClass) {
  if (result != DialogResult::NotCreated) return false;
  endCode_.Set(endClass, static_cast<uint32_t>(ErrorNumber::Internal));
  ReportError(Handle(), endCode_, Port());
  return true;
}

}  // namespace csu
