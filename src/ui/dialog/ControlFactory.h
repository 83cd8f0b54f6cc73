#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "ui/dialog/DialogTemplate.h"

namespace csu::ui {

class Window;

// Makes the window object for a template control (not yet in the tree). Null for
// an unknown class or an unregistered custom class name.
std::unique_ptr<Window> MakeControl(const ControlTemplate& control);

// Registers a custom control class for ControlClass::Custom (UI thread, before use).
using ControlMaker = std::function<std::unique_ptr<Window>(const ControlTemplate&)>;
void RegisterControlClass(std::string_view className, ControlMaker maker);

}  // namespace csu::ui
