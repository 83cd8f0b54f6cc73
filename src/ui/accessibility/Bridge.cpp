/*
 * Connects the open dialogs to the desktop's accessibility bus and keeps that connection for the
 * life of one Bridge. The constructor picks a route to the bus address: named outright, asked of
 * the session bus, or read from the display; each ends in Connect. From there the handlers drive
 * everything: registration builds the ObjectServer and EventEmitter and installs the window
 * observer, then Embed introduces them to the registry. Later method calls go to the server,
 * window events go out through the emitter. A failed route falls back to the display at most once,
 * and a lost bus is torn down in a posted task.
 */
#include "ui/accessibility/Bridge.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "ui/core/Backend.h"
#include "ui/core/EventLoop.h"
#include "ui/core/WindowObserver.h"

namespace csu::ui {

namespace a11y {

namespace {

using namespace std::chrono_literals;

constexpr const char* kLauncher = "org.a11y.Bus";
constexpr const char* kLauncherPath = "/org/a11y/bus";
constexpr const char* kStatus = "org.a11y.Status";
constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kPropertiesIf = "org.freedesktop.DBus.Properties";
constexpr auto kAnswerTimeout = 3s;
constexpr long kMaxEventBacklog = 256L << 10;

// The Bridge constructed last, even one that is turned off, so that CurrentAccessibilityStatus can
// reach it without holding a ScopedAccessibility.
Bridge* current = nullptr;

// An unset variable and an empty one look the same to the callers.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A path in a D-Bus address: bytes outside the safe set are escaped as %XX.
std::string AddressValue(std::string_view path) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (char ch : path) {
    // Unsigned, so that bytes from 0x80 up give valid indexes into hex: 0xC3 becomes %c3, a space
    // (0x20) becomes %20.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        std::strchr("-_/.\\*", c) != nullptr) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The session bus as libdbus would find it, without starting one.
std::string SessionAddress() {
  if (std::string a = Env("DBUS_SESSION_BUS_ADDRESS"); !a.empty()) return a;
  if (std::string dir = Env("XDG_RUNTIME_DIR"); !dir.empty()) {
    const std::string socket = dir + "/bus";
    struct stat st;
    // A path that is missing or is no socket counts as no session bus, which sends the constructor
    // to the display property.
    if (stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
      return "unix:path=" + AddressValue(socket);
    }
  }
  return {};
}

// A null reply counts as a failure too, so callers may read the reply only when this is false.
bool IsError(const DBusFunctions& f, DBusMessage* reply) {
  return reply == nullptr || f.dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN;
}

}  // namespace

Bridge::Bridge() {
  current = this;
  const std::string setting = Env("CAMSETUI_A11Y");
  // Turning off wins over every other setting, and returns before any bus is looked for.
  if (Env("NO_AT_BRIDGE") == "1" || setting == "none" || setting == "0") return;
  forced_ = setting == "atspi" || setting == "1";
  const std::string explicitBus = Env("AT_SPI_BUS_ADDRESS");
  const std::string session = explicitBus.empty() ? SessionAddress() : std::string();
  std::string display;
  if (explicitBus.empty() && session.empty()) {
    // No session bus: the display may still name the accessibility bus.
    if (Backend* b = InstalledBackend()) display = b->DisplayProperty("AT_SPI_BUS");
    // The property has been read here, so FromDisplay will not read it and connect a second time.
    fromDisplayTried_ = true;
    if (display.empty()) return;
  }
  // Only now, with a bus to talk to, is libdbus opened.
  f_ = LoadDBus();
  if (!f_) return;
  status_ = AccessibilityStatus::Starting;
  if (!explicitBus.empty()) {
    Connect(explicitBus);
  } else if (!session.empty()) {
    FromSession(session);
  } else {
    Connect(display);
  }
}

Bridge::~Bridge() {
  *alive_ = false;
  // The observer goes before the emitter it points to, and the emitter before the connection its
  // signals are sent on.
  Unobserve();
  emitter_.reset();
  bus_.reset();
  session_.reset();
  if (current == this) current = nullptr;
}

void Bridge::FromSession(const std::string& address) {
  session_ = BusConnection::Open(*f_, address);
  if (!session_) {
    FromDisplay();
    return;
  }
  session_->SetRegisteredHandler([this](const std::string& name) {
    if (name.empty()) {
      FromDisplay();
    } else {
      CheckStatus();
    }
  });
  session_->SetMessageHandler([this](DBusMessage* m) { OnSessionMessage(m); });
  session_->SetClosedHandler([this] {
    // The session bus only serves to find the accessibility bus; once bus_ is open, its closing
    // changes nothing.
    if (!bus_ && status_ != AccessibilityStatus::Registered) FromDisplay();
  });
}

// org.a11y.Status tells whether accessibility is on (a screen reader runs,
// or the user turned it on).
bool Bridge::StatusSaysOn(DBusMessage* m, bool changedSignal) const {
  // A GetAll reply starts with the property dictionary; a PropertiesChanged signal puts the
  // interface name before it, which has to be read off first.
  Reader r(*f_, m);
  if (changedSignal) {
    std::string_view interface;
    if (!r.String(interface) || interface != kStatus) return false;
  }
  Reader dict(*f_, nullptr);
  if (!r.Enter(DBUS_TYPE_ARRAY, dict)) return false;
  bool on = false;
  Reader entry(*f_, nullptr);
  while (dict.Enter(DBUS_TYPE_DICT_ENTRY, entry)) {
    std::string_view name;
    Reader value(*f_, nullptr);
    bool flag = false;
    // Entries of another type or name are passed over. Either property is enough: IsEnabled false
    // with ScreenReaderEnabled true gives on.
    if (entry.String(name) && entry.Enter(DBUS_TYPE_VARIANT, value) && value.Boolean(flag) &&
        (name == "IsEnabled" || name == "ScreenReaderEnabled")) {
      on = on || flag;
    }
  }
  return on;
}

// Needs an open session_. Ends in AskAddress when forced or on, in WatchStatus when off or when
// the question fails, and in FromDisplay when it could not even be asked.
void Bridge::CheckStatus() {
  if (forced_) {
    AskAddress();
    return;
  }
  MessagePtr call = session_->NewCall(kLauncher, kLauncherPath, kPropertiesIf, "GetAll");
  if (call) {
    Writer w(*f_, call.get());
    w.String(kStatus);
    if (!w.Ok()) call.Reset();
  }
  const bool asked = session_->Call(std::move(call), kAnswerTimeout, [this](DBusMessage* reply) {
    if (!IsError(*f_, reply) && StatusSaysOn(reply, false)) {
      AskAddress();
    } else {
      WatchStatus();
    }
  });
  if (!asked) FromDisplay();
}

// Accessibility is off: the session bus tells us when it comes on (a screen
// reader starting while the dialogs are open).
void Bridge::WatchStatus() {
  // Set before the match is requested, as OnSessionMessage reacts to a signal only in this state.
  status_ = AccessibilityStatus::Disabled;
  MessagePtr call =
      session_->NewCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "AddMatch");
  if (!call) return;
  Writer w(*f_, call.get());
  w.String(
      "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
      "path='/org/a11y/bus',arg0='org.a11y.Status'");
  if (w.Ok()) session_->Send(std::move(call));
}

void Bridge::OnSessionMessage(DBusMessage* m) {
  if (f_->dbus_message_get_type(m) != DBUS_MESSAGE_TYPE_SIGNAL) return;
  const char* member = f_->dbus_message_get_member(m);
  if (member == nullptr || std::strcmp(member, "PropertiesChanged") != 0) return;
  // Leaving Disabled makes this happen once: further change signals while the address is being
  // fetched are ignored.
  if (status_ == AccessibilityStatus::Disabled && StatusSaysOn(m, true)) {
    status_ = AccessibilityStatus::Starting;
    AskAddress();
  }
}

void Bridge::AskAddress() {
  MessagePtr call = session_->NewCall(kLauncher, kLauncherPath, kLauncher, "GetAddress");
  const bool asked = session_->Call(std::move(call), kAnswerTimeout, [this](DBusMessage* reply) {
    std::string_view address;
    if (IsError(*f_, reply) || !Reader(*f_, reply).String(address) || address.empty()) {
      FromDisplay();
      return;
    }
    Connect(std::string(address));
  });
  if (!asked) FromDisplay();
}

// The last resort of each failed session step. A second call, or one with bus_ already open, does
// not connect again; it only records Off if there is no bus.
void Bridge::FromDisplay() {
  if (fromDisplayTried_ || bus_) {
    if (!bus_) status_ = AccessibilityStatus::Off;
    return;
  }
  fromDisplayTried_ = true;
  std::string address;
  if (Backend* b = InstalledBackend()) address = b->DisplayProperty("AT_SPI_BUS");
  if (address.empty()) {
    status_ = AccessibilityStatus::Off;
    return;
  }
  Connect(address);
}

// Opening is only the start: status_ stays Starting until the registry has answered Embed.
void Bridge::Connect(const std::string& address) {
  bus_ = BusConnection::Open(*f_, address);
  if (!bus_) {
    status_ = AccessibilityStatus::Off;
    return;
  }
  bus_->SetRegisteredHandler([this](const std::string& name) { OnRegistered(name); });
  bus_->SetMessageHandler([this](DBusMessage* m) { OnMessage(m); });
  bus_->SetClosedHandler([this] { OnLost(); });
}

void Bridge::OnRegistered(const std::string& name) {
  if (name.empty()) {
    OnLost();
    return;
  }
  // The server comes first because the emitter is built on it.
  server_ = std::make_unique<ObjectServer>(*f_, name);
  emitter_ = std::make_unique<EventEmitter>(*server_, [this](MessagePtr signal) {
    // A bus that takes nothing any more does not make events pile up: the
    // ones it has not taken are enough for a screen reader to catch up on.
    if (bus_ && bus_->Backlog() < kMaxEventBacklog) bus_->Send(std::move(signal));
  });
  // The observer found here is kept so that Unobserve can put it back.
  previousObserver_ = InstallWindowObserver(emitter_.get());
  observing_ = true;
  // A registry that starts again (after a crash) is told of us again.
  MessagePtr match =
      bus_->NewCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "AddMatch");
  if (match) {
    Writer w(*f_, match.get());
    w.String(
        "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
        "member='NameOwnerChanged',arg0='org.a11y.atspi.Registry'");
    if (w.Ok()) bus_->Send(std::move(match));
  }
  Embed();
}

void Bridge::Embed() {
  MessagePtr call = bus_->NewCall(kRegistry, kRootPath, "org.a11y.atspi.Socket", "Embed");
  if (!call) return;
  Writer w(*f_, call.get());
  w.Struct([&](Writer& s) {
    s.String(server_->UniqueName());
    s.ObjectPath(kRootPath);
  });
  if (!w.Ok()) return;
  // While the answer is outstanding, embedPending_ keeps OnMessage from sending a second Embed.
  // After an error embedded_ stays false, so a registry appearing later triggers a new attempt.
  embedPending_ = bus_->Call(std::move(call), 5s, [this](DBusMessage* reply) {
    embedPending_ = false;
    if (IsError(*f_, reply)) return;  // the registry may come later
    embedded_ = true;
    Reader r(*f_, reply);
    Reader ref(*f_, nullptr);
    std::string_view bus, path;
    if (r.Enter(DBUS_TYPE_STRUCT, ref) && ref.String(bus) && ref.ObjectPath(path)) {
      server_->SetDesktop({std::string(bus), std::string(path)});
    }
    status_ = AccessibilityStatus::Registered;
    // Windows opened before this point are announced now that the registry knows the application.
    emitter_->AnnounceCurrent();
  });
}

void Bridge::OnMessage(DBusMessage* m) {
  const int type = f_->dbus_message_get_type(m);
  if (type == DBUS_MESSAGE_TYPE_METHOD_CALL) {
    if (MessagePtr reply = server_->Answer(m)) bus_->Send(std::move(reply));
    return;
  }
  if (type != DBUS_MESSAGE_TYPE_SIGNAL) return;
  const char* member = f_->dbus_message_get_member(m);
  if (member == nullptr || std::strcmp(member, "NameOwnerChanged") != 0) return;
  Reader r(*f_, m);
  std::string_view name, before, after;
  // The signal carries the name, its old owner and its new owner; an empty new owner means the
  // name was given up.
  if (!r.String(name) || !r.String(before) || !r.String(after) || name != kRegistry) return;
  // The registry went (killed, crashed): once one runs again it must learn of us.
  if (after.empty()) {
    embedded_ = false;
  } else if (!embedded_ && !embedPending_) {
    Embed();
  }
}

void Bridge::Unobserve() {
  // Both OnLost and the destructor come here; the guard keeps the second call from installing the
  // old observer again.
  if (!observing_) return;
  InstallWindowObserver(previousObserver_);
  observing_ = false;
}

// The accessibility bus went away. The dialogs go on as before; the
// connection is dropped once its own turn is over.
void Bridge::OnLost() {
  status_ = AccessibilityStatus::Lost;
  Unobserve();
  // The task may run after this Bridge is gone. It holds only a weak reference to the flag, and
  // checks it before touching any member.
  std::weak_ptr<bool> alive = alive_;
  EventLoop::PostTask([this, alive] {
    if (alive.expired() || !*alive.lock()) return;
    // Emitter, then server, then connection: each is dropped before what it uses.
    emitter_.reset();
    server_.reset();
    bus_.reset();
  });
}

}  // namespace a11y

ScopedAccessibility::ScopedAccessibility() : bridge_(std::make_unique<a11y::Bridge>()) {}
// Defined here, where Bridge is a complete type, as unique_ptr needs that to delete it; the header
// only declares the class.
ScopedAccessibility::~ScopedAccessibility() = default;

AccessibilityStatus CurrentAccessibilityStatus() {
  return a11y::current ? a11y::current->Status() : AccessibilityStatus::Off;
}

}  // namespace csu::ui
