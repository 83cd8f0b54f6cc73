#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/accessibility/DBusLibrary.h"

namespace csu::ui::a11y {

// Text as D-Bus carries it: valid UTF-8 without NUL characters. Malformed
// bytes become U+FFFD (libdbus refuses, and by default aborts on, anything else).
std::string BusText(std::string_view text);

// Reads the arguments of a message (or of a container in one) in order.
// Each read checks the type and moves on; a failed read moves nowhere.
class Reader {
 public:
  Reader(const DBusFunctions& f, DBusMessage* message);
  int Type() const;
  bool AtEnd() const { return Type() == DBUS_TYPE_INVALID; }
  bool Int32(int32_t& out);
  bool UInt32(uint32_t& out);
  bool Boolean(bool& out);
  bool Double(double& out);
  // A string or an object path; it lives as long as the message.
  bool String(std::string_view& out);
  // An object path only (libdbus has checked it).
  bool ObjectPath(std::string_view& out);
  // Enters the struct, array or variant here (the reader then points after it).
  bool Enter(int type, Reader& inner);

 private:
  Reader(const DBusFunctions& f, const DBusMessageIter& iter) : f_(&f), iter_(iter) {}
  bool Basic(int type, void* out);
  const DBusFunctions* f_;
  DBusMessageIter iter_{};
  bool valid_ = true;
};

// Appends arguments to a message. Running out of memory makes Ok() false;
// the message must then not be sent.
class Writer {
 public:
  Writer(const DBusFunctions& f, DBusMessage* message);
  bool Ok() const { return ok_; }
  void Int32(int32_t v);
  void UInt32(uint32_t v);
  void Int16(int16_t v);
  void Boolean(bool v);
  void Double(double v);
  void String(std::string_view v);  // made valid with BusText
  // An object path built by the bridge, always valid.
  void ObjectPath(const std::string& path);
  // A container: fill(writer) appends its contents. signature: the element
  // type of an array, the contained type of a variant, null for a struct and
  // a dictionary entry.
  template <class Fill>
  void Container(int type, const char* signature, Fill fill) {
    DBusMessageIter sub;
    if (!ok_ || !f_->dbus_message_iter_open_container(&iter_, type, signature, &sub)) {
      ok_ = false;
      return;
    }
    // The contents go through the inner writer's own iterator, which is the
    // one to close (libdbus's iterators are values).
    Writer inner(*f_, sub);
    fill(inner);
    if (!inner.ok_) {
      f_->dbus_message_iter_abandon_container(&iter_, &inner.iter_);
      ok_ = false;
      return;
    }
    if (!f_->dbus_message_iter_close_container(&iter_, &inner.iter_)) ok_ = false;
  }
  template <class Fill>
  void Struct(Fill fill) {
    Container(DBUS_TYPE_STRUCT, nullptr, fill);
  }
  template <class Fill>
  void Array(const char* elementSignature, Fill fill) {
    Container(DBUS_TYPE_ARRAY, elementSignature, fill);
  }
  template <class Fill>
  void Variant(const char* signature, Fill fill) {
    Container(DBUS_TYPE_VARIANT, signature, fill);
  }
  template <class Fill>
  void DictEntry(Fill fill) {
    Container(DBUS_TYPE_DICT_ENTRY, nullptr, fill);
  }

 private:
  Writer(const DBusFunctions& f, const DBusMessageIter& iter) : f_(&f), iter_(iter) {}
  void Basic(int type, const void* value);
  const DBusFunctions* f_;
  DBusMessageIter iter_{};
  bool ok_ = true;
};

// A message that is unreferenced when it goes.
class MessagePtr {
 public:
  MessagePtr() = default;
  MessagePtr(const DBusFunctions& f, DBusMessage* m) : f_(&f), m_(m) {}
  MessagePtr(MessagePtr&& o) noexcept : f_(o.f_), m_(o.m_) { o.m_ = nullptr; }
  MessagePtr& operator=(MessagePtr&& o) noexcept {
    if (this != &o) {
      Reset();
      f_ = o.f_;
      m_ = o.m_;
      o.m_ = nullptr;
    }
    return *this;
  }
  MessagePtr(const MessagePtr&) = delete;
  MessagePtr& operator=(const MessagePtr&) = delete;
  ~MessagePtr() { Reset(); }
  DBusMessage* get() const { return m_; }
  explicit operator bool() const { return m_ != nullptr; }
  void Reset() {
    if (m_) f_->dbus_message_unref(m_);
    m_ = nullptr;
  }

 private:
  const DBusFunctions* f_ = nullptr;
  DBusMessage* m_ = nullptr;
};

}  // namespace csu::ui::a11y
