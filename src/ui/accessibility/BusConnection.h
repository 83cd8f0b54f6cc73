#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/accessibility/DBusLibrary.h"
#include "ui/accessibility/Wire.h"
#include "ui/core/LoopSource.h"

namespace csu::ui::a11y {

// A private connection to a message bus, served by the UI layer's event loop
// (a loop source over libdbus's watches and timeouts). Every call is made
// without waiting: replies come to a handler when they arrive, or a null
// reply when none came in time. UI thread only.
class BusConnection final : public LoopSource {
 public:
  using MessageHandler = std::function<void(DBusMessage* message)>;
  using ReplyHandler = std::function<void(DBusMessage* reply)>;  // null: no reply

  // Connects (a local socket; nothing more waits) and says Hello to the bus;
  // null when the address cannot be reached.
  static std::unique_ptr<BusConnection> Open(const DBusFunctions& f, const std::string& address);
  ~BusConnection() override;

  const DBusFunctions& Functions() const { return f_; }
  // The name the bus gave us, once it answered Hello (empty before).
  const std::string& UniqueName() const { return uniqueName_; }
  bool IsOpen() const { return connection_ != nullptr && !closed_; }

  // What comes that is not a reply to our own calls: method calls and signals.
  void SetMessageHandler(MessageHandler handler) { onMessage_ = std::move(handler); }
  // The bus answered Hello (name empty: it refused).
  void SetRegisteredHandler(std::function<void(const std::string& name)> handler) {
    onRegistered_ = std::move(handler);
  }
  // The connection broke; it stays closed. Called once, from the loop.
  void SetClosedHandler(std::function<void()> handler) { onClosed_ = std::move(handler); }

  // Queues a message (a reply, a signal or a call without reply); false when it cannot be sent.
  bool Send(MessagePtr message);
  // Bytes queued that the bus has not taken yet.
  long Backlog() const;
  // A method call whose reply (or null) goes to reply.
  bool Call(MessagePtr message, std::chrono::milliseconds timeout, ReplyHandler reply);

  // Builders for messages of this connection's library.
  MessagePtr NewCall(const char* destination, const char* path, const char* interface,
                     const char* method) const;
  MessagePtr NewSignal(const std::string& path, const char* interface, const char* member) const;

  std::optional<Milliseconds> Prepare(std::vector<pollfd>& fds) override;
  bool Dispatch(std::span<const pollfd> fds) override;

 private:
  struct Pending {
    std::chrono::steady_clock::time_point deadline;
    ReplyHandler handler;
  };
  struct Timeout {
    DBusTimeout* timeout;
    std::chrono::steady_clock::time_point deadline;
  };

  BusConnection(const DBusFunctions& f, DBusConnection* connection);
  static dbus_bool_t AddWatch(DBusWatch* watch, void* self);
  static void RemoveWatch(DBusWatch* watch, void* self);
  static void ToggleWatch(DBusWatch* watch, void* self);
  static dbus_bool_t AddTimeout(DBusTimeout* timeout, void* self);
  static void RemoveTimeout(DBusTimeout* timeout, void* self);
  static void ToggleTimeout(DBusTimeout* timeout, void* self);
  void Arm(Timeout& t) const;
  // One incoming message; false when the connection went away meanwhile.
  void Route(DBusMessage* message);
  void Close();

  const DBusFunctions& f_;
  DBusConnection* connection_ = nullptr;
  std::vector<DBusWatch*> watches_;
  std::vector<DBusWatch*> prepared_;  // the watches of the current wait, in fd order
  std::vector<Timeout> timeouts_;
  std::map<uint32_t, Pending> pending_;
  std::string uniqueName_;
  MessageHandler onMessage_;
  std::function<void(const std::string&)> onRegistered_;
  std::function<void()> onClosed_;
  bool closed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace csu::ui::a11y
