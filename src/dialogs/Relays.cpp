/*
 * Passes messages up the window hierarchy by one or two levels. Each relay looks the target up at
 * the moment of the call, then posts, which returns without waiting for the receiver, or sends,
 * which returns the receiver's answer.
 */
#include "dialogs/Relays.h"

#include "ui/core/Messaging.h"
#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"

namespace csu {
namespace {

ui::WindowHandle ParentOf(ui::WindowHandle window) {
  const ui::Window* w = ui::FromHandle(window);
  // A handle with no window object yields 0, which the relays treat as no target.
  return w ? w->ParentHandle() : 0;
}

}  // namespace

ui::LResult PostToParent(ui::WindowHandle window, uint32_t message, ui::WParam wParam,
                         ui::LParam lParam) {
  const ui::WindowHandle parent = ParentOf(window);
  return parent ? ui::Post(parent, message, wParam, lParam) : 0;
}

ui::LResult SendToParent(ui::WindowHandle window, uint32_t message, ui::WParam wParam,
                         ui::LParam lParam) {
  const ui::WindowHandle parent = ParentOf(window);
  return parent ? ui::Send(parent, message, wParam, lParam) : 0;
}

ui::LResult PostToGrandparent(ui::WindowHandle window, uint32_t message, ui::WParam wParam,
                              ui::LParam lParam) {
  // Two lookups in a row: a missing parent or a missing grandparent both end in 0, and nothing is
  // delivered.
  const ui::WindowHandle grandparent = ParentOf(ParentOf(window));
  return grandparent ? ui::Post(grandparent, message, wParam, lParam) : 0;
}

ui::LResult SendToGrandparent(ui::WindowHandle window, uint32_t message, ui::WParam wParam,
                              ui::LParam lParam) {
  const ui::WindowHandle grandparent = ParentOf(ParentOf(window));
  return grandparent ? ui::Send(grandparent, message, wParam, lParam) : 0;
}

}  // namespace csu
