#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace csu::ui {

enum class ControlClass : uint8_t {
  Static,
  Button,
  Edit,
  ComboBox,  // drop-down list
  ListBox,
  UpDown,
  Trackbar,
  TabControl,
  Custom,    // made by the factory registered under className (ControlFactory.h)
  ListView,  // rows in columns under a header
};

// A rectangle in dialog units.
struct UnitRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// One control of a template. style holds the common bits of ui/core/Style.h and
// the class bits of the control's header (ui/controls/...).
struct ControlTemplate {
  ControlClass cls = ControlClass::Static;
  int id = 0;
  std::string text;
  UnitRect rect;
  uint32_t style = 0;
  std::string className;  // ControlClass::Custom only
};

// Dialog style bits (the class bits of a dialog window).
namespace style {
// Centre a modal dialog over its owner (the default places it at the template's x, y).
inline constexpr uint32_t DialogCentered = 1u << 0;
// A message box: screen readers read it out at once, as an alert.
inline constexpr uint32_t DialogAlert = 1u << 1;
}  // namespace style

// A dialog as it is stored: size and controls in dialog units. x and y place a
// modal dialog (unless centred) and are ignored for pages, which their parent
// positions.
struct DialogTemplate {
  int id = 0;
  std::string title;
  UnitRect rect;
  uint32_t style = 0;
  std::vector<ControlTemplate> controls;
};

}  // namespace csu::ui
