// The frames of the two "Personal Function Settings" dialogs and their
// combination pages. Kind 4 moves a few buttons by a unit or two.
#include "personal/PersonalFunctionDialogIds.h"
#include "resources/DialogTemplates.h"
#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Static.h"
#include "ui/controls/TabControl.h"
#include "ui/core/Style.h"

namespace csu {
namespace {

using namespace ui::style;
using namespace pfdialog;
using ui::ControlClass;

// Base style of the push buttons below. The frame's OK button spells its flags out instead,
// because it takes ButtonDefaultPush in place of ButtonPush.
constexpr uint32_t kButton = ButtonPush | TabStop | Visible;
constexpr uint32_t kDialog = Caption | CloseBox | DialogCentered;

// x positions that differ between the two kinds.
struct FrameColumns {
  // Filled by position from the braces in PersonalFunctionDialogTemplates(), so reordering these
  // members still compiles but moves the buttons.
  int loadSettings, ok, cancel, apply;
};

// Builds one frame from the shared layout; rectangles are x, y, width, height. The tab control,
// Reset and Help all end at x 384 (7 + 377, 305 + 79, 326 + 58), so the passed columns must fit to
// their left. For kind 1, OK at 133 is 58 wide and ends at 191, six units before Cancel at 197.
ui::DialogTemplate Frame(int id, FrameColumns x) {
  return {id,
          "Personal Function Settings",
          {0, 0, 391, 269},
          kDialog,
          {
              {ControlClass::TabControl,
               kTabControl,
               "",
               {7, 7, 377, 215},
               TabMultiLine | TabStop | Visible},
              {ControlClass::Button,
               kLoadSettings,
               "Load Settings",
               {x.loadSettings, 226, 79, 14},
               kButton | Group},
              {ControlClass::Button, kReset, "Reset", {305, 226, 79, 14}, kButton},
              {ControlClass::Static, -1, "", {7, 244, 377, 1}, StaticEtchedLine | Visible},
              {ControlClass::Button,
               kOk,
               "OK",
               {x.ok, 250, 58, 14},
               ButtonDefaultPush | TabStop | Visible | Group},
              {ControlClass::Button, kCancel, "Cancel", {x.cancel, 250, 58, 14}, kButton},
              {ControlClass::Button, kApply, "Apply", {x.apply, 250, 58, 14}, kButton},
              {ControlClass::Button, kHelp, "Help", {326, 250, 58, 14}, kButton},
          }};
}

// Also filled by position. The button width differs between the kinds, so it travels with the x
// positions.
struct PageColumns {
  int open, save, saveAs, width;
};

// Builds one combination page. Save As ends level with the summary box at 7 + 356 = 363: 294 + 69
// for kind 1, 293 + 70 for kind 4. Change saveAs and width together to keep that edge.
ui::DialogTemplate Combination(int id, PageColumns x) {
  return {id,
          "",
          {0, 0, 370, 187},
          0,
          {
              {ControlClass::Edit,
               kSummary,
               "",
               {7, 7, 356, 155},
               EditMultiLine | EditReadOnly | EditAutoHScroll | EditAutoVScroll | Border |
                   VerticalScroll | HorizontalScroll | TabStop | Visible},
              {ControlClass::Button, kOpen, "Open...", {x.open, 167, x.width, 14}, kButton},
              {ControlClass::Button, kSave, "Save", {x.save, 167, x.width, 14}, kButton},
              {ControlClass::Button, kSaveAs, "Save As...", {x.saveAs, 167, x.width, 14}, kButton},
          }};
}

}  // namespace

std::span<const ui::DialogTemplate> PersonalFunctionDialogTemplates() {
  // Static because the returned span only points at the array; a plain local would be gone once
  // the function returns.
  static const ui::DialogTemplate kTemplates[] = {
      Frame(kKindOneDialog, {221, 133, 197, 261}),
      Frame(kKindFourDialog, {219, 134, 198, 262}),
      Combination(kKindOneCombination, {141, 217, 294, 69}),
      Combination(kKindFourCombination, {138, 215, 293, 70}),
  };
  return kTemplates;
}

}  // namespace csu
