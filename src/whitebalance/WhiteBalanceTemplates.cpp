// The personal white-balance dialog.
#include "resources/DialogTemplates.h"
#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Static.h"
#include "ui/core/Style.h"
#include "whitebalance/WhiteBalanceIds.h"

namespace csu {

// Describes the dialog as data: one template whose entries give class, id, text, rectangle and
// style. Controls the code has to find carry an id from wbids, while the labels and the group box
// share -1.
std::span<const ui::DialogTemplate> WhiteBalanceTemplates() {
  using namespace ui::style;
  using namespace wbids;
  using ui::ControlClass;
  constexpr uint32_t kButton = ButtonPush | TabStop | Visible;
  constexpr uint32_t kLabel = StaticLeft | StaticNoWrap | Visible;
  // The caption field uses this style as it is; the file-name field adds EditReadOnly, so its text
  // can't be typed over.
  constexpr uint32_t kField = EditAutoHScroll | Border | TabStop | Visible;
  // Rectangles are x, y, width, height. The list, the group box and the Close button all end at x
  // = 235, leaving a margin of 7 in the width of 242; the bottom buttons end at 190, again 7 short
  // of 197. Keep these sums when moving or resizing a control.
  static const ui::DialogTemplate kTemplates[] = {
      {kTemplate,
       "Personal White Balance Settings",
       {0, 0, 242, 197},
       Caption | CloseBox | DialogCentered,
       {
           {ControlClass::Static,
            -1,
            "Select Personal White Balance (PC1 to PC3):",
            {7, 7, 228, 8},
            kLabel},
           {ControlClass::ListBox,
            kSlotList,
            "",
            {7, 18, 228, 40},
            ListNotify | Border | TabStop | Group | Visible},
           {ControlClass::Button, -1, "Settings", {7, 64, 228, 103}, ButtonGroupBox | Visible},
           {ControlClass::Static, -1, "WBD File Name:", {16, 78, 100, 8}, kLabel},
           {ControlClass::Edit, kFileName, "", {16, 89, 154, 12}, EditReadOnly | kField | Group},
           {ControlClass::Button, kBrowse, "Browse...", {176, 88, 50, 14}, kButton},
           {ControlClass::Static, -1, "Caption:", {16, 110, 100, 8}, kLabel},
           {ControlClass::Edit, kCaption, "", {16, 121, 154, 12}, kField},
           {ControlClass::Button,
            kApply,
            "Apply to Camera",
            {16, 144, 77, 14},
            ButtonDefaultPush | TabStop | Visible | Group},
           {ControlClass::Button, kDelete, "Delete from Camera", {99, 144, 77, 14}, kButton},
           {ControlClass::Button, kHelp, "Help", {129, 176, 50, 14}, kButton | Group},
           {ControlClass::Button, kClose, "Close", {185, 176, 50, 14}, kButton},
       }},
  };
  // The returned span points into the table, which must therefore stay static.
  return kTemplates;
}

}  // namespace csu
