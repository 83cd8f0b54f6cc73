// The dialog templates of the parameter-set dialogs.
#include "parameters/ParameterIds.h"
#include "resources/DialogTemplates.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListBox.h"
#include "ui/core/Style.h"

namespace csu {

// Supplies the dialog that asks which set to add. The list spans 7 to 97 and the buttons 105 to
// 155, which leaves a margin of 7 in the width of 162.
std::span<const ui::DialogTemplate> ParameterTemplates() {
  using namespace ui::style;
  using namespace paramids;
  using ui::ControlClass;
  constexpr uint32_t kDialog = Caption | CloseBox | DialogCentered;
  // Static storage is required because the returned span only points at the array and would dangle
  // with a local one.
  static const ui::DialogTemplate kTemplates[] = {
      {kSelectSet,
       "Select Set to Add",
       {0, 0, 162, 74},
       kDialog,
       {
           {ControlClass::ListBox,
            kSetList,
            "",
            {7, 7, 90, 60},
            ListNotify | Border | VerticalScroll | TabStop | Group | Visible},
           {ControlClass::Button,
            kSelectOk,
            "OK",
            {105, 7, 50, 14},
            ButtonDefaultPush | TabStop | Group | Visible},
           {ControlClass::Button,
            kSelectCancel,
            "Cancel",
            {105, 24, 50, 14},
            ButtonPush | TabStop | Visible},
       }},
  };
  return kTemplates;
}

}  // namespace csu
