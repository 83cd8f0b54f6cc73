#pragma once

#include <string>

#include "ui/accessibility/DBusLibrary.h"
#include "ui/accessibility/ObjectTree.h"
#include "ui/accessibility/Wire.h"

namespace csu::ui::a11y {

// A reference to an object on the bus: the connection's name and a path.
struct ObjectRef {
  std::string bus;
  std::string path;
};

// Answers the method calls that clients make to the application's objects:
// the accessibility interfaces and the standard D-Bus ones (properties,
// introspection, ping). Any message is safe to hand it: calls to objects
// that do not exist (any more), unknown methods and arguments of the wrong
// types get an error reply; it never waits and never runs dialog code (what
// acts on the dialogs is posted to the event loop).
class ObjectServer {
 public:
  ObjectServer(const DBusFunctions& f, std::string uniqueName);
  const std::string& UniqueName() const { return uniqueName_; }
  const DBusFunctions& Functions() const { return f_; }
  // The registry's root, the application's parent on the bus.
  void SetDesktop(ObjectRef desktop) { desktop_ = std::move(desktop); }
  const ObjectRef& Desktop() const { return desktop_; }
  int ApplicationId() const { return applicationId_; }

  // The reply to a method call (null when the call asks for none, or for a
  // message that is no method call).
  MessagePtr Answer(DBusMessage* call);

  // Writes a reference to a node: (bus name, path).
  void WriteRef(Writer& w, const Node& node) const;

 private:
  struct Call;
  MessagePtr Error(DBusMessage* call, const char* name, const std::string& text) const;
  MessagePtr Dispatch(Call& c);
  MessagePtr Accessible(Call& c);
  MessagePtr Application(Call& c);
  MessagePtr Component(Call& c);
  MessagePtr Action(Call& c);
  MessagePtr Text(Call& c);
  MessagePtr EditableText(Call& c);
  MessagePtr Selection(Call& c);
  MessagePtr Table(Call& c);
  MessagePtr TableCell(Call& c);
  MessagePtr Properties(Call& c);
  MessagePtr Introspect(Call& c);
  // A property's value in a variant; false when the interface has no such property.
  bool WriteProperty(Writer& w, const Node& node, std::string_view interface,
                     std::string_view name) const;
  void WriteAllProperties(Writer& w, const Node& node, std::string_view interface) const;

  const DBusFunctions& f_;
  std::string uniqueName_;
  ObjectRef desktop_{"org.a11y.atspi.Registry", kRootPath};
  int applicationId_ = 0;
};

}  // namespace csu::ui::a11y
