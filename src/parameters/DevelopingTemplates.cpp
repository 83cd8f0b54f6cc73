// The dialog templates of the developing-parameter dialog and its
// confirmation before a set is written.
#include "parameters/ParameterIds.h"
#include "resources/DialogTemplates.h"
#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Static.h"
#include "ui/controls/TabControl.h"
#include "ui/controls/Trackbar.h"
#include "ui/core/Style.h"

namespace csu {

// Returns both templates as one table, which RegisterParameterResources hands to
// RegisterDialogTemplates. A control id has to be unique only within its own template: id 1 is
// Close in the first dialog and Apply to Camera in the second.
std::span<const ui::DialogTemplate> DevelopingTemplates() {
  using namespace ui::style;
  using namespace paramids;
  using ui::ControlClass;
  // Shared by both dialogs. Their rectangles start at 0, 0 and give only a size, since
  // DialogCentered takes care of the place on the screen.
  constexpr uint32_t kDialog = Caption | CloseBox | DialogCentered;
  // Every control but the help field tells the dialog when the mouse moves
  // over it, so that the help field can explain it.
  constexpr uint32_t kHover = ReportMouseMove | Visible;
  // Close does not build on this constant: it is the default button, and ButtonDefaultPush takes
  // the place of ButtonPush rather than being added to it.
  constexpr uint32_t kButton = ButtonPush | TabStop | kHover;
  // As in Windows, a static text lets the mouse through to what lies beneath it unless it has the
  // notify style, so the labels need StaticNotify as well as kHover to get their own help text.
  constexpr uint32_t kLabel = StaticLeft | StaticNoWrap | StaticNotify | kHover;
  // The sunken value fields are 10 units high and the labels 8, so they start at row + 11 and row
  // + 12 to share a centre line: in the first row 77 to 87 and 78 to 86, both centred on 82.
  constexpr uint32_t kValue = StaticLeft | StaticNoWrap | StaticSunken | StaticNotify | kHover;
  // The template gives a slider neither range nor position; both have to be set once the dialog
  // exists. At 24 units high and 38 apart, the last slider ends at 166, clear of the button row at
  // 188.
  constexpr uint32_t kSlider = TrackAutoTicks | TrackTicksAbove | TabStop | kHover;
  // Rows of the three values inside the tab area: slider tops, with the label
  // and the value text level with the slider's channel.
  constexpr int kRow[] = {66, 104, 142};
  // The confirmation has no help field, so its styles leave out kHover. Labels are right-aligned
  // and end at 100, values are left-aligned from 106, which keeps a gap of 6 units between the two
  // columns in each row.
  constexpr uint32_t kConfirmLabel = StaticRight | StaticNoWrap | Visible;
  constexpr uint32_t kConfirmValue = StaticLeft | StaticNoWrap | Visible;
  // Two of these lines, at 31 and 96, set the value rows off from the question above and the
  // buttons below.
  constexpr uint32_t kLine = StaticEtchedLine | Visible;
  // Static because the returned span only points at the table, which must outlive the call. In the
  // first dialog the tab control covers 7 to 247 across and 42 to 211 down, so the sliders and the
  // load, save and apply buttons lie inside it, while Add Set, Delete Set and Close stand to its
  // right from 254.
  static const ui::DialogTemplate kTemplates[] = {
      {kDevelopingDialog,
       "Developing Parameter Settings",
       {0, 0, 321, 218},
       kDialog,
       {
           {ControlClass::Edit,
            kHelpText,
            "",
            {7, 7, 307, 29},
            EditMultiLine | EditReadOnly | Border | Visible},
           {ControlClass::TabControl, kSetTabs, "", {7, 42, 240, 169}, TabStop | Group | kHover},
           {ControlClass::Static, kContrastLabel, "Contrast:", {17, kRow[0] + 12, 62, 8}, kLabel},
           {ControlClass::Static, kSharpnessLabel, "Sharpness:", {17, kRow[1] + 12, 62, 8}, kLabel},
           {ControlClass::Static,
            kSaturationLabel,
            "Color Saturation:",
            {17, kRow[2] + 12, 62, 8},
            kLabel},
           {ControlClass::Trackbar, kContrastSlider, "", {82, kRow[0], 100, 24}, kSlider | Group},
           {ControlClass::Trackbar, kSharpnessSlider, "", {82, kRow[1], 100, 24}, kSlider | Group},
           {ControlClass::Trackbar, kSaturationSlider, "", {82, kRow[2], 100, 24}, kSlider | Group},
           {ControlClass::Static, kContrastValue, "", {188, kRow[0] + 11, 50, 10}, kValue},
           {ControlClass::Static, kSharpnessValue, "", {188, kRow[1] + 11, 50, 10}, kValue},
           {ControlClass::Static, kSaturationValue, "", {188, kRow[2] + 11, 50, 10}, kValue},
           {ControlClass::Button,
            kLoadSettings,
            "Load Settings...",
            {17, 188, 70, 14},
            kButton | Group},
           {ControlClass::Button, kSaveSettings, "Save Settings...", {93, 188, 70, 14}, kButton},
           {ControlClass::Button, kApplyToCamera, "Apply to Camera", {169, 188, 70, 14}, kButton},
           {ControlClass::Button, kAddSet, "Add Set", {254, 56, 60, 14}, kButton},
           {ControlClass::Button, kDeleteSet, "Delete Set", {254, 74, 60, 14}, kButton},
           {ControlClass::Button,
            kCloseDeveloping,
            "Close",
            {254, 197, 60, 14},
            ButtonDefaultPush | TabStop | kHover},
       }},
      {kDevelopingConfirm,
       "Confirm Settings",
       {0, 0, 242, 133},
       kDialog,
       {
           {ControlClass::Static,
            -1,
            "This will set the following parameters to the camera.\r\nOK to proceed?",
            {7, 7, 228, 18},
            StaticCenter | Visible},
           {ControlClass::Static, -1, "", {7, 31, 228, 1}, kLine},
           {ControlClass::Static, -1, "Parameter Set:", {20, 40, 80, 8}, kConfirmLabel},
           {ControlClass::Static,
            kConfirmSetName,
            "ParameterSet",
            {106, 40, 110, 8},
            kConfirmValue},
           {ControlClass::Static, -1, "Contrast:", {20, 53, 80, 8}, kConfirmLabel},
           {ControlClass::Static, kConfirmContrast, "Contrast", {106, 53, 110, 8}, kConfirmValue},
           {ControlClass::Static, -1, "Sharpness:", {20, 66, 80, 8}, kConfirmLabel},
           {ControlClass::Static, kConfirmSharpness, "sharp", {106, 66, 110, 8}, kConfirmValue},
           {ControlClass::Static, -1, "Color Saturation:", {20, 79, 80, 8}, kConfirmLabel},
           {ControlClass::Static, kConfirmSaturation, "ColDeep", {106, 79, 110, 8}, kConfirmValue},
           {ControlClass::Static, -1, "", {7, 96, 228, 1}, kLine},
           {ControlClass::Button,
            kConfirmApply,
            "Apply to Camera",
            {58, 112, 70, 14},
            ButtonDefaultPush | TabStop | Group | Visible},
           {ControlClass::Button,
            kConfirmCancel,
            "Cancel",
            {134, 112, 50, 14},
            ButtonPush | TabStop | Visible},
       }},
  };
  // The span takes its length from the array, so a further template in the table needs no count to
  // be changed here.
  return kTemplates;
}

}  // namespace csu
