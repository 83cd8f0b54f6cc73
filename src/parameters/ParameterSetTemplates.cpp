// The dialog templates of the parameter-set dialogs of model kinds 1 and 4:
// Parameters Settings with its set pages, Confirm Settings and the
// user-defined tone curve.
#include "parameters/ParameterIds.h"
#include "resources/DialogTemplates.h"
#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Static.h"
#include "ui/controls/TabControl.h"
#include "ui/core/Style.h"

namespace csu {
namespace {

using namespace ui::style;
using namespace paramids;
using ui::ControlClass;
using ui::ControlTemplate;

// Visible is left out here, while the control styles below all include it.
constexpr uint32_t kDialog = Caption | CloseBox | DialogCentered;
// Group is left out too, so a template adds it where a group begins: Add Set has kButton | Group,
// Delete Set beside it plain kButton.
constexpr uint32_t kButton = ButtonPush | TabStop | Visible;
// Each template here gives this style to exactly one button: Close in the two Parameters Settings
// dialogs, the apply button in the others.
constexpr uint32_t kDefaultButton = ButtonDefaultPush | TabStop | Visible;
// Serves the fixed labels and also the value fields of Confirm Settings. StaticNoWrap keeps a text
// on its one line, so a longer text needs a wider rectangle.
constexpr uint32_t kLabel = StaticLeft | StaticNoWrap | Visible;
constexpr uint32_t kList = TabStop | Visible;
constexpr uint32_t kLine = StaticEtchedLine | Visible;

// Labels share the id -1 and so cannot be told apart by id. A static that must be found later is
// written out in full with its own id, as kConfirmToneCurve is.
ControlTemplate Label(const char* text, int x, int y, int width) {
  return {ControlClass::Static, -1, text, {x, y, width, 8}, kLabel};
}
// The template holds no items, so the list has to be filled by the code that owns the dialog or
// page.
ControlTemplate List(int id, int x, int y, int width) {
  return {ControlClass::ComboBox, id, "", {x, y, width, 12}, kList};
}
ControlTemplate Line(int x, int y, int width) {
  return {ControlClass::Static, -1, "", {x, y, width, 1}, kLine};
}

// The five lists of a set, in groups under their headings, from the top of a
// page. Each list sits two units above its label's baseline.
std::vector<ControlTemplate> SetControls(int width) {
  // The lists keep the same columns on both pages: they end at 96 + 90 = 186, well inside the
  // narrower width of 260. Only the separator lines depend on the width passed in.
  constexpr int kListX = 96;
  constexpr int kListWidth = 90;
  // The lines keep a margin of 7 on both sides: for a width of 282 they are 268 long and end at
  // 275. The last one lies at 166, and everything below it is left to the buttons that each page
  // adds. Fine Quality stands above Normal Quality here, the reverse of the field order in
  // ParameterSetRecord, so the lists must be matched by id and not by position.
  return {
      Label("Tone Curve:", 14, 16, 76),
      List(kToneCurveList, kListX, 14, kListWidth),
      Line(7, 38, width - 14),
      Label("Sharpness:", 14, 48, 76),
      Label("Intensity:", 28, 64, 62),
      List(kIntensityList, kListX, 62, kListWidth),
      Label("Object:", 28, 82, 62),
      List(kObjectList, kListX, 80, kListWidth),
      Line(7, 102, width - 14),
      Label("JPEG Quality:", 14, 112, 76),
      Label("Fine Quality:", 28, 128, 62),
      List(kFineQualityList, kListX, 126, kListWidth),
      Label("Normal Quality:", 28, 146, 62),
      List(kNormalQualityList, kListX, 144, kListWidth),
      Line(7, 166, width - 14),
  };
}

// The page for tabs of kParametersDialog, 282 wide in a tab control of 284. It has no tone-curve
// button because that dialog carries one below its tabs.
ui::DialogTemplate SetPage() {
  ui::DialogTemplate t{kSetPage, "", {0, 0, 282, 195}, 0, SetControls(282)};
  // The button ends at 196 + 79 = 275 and 174 + 14 = 188, which leaves 7 units to the right and
  // bottom edges of the page.
  t.controls.push_back(
      {ControlClass::Button, kApplySet, "Apply to Camera...", {196, 174, 79, 14}, kDefaultButton});
  return t;
}

// This variant carries the tone-curve button itself. Its width of 260 fits the 261 of the tab
// control in kParametersFixedSets, a dialog without such a button of its own.
ui::DialogTemplate SetPageWithCurve() {
  ui::DialogTemplate t{kSetPageWithCurve, "", {0, 0, 260, 221}, 0, SetControls(260)};
  // The two buttons form one row: this one ends at 60 + 79 = 139, the next starts 4 units later at
  // 143 and ends at 253, again 7 from the edge. Widening either means moving the other.
  t.controls.push_back(
      {ControlClass::Button, kApplySet, "Apply to Camera...", {60, 200, 79, 14}, kDefaultButton});
  // The id is the one kParametersDialog uses for its own button, but here the button is a control
  // of the page and not of the dialog around it.
  t.controls.push_back({ControlClass::Button,
                        kToneCurveButton,
                        "User-Defined Tone Curve...",
                        {143, 200, 110, 14},
                        kButton});
  return t;
}

}  // namespace

std::span<const ui::DialogTemplate> ParameterSetTemplates() {
  // Built once, on the first call, since the control lists are vectors filled at run time by
  // SetPage() and SetPageWithCurve(). The two Parameters Settings dialogs differ in more than
  // size: only the first has Add Set, Delete Set and the text for having no set.
  static const ui::DialogTemplate kTemplates[] = {
      {kParametersDialog,
       "Parameters Settings",
       {0, 0, 298, 269},
       kDialog,
       {
           {ControlClass::TabControl, kSetTabs, "", {7, 7, 284, 210}, TabStop | Group | Visible},
           // Shown in the middle of the tab area while there is no set.
           {ControlClass::Static, kNoSetText, "", {34, 97, 230, 30}, StaticCenter | Visible},
           {ControlClass::Button,
            kToneCurveButton,
            "User-Defined Tone Curve...",
            {7, 223, 110, 14},
            kButton | Group},
           Line(7, 242, 284),
           {ControlClass::Button, kAddParameterSet, "Add Set", {7, 248, 55, 14}, kButton | Group},
           {ControlClass::Button, kDeleteParameterSet, "Delete Set", {67, 248, 55, 14}, kButton},
           {ControlClass::Button, kClose, "Close", {185, 248, 50, 14}, kDefaultButton},
           {ControlClass::Button, kHelp, "Help", {241, 248, 50, 14}, kButton},
       }},
      {kParametersFixedSets,
       "Parameters Settings",
       {0, 0, 275, 269},
       kDialog,
       {
           {ControlClass::TabControl, kSetTabs, "", {7, 7, 261, 234}, TabStop | Group | Visible},
           {ControlClass::Button, kClose, "Close", {162, 248, 50, 14}, kDefaultButton | Group},
           {ControlClass::Button, kHelp, "Help", {218, 248, 50, 14}, kButton},
       }},
      SetPage(),
      SetPageWithCurve(),
      {kConfirmSettings,
       "Confirm Settings",
       {0, 0, 233, 194},
       kDialog,
       {
           {ControlClass::Static,
            -1,
            "This will set the following parameters to the camera.\r\nOK to proceed?",
            {7, 8, 219, 20},
            StaticCenter | Visible},
           Label("Parameter Set:", 24, 40, 80),
           {ControlClass::Static, kConfirmSetName, "ParameterSet", {124, 40, 90, 8}, kLabel},
           Label("Tone Curve:", 24, 56, 80),
           {ControlClass::Static, kConfirmToneCurve, "GammaType", {124, 56, 90, 8}, kLabel},
           Label("Sharpness:", 24, 72, 80),
           Label("Intensity:", 38, 85, 66),
           {ControlClass::Static, kConfirmIntensity, "SharpLevel", {124, 85, 90, 8}, kLabel},
           Label("Object:", 38, 98, 66),
           {ControlClass::Static, kConfirmObject, "SharpCycle", {124, 98, 90, 8}, kLabel},
           Label("JPEG Quality:", 24, 114, 80),
           Label("Fine Quality:", 38, 127, 66),
           {ControlClass::Static, kConfirmFineQuality, "FineComper", {124, 127, 90, 8}, kLabel},
           Label("Normal Quality:", 38, 140, 66),
           {ControlClass::Static, kConfirmNormalQuality, "NormalComper", {124, 140, 90, 8}, kLabel},
           Line(7, 160, 219),
           {ControlClass::Button,
            kConfirmApply,
            "Apply to Camera",
            {48, 170, 66, 14},
            kDefaultButton | Group},
           {ControlClass::Button, kConfirmCancel, "Cancel", {120, 170, 66, 14}, kButton},
       }},
      {kToneCurveDialog,
       "User-Defined Tone Curve",
       {0, 0, 236, 223},
       kDialog,
       {
           Label("Tone Curve Settings File:", 7, 7, 120),
           {ControlClass::Edit,
            kCurveFileName,
            "",
            {7, 18, 170, 12},
            EditReadOnly | EditAutoHScroll | Border | TabStop | Group | Visible},
           {ControlClass::Button, kOpenCurveFile, "Open...", {181, 17, 48, 14}, kButton},
           Label("Color Channel:", 7, 38, 56),
           List(kChannelList, 66, 36, 50),
           // 220 x 220 pixels at scale 1; the dialog centres it when it opens.
           {ControlClass::Static, kCurvePicture, "", {44, 54, 147, 136}, StaticBitmap | Visible},
           {ControlClass::Button,
            kApplyCurve,
            "Apply to Camera",
            {61, 202, 64, 14},
            kDefaultButton | Group},
           {ControlClass::Button, kClose, "Close", {129, 202, 48, 14}, kButton},
           {ControlClass::Button, kHelp, "Help", {181, 202, 48, 14}, kButton},
       }},
  };
  // The span refers to the static array, so it stays valid after the return, and every call hands
  // out the same templates.
  return kTemplates;
}

}  // namespace csu
