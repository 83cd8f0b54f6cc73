#pragma once

#include <memory>
#include <string>

#include "ui/accessibility/Accessibility.h"
#include "ui/accessibility/BusConnection.h"
#include "ui/accessibility/Events.h"
#include "ui/accessibility/ObjectServer.h"

namespace csu::ui {
class WindowObserver;
}

namespace csu::ui::a11y {

// The bridge of one session: finds the accessibility bus, registers the
// application with the registry, answers the clients' calls and tells them
// of changes. Each step waits for nothing: the answers of the session bus,
// of the accessibility bus and of the registry come through the event loop.
class Bridge {
 public:
  Bridge();
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;
  AccessibilityStatus Status() const { return status_; }

 private:
  void FromSession(const std::string& address);
  void CheckStatus();
  void WatchStatus();
  bool StatusSaysOn(DBusMessage* message, bool changedSignal) const;
  void AskAddress();
  void FromDisplay();
  void Connect(const std::string& address);
  void OnRegistered(const std::string& name);
  void Embed();
  void OnMessage(DBusMessage* message);
  void OnSessionMessage(DBusMessage* message);
  void OnLost();
  void Unobserve();

  const DBusFunctions* f_ = nullptr;
  std::unique_ptr<BusConnection> session_;
  std::unique_ptr<BusConnection> bus_;
  std::unique_ptr<ObjectServer> server_;
  std::unique_ptr<EventEmitter> emitter_;
  WindowObserver* previousObserver_ = nullptr;
  bool observing_ = false;
  bool forced_ = false;
  bool fromDisplayTried_ = false;
  bool embedded_ = false;
  bool embedPending_ = false;
  AccessibilityStatus status_ = AccessibilityStatus::Off;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace csu::ui::a11y
