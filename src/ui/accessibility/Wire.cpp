/*
 * Moves values between C++ types and D-Bus messages through a table of libdbus functions. Reader
 * walks the arguments with an iterator that advances after a successful read, while Writer appends
 * them and remembers the first failure, so a caller can write a whole message and test Ok() once.
 * Text being written passes through BusText first. Both keep a pointer to the function table,
 * which must outlive them.
 */
#include "ui/accessibility/Wire.h"

#include "ui/graphics/Utf8.h"

namespace csu::ui::a11y {

std::string BusText(std::string_view text) {
  bool plain = true;
  for (char c : text) {
    if (c == '\0' || (static_cast<unsigned char>(c) & 0x80) != 0) {
      plain = false;
      break;
    }
  }
  // ASCII without NUL needs no decoding and is copied as it is.
  if (plain) return std::string(text);
  std::string out;
  out.reserve(text.size());
  Utf8Decoder decoder(text);
  char32_t c;
  // NULs are dropped, so "a\0b" becomes "ab". The mask below ignores the plane and so finds the
  // last two code points of each: 0x1FFFF & 0xFFFE is 0xFFFE.
  while (decoder.Next(c)) {
    if (c == 0) continue;
    // Noncharacters, which older libdbus versions refuse too.
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) c = 0xFFFD;
    AppendUtf8(out, c);
  }
  return out;
}

Reader::Reader(const DBusFunctions& f, DBusMessage* message) : f_(&f) {
  // A null message or one without arguments leaves the reader at its end, and iter_ is then not
  // used.
  valid_ = message != nullptr && f.dbus_message_iter_init(message, &iter_);
}

int Reader::Type() const {
  if (!valid_) return DBUS_TYPE_INVALID;
  return f_->dbus_message_iter_get_arg_type(const_cast<DBusMessageIter*>(&iter_));
}

// out must point to libdbus's own type for the argument, as the library writes that type's full
// size there.
bool Reader::Basic(int type, void* out) {
  if (Type() != type) return false;
  f_->dbus_message_iter_get_basic(&iter_, out);
  f_->dbus_message_iter_next(&iter_);
  return true;
}

bool Reader::Int32(int32_t& out) {
  dbus_int32_t v = 0;
  if (!Basic(DBUS_TYPE_INT32, &v)) return false;
  out = v;
  return true;
}

bool Reader::UInt32(uint32_t& out) {
  dbus_uint32_t v = 0;
  if (!Basic(DBUS_TYPE_UINT32, &v)) return false;
  out = v;
  return true;
}

bool Reader::Boolean(bool& out) {
  // A D-Bus boolean is read as four bytes, too many for a bool, hence the local variable.
  dbus_bool_t v = 0;
  if (!Basic(DBUS_TYPE_BOOLEAN, &v)) return false;
  out = v != 0;
  return true;
}

bool Reader::Double(double& out) {
  return Basic(DBUS_TYPE_DOUBLE, &out);
}

bool Reader::String(std::string_view& out) {
  const char* s = nullptr;
  const int type = Type();
  if (type != DBUS_TYPE_STRING && type != DBUS_TYPE_OBJECT_PATH) return false;
  if (!Basic(type, &s) || s == nullptr) return false;
  out = s;
  return true;
}

bool Reader::ObjectPath(std::string_view& out) {
  if (Type() != DBUS_TYPE_OBJECT_PATH) return false;
  return String(out);
}

bool Reader::Enter(int type, Reader& inner) {
  if (Type() != type) return false;
  DBusMessageIter sub;
  // The inner iterator is taken before this one moves on, so the caller may leave the contents
  // partly read.
  f_->dbus_message_iter_recurse(&iter_, &sub);
  inner = Reader(*f_, sub);
  f_->dbus_message_iter_next(&iter_);
  return true;
}

Writer::Writer(const DBusFunctions& f, DBusMessage* message) : f_(&f) {
  f.dbus_message_iter_init_append(message, &iter_);
}

void Writer::Basic(int type, const void* value) {
  // After one failure nothing more is appended.
  if (ok_ && !f_->dbus_message_iter_append_basic(&iter_, type, value)) ok_ = false;
}

void Writer::Int32(int32_t v) {
  const dbus_int32_t value = v;
  Basic(DBUS_TYPE_INT32, &value);
}

void Writer::UInt32(uint32_t v) {
  const dbus_uint32_t value = v;
  Basic(DBUS_TYPE_UINT32, &value);
}

void Writer::Int16(int16_t v) {
  const dbus_int16_t value = v;
  Basic(DBUS_TYPE_INT16, &value);
}

void Writer::Boolean(bool v) {
  const dbus_bool_t value = v ? 1 : 0;
  Basic(DBUS_TYPE_BOOLEAN, &value);
}

void Writer::Double(double v) {
  Basic(DBUS_TYPE_DOUBLE, &v);
}

void Writer::String(std::string_view v) {
  const std::string text = BusText(v);
  // libdbus wants the address of the pointer, not the pointer, and copies the characters while
  // text is still alive.
  const char* s = text.c_str();
  Basic(DBUS_TYPE_STRING, &s);
}

void Writer::ObjectPath(const std::string& path) {
  const char* s = path.c_str();
  Basic(DBUS_TYPE_OBJECT_PATH, &s);
}

}  // namespace csu::ui::a11y
