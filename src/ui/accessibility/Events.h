#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "ui/accessibility/ObjectServer.h"
#include "ui/accessibility/ObjectTree.h"
#include "ui/core/WindowObserver.h"

namespace csu::ui::a11y {

// Tells screen readers what changes, as it changes, so that they speak
// without polling: focus, windows activated, shown and gone, states, text
// and caret, names, values, selections and children. A window that is not
// on the screen yet (a dialog while its controls are being made) says
// nothing: clients learn of it, whole, when it shows.
class EventEmitter final : public WindowObserver {
 public:
  using Send = std::function<void(MessagePtr)>;
  EventEmitter(const ObjectServer& server, Send send);

  void OnWindowChange(Window& window, WindowChange change,
                      const WindowChangeDetails& details) override;
  // Once registered: the active window and the focus as they are, for a
  // screen reader that is already listening.
  void AnnounceCurrent();

 private:
  using Any = std::variant<int, std::string, Node, double>;
  void Emit(const Node& source, const char* category, const char* member, std::string_view detail,
            int detail1 = 0, int detail2 = 0, const Any& any = 0);
  void State(const Node& source, std::string_view state, bool on);
  void Focus(const Node& node);
  void TextChanged(const Node& node, std::string_view before, std::string_view after);
  void SelectionChanged(Window& w, const Node& node, int before);
  void ItemsChanged(const Node& node, Kind kind, const WindowChangeDetails& details);
  void TopLevelShown(Window& top, bool shown);
  // The windows inside one whose visibility or enabled state changed: their
  // own states follow it (clients that keep states hear of each).
  void Descendants(const Node& node, const char* first, const char* second, int state);

  const ObjectServer& server_;
  Send send_;
  Node focus_ = Node::None();
  std::set<WindowHandle> created_;  // top-level windows whose creation was told
};

}  // namespace csu::ui::a11y
