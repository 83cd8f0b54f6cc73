// The camera-settings dialogs: the two main dialogs, the basic and detailed
// pages, slot selection and format progress.
#include "maindialogs/MainDialogIds.h"
#include "resources/DialogTemplates.h"
#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Static.h"
#include "ui/controls/TabControl.h"
#include "ui/controls/UpDown.h"
#include "ui/core/Style.h"

namespace csu {

// Lays out six templates, each given as id, caption, rectangle, style and controls; a control is
// class, id, text, rectangle and style. A rectangle is left, top, width and height: the tabbed
// dialog's OK starts at 28 and is 50 wide, so it ends at 78, six units before Cancel at 84.
// Several controls of one template share the id -1, so a label that code has to change needs an id
// of its own first.
std::span<const ui::DialogTemplate> MainDialogTemplates() {
  using namespace ui::style;
  using namespace mainids;
  using ui::ControlClass;
  // The IPTC and Custom Functions buttons spell out their style instead of using this one, because
  // they leave out Visible, as their labels do: both rows start hidden. Format and Parameters add
  // Disabled and so can't be clicked until code enables them.
  constexpr uint32_t kButton = ButtonPush | TabStop | Visible;
  // For single lines only. The progress text needs three lines in its box of height 42, so it uses
  // StaticLeft without the no-wrap style.
  constexpr uint32_t kLabel = StaticLeft | StaticNoWrap | Visible;
  // Right-aligned so that a number ends beside its unit whatever its length: the free space of
  // slot 1 ends at 70 + 36 = 106 and its unit starts at 110.
  constexpr uint32_t kValue = StaticRight | StaticNoWrap | Visible;
  // Has no border, as the frame control behind the fields draws one around the whole group. The
  // AM/PM field adds EditReadOnly but keeps TabStop: it can take the focus, yet nothing can be
  // typed into it.
  constexpr uint32_t kField = EditCenter | TabStop | Visible;
  // Without TabStop, so that the Tab key goes from one field straight to the next.
  constexpr uint32_t kSeparator = EditCenter | EditReadOnly | Visible;
  // An edit control used as a mere box. It lies under the fields and covers their whole area, so
  // it is disabled to keep it from taking the focus or typing.
  constexpr uint32_t kFrame = EditReadOnly | Disabled | Border | Visible;
  // Names no field to change, so the page code has to pick the one a click acts on. Each spin
  // touches its frame: the date frame ends at 10 + 72 = 82, where the date spin starts.
  constexpr uint32_t kSpin = UpDownArrowKeys | Visible;
  // The progress dialog leaves out CloseBox, in line with its refusal to close during a format.
  // The two pages have style 0, as they sit inside another dialog and need no caption.
  constexpr uint32_t kDialog = Caption | CloseBox | DialogCentered;
  // Positions depend on each other, so a changed width moves its neighbours. The date row runs
  // without gaps: field 12 to 31, separator to 37, field to 56, separator to 62, field to 81, just
  // inside the frame's end at 82. A page must also fit its host: the basic page, 236 by 222,
  // leaves 14 units of height in the tab control of 238 by 236, and 5 in the single-page frame of
  // 239 by 227.
  static const ui::DialogTemplate kTemplates[] = {
      {kTabbedDialog,
       "Camera Settings",
       {0, 0, 253, 269},
       kDialog,
       {
           {ControlClass::TabControl, kTabControl, "", {7, 7, 238, 236}, TabStop | Visible},
           {ControlClass::Button, kOk, "OK", {28, 248, 50, 14}, kButton | Group},
           {ControlClass::Button, kCancel, "Cancel", {84, 248, 50, 14}, kButton},
           {ControlClass::Button, kApply, "Apply", {140, 248, 50, 14}, kButton},
           {ControlClass::Button, kHelp, "Help", {196, 248, 50, 14}, kButton},
       }},
      {kBasicPage,
       "",
       {0, 0, 236, 222},
       0,
       {
           {ControlClass::Static, kModelLabel, "Camera Model:", {10, 6, 95, 8}, kLabel},
           {ControlClass::Static, kBodyIdLabel, "Body ID:", {10, 15, 95, 8}, kLabel},
           {ControlClass::Static, kFirmwareLabel, "Firmware Version:", {10, 24, 95, 8}, kLabel},
           {ControlClass::Static, kModelName, "CameraModel", {109, 6, 120, 8}, kLabel},
           {ControlClass::Static, kBodyId, "BodyID", {109, 15, 120, 8}, kLabel},
           {ControlClass::Static, kFirmware, "FarmeVersion", {109, 24, 120, 8}, kLabel},
           {ControlClass::Static, -1, "Owner's Name:", {10, 39, 100, 8}, kLabel},
           {ControlClass::Edit,
            kOwnerName,
            "",
            {10, 50, 167, 12},
            EditAutoHScroll | Border | TabStop | Group | Visible},
           {ControlClass::Static, -1, "Date and Time:", {10, 67, 100, 8}, kLabel},
           {ControlClass::Edit, kDateFrame, "", {10, 78, 72, 14}, kFrame},
           {ControlClass::Edit, kDateField1, "", {12, 80, 19, 12}, kField | Group},
           {ControlClass::Edit, kDateSeparator1, "", {31, 80, 6, 12}, kSeparator},
           {ControlClass::Edit, kDateField2, "", {37, 80, 19, 12}, kField},
           {ControlClass::Edit, kDateSeparator2, "", {56, 80, 6, 12}, kSeparator},
           {ControlClass::Edit, kDateField3, "", {62, 80, 19, 12}, kField},
           {ControlClass::UpDown, kDateSpin, "", {82, 78, 10, 14}, kSpin},
           {ControlClass::Edit, kTimeFrame, "", {96, 78, 72, 14}, kFrame},
           {ControlClass::Edit, kHourField, "", {99, 80, 14, 12}, kField},
           {ControlClass::Edit, kTimeSeparator, "", {114, 80, 6, 12}, kSeparator},
           {ControlClass::Edit, kMinuteField, "", {122, 80, 14, 12}, kField},
           {ControlClass::Edit,
            kAmPmField,
            "",
            {138, 80, 27, 12},
            EditCenter | EditReadOnly | TabStop | Visible},
           {ControlClass::UpDown, kTimeSpin, "", {168, 78, 10, 14}, kSpin},
           {ControlClass::Button, kFromPc, "From PC", {182, 78, 47, 14}, kButton},
           {ControlClass::Static, -1, "Battery Status:", {10, 106, 88, 8}, kLabel},
           {ControlClass::Static, kBatteryIcon, "", {102, 102, 21, 20}, StaticIcon | Visible},
           {ControlClass::Static, -1, "Memory card:", {10, 131, 88, 8}, kLabel},
           {ControlClass::Button, kFormat, "Format...", {102, 128, 72, 14}, kButton | Disabled},
           {ControlClass::Static, kSlot1Heading, "Slot1", {77, 147, 66, 8}, kLabel},
           {ControlClass::Static, kSlot2Heading, "Slot2", {157, 147, 66, 8}, kLabel},
           {ControlClass::Static, -1, "Status:", {10, 158, 60, 8}, kLabel},
           {ControlClass::Static, kSlot1State, "CF1State", {77, 158, 66, 8}, kLabel},
           {ControlClass::Static, kSlot2State, "CF2State", {157, 158, 66, 8}, kLabel},
           {ControlClass::Static, -1, "Free:", {10, 169, 55, 8}, kLabel},
           {ControlClass::Static, kSlot1Free, "9999.99", {70, 169, 36, 8}, kValue},
           {ControlClass::Static, kSlot1FreeUnit, "Size", {110, 169, 20, 8}, kLabel},
           {ControlClass::Static, kSlot2Free, "Space2", {150, 169, 36, 8}, kValue},
           {ControlClass::Static, kSlot2FreeUnit, "Size", {190, 169, 20, 8}, kLabel},
           {ControlClass::Static, -1, "Total:", {10, 180, 55, 8}, kLabel},
           {ControlClass::Static, kSlot1Total, "Total1", {70, 180, 36, 8}, kValue},
           {ControlClass::Static, kSlot1TotalUnit, "Size", {110, 180, 20, 8}, kLabel},
           {ControlClass::Static, kSlot2Total, "Total2", {150, 180, 36, 8}, kValue},
           {ControlClass::Static, kSlot2TotalUnit, "Size", {190, 180, 20, 8}, kLabel},
           {ControlClass::Static,
            kParametersLine,
            "",
            {7, 192, 222, 1},
            StaticEtchedLine | Visible},
           {ControlClass::Button,
            kParameters,
            "Parameters...",
            {72, 200, 90, 14},
            kButton | Disabled},
       }},
      {kDetailedPage,
       "",
       {0, 0, 236, 192},
       0,
       {
           {ControlClass::Button,
            kPersonalFunctions,
            "Personal Functions",
            {18, 17, 21, 24},
            ButtonIcon | kButton},
           {ControlClass::Static, -1, "Personal Functions", {52, 25, 170, 8}, kLabel},
           {ControlClass::Button,
            kParameterSets,
            "Parameters",
            {18, 55, 21, 24},
            ButtonIcon | kButton},
           {ControlClass::Static, -1, "Parameters", {52, 63, 170, 8}, kLabel},
           {ControlClass::Button,
            kPersonalWhiteBalance,
            "Personal White Balance",
            {18, 93, 21, 24},
            ButtonIcon | kButton},
           {ControlClass::Static, -1, "Personal White Balance", {52, 101, 170, 8}, kLabel},
           {ControlClass::Button,
            kIptc,
            "IPTC",
            {18, 131, 21, 24},
            ButtonIcon | ButtonPush | TabStop},
           {ControlClass::Static, -1, "IPTC", {52, 139, 170, 8}, StaticLeft | StaticNoWrap},
           {ControlClass::Button,
            kCustomFunctions,
            "Custom Functions",
            {18, 161, 21, 24},
            ButtonIcon | ButtonPush | TabStop},
           {ControlClass::Static,
            -1,
            "Custom Functions",
            {52, 169, 170, 8},
            StaticLeft | StaticNoWrap},
       }},
      {kFormatProgress,
       "Formatting",
       {0, 0, 256, 79},
       Caption | DialogCentered,
       {
           {ControlClass::Static,
            kFormatText,
            "Formatting Memory card. \r\nDo not remove the battery or Memory card, \r\nas there is "
            "a "
            "risk of the Memory card being damaged.",
            {7, 7, 242, 42},
            StaticLeft | Visible},
           {ControlClass::Button, kFormatOk, "OK", {103, 58, 50, 14}, kButton | ButtonDefaultPush},
       }},
      {kSelectSlot,
       "Select Slot",
       {0, 0, 257, 98},
       kDialog,
       {
           {ControlClass::Static,
            -1,
            "Select the Memory card slot to format.",
            {7, 7, 243, 8},
            kLabel},
           {ControlClass::Button,
            kSlotRadio1,
            "Slot 1",
            {20, 28, 80, 10},
            ButtonAutoRadio | TabStop | Group | Visible},
           {ControlClass::Button,
            kSlotRadio2,
            "Slot 2",
            {20, 43, 80, 10},
            ButtonAutoRadio | Visible},
           {ControlClass::Button,
            kSlotOk,
            "OK",
            {140, 77, 50, 14},
            kButton | ButtonDefaultPush | Group},
           {ControlClass::Button, kSlotCancel, "Cancel", {200, 77, 50, 14}, kButton},
       }},
      {kSinglePageDialog,
       "Camera Settings",
       {0, 0, 241, 250},
       kDialog,
       {
           // StaticNotify: the frame holds the page, so the mouse must reach into it.
           {ControlClass::Static,
            kPageFrame,
            "",
            {1, 1, 239, 227},
            StaticFrame | StaticSunken | StaticNotify | Visible},
           {ControlClass::Button, kOk, "OK", {61, 233, 55, 14}, kButton | Group},
           {ControlClass::Button, kCancel, "Cancel", {123, 233, 55, 14}, kButton},
           {ControlClass::Button, kApply, "Apply", {185, 233, 55, 14}, kButton},
       }},
  };
  // The caller gets a view, not a copy; static storage keeps the templates in place for later use
  // and spares a second call from building them again.
  return kTemplates;
}

}  // namespace csu
