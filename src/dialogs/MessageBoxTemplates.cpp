// The library's message box.
#include "dialogs/MessageBoxIds.h"
#include "resources/DialogTemplates.h"
#include "ui/controls/Button.h"
#include "ui/controls/Static.h"
#include "ui/core/Style.h"

namespace csu {

std::span<const ui::DialogTemplate> MessageBoxTemplates() {
  using namespace ui::style;
  using ui::ControlClass;
  constexpr uint32_t kButton = ButtonPush | TabStop | Visible;
  static const ui::DialogTemplate kTemplates[] = {
      {mbox::kTemplateId,
       "Daialog",
       {0, 0, 337, 93},
       DialogCentered | DialogAlert | Caption | CloseBox,
       {
           {ControlClass::Static, mbox::kIconId, "", {7, 7, 21, 20}, StaticIcon | Visible},
           {ControlClass::Static, mbox::kTextId, "", {34, 7, 296, 61}, StaticLeft | Visible},
           {ControlClass::Button, mbox::kYesId, "Yes", {62, 72, 50, 14}, kButton | Group},
           {ControlClass::Button, mbox::kNoId, "No", {118, 72, 50, 14}, kButton},
           {ControlClass::Button, mbox::kOkId, "OK", {174, 72, 50, 14}, kButton},
           {ControlClass::Button, mbox::kCancelId, "Cancel", {230, 72, 50, 14}, kButton},
       }},
  };
  return kTemplates;
}

}  // namespace csu
