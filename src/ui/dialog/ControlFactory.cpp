/*
 * Turns one template control into a window object that is not yet in the tree. MakeControl gets
 * the bare object from MakeOfClass, then applies id, style, visibility, enabled state and text.
 * Custom classes come from a map of makers keyed by class name, so a maker has to be registered
 * before a template naming it is built.
 */
#include "ui/dialog/ControlFactory.h"

#include <map>
#include <string>

#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/ListView.h"
#include "ui/controls/Static.h"
#include "ui/controls/TabControl.h"
#include "ui/controls/Trackbar.h"
#include "ui/controls/UpDown.h"
#include "ui/core/ProcessResources.h"

namespace csu::ui {

namespace {

std::map<std::string, ControlMaker, std::less<>>& Registry() {
  static auto* r = KeptForProcess<std::map<std::string, ControlMaker, std::less<>>>();
  return *r;
}

std::unique_ptr<Window> MakeOfClass(const ControlTemplate& c) {
  switch (c.cls) {
    case ControlClass::Static:
      return std::make_unique<Static>();
    case ControlClass::Button:
      return std::make_unique<Button>();
    case ControlClass::Edit:
      return std::make_unique<Edit>();
    case ControlClass::ComboBox:
      return std::make_unique<ComboBox>();
    case ControlClass::ListBox:
      return std::make_unique<ListBox>();
    case ControlClass::UpDown:
      return std::make_unique<UpDown>();
    case ControlClass::Trackbar:
      return std::make_unique<Trackbar>();
    case ControlClass::TabControl:
      return std::make_unique<TabControl>();
    case ControlClass::ListView:
      return std::make_unique<ListView>();
    case ControlClass::Custom: {
      auto it = Registry().find(c.className);
      // Null from here, for a missing name or from the maker itself, makes MakeControl answer
      // null, and Dialog::Instantiate then gives up the whole dialog.
      return it == Registry().end() ? nullptr : it->second(c);
    }
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<Window> MakeControl(const ControlTemplate& c) {
  std::unique_ptr<Window> w = MakeOfClass(c);
  if (!w) return nullptr;
  w->SetId(c.id);
  // CreateWindow lists a window among its parent's children when TopLevel is clear, so the bit is
  // stripped.
  w->SetStyle(c.style & ~style::TopLevel);
  w->Show((c.style & style::Visible) != 0);
  w->Enable((c.style & style::Disabled) == 0);
  // Of the library's own classes only an edit is one; a registered class may be too.
  Edit* e = c.cls == ControlClass::Edit     ? static_cast<Edit*>(w.get())
            : c.cls == ControlClass::Custom ? dynamic_cast<Edit*>(w.get())
                                            : nullptr;
  // Edit::SetText reports a change, so the template's initial text goes in silently.
  if (e) {
    e->SetTextSilently(c.text);
  } else {
    w->SetText(c.text);
  }
  return w;
}

void RegisterControlClass(std::string_view className, ControlMaker maker) {
  // Registering a name again replaces its maker.
  Registry().insert_or_assign(std::string(className), std::move(maker));
}

}  // namespace csu::ui
