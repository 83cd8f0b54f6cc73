#include "dialogs/CNotifyFileDialog.h"

#include <memory>
#include <utility>

#include "camera/CameraPort.h"
#include "dialogs/CameraEvent.h"
#include "dialogs/EventRoute.h"
#include "ui/core/Messaging.h"
#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/DialogWindow.h"

namespace csu {
namespace {

constexpr ui::LResult kEnded = static_cast<ui::LResult>(DialogResult::EndedByMessage);
// Run has no test for this value: it falls through to the final return, as does any result other
// than kOk, kCancel and kEnded.
constexpr ui::LResult kNotCreated = -1;

// The library dialog whose window a window belongs to: a page's main dialog,
// a modal dialog itself.
CameraDialog* TopDialogOf(ui::Window* window) {
  ui::Window* top = window ? window->TopLevel() : nullptr;
  auto* dialogWindow = dynamic_cast<ui::DialogWindow*>(top);
  return dialogWindow ? dynamic_cast<CameraDialog*>(dialogWindow->GetDialog()) : nullptr;
}

}  // namespace

class CNotifyFileDialog::Box final : public ui::FileDialog {
 public:
  Box(ui::FileDialogOptions options, CNotifyFileDialog& owner)
      : ui::FileDialog(std::move(options)), owner_(owner) {}

 protected:
  void OnOpened(ui::Window& dialogWindow) override { owner_.Opened(dialogWindow); }
  void OnClosing(ui::Window&) override { owner_.Closing(); }

 private:
  CNotifyFileDialog& owner_;
};

// The hidden child window that the host addresses while the dialog is shown.
class CNotifyFileDialog::Relay final : public ui::Window {
 public:
  explicit Relay(CNotifyFileDialog& owner) : owner_(owner) {}

 protected:
  ui::LResult HandleMessage(const ui::Message& m) override {
    bool handled = false;
    const ui::LResult answer = owner_.Relayed(m, handled);
    return handled ? answer : ui::Window::HandleMessage(m);
  }

 private:
  CNotifyFileDialog& owner_;
};

CNotifyFileDialog::CNotifyFileDialog(ui::FileDialogMode mode, std::string defaultExtension,
                                     std::string initialName, ui::FileDialogFlags options,
                                     std::string filter, CameraDialog& opener,
                                     std::string initialFolder)
    : opener_(opener) {
  ui::FileDialogOptions settings;
  settings.mode = mode;
  settings.defaultExtension = std::move(defaultExtension);
  settings.initialName = std::move(initialName);
  settings.initialFolder = std::move(initialFolder);
  settings.filter = std::move(filter);
  settings.flags = options;
  box_ = std::make_unique<Box>(std::move(settings), *this);
}

CNotifyFileDialog::~CNotifyFileDialog() = default;

DialogResult CNotifyFileDialog::Run(CameraPort* port) {
  port_ = port;
  endCode_ = EndCode(0u);
  // Nothing opens above a dialog that has been told to end.
  if (opener_.IsEnding()) return DialogResult::EndedByMessage;
  // Declared outside the if so that the hook on the top dialog lasts through the modal run; its
  // destructor clears the hook when Run returns. The hook goes on the top dialog because the
  // opener may be a page within it.
  std::optional<CameraDialog::ForeignChild> child;
  if (CameraDialog* top = TopDialogOf(opener_.GetWindow()))
    child.emplace(*top, [this] { box_->End(kEnded); });
  const ui::LResult result = box_->Run(opener_.Handle());
  port_ = nullptr;
  if (result == ui::FileDialog::kOk) return DialogResult::Ok;
  if (result == ui::FileDialog::kCancel) return DialogResult::Cancel;
  if (result == kEnded) return DialogResult::EndedByMessage;
  return DialogResult::NotCreated;
}

const std::string& CNotifyFileDialog::PathName() const {
  return box_->Path();
}

void CNotifyFileDialog::Opened(ui::Window& dialogWindow) {
  endCode_ = EndCode(0u);
  ui::Window* relay = ui::CreateWindow(std::make_unique<Relay>(*this), &dialogWindow);
  relay_ = relay ? relay->Handle() : 0;
  if (!relay_) {
    // Without its relay the dialog could not be the host's notify window:
    // it does not show, and the caller reports it as not created.
    box_->End(kNotCreated);
    return;
  }
  // With a null port the relay still exists and handles messages, but it is not registered as the
  // notify window.
  if (port_) notifyWindow_.emplace(*port_, relay_);
}

void CNotifyFileDialog::Closing() {
  notifyWindow_.reset();
  relay_ = 0;
}

// The standard procedure of modal dialogs, with the opener in place of the
// parent and the file dialog as the dialog that ends.
ui::LResult CNotifyFileDialog::Relayed(const ui::Message& m, bool& handled) {
  const std::optional<CameraEvent> event = DecodeCameraEvent(m);
  const EventRoute route =
      event ? RouteCameraEvent(*event, EventChain::ModalDialog) : EventRoute{.handled = false};
  handled = route.handled;
  if (!handled) return 0;
  if (route.code == EventRoute::Code::FromEvent) endCode_ = EndCode(event->value);
  PassOn(route, opener_.Handle());
  if (route.ends) box_->End(kEnded);
  return 0;
}

}  // namespace csu
