/*
 * Serves a private libdbus connection from the UI event loop without blocking on replies. Before a
 * wait, Prepare lists the enabled watches as poll entries and gives the nearest deadline;
 * afterwards Dispatch hands the results to libdbus, runs due timeouts, routes incoming messages
 * and ends calls that waited too long. Call files a reply handler in pending_ under the message's
 * serial, and Route finds it there again. Close merely marks the connection as closed; the
 * destructor releases it. A handler may destroy the connection, so Dispatch watches a shared flag.
 */
#include "ui/accessibility/BusConnection.h"

#include <algorithm>
#include <cstring>

#include "ui/core/EventLoop.h"

namespace csu::ui::a11y {

namespace {

using Steady = std::chrono::steady_clock;

// Messages handled in one turn at most, so that a flood cannot keep the
// dialogs from their own work; the rest waits for the next turn.
constexpr int kMessagesPerTurn = 64;
// Incoming data buffered before the connection stops reading.
constexpr long kMaxReceived = 4L << 20;
// When it runs out, the Hello handler gets a null reply and reports an empty name, as if the bus
// had refused.
constexpr std::chrono::milliseconds kHelloTimeout{5000};
// How long a closing connection waits at most for the bus to take what is queued.
constexpr std::chrono::milliseconds kLastWrites{100};

// A passed deadline gives 0, since poll takes a negative wait as endless. The cast cuts fractions:
// 1.7 ms left becomes 1, and 0.4 ms becomes 0.
Milliseconds Until(Steady::time_point when) {
  return std::max(Milliseconds(0), std::chrono::duration_cast<Milliseconds>(when - Steady::now()));
}

}  // namespace

std::unique_ptr<BusConnection> BusConnection::Open(const DBusFunctions& f,
                                                   const std::string& address) {
  DBusError error;
  f.dbus_error_init(&error);
  DBusConnection* c = f.dbus_connection_open_private(address.c_str(), &error);
  if (f.dbus_error_is_set(&error)) f.dbus_error_free(&error);
  if (c == nullptr) return nullptr;
  std::unique_ptr<BusConnection> bus(new BusConnection(f, c));
  if (!bus->IsOpen()) return nullptr;
  // The first message on a bus must be Hello; its answer names us.
  BusConnection* self = bus.get();
  const bool asked = bus->Call(
      bus->NewCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"), kHelloTimeout,
      [self](DBusMessage* reply) {
        // Stays empty for a null reply, an error reply or one without a string, and the registered
        // handler then hears an empty name.
        std::string_view name;
        if (reply && self->f_.dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
          Reader(self->f_, reply).String(name);
        }
        self->uniqueName_ = std::string(name);
        if (self->onRegistered_) self->onRegistered_(self->uniqueName_);
      });
  if (!asked) return nullptr;
  AddLoopSource(self);
  return bus;
}

BusConnection::BusConnection(const DBusFunctions& f, DBusConnection* connection)
    : f_(f), connection_(connection) {
  // With this flag set, libdbus would end the whole process when the bus goes away.
  f_.dbus_connection_set_exit_on_disconnect(connection_, 0);
  f_.dbus_connection_set_max_received_size(connection_, kMaxReceived);
  if (!f_.dbus_connection_set_watch_functions(connection_, AddWatch, RemoveWatch, ToggleWatch, this,
                                              nullptr) ||
      !f_.dbus_connection_set_timeout_functions(connection_, AddTimeout, RemoveTimeout,
                                                ToggleTimeout, this, nullptr)) {
    Close();
  }
}

BusConnection::~BusConnection() {
  *alive_ = false;
  RemoveLoopSource(this);
  if (connection_ != nullptr) {
    // What is queued (the answer to the call that closed the dialogs, the
    // windows' last events) goes out, waiting a moment at most for the bus.
    const auto end = Steady::now() + kLastWrites;
    // Each round waits up to 10 ms, so about ten rounds fit in the 100 ms. A closed or broken
    // connection skips them.
    while (!closed_ && f_.dbus_connection_get_is_connected(connection_) &&
           f_.dbus_connection_has_messages_to_send(connection_) && Steady::now() < end) {
      f_.dbus_connection_read_write(connection_, 10);
    }
    // Taking the callbacks away makes libdbus call RemoveWatch and RemoveTimeout for what is left,
    // while the lists still exist. A private connection must be closed before its last reference
    // goes.
    f_.dbus_connection_set_watch_functions(connection_, nullptr, nullptr, nullptr, nullptr,
                                           nullptr);
    f_.dbus_connection_set_timeout_functions(connection_, nullptr, nullptr, nullptr, nullptr,
                                             nullptr);
    f_.dbus_connection_close(connection_);
    f_.dbus_connection_unref(connection_);
  }
}

// Waiting handlers are dropped without a call: after a close they get no null reply. The libdbus
// connection itself stays until the destructor, so Close may run inside Dispatch.
void BusConnection::Close() {
  if (closed_) return;
  closed_ = true;
  pending_.clear();
}

dbus_bool_t BusConnection::AddWatch(DBusWatch* watch, void* self) {
  auto* bus = static_cast<BusConnection*>(self);
  bus->watches_.push_back(watch);
  return 1;
}

void BusConnection::RemoveWatch(DBusWatch* watch, void* self) {
  auto* bus = static_cast<BusConnection*>(self);
  bus->watches_.erase(std::remove(bus->watches_.begin(), bus->watches_.end(), watch),
                      bus->watches_.end());
  // The slot is emptied, not erased, so the watches behind it keep matching their poll entries.
  std::replace(bus->prepared_.begin(), bus->prepared_.end(), watch,
               static_cast<DBusWatch*>(nullptr));
}

void BusConnection::ToggleWatch(DBusWatch*, void*) {
  // Prepare reads each watch's state before every wait.
}

void BusConnection::Arm(Timeout& t) const {
  t.deadline = Steady::now() + std::chrono::milliseconds(f_.dbus_timeout_get_interval(t.timeout));
}

dbus_bool_t BusConnection::AddTimeout(DBusTimeout* timeout, void* self) {
  auto* bus = static_cast<BusConnection*>(self);
  Timeout t{timeout, {}};
  bus->Arm(t);
  bus->timeouts_.push_back(t);
  return 1;
}

void BusConnection::RemoveTimeout(DBusTimeout* timeout, void* self) {
  auto* bus = static_cast<BusConnection*>(self);
  std::erase_if(bus->timeouts_, [&](const Timeout& t) { return t.timeout == timeout; });
}

void BusConnection::ToggleTimeout(DBusTimeout* timeout, void* self) {
  auto* bus = static_cast<BusConnection*>(self);
  // Switched on again or given a new interval, a timeout counts from now, not from when it was
  // added.
  for (Timeout& t : bus->timeouts_) {
    if (t.timeout == timeout) bus->Arm(t);
  }
}

MessagePtr BusConnection::NewCall(const char* destination, const char* path, const char* interface,
                                  const char* method) const {
  return MessagePtr(f_, f_.dbus_message_new_method_call(destination, path, interface, method));
}

MessagePtr BusConnection::NewSignal(const std::string& path, const char* interface,
                                    const char* member) const {
  return MessagePtr(f_, f_.dbus_message_new_signal(path.c_str(), interface, member));
}

bool BusConnection::Send(MessagePtr message) {
  if (!message || !IsOpen()) return false;
  return f_.dbus_connection_send(connection_, message.get(), nullptr) != 0;
}

long BusConnection::Backlog() const {
  return IsOpen() ? f_.dbus_connection_get_outgoing_size(connection_) : 0;
}

bool BusConnection::Call(MessagePtr message, std::chrono::milliseconds timeout,
                         ReplyHandler reply) {
  if (!message || !IsOpen()) return false;
  dbus_uint32_t serial = 0;
  if (!f_.dbus_connection_send(connection_, message.get(), &serial)) return false;
  // libdbus has filled in the serial, which the answer will carry. When Call returns false
  // instead, the handler is never run.
  pending_[serial] = {Steady::now() + timeout, std::move(reply)};
  return true;
}

// Gives the shortest wait: with a libdbus timeout due in 300 ms and a reply in 120 ms it is 120
// ms. Without any deadline the result is empty and this source sets no limit.
std::optional<Milliseconds> BusConnection::Prepare(std::vector<pollfd>& fds) {
  prepared_.clear();
  if (!IsOpen()) return std::nullopt;
  std::optional<Milliseconds> next;
  auto earlier = [&](Milliseconds in) { next = next ? std::min(*next, in) : in; };
  for (DBusWatch* w : watches_) {
    if (!f_.dbus_watch_get_enabled(w)) continue;
    const unsigned flags = f_.dbus_watch_get_flags(w);
    short events = 0;
    if (flags & DBUS_WATCH_READABLE) events |= POLLIN;
    if (flags & DBUS_WATCH_WRITABLE) events |= POLLOUT;
    fds.push_back({f_.dbus_watch_get_unix_fd(w), events, 0});
    prepared_.push_back(w);
  }
  for (const Timeout& t : timeouts_) {
    if (f_.dbus_timeout_get_enabled(t.timeout)) earlier(Until(t.deadline));
  }
  for (const auto& [serial, p] : pending_) earlier(Until(p.deadline));
  // Messages read already but not yet handled are work ready now.
  if (f_.dbus_connection_get_dispatch_status(connection_) == DBUS_DISPATCH_DATA_REMAINS)
    earlier(Milliseconds(0));
  return next;
}

bool BusConnection::Dispatch(std::span<const pollfd> fds) {
  if (!IsOpen()) return false;
  const std::shared_ptr<bool> alive = alive_;
  bool worked = false;
  // Held locally, because libdbus may call RemoveWatch while a watch is handled; the lookup in
  // watches_ below then passes over the removed one, whose pointer is no longer valid.
  const std::vector<DBusWatch*> prepared = std::move(prepared_);
  prepared_.clear();
  for (std::size_t i = 0; i < prepared.size() && i < fds.size(); ++i) {
    DBusWatch* w = prepared[i];
    const short r = fds[i].revents;
    if (r == 0 || std::find(watches_.begin(), watches_.end(), w) == watches_.end()) continue;
    unsigned flags = 0;
    if (r & POLLIN) flags |= DBUS_WATCH_READABLE;
    if (r & POLLOUT) flags |= DBUS_WATCH_WRITABLE;
    if (r & POLLERR) flags |= DBUS_WATCH_ERROR;
    if (r & (POLLHUP | POLLNVAL)) flags |= DBUS_WATCH_HANGUP;
    f_.dbus_watch_handle(w, flags);
    worked = true;
  }
  const auto now = Steady::now();
  // Collected first: handling one timeout can add or remove others and so change timeouts_ during
  // the walk.
  std::vector<DBusTimeout*> due;
  for (const Timeout& t : timeouts_) {
    if (f_.dbus_timeout_get_enabled(t.timeout) && t.deadline <= now) due.push_back(t.timeout);
  }
  for (DBusTimeout* t : due) {
    auto it = std::find_if(timeouts_.begin(), timeouts_.end(),
                           [&](const Timeout& x) { return x.timeout == t; });
    if (it == timeouts_.end()) continue;
    // libdbus timeouts repeat until removed or disabled, so the next deadline is set before the
    // handler, which may remove this one and leave the iterator dangling.
    Arm(*it);
    f_.dbus_timeout_handle(t);
    worked = true;
  }
  // The flag is tested before IsOpen, since a handler may have destroyed this object and its
  // members.
  for (int n = 0; n < kMessagesPerTurn && *alive && IsOpen(); ++n) {
    DBusMessage* m = f_.dbus_connection_pop_message(connection_);
    if (m == nullptr) break;
    MessagePtr held(f_, m);
    Route(m);
    worked = true;
  }
  if (!*alive) return worked;
  // Calls that got no answer in time hear of it.
  while (IsOpen()) {
    auto late = std::find_if(pending_.begin(), pending_.end(),
                             [&](const auto& p) { return p.second.deadline <= Steady::now(); });
    if (late == pending_.end()) break;
    // Moved out and erased before it runs, so that the handler can make new calls or close the
    // connection, either of which changes the map.
    ReplyHandler handler = std::move(late->second.handler);
    pending_.erase(late);
    if (handler) handler(nullptr);
    worked = true;
    if (!*alive) return worked;
  }
  // Catches a break whose Disconnected signal was not routed in this turn. Closing first makes
  // IsOpen false within the handler and keeps it from being told twice.
  if (IsOpen() && !f_.dbus_connection_get_is_connected(connection_)) {
    Close();
    if (onClosed_) onClosed_();
  }
  return worked;
}

void BusConnection::Route(DBusMessage* m) {
  const int type = f_.dbus_message_get_type(m);
  if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) {
    auto it = pending_.find(f_.dbus_message_get_reply_serial(m));
    if (it == pending_.end()) return;  // an answer nobody waits for any more
    ReplyHandler handler = std::move(it->second.handler);
    pending_.erase(it);
    if (handler) handler(m);  // an error reply too: the handler looks at its type
    return;
  }
  const char* interface = f_.dbus_message_get_interface(m);
  const char* member = f_.dbus_message_get_member(m);
  // libdbus itself makes this signal when the socket breaks; it goes to the closed handler and not
  // to the message handler.
  if (type == DBUS_MESSAGE_TYPE_SIGNAL && interface && member &&
      std::strcmp(interface, DBUS_INTERFACE_LOCAL) == 0 &&
      std::strcmp(member, "Disconnected") == 0) {
    if (closed_) return;
    Close();
    if (onClosed_) onClosed_();
    return;
  }
  if (onMessage_) onMessage_(m);
}

}  // namespace csu::ui::a11y
