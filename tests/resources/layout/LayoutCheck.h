#pragma once

#include <string>
#include <vector>

#include "ui/dialog/DialogTemplate.h"
#include "ui/graphics/TextMetrics.h"

namespace csu::testing {

// Checks one dialog template at a display scale: every template text fits its
// control (on one line where the control shows one line, within the rectangle
// where it wraps), every control lies inside the dialog, and no two controls
// overlap except where a layout means it: a control inside or on the edge of a
// group box, inside a frame (a static frame, a disabled read-only edit that
// frames a group of fields) or inside a tab control. Returns one line per problem.
std::vector<std::string> CheckLayout(const ui::DialogTemplate& dialog, int scale,
                                     const ui::TextMetrics& metrics);

}  // namespace csu::testing
