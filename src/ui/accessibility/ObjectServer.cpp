/*
 * Answers D-Bus method calls from assistive technology, turning each message into a reply about
 * one object of the window tree. A call passes through three steps: its path is resolved to a
 * Node, its interface picks a handler, and the handler matches member and signature before it
 * reads arguments and builds the reply. A handler that returns null means "not mine", which the
 * dispatcher turns into an unknown-method error. Properties take a separate route that ends in one
 * shared writer, used for single reads and for whole-interface reads. Nodes are looked up again
 * for each call, so a path a client kept may name an object that has since gone.
 */
#include "ui/accessibility/ObjectServer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "ui/accessibility/Actions.h"
#include "ui/accessibility/TextOffsets.h"
#include "ui/controls/ControlMetrics.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListView.h"

#ifndef CAMSETUI_VERSION
// Reported as the application's Version property when the build defines no version of its own.
#define CAMSETUI_VERSION "0"
#endif

namespace csu::ui::a11y {

namespace {

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kApplicationIf = "org.a11y.atspi.Application";
constexpr const char* kComponentIf = "org.a11y.atspi.Component";
constexpr const char* kActionIf = "org.a11y.atspi.Action";
constexpr const char* kTextIf = "org.a11y.atspi.Text";
constexpr const char* kEditableTextIf = "org.a11y.atspi.EditableText";
constexpr const char* kValueIf = "org.a11y.atspi.Value";
constexpr const char* kSelectionIf = "org.a11y.atspi.Selection";
constexpr const char* kTableIf = "org.a11y.atspi.Table";
constexpr const char* kTableCellIf = "org.a11y.atspi.TableCell";
constexpr const char* kCacheIf = "org.a11y.atspi.Cache";
constexpr const char* kPropertiesIf = "org.freedesktop.DBus.Properties";
constexpr const char* kIntrospectableIf = "org.freedesktop.DBus.Introspectable";
constexpr const char* kPeerIf = "org.freedesktop.DBus.Peer";

// Pairs a capability bit, as InterfacesOf returns them for a kind, with the interface name that
// clients see on the bus.
struct InterfaceName {
  uint32_t bit;
  const char* name;
};
// Walked by GetInterfaces, GetAll and Introspect, so an interface added here shows up in all
// three. Accessible has no bit because every object has it; each of those three therefore adds it
// by hand.
constexpr InterfaceName kInterfaceNames[] = {
    {kApplication, kApplicationIf},
    {kComponent, kComponentIf},
    {kAction, kActionIf},
    {kText, kTextIf},
    {kEditableText, kEditableTextIf},
    {kValue, kValueIf},
    {kSelection, kSelectionIf},
    {kTable, kTableIf},
    {kTableCell, kTableCellIf},
};

// The layers of Component.GetLayer.
constexpr uint32_t kLayerWidget = 3, kLayerPopup = 5, kLayerWindow = 7;

// The first variable that is set and not empty wins, in the order POSIX gives them. With LC_ALL
// empty, LC_MESSAGES unset and LANG "de_DE.UTF-8", the answer is "de_DE.UTF-8"; with none of them
// usable it is "C".
std::string Locale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
  }
  return "C";
}

// A character's place in a one-line text shown from the left edge of `area`.
Rect CharacterBox(const std::string& text, const CharText& chars, int offset, const Rect& area,
                  int lineHeight) {
  // Each newline before the character moves the box down a line and restarts the measuring there.
  // For "ab\ncd" and offset 4 (the "d"), line becomes 1 and lineStart 3, so x is the width of "c"
  // and y is one lineHeight below the top of the area.
  int line = 0;
  std::size_t lineStart = 0;
  // Offsets count characters, while the loop and the slices below work on bytes.
  const std::size_t at = chars.ByteOf(offset);
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  const int x = MeasureText(std::string_view(text).substr(lineStart, at - lineStart));
  // At least one pixel wide, so that the position after the last character, or a character that
  // measures zero, still has a box that is not empty.
  const int width =
      offset < chars.Length() ? std::max(1, MeasureText(chars.Slice({offset, offset + 1}))) : 1;
  return {area.x + x, area.y + line * lineHeight, width, lineHeight};
}

}  // namespace

// One call as the handlers see it. The message is borrowed and the string views point into it, so
// a Call must not outlive the message given to Answer.
struct ObjectServer::Call {
  DBusMessage* message;
  Node node;
  Kind kind;
  std::string_view interface;
  std::string_view member;
  std::string_view signature;
  // Compares the whole signature. Handlers test it before reading, which is why most of them
  // ignore what the Reader returns: the types are already known to fit.
  bool Is(std::string_view sig) const { return signature == sig; }
};

ObjectServer::ObjectServer(const DBusFunctions& f, std::string uniqueName)
    : f_(f), uniqueName_(std::move(uniqueName)) {}

// The text can contain names sent by the caller, so it goes through BusText before libdbus gets
// it. The result is null when libdbus cannot allocate the message.
MessagePtr ObjectServer::Error(DBusMessage* call, const char* name, const std::string& text) const {
  const std::string valid = BusText(text);
  return MessagePtr(f_, f_.dbus_message_new_error(call, name, valid.c_str()));
}

// Writes an (so) pair of bus name and object path. A node whose kind is None, be it Node::None()
// or an object that has gone, becomes the null path under our own name, so callers can pass
// "nothing" without a check of their own.
void ObjectServer::WriteRef(Writer& w, const Node& node) const {
  w.Struct([&](Writer& s) {
    if (KindOf(node) == Kind::None) {
      s.String(uniqueName_);
      s.ObjectPath(kNullPath);
      return;
    }
    s.String(uniqueName_);
    s.ObjectPath(PathOf(node));
  });
}

namespace {

// A reply built by fill; an error when memory ran out.
template <class Fill>
MessagePtr Reply(const DBusFunctions& f, DBusMessage* call, Fill fill) {
  // fill runs before this function returns, so callers can let their lambdas capture locals by
  // reference.
  MessagePtr reply(f, f.dbus_message_new_method_return(call));
  if (!reply) return reply;
  Writer w(f, reply.get());
  fill(w);
  // A failure inside fill shows up here, once, and the partly written reply is replaced as a whole
  // by an error instead of being sent with arguments missing.
  if (!w.Ok()) {
    reply = MessagePtr(f, f.dbus_message_new_error(call, DBUS_ERROR_NO_MEMORY, "Out of memory"));
  }
  return reply;
}

// The 64 state bits travel as two uint32 values, low half first. State bit 33, for example,
// arrives as bit 1 of the second value.
void WriteStates(Writer& w, const StateSet& s) {
  w.Array("u", [&](Writer& a) {
    a.UInt32(static_cast<uint32_t>(s.bits & 0xFFFFFFFFu));
    a.UInt32(static_cast<uint32_t>(s.bits >> 32));
  });
}

// The reply shape shared by the text-at-offset methods: the text, then where it starts and ends,
// counted in characters.
void WriteTextRange(Writer& w, const CharText& chars, TextRange r) {
  w.String(chars.Slice(r));
  w.Int32(r.start);
  w.Int32(r.end);
}

// Four bare integers without a struct around them. GetExtents needs a struct and opens one itself;
// the text extents methods send the numbers as they are.
void WriteRect(Writer& w, const Rect& r) {
  w.Int32(r.x);
  w.Int32(r.y);
  w.Int32(r.width);
  w.Int32(r.height);
}

// Values 0 to 2 map straight onto Coords. Anything larger is read as screen coordinates, so an
// unknown value such as 7 still gets an answer instead of an invalid enum value.
Coords CoordsOf(uint32_t v) {
  return v <= 2 ? static_cast<Coords>(v) : Coords::Screen;
}

}  // namespace

// The entry point for a message. It returns null when nothing is to be sent back, and otherwise a
// reply or an error for the caller to send.
MessagePtr ObjectServer::Answer(DBusMessage* call) {
  // A call that was never sent (serial 0) cannot be answered.
  if (call == nullptr || f_.dbus_message_get_type(call) != DBUS_MESSAGE_TYPE_METHOD_CALL ||
      f_.dbus_message_get_serial(call) == 0) {
    return {};
  }
  const char* path = f_.dbus_message_get_path(call);
  const char* interface = f_.dbus_message_get_interface(call);
  const char* member = f_.dbus_message_get_member(call);
  const char* signature = f_.dbus_message_get_signature(call);
  MessagePtr reply;
  // Both are needed to route the call. The interface is not, since D-Bus lets a method call leave
  // it out.
  if (path == nullptr || member == nullptr) {
    reply = Error(call, DBUS_ERROR_UNKNOWN_METHOD, "No such method");
  } else if (std::strcmp(path, kCachePath) == 0) {
    // The tree is not offered in one piece: clients ask for what they read.
    const bool getItems = std::strcmp(member, "GetItems") == 0 &&
                          (interface == nullptr || std::strcmp(interface, kCacheIf) == 0);
    reply = getItems ? Reply(f_, call,
                             [](Writer& w) { w.Array("((so)(so)(so)iiassusau)", [](Writer&) {}); })
                     : Error(call, DBUS_ERROR_UNKNOWN_METHOD, "No such method");
  } else if (std::optional<Node> node = NodeOfPath(path); !node) {
    // Two different failures get the same error name but different texts: here the path does not
    // parse to a node at all, while below it names a node whose object no longer exists.
    reply = Error(call, DBUS_ERROR_UNKNOWN_OBJECT, std::string("No such object: ") + path);
  } else if (const Kind kind = KindOf(*node); kind == Kind::None) {
    reply = Error(call, DBUS_ERROR_UNKNOWN_OBJECT, std::string("The object has gone: ") + path);
  } else {
    // A missing interface or signature becomes an empty string, because a string_view must not be
    // built from null. Dispatch reads the empty interface as "any interface that has this member".
    Call c{call, *node, kind, interface ? interface : "", member, signature ? signature : ""};
    reply = Dispatch(c);
  }
  // Tested after the dispatch on purpose: a caller that wants no reply still expects its action,
  // such as GrabFocus or DoAction, to be carried out.
  if (f_.dbus_message_get_no_reply(call)) return {};
  return reply;
}

// Finds the handler for a call. Properties, Introspectable and Peer are matched by name first and
// do not depend on the kind of object; a call without an interface skips them and is offered to
// the handlers in the table below.
MessagePtr ObjectServer::Dispatch(Call& c) {
  if (c.interface == kPropertiesIf) return Properties(c);
  if (c.interface == kIntrospectableIf) return Introspect(c);
  if (c.interface == kPeerIf) {
    if (c.member == "Ping" && c.Is("")) return Reply(f_, c.message, [](Writer&) {});
    return Error(c.message, DBUS_ERROR_UNKNOWN_METHOD, "No such method");
  }
  const uint32_t offered = InterfacesOf(c.kind);
  using Handler = MessagePtr (ObjectServer::*)(Call&);
  struct Entry {
    const char* name;
    uint32_t bit;  // 0: every object
    Handler handler;
  };
  // For a call without an interface the order here is the order in which handlers are asked, and
  // the first that returns a reply wins. Value has no entry because it has no methods.
  const Entry entries[] = {
      {kAccessible, 0, &ObjectServer::Accessible},
      {kApplicationIf, kApplication, &ObjectServer::Application},
      {kComponentIf, kComponent, &ObjectServer::Component},
      {kActionIf, kAction, &ObjectServer::Action},
      {kTextIf, kText, &ObjectServer::Text},
      {kEditableTextIf, kEditableText, &ObjectServer::EditableText},
      {kSelectionIf, kSelection, &ObjectServer::Selection},
      {kTableIf, kTable, &ObjectServer::Table},
      {kTableCellIf, kTableCell, &ObjectServer::TableCell},
  };
  for (const Entry& e : entries) {
    if (!c.interface.empty() && c.interface != e.name) continue;
    if (e.bit != 0 && (offered & e.bit) == 0) {
      // Without a named interface, one that the object lacks is simply passed over. When the
      // caller asked for it by name, it is told that the object does not offer it.
      if (c.interface.empty()) continue;
      return Error(c.message, DBUS_ERROR_UNKNOWN_INTERFACE,
                   std::string("The object offers no ") + e.name);
    }
    const std::string_view interface = c.interface;
    // The handler sees the interface it is being asked for. The old value has to come back when
    // the handler declines: the test at the top of the loop reads it, and a call without an
    // interface would otherwise match none of the remaining entries. GetExtents without an
    // interface, for instance, is declined by Accessible and must still reach Component.
    c.interface = e.name;
    if (MessagePtr reply = (this->*e.handler)(c)) return reply;
    c.interface = interface;
    // A named interface matches one entry, so there is nothing further to try.
    if (!interface.empty()) break;
  }
  // Calls that name Value match no entry above and end here, whatever the object offers.
  if (c.interface == kValueIf) {
    return Error(c.message, DBUS_ERROR_UNKNOWN_METHOD, "Values are properties");
  }
  return Error(
      c.message, DBUS_ERROR_UNKNOWN_METHOD,
      std::string("No method ") + std::string(c.member) + " (" + std::string(c.signature) + ")");
}

// Each interface answers the members it knows with the arguments they take,
// and leaves everything else (null) to the unknown-method error.

MessagePtr ObjectServer::Accessible(Call& c) {
  const std::string_view m = c.member;
  const Node& n = c.node;
  // An index without a child is answered with the null reference, not with an error.
  if (m == "GetChildAtIndex" && c.Is("i")) {
    int32_t index = 0;
    Reader(f_, c.message).Int32(index);
    const std::optional<Node> child = ChildAt(n, index);
    return Reply(f_, c.message, [&](Writer& w) { WriteRef(w, child ? *child : Node::None()); });
  }
  if (m == "GetChildren" && c.Is("")) {
    return Reply(f_, c.message, [&](Writer& w) {
      w.Array("(so)", [&](Writer& a) {
        for (const Node& child : ChildrenOf(n)) WriteRef(a, child);
      });
    });
  }
  if (m == "GetIndexInParent" && c.Is("")) {
    return Reply(f_, c.message, [&](Writer& w) { w.Int32(IndexInParent(n)); });
  }
  // Each relation is its type followed by the objects it points to. Targets go through WriteRef,
  // so one that has gone is written as the null reference.
  if (m == "GetRelationSet" && c.Is("")) {
    return Reply(f_, c.message, [&](Writer& w) {
      w.Array("(ua(so))", [&](Writer& a) {
        for (const Relation& r : RelationsOf(n)) {
          a.Struct([&](Writer& s) {
            s.UInt32(r.type);
            s.Array("(so)", [&](Writer& t) {
              for (const Node& target : r.targets) WriteRef(t, target);
            });
          });
        }
      });
    });
  }
  if (m == "GetRole" && c.Is("")) {
    return Reply(f_, c.message, [&](Writer& w) { w.UInt32(RoleOf(c.kind)); });
  }
  // Role names are not translated: both members give the same text.
  if ((m == "GetRoleName" || m == "GetLocalizedRoleName") && c.Is("")) {
    return Reply(f_, c.message, [&](Writer& w) { w.String(RoleName(RoleOf(c.kind))); });
  }
  if (m == "GetState" && c.Is("")) {
    return Reply(f_, c.message, [&](Writer& w) { WriteStates(w, StatesOf(n)); });
  }
  if (m == "GetAttributes" && c.Is("")) {
    return Reply(f_, c.message, [&](Writer& w) {
      w.Array("{ss}", [&](Writer& a) {
        a.DictEntry([&](Writer& e) {
          e.String("toolkit");
          e.String("camsetui");
        });
        // The id entry is left out, not sent empty, when the object has no id.
        if (const std::string id = AccessibleIdOf(n); !id.empty()) {
          a.DictEntry([&](Writer& e) {
            e.String("id");
            e.String(id);
          });
        }
      });
    });
  }
  // Whatever object is asked, the answer is the root of this tree.
  if (m == "GetApplication" && c.Is("")) {
    return Reply(f_, c.message, [&](Writer& w) { WriteRef(w, Node::Application()); });
  }
  if (m == "GetInterfaces" && c.Is("")) {
    return Reply(f_, c.message, [&](Writer& w) {
      w.Array("s", [&](Writer& a) {
        a.String(kAccessible);
        const uint32_t offered = InterfacesOf(c.kind);
        for (const InterfaceName& i : kInterfaceNames) {
          if (offered & i.bit) a.String(i.name);
        }
      });
    });
  }
  return {};
}

MessagePtr ObjectServer::Application(Call& c) {
  // The argument is not read: the same locale is reported whichever category the caller asks
  // about.
  if (c.member == "GetLocale" && c.Is("u")) {
    return Reply(f_, c.message, [&](Writer& w) { w.String(Locale()); });
  }
  // GetApplicationBusAddress is left unknown: clients then use the bus itself.
  return {};
}

MessagePtr ObjectServer::Component(Call& c) {
  const std::string_view m = c.member;
  const Node& n = c.node;
  Reader r(f_, c.message);
  if (m == "Contains" && c.Is("iiu")) {
    int32_t x = 0, y = 0;
    uint32_t coords = 0;
    // The comma operator runs from left to right, so the arguments are taken in the order of the
    // signature. The Reader is a cursor; swapping two reads would swap their values.
    r.Int32(x), r.Int32(y), r.UInt32(coords);
    const bool inside = ExtentsOf(n, CoordsOf(coords)).Contains({x, y});
    return Reply(f_, c.message, [&](Writer& w) { w.Boolean(inside); });
  }
  if (m == "GetAccessibleAtPoint" && c.Is("iiu")) {
    int32_t x = 0, y = 0;
    uint32_t coords = 0;
    r.Int32(x), r.Int32(y), r.UInt32(coords);
    // The search starts below this object: each child is asked in order, the first hit is taken,
    // and the object itself is not given as an answer. A point that no child covers gives the null
    // reference.
    std::optional<Node> at;
    for (const Node& child : ChildrenOf(n)) {
      at = ObjectAt(child, {x, y}, CoordsOf(coords));
      if (at) break;
    }
    return Reply(f_, c.message, [&](Writer& w) { WriteRef(w, at ? *at : Node::None()); });
  }
  if (m == "GetExtents" && c.Is("u")) {
    uint32_t coords = 0;
    r.UInt32(coords);
    const Rect e = ExtentsOf(n, CoordsOf(coords));
    return Reply(f_, c.message, [&](Writer& w) { w.Struct([&](Writer& s) { WriteRect(s, e); }); });
  }
  if (m == "GetPosition" && c.Is("u")) {
    uint32_t coords = 0;
    r.UInt32(coords);
    const Rect e = ExtentsOf(n, CoordsOf(coords));
    return Reply(f_, c.message, [&](Writer& w) {
      w.Int32(e.x);
      w.Int32(e.y);
    });
  }
  if (m == "GetSize" && c.Is("")) {
    // The call names no coordinate system and the size does not need one, so window coordinates
    // serve here and the position is dropped.
    const Rect e = ExtentsOf(n, Coords::Window);
    return Reply(f_, c.message, [&](Writer& w) {
      w.Int32(e.width);
      w.Int32(e.height);
    });
  }
  if (m == "GetLayer" && c.Is("")) {
    // Dialogs and alerts are windows, a combo box's open list and its items are popups, and every
    // other kind counts as an ordinary widget.
    const uint32_t layer = c.kind == Kind::Dialog || c.kind == Kind::Alert          ? kLayerWindow
                           : c.kind == Kind::ComboList || c.kind == Kind::ComboItem ? kLayerPopup
                                                                                    : kLayerWidget;
    return Reply(f_, c.message, [&](Writer& w) { w.UInt32(layer); });
  }
  if (m == "GetMDIZOrder" && c.Is("")) {
    return Reply(f_, c.message, [&](Writer& w) { w.Int16(0); });
  }
  if (m == "GetAlpha" && c.Is("")) {
    return Reply(f_, c.message, [&](Writer& w) { w.Double(1.0); });
  }
  if (m == "GrabFocus" && c.Is("")) {
    const bool ok = GrabFocus(n);
    return Reply(f_, c.message, [&](Writer& w) { w.Boolean(ok); });
  }
  // Dialogs keep their size and place; nothing scrolls on request.
  if ((m == "SetExtents" && c.Is("iiiiu")) || (m == "SetPosition" && c.Is("iiu")) ||
      (m == "SetSize" && c.Is("ii")) || (m == "ScrollTo" && c.Is("u")) ||
      (m == "ScrollToPoint" && c.Is("uii"))) {
    // The members are known and their arguments fit, so the caller gets a plain refusal instead of
    // an unknown-method error.
    return Reply(f_, c.message, [&](Writer& w) { w.Boolean(false); });
  }
  return {};
}

MessagePtr ObjectServer::Action(Call& c) {
  const std::string_view m = c.member;
  // The list is made afresh for each call, so an index refers to the actions as they are now, not
  // as they were when the client last listed them.
  const std::vector<ActionInfo> actions = ActionsOf(c.node);
  if (m == "GetActions" && c.Is("")) {
    return Reply(f_, c.message, [&](Writer& w) {
      w.Array("(sss)", [&](Writer& a) {
        for (const ActionInfo& info : actions) {
          a.Struct([&](Writer& s) {
            s.String(info.name);
            s.String(info.description);
            s.String("");
          });
        }
      });
    });
  }
  // Every member below takes one int32, the action's index, so the signature is checked once for
  // all of them.
  if (!c.Is("i")) return {};
  int32_t index = -1;
  Reader(f_, c.message).Int32(index);
  const bool valid = index >= 0 && index < static_cast<int>(actions.size());
  // Stands in for an index out of range, so that the name and description members reply with a
  // default ActionInfo instead of failing. It is a named local because info is a reference and
  // must have something to refer to until the reply is built.
  const ActionInfo none;
  const ActionInfo& info = valid ? actions[static_cast<std::size_t>(index)] : none;
  if (m == "GetName" || m == "GetLocalizedName") {
    return Reply(f_, c.message, [&](Writer& w) { w.String(info.name); });
  }
  if (m == "GetDescription") {
    return Reply(f_, c.message, [&](Writer& w) { w.String(info.description); });
  }
  if (m == "GetKeyBinding") {
    return Reply(f_, c.message, [&](Writer& w) { w.String(""); });
  }
  if (m == "DoAction") {
    // The range test comes first, so DoAction is not reached with an index that is not in the
    // list.
    const bool done = valid && DoAction(c.node, index);
    return Reply(f_, c.message, [&](Writer& w) { w.Boolean(done); });
  }
  return {};
}

MessagePtr ObjectServer::Text(Call& c) {
  const std::string_view m = c.member;
  // Taken once, so that all offsets within this call are measured against the same text. Offsets
  // on the bus count characters; CharText translates them.
  const std::string text = TextOf(c.node);
  const CharText chars(text);
  Reader r(f_, c.message);
  // Shared by the four members that take an offset and a boundary type and reply with text and
  // range; they differ in the function that picks the range. It advances the shared Reader, so it
  // must run before anything else has been read, and once per call.
  auto boundaryCall = [&](auto range) {
    int32_t offset = 0;
    uint32_t boundary = 0;
    r.Int32(offset), r.UInt32(boundary);
    return Reply(f_, c.message,
                 [&](Writer& w) { WriteTextRange(w, chars, range(offset, boundary)); });
  };
  if (m == "GetText" && c.Is("ii")) {
    int32_t start = 0, end = 0;
    r.Int32(start), r.Int32(end);
    return Reply(f_, c.message,
                 [&](Writer& w) { w.String(chars.Slice(chars.ClampRange(start, end))); });
  }
  if (m == "GetTextAtOffset" && c.Is("iu")) {
    return boundaryCall([&](int o, uint32_t b) { return chars.AtOffset(o, b); });
  }
  if (m == "GetTextBeforeOffset" && c.Is("iu")) {
    return boundaryCall([&](int o, uint32_t b) { return chars.BeforeOffset(o, b); });
  }
  if (m == "GetTextAfterOffset" && c.Is("iu")) {
    return boundaryCall([&](int o, uint32_t b) { return chars.AfterOffset(o, b); });
  }
  if (m == "GetStringAtOffset" && c.Is("iu")) {
    return boundaryCall([&](int o, uint32_t g) { return chars.StringAtOffset(o, g); });
  }
  if (m == "GetCharacterAtOffset" && c.Is("i")) {
    int32_t offset = 0;
    r.Int32(offset);
    // The character goes out as a number, not as a string.
    return Reply(f_, c.message,
                 [&](Writer& w) { w.Int32(static_cast<int32_t>(chars.At(offset))); });
  }
  if (m == "SetCaretOffset" && c.Is("i")) {
    int32_t offset = 0;
    r.Int32(offset);
    const bool ok = SetCaret(c.node, offset);
    return Reply(f_, c.message, [&](Writer& w) { w.Boolean(ok); });
  }
  if (m == "GetNSelections" && c.Is("")) {
    int start = 0, end = 0;
    const bool any = SelectionOf(c.node, start, end);
    // A text has at most one selection here, so the count is 0 or 1 and the one valid selection
    // number is 0.
    return Reply(f_, c.message, [&](Writer& w) { w.Int32(any ? 1 : 0); });
  }
  if (m == "GetSelection" && c.Is("i")) {
    int32_t which = 0;
    r.Int32(which);
    int start = 0, end = 0;
    // Any other number, or no selection at all, is reported as the empty range 0 to 0.
    if (which != 0 || !SelectionOf(c.node, start, end)) start = end = 0;
    return Reply(f_, c.message, [&](Writer& w) {
      w.Int32(start);
      w.Int32(end);
    });
  }
  if ((m == "AddSelection" && c.Is("ii")) || (m == "SetSelection" && c.Is("iii"))) {
    int32_t which = 0, start = 0, end = 0;
    // AddSelection carries no number, so which stays 0 and the call acts on the one selection
    // there is: AddSelection(2, 5) does the same as SetSelection(0, 2, 5).
    if (m == "SetSelection") r.Int32(which);
    r.Int32(start), r.Int32(end);
    const bool ok = which == 0 && SetTextSelection(c.node, start, end);
    return Reply(f_, c.message, [&](Writer& w) { w.Boolean(ok); });
  }
  if (m == "RemoveSelection" && c.Is("i")) {
    int32_t which = 0;
    r.Int32(which);
    // Setting the caret to the place where it already stands is how the selection is dropped
    // without moving the user.
    const bool ok = which == 0 && SetCaret(c.node, CaretOf(c.node));
    return Reply(f_, c.message, [&](Writer& w) { w.Boolean(ok); });
  }
  if ((m == "GetAttributes" && c.Is("i")) || (m == "GetAttributeRun" && c.Is("ib"))) {
    // Text carries no formatting: whatever offset is asked about, the answer is one run with no
    // attributes that covers the whole text, from 0 to its length.
    return Reply(f_, c.message, [&](Writer& w) {
      w.Array("{ss}", [](Writer&) {});
      w.Int32(0);
      w.Int32(chars.Length());
    });
  }
  if ((m == "GetDefaultAttributes" || m == "GetDefaultAttributeSet") && c.Is("")) {
    return Reply(f_, c.message, [&](Writer& w) { w.Array("{ss}", [](Writer&) {}); });
  }
  if (m == "GetAttributeValue" && c.Is("is")) {
    return Reply(f_, c.message, [&](Writer& w) { w.String(""); });
  }
  if ((m == "GetCharacterExtents" && c.Is("iu")) || (m == "GetRangeExtents" && c.Is("iiu"))) {
    int32_t start = 0, end = 0;
    uint32_t coords = 0;
    r.Int32(start);
    // The end sits between start and coords in the longer signature, so it has to be read here or
    // coords would be taken from the wrong place.
    if (m == "GetRangeExtents") r.Int32(end);
    r.UInt32(coords);
    const Rect box = ExtentsOf(c.node, CoordsOf(coords));
    auto* edit = dynamic_cast<Edit*>(WindowOf(c.node));
    // An edit has its own text rectangle, given relative to the control; for other objects the
    // text is taken to begin at the top left of their box.
    Rect area = edit ? edit->TextRect() : Rect{0, 0, box.width, box.height};
    // Moves the area to where the text begins in the requested coordinates, shifted left by what
    // the edit has scrolled. With the box at x 100, a text rectangle at x 4 and a scroll of 30,
    // the area starts at 74, and a character 30 pixels into the text lands at 104, the left edge
    // of the visible text.
    area = area.Translated(box.x - (edit ? edit->HorizontalOffset() : 0), box.y);
    // Clamped, so an offset past the text gives the narrow box at its end instead of reading
    // outside it.
    Rect e = CharacterBox(text, chars, chars.Clamp(start), area, TextLineHeight());
    if (m == "GetRangeExtents") {
      const TextRange range = chars.ClampRange(start, end);
      // The first character's box is already in e, so the loop starts one later and stops before
      // the end. For 2 to 5 the boxes of 3 and 4 are added to that of 2; an empty range keeps the
      // single box.
      for (int i = range.start + 1; i < range.end; ++i)
        e = e.Union(CharacterBox(text, chars, i, area, TextLineHeight()));
    }
    return Reply(f_, c.message, [&](Writer& w) { WriteRect(w, e); });
  }
  if (m == "GetOffsetAtPoint" && c.Is("iiu")) {
    int32_t x = 0, y = 0;
    uint32_t coords = 0;
    r.Int32(x), r.Int32(y), r.UInt32(coords);
    const Rect box = ExtentsOf(c.node, CoordsOf(coords));
    int found = -1;
    // Characters scrolled out of an edit have boxes outside the control. Testing the control's box
    // first keeps a point beside it from finding one of them.
    if (box.Contains({x, y})) {
      auto* edit = dynamic_cast<Edit*>(WindowOf(c.node));
      Rect area = edit ? edit->TextRect() : Rect{0, 0, box.width, box.height};
      area = area.Translated(box.x - (edit ? edit->HorizontalOffset() : 0), box.y);
      // Tries the offsets from the start until a box holds the point. A point inside the control
      // but on no character, such as beyond the end of a line, leaves found at -1.
      for (int i = 0; i < chars.Length() && found < 0; ++i) {
        if (CharacterBox(text, chars, i, area, TextLineHeight()).Contains({x, y})) found = i;
      }
    }
    return Reply(f_, c.message, [&](Writer& w) { w.Int32(found); });
  }
  if (m == "GetBoundedRanges" && c.Is("iiiiuuu")) {
    return Reply(f_, c.message, [&](Writer& w) { w.Array("(iisv)", [](Writer&) {}); });
  }
  if ((m == "ScrollSubstringTo" && c.Is("iiu")) ||
      (m == "ScrollSubstringToPoint" && c.Is("iiuii"))) {
    return Reply(f_, c.message, [&](Writer& w) { w.Boolean(false); });
  }
  return {};
}

MessagePtr ObjectServer::EditableText(Call& c) {
  const std::string_view m = c.member;
  Reader r(f_, c.message);
  // The result of the edit, sent as a boolean at the end by every branch that falls through.
  // CopyText and unknown members return before that.
  bool ok = false;
  if (m == "SetTextContents" && c.Is("s")) {
    std::string_view text;
    r.String(text);
    ok = SetTextContents(c.node, text);
  } else if (m == "InsertText" && c.Is("isi")) {
    int32_t position = 0, length = 0;
    std::string_view text;
    r.Int32(position), r.String(text), r.Int32(length);
    // length counts bytes; negative or past the end: all of it, cut between characters.
    if (length >= 0 && static_cast<std::size_t>(length) < text.size()) {
      // Steps back over UTF-8 continuation bytes (10xxxxxx) so that no character is split. "aé" is
      // the bytes 61 C3 A9; a length of 2 would cut before A9, so cut moves to 1 and "a" is
      // inserted. Reading text[cut] stays in bounds because length is less than the size here.
      std::size_t cut = static_cast<std::size_t>(length);
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
      text = text.substr(0, cut);
    }
    ok = InsertText(c.node, position, text);
  } else if ((m == "DeleteText" || m == "CutText" || m == "CopyText") && c.Is("ii")) {
    int32_t start = 0, end = 0;
    r.Int32(start), r.Int32(end);
    // Copying changes nothing in the text and has no result to report, so its reply is empty.
    if (m == "CopyText") {
      CopyText(c.node, start, end);
      return Reply(f_, c.message, [](Writer&) {});
    }
    ok = m == "CutText" ? CutText(c.node, start, end) : DeleteText(c.node, start, end);
  } else if (m == "PasteText" && c.Is("i")) {
    int32_t position = 0;
    r.Int32(position);
    ok = PasteText(c.node, position);
  } else {
    return {};
  }
  return Reply(f_, c.message, [&](Writer& w) { w.Boolean(ok); });
}

MessagePtr ObjectServer::Selection(Call& c) {
  const std::string_view m = c.member;
  const Node& n = c.node;
  // The chosen item as an index among the children.
  const int chosen = ChosenItem(n);
  // A table's children are its header cells followed by the cells row by row, so the chosen row is
  // represented by its first cell. With 3 columns and row 2 chosen, that is child 3 * (1 + 2) = 9.
  int selectedChild = chosen;
  if (c.kind == Kind::Table && chosen >= 0) selectedChild = TableColumns(n) * (1 + chosen);
  Reader r(f_, c.message);
  int32_t index = -1;
  if (m == "GetSelectedChild" && c.Is("i")) {
    r.Int32(index);
    Node child = Node::None();
    // At most one item is chosen, so 0 is the one index among the selected children that can
    // exist; others get the null reference.
    if (index == 0 && selectedChild >= 0) {
      // For a combo box the chosen item is addressed directly as an Item part instead of being
      // looked up as a child of the box.
      if (std::optional<Node> at =
              c.kind == Kind::ComboBox
                  ? std::optional<Node>(Node{n.window, Node::Part::Item, chosen})
                  : ChildAt(n, selectedChild)) {
        child = *at;
      }
    }
    return Reply(f_, c.message, [&](Writer& w) { WriteRef(w, child); });
  }
  if (m == "IsChildSelected" && c.Is("i")) {
    r.Int32(index);
    bool selected = selectedChild >= 0 && index == selectedChild;
    if (c.kind == Kind::Table && chosen >= 0) {
      const int columns = TableColumns(n);
      // Every cell of the chosen row counts as selected, not just the first. With 3 columns and
      // row 2 chosen, child 10 gives (10 - 3) / 3 = 2 and is selected. The first test keeps header
      // cells out: for child 1 the division would round (1 - 3) / 3 to 0 and pass it off as part
      // of row 0.
      selected = index >= columns && (index - columns) / columns == chosen;
    }
    return Reply(f_, c.message, [&](Writer& w) { w.Boolean(selected); });
  }
  if (m == "SelectChild" && c.Is("i")) {
    r.Int32(index);
    const bool ok = SelectChild(n, index);
    return Reply(f_, c.message, [&](Writer& w) { w.Boolean(ok); });
  }
  // One item is always chosen once there is a choice: nothing to clear or add.
  if (((m == "DeselectSelectedChild" || m == "DeselectChild") && c.Is("i")) ||
      ((m == "SelectAll" || m == "ClearSelection") && c.Is(""))) {
    return Reply(f_, c.message, [&](Writer& w) { w.Boolean(false); });
  }
  return {};
}

MessagePtr ObjectServer::Table(Call& c) {
  const std::string_view m = c.member;
  const Node& n = c.node;
  // Two numberings meet in this method. A cell's Node counts cells without the header, row *
  // columns + column; a child index puts the header cells in front and is larger by columns. With
  // 3 columns, the cell in row 1, column 2 is Item 5 and child 8.
  const int columns = TableColumns(n);
  const int rows = TableRows(n);
  const int chosen = ChosenItem(n);
  Reader r(f_, c.message);
  int32_t row = 0, column = 0, index = 0;
  // Gives the null node for a place outside the table, which WriteRef then writes as the null
  // reference.
  auto cell = [&](int rw, int col) -> Node {
    if (rw < 0 || col < 0 || rw >= rows || col >= columns) return Node::None();
    return {n.window, Node::Part::Item, rw * columns + col};
  };
  auto boolean = [&](bool v) { return Reply(f_, c.message, [&](Writer& w) { w.Boolean(v); }); };
  auto integer = [&](int v) { return Reply(f_, c.message, [&](Writer& w) { w.Int32(v); }); };
  // Members are grouped by signature, so the arguments are read once for each group. A known
  // member with other arguments falls through to null, like an unknown one.
  if (c.Is("ii")) {
    r.Int32(row), r.Int32(column);
    const bool valid = row >= 0 && column >= 0 && row < rows && column < columns;
    if (m == "GetAccessibleAt") {
      return Reply(f_, c.message, [&](Writer& w) { WriteRef(w, cell(row, column)); });
    }
    // The child index, header included: row 1, column 2 of 3 columns gives 3 + 1 * 3 + 2 = 8, and
    // -1 stands for a cell that does not exist.
    if (m == "GetIndexAt") return integer(valid ? columns + row * columns + column : -1);
    if (m == "GetRowExtentAt" || m == "GetColumnExtentAt") return integer(valid ? 1 : 0);
    if (m == "IsSelected") return boolean(valid && row == chosen);
    return {};
  }
  if (c.Is("i")) {
    r.Int32(index);
    if (m == "GetRowAtIndex") {
      // The reverse of GetIndexAt: child 8 of a table with 3 columns is in row (8 - 3) / 3 = 1.
      // Header cells belong to no row and give -1.
      return integer(index >= columns && index < columns * (1 + rows) ? (index - columns) / columns
                                                                      : -1);
    }
    if (m == "GetColumnAtIndex") {
      // Header cells do have a column, so unlike the row lookup this accepts indexes from 0 on:
      // child 1 and child 4 are both in column 1 of 3.
      return integer(index >= 0 && index < columns * (1 + rows) ? index % std::max(1, columns)
                                                                : -1);
    }
    if (m == "GetRowDescription") return Reply(f_, c.message, [](Writer& w) { w.String(""); });
    if (m == "GetColumnDescription") {
      const Node header{n.window, Node::Part::Header, index};
      // NameOf is asked when the index is a real column; any other index gets an empty title.
      const std::string title = index >= 0 && index < columns ? NameOf(header) : std::string();
      return Reply(f_, c.message, [&](Writer& w) { w.String(title); });
    }
    if (m == "GetRowHeader") {
      return Reply(f_, c.message, [&](Writer& w) { WriteRef(w, Node::None()); });
    }
    if (m == "GetColumnHeader") {
      const Node header =
          index >= 0 && index < columns ? Node{n.window, Node::Part::Header, index} : Node::None();
      return Reply(f_, c.message, [&](Writer& w) { WriteRef(w, header); });
    }
    // The test for a negative index is needed because chosen is itself negative when nothing is
    // chosen, and a caller's -1 could otherwise compare equal to it.
    if (m == "IsRowSelected") return boolean(index >= 0 && index == chosen);
    // Rows are chosen, columns are not, and the chosen row cannot be taken away on request, so all
    // of these are refused.
    if (m == "IsColumnSelected" || m == "AddColumnSelection" || m == "RemoveColumnSelection" ||
        m == "RemoveRowSelection") {
      return boolean(false);
    }
    if (m == "AddRowSelection") {
      // A row is chosen through its first cell, as a child index: row 2 of a table with 3 columns
      // is child 9. Rows outside the table are refused before SelectChild is called.
      return boolean(index >= 0 && index < rows && SelectChild(n, columns * (1 + index)));
    }
    if (m == "GetRowColumnExtentsAtIndex") {
      // Header cells and indexes outside the table reply with false and zeros. Child 8 of a table
      // with 3 columns gives true, row 1, column 2, spans of 1 and 1, and whether row 1 is the
      // chosen one.
      const bool valid = index >= columns && index < columns * (1 + rows);
      const int rw = valid ? (index - columns) / columns : 0;
      const int col = valid ? index % columns : 0;
      return Reply(f_, c.message, [&](Writer& w) {
        w.Boolean(valid);
        w.Int32(rw);
        w.Int32(col);
        w.Int32(valid ? 1 : 0);
        w.Int32(valid ? 1 : 0);
        w.Boolean(valid && rw == chosen);
      });
    }
    return {};
  }
  if (c.Is("") && (m == "GetSelectedRows" || m == "GetSelectedColumns")) {
    return Reply(f_, c.message, [&](Writer& w) {
      w.Array("i", [&](Writer& a) {
        // The list of rows holds one entry or none; the list of columns stays empty.
        if (m == "GetSelectedRows" && chosen >= 0) a.Int32(chosen);
      });
    });
  }
  return {};
}

MessagePtr ObjectServer::TableCell(Call& c) {
  if (c.member == "GetRowColumnSpan" && c.Is("")) {
    // The node's index counts cells without the header, so no columns are subtracted: Item 5 of 3
    // columns is row 1, column 2. The lower bound of 1 keeps the divisions valid if the table
    // reports no columns.
    const int columns = std::max(1, TableColumns(ContainerOf(c.node)));
    return Reply(f_, c.message, [&](Writer& w) {
      w.Boolean(true);
      w.Int32(c.node.index / columns);
      w.Int32(c.node.index % columns);
      w.Int32(1);
      w.Int32(1);
    });
  }
  return {};
}

// Writes one property as a variant and returns true. It returns false, with nothing written, when
// the name is unknown or the object does not offer the interface; Get and GetAll rely on that to
// choose what to send instead. The "return str(...), true" lines write first and then yield true.
bool ObjectServer::WriteProperty(Writer& w, const Node& n, std::string_view interface,
                                 std::string_view name) const {
  const Kind kind = KindOf(n);
  const uint32_t offered = InterfacesOf(kind);
  auto str = [&](const std::string& v) { w.Variant("s", [&](Writer& x) { x.String(v); }); };
  auto i32 = [&](int v) { w.Variant("i", [&](Writer& x) { x.Int32(v); }); };
  auto dbl = [&](double v) { w.Variant("d", [&](Writer& x) { x.Double(v); }); };
  auto ref = [&](const Node& node) { w.Variant("(so)", [&](Writer& x) { WriteRef(x, node); }); };
  if (interface == kAccessible) {
    if (name == "Name") return str(NameOf(n)), true;
    if (name == "Description") return str(DescriptionOf(n)), true;
    if (name == "Parent") {
      if (n.IsApplication()) {
        // The application's parent is the desktop, which lives under another bus name. WriteRef
        // puts our own name into every reference, so this one is written by hand.
        w.Variant("(so)", [&](Writer& x) {
          x.Struct([&](Writer& s) {
            s.String(desktop_.bus);
            s.ObjectPath(desktop_.path);
          });
        });
        return true;
      }
      return ref(ParentOf(n)), true;
    }
    if (name == "ChildCount") return i32(ChildCount(n)), true;
    if (name == "Locale") return str(Locale()), true;
    if (name == "AccessibleId") return str(AccessibleIdOf(n)), true;
    if (name == "HelpText") return str(""), true;
    return false;
  }
  if (interface == kApplicationIf && (offered & kApplication)) {
    if (name == "ToolkitName") return str("camsetui"), true;
    if (name == "Version") return str(CAMSETUI_VERSION), true;
    if (name == "AtspiVersion") return str("2.1"), true;
    // Holds whatever was last stored through Properties.Set.
    if (name == "Id") return i32(applicationId_), true;
    return false;
  }
  if (interface == kActionIf && (offered & kAction)) {
    if (name == "NActions") return i32(static_cast<int>(ActionsOf(n).size())), true;
    return false;
  }
  if (interface == kTextIf && (offered & kText)) {
    // Counts characters, not bytes, to agree with the offsets of the text methods.
    if (name == "CharacterCount") return i32(CharText(TextOf(n)).Length()), true;
    if (name == "CaretOffset") return i32(CaretOf(n)), true;
    return false;
  }
  if (interface == kValueIf && (offered & kValue)) {
    if (name == "CurrentValue") return dbl(ValueOf(n)), true;
    if (name == "MinimumValue") return dbl(MinimumOf(n)), true;
    if (name == "MaximumValue") return dbl(MaximumOf(n)), true;
    if (name == "MinimumIncrement") return dbl(1), true;
    if (name == "Text") {
      const double v = ValueOf(n);
      // The spoken form is a whole number; the cast cuts the fraction off, so 2.9 reads as "2".
      return str(std::to_string(static_cast<long long>(v))), true;
    }
    return false;
  }
  if (interface == kSelectionIf && (offered & kSelection)) {
    if (name == "NSelectedChildren") return i32(ChosenItem(n) >= 0 ? 1 : 0), true;
    return false;
  }
  if (interface == kTableIf && (offered & kTable)) {
    if (name == "NRows") return i32(TableRows(n)), true;
    if (name == "NColumns") return i32(TableColumns(n)), true;
    if (name == "NSelectedRows") return i32(ChosenItem(n) >= 0 ? 1 : 0), true;
    if (name == "NSelectedColumns") return i32(0), true;
    if (name == "Caption" || name == "Summary") return ref(Node::None()), true;
    return false;
  }
  if (interface == kTableCellIf && (offered & kTableCell)) {
    const int columns = std::max(1, TableColumns(ContainerOf(n)));
    if (name == "ColumnSpan" || name == "RowSpan") return i32(1), true;
    if (name == "Table") return ref(ContainerOf(n)), true;
    if (name == "Position") {
      w.Variant("(ii)", [&](Writer& x) {
        x.Struct([&](Writer& s) {
          s.Int32(n.index / columns);
          s.Int32(n.index % columns);
        });
      });
      return true;
    }
    return false;
  }
  return false;
}

void ObjectServer::WriteAllProperties(Writer& w, const Node& n, std::string_view interface) const {
  // The properties GetAll lists for each interface, in this order. A new property has to be added
  // both here and in WriteProperty. Component and EditableText have no entry, so GetAll on them
  // gives an empty dictionary.
  static const std::pair<const char*, std::vector<const char*>> kProperties[] = {
      {kAccessible, {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId"}},
      {kApplicationIf, {"ToolkitName", "Version", "AtspiVersion", "Id"}},
      {kActionIf, {"NActions"}},
      {kTextIf, {"CharacterCount", "CaretOffset"}},
      {kValueIf, {"MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text"}},
      {kSelectionIf, {"NSelectedChildren"}},
      {kTableIf, {"NRows", "NColumns", "Caption", "Summary", "NSelectedRows", "NSelectedColumns"}},
      {kTableCellIf, {"ColumnSpan", "Position", "RowSpan", "Table"}},
  };
  w.Array("{sv}", [&](Writer& a) {
    for (const auto& [name, properties] : kProperties) {
      if (interface != name) continue;
      for (const char* property : properties) {
        a.DictEntry([&](Writer& e) {
          e.String(property);
          // The key is already written at this point and a dictionary entry needs a value, so a
          // property that WriteProperty declines gets an empty string.
          if (!WriteProperty(e, n, interface, property))
            e.Variant("s", [](Writer& x) { x.String(""); });
        });
      }
    }
  });
}

MessagePtr ObjectServer::Properties(Call& c) {
  Reader r(f_, c.message);
  std::string_view interface, name;
  if (c.member == "Get" && c.Is("ss")) {
    r.String(interface), r.String(name);
    // Built by hand instead of through Reply, because whether the property exists is known after
    // trying to write it, and a refusal has to become an error of its own kind. The unsent reply
    // is then dropped.
    MessagePtr reply(f_, f_.dbus_message_new_method_return(c.message));
    if (!reply) return reply;
    Writer w(f_, reply.get());
    if (!WriteProperty(w, c.node, interface, name)) {
      return Error(c.message, DBUS_ERROR_UNKNOWN_PROPERTY,
                   "No property " + std::string(interface) + "." + std::string(name));
    }
    if (!w.Ok()) return Error(c.message, DBUS_ERROR_NO_MEMORY, "Out of memory");
    return reply;
  }
  if (c.member == "GetAll" && c.Is("s")) {
    r.String(interface);
    const uint32_t offered = InterfacesOf(c.kind);
    // Accessible is accepted for every object since it has no capability bit; the others must be
    // both known by name and offered by this kind of object.
    bool known = interface == kAccessible;
    for (const InterfaceName& i : kInterfaceNames)
      known = known || (interface == i.name && (offered & i.bit));
    if (!known) {
      return Error(c.message, DBUS_ERROR_UNKNOWN_INTERFACE,
                   "The object offers no " + std::string(interface));
    }
    return Reply(f_, c.message, [&](Writer& w) { WriteAllProperties(w, c.node, interface); });
  }
  if (c.member == "Set" && c.Is("ssv")) {
    r.String(interface), r.String(name);
    // Starts out empty; Enter points it at the contents of the variant. The signature says just
    // "v", so the type inside is checked by the typed reads below.
    Reader value(f_, nullptr);
    r.Enter(DBUS_TYPE_VARIANT, value);
    // The one writable property of the application itself: the number is kept and reported back
    // when Id is read.
    if (interface == kApplicationIf && name == "Id" && c.kind == Kind::Application) {
      int32_t id = 0;
      if (!value.Int32(id)) return Error(c.message, DBUS_ERROR_INVALID_ARGS, "Id is an int32");
      applicationId_ = id;
      return Reply(f_, c.message, [](Writer&) {});
    }
    // Sliders and spin buttons are the kinds whose value can be set from outside. Any other kind
    // falls through to the read-only error.
    if (interface == kValueIf && name == "CurrentValue" &&
        (c.kind == Kind::Slider || c.kind == Kind::SpinButton)) {
      double v = 0;
      if (!value.Double(v))
        return Error(c.message, DBUS_ERROR_INVALID_ARGS, "CurrentValue is a double");
      // A value of the right type can still be turned down by the control, which is reported as a
      // failure, not as a bad argument.
      if (!SetValue(c.node, v)) {
        return Error(c.message, DBUS_ERROR_FAILED, "The value cannot be changed now");
      }
      return Reply(f_, c.message, [](Writer&) {});
    }
    // Reached by every other interface and name, including properties that do not exist.
    return Error(c.message, DBUS_ERROR_PROPERTY_READ_ONLY,
                 "No writable property " + std::string(interface) + "." + std::string(name));
  }
  return Error(c.message, DBUS_ERROR_UNKNOWN_METHOD, "No such method");
}

MessagePtr ObjectServer::Introspect(Call& c) {
  if (c.member != "Introspect" || !c.Is("")) {
    return Error(c.message, DBUS_ERROR_UNKNOWN_METHOD, "No such method");
  }
  // Lists interface names without their members, and no child nodes; children are found through
  // Accessible. The interfaces that each object has are fixed in the text, and the loop below adds
  // those that depend on its kind.
  std::string xml =
      "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\" "
      "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n"
      "  <interface name=\"org.freedesktop.DBus.Properties\"/>\n"
      "  <interface name=\"org.freedesktop.DBus.Introspectable\"/>\n"
      "  <interface name=\"org.a11y.atspi.Accessible\"/>\n";
  const uint32_t offered = InterfacesOf(c.kind);
  for (const InterfaceName& i : kInterfaceNames) {
    if (offered & i.bit) xml += std::string("  <interface name=\"") + i.name + "\"/>\n";
  }
  xml += "</node>\n";
  return Reply(f_, c.message, [&](Writer& w) { w.String(xml); });
}

}  // namespace csu::ui::a11y
