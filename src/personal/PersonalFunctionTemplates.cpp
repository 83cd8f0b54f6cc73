// The eight function pages of the personal-function dialogs, for kind 1 and
// kind 4. Every function with values sits in a group box without text, its
// check box on the box's top edge; the controls follow the page tables'
// order, which is the Tab order.
#include <string_view>

#include "personal/FunctionPageIds.h"
#include "personal/model/PersonalFunctionCatalogue.h"
#include "resources/DialogTemplates.h"
#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Static.h"
#include "ui/core/Style.h"

namespace csu {
namespace {

using namespace ui::style;
using namespace pfpageids;
using ui::ControlClass;
using ui::ControlTemplate;
using ui::UnitRect;

constexpr int kPageWidth = 370;
// Group boxes span the page; their check box sits on the top edge, the
// controls inside start a little further in.
constexpr int kLeft = 7;
// kLeft + kGroupWidth is 7 + 356 = 363, which leaves the same margin of 7 at the right of the
// 370-unit page, so the three have to change together.
constexpr int kGroupWidth = 356;
constexpr int kTitleX = 13;
constexpr int kInsideX = 20;

// A number the catalogue lacks gives an empty title, so its box would appear without text instead
// of failing.
std::string Title(unsigned number) {
  const PersonalFunctionInfo* info = FindPersonalFunction(number);
  return info ? std::string(info->title) : std::string();
}

// A FunctionCheckBox on its own line (height 18 for two lines of text).
ControlTemplate FunctionBox(int id, unsigned number, int y, int height = 10) {
  return {ControlClass::Button,
          id,
          Title(number),
          {kLeft, y, kGroupWidth, height},
          ButtonAutoThreeState | ButtonMultiLine | TabStop | Group | Visible};
}

// A group box and the FunctionCheckBox on its top edge, as wide as its title.
void GroupWithBox(std::vector<ControlTemplate>& out, int id, unsigned number, int y, int height,
                  int titleWidth) {
  // The frame has no id of its own and no text. The check box pushed next starts one unit above
  // the frame's y, and titleWidth has to suit its text: too wide hides more of the edge, too
  // narrow wraps the title out of its 10 units.
  out.push_back(
      {ControlClass::Button, -1, "", {kLeft, y, kGroupWidth, height}, ButtonGroupBox | Visible});
  out.push_back({ControlClass::Button,
                 id,
                 Title(number),
                 {kTitleX, y - 1, titleWidth, 10},
                 ButtonAutoThreeState | ButtonMultiLine | TabStop | Group | Visible});
}

// Starts disabled, like the radio buttons, lists and fields below; TableFunctionPage enables a
// row's controls when its function box is in a state other than Empty.
ControlTemplate Check(int id, std::string_view text, UnitRect r) {
  return {ControlClass::Button, id, std::string(text), r,
          ButtonAutoCheckBox | TabStop | Disabled | Visible};
}

// The first button carries Group and TabStop, and its set runs on to the next control with Group.
// It therefore has to be pushed ahead of the other buttons of its set.
ControlTemplate Radio(int id, std::string_view text, UnitRect r, bool first = false) {
  return {ControlClass::Button, id, std::string(text), r,
          ButtonAutoRadio | Disabled | Visible | (first ? Group | TabStop : 0u)};
}

// Labels start enabled and stay so: the page enables and disables a row's controls by their own
// ids, and uses a label's id to read its text for the summary.
ControlTemplate Label(int id, std::string_view text, UnitRect r) {
  return {ControlClass::Static, id, std::string(text), r, StaticLeft | StaticNoWrap | Visible};
}

ControlTemplate List(int id, UnitRect r) {
  return {ControlClass::ComboBox, id, "", r, TabStop | Disabled | Visible};
}

// Digits only keeps signs and points out, but the box can still be empty or hold too large a
// number, which is left to the page's range check.
ControlTemplate Field(int id, UnitRect r, uint32_t alignment = 0) {
  return {ControlClass::Edit, id, "", r,
          EditDigitsOnly | EditAutoHScroll | alignment | Border | TabStop | Disabled | Visible};
}

// A label and its list (or field) on one row: the label 2 units lower, so
// that the texts line up.
void LabelledList(std::vector<ControlTemplate>& out, int labelId, std::string_view label,
                  int listId, int x, int y, int labelWidth, int listWidth) {
  // The list starts 4 units after the label's width: with x 20 and a label of 40 it begins at 64,
  // and in a row at y 88 the label sits at 90.
  out.push_back(Label(labelId, label, {x, y + 2, labelWidth, 8}));
  out.push_back(List(listId, {x + labelWidth + 4, y, listWidth, 12}));
}

ui::DialogTemplate Page(int id, int height, std::vector<ControlTemplate> controls) {
  return {id, "", {0, 0, kPageWidth, height}, 0, std::move(controls)};
}

// Exposure functions 1: P.Fn-01 and P.Fn-02 with their disable boxes in two columns.
ui::DialogTemplate Exposure1(int id) {
  std::vector<ControlTemplate> c;
  // Rows lie 16 units apart, the first one 16 below the frame's y: the frame from 10 to 76 holds
  // rows at 26, 42 and 58, in columns at 20 and 186. One more row needs 16 more in the frame and
  // moves what lies below it.
  GroupWithBox(c, kFn01, 1, 10, 66, 154);
  c.push_back(Check(kDisableProgram, "Disable program AE", {kInsideX, 26, 160, 10}));
  c.push_back(
      Check(kDisableShutterPriority, "Disable shutter-priority AE", {kInsideX, 42, 160, 10}));
  c.push_back(
      Check(kDisableAperturePriority, "Disable aperture-priority AE", {kInsideX, 58, 160, 10}));
  c.push_back(Check(kDisableDepthOfField, "Disable depth-of-field AE", {186, 26, 170, 10}));
  c.push_back(Check(kDisableBulb, "Disable bulb exposure", {186, 42, 170, 10}));
  c.push_back(Check(kDisableManual, "Disable manual exposure", {186, 58, 170, 10}));
  GroupWithBox(c, kFn02, 2, 90, 50, 154);
  c.push_back(Check(kDisableEvaluative, "Disable evaluative metering", {kInsideX, 106, 160, 10}));
  c.push_back(Check(kDisablePartial, "Disable partial metering", {kInsideX, 122, 160, 10}));
  c.push_back(Check(kDisableSpot, "Disable spot metering", {186, 106, 170, 10}));
  c.push_back(Check(kDisableCenterWeighted, "Disable center-weighted average metering",
                    {186, 122, 170, 10}));
  return Page(id, 173, std::move(c));
}

// Exposure functions 2: P.Fn-03's buttons, the shutter-speed and aperture pairs.
ui::DialogTemplate Exposure2(int id) {
  std::vector<ControlTemplate> c;
  GroupWithBox(c, kFn03, 3, 10, 50, 226);
  c.push_back(Radio(kEvaluative, "Evaluative metering", {kInsideX, 26, 160, 10}, true));
  c.push_back(Radio(kPartial, "Partial metering", {kInsideX, 42, 160, 10}));
  c.push_back(Radio(kSpot, "Spot metering", {186, 26, 170, 10}));
  c.push_back(Radio(kCenterWeighted, "Center-weighted average metering", {186, 42, 170, 10}));
  GroupWithBox(c, kFn04, 4, 72, 40, 260);
  LabelledList(c, kMaxShutterLabel, "Maximum:", kMaxShutter, kInsideX, 88, 40, 80);
  LabelledList(c, kMinShutterLabel, "Minimum:", kMinShutter, 186, 88, 40, 80);
  GroupWithBox(c, kFn05, 5, 124, 40, 242);
  LabelledList(c, kMaxApertureLabel, "Maximum:", kMaxAperture, kInsideX, 140, 40, 80);
  LabelledList(c, kMinApertureLabel, "Minimum:", kMinAperture, 186, 140, 40, 80);
  return Page(id, 189, std::move(c));
}

// Exposure functions 3: P.Fn-06 to P.Fn-10; P.Fn-09 takes two lines.
ui::DialogTemplate Exposure3(int id) {
  std::vector<ControlTemplate> c;
  c.push_back(FunctionBox(kFn06, 6, 7));
  c.push_back(FunctionBox(kFn07, 7, 21));
  GroupWithBox(c, kFn08, 8, 38, 34, 196);
  LabelledList(c, kShotCountLabel, "Shooting frame number:", kShotCount, kInsideX, 54, 88, 40);
  // The two lines of text take 18 units, so this box ends at 98 and the next one can start at 102.
  c.push_back(FunctionBox(kFn09, 9, 80, 18));
  c.push_back(FunctionBox(kFn10, 10, 102));
  return Page(id, 133, std::move(c));
}

// AF functions: boxes only; P.Fn-16 takes two lines, kind 4 has no P.Fn-13.
ui::DialogTemplate Af(int id, bool kind4) {
  std::vector<ControlTemplate> c;
  int y = 7;
  // Stacks the boxes with a gap of 6, so that leaving one out makes no hole. With P.Fn-13 they
  // start at 7, 23, 39, 55, 79 and 95, the step of 24 coming from the two-line P.Fn-16; without it
  // they start at 7, 23, 39, 63 and 79.
  auto add = [&](int boxId, unsigned number, int height = 10) {
    c.push_back(FunctionBox(boxId, number, y, height));
    y += height + 6;
  };
  if (!kind4) add(kFn13, 13);
  add(kFn14, 14);
  add(kFn15, 15);
  add(kFn16, 16, 18);
  add(kFn17, 17);
  add(kFn18, 18);
  return Page(id, 142, std::move(c));
}

// Drive functions: the speed lists (kind 4: one), the frame limit, P.Fn-21.
ui::DialogTemplate Drive(int id, bool kind4) {
  std::vector<ControlTemplate> c;
  constexpr int kLabelWidth = 136;
  // One list fewer saves a row of 16, and the rest of the page hangs on this height: limitY
  // becomes 72 with two lists and 56 with one, which puts P.Fn-21 at 116 or 100, inside the page
  // height of 135.
  const int speedHeight = kind4 ? 34 : 50;
  GroupWithBox(c, kFn19, 19, 10, speedHeight, 178);
  int y = 26;
  if (!kind4) {
    LabelledList(c, kHighSpeedLabel, "High-Speed Continuous Shooting:", kHighSpeed, kInsideX, y,
                 kLabelWidth, 40);
    y += 16;
  }
  LabelledList(c, kLowSpeedLabel,
               kind4 ? "Continuous shooting:" : "Low-Speed Continuous Shooting:", kLowSpeed,
               kInsideX, y, kLabelWidth, 40);
  const int limitY = 10 + speedHeight + 12;
  GroupWithBox(c, kFn20, 20, limitY, 34, 242);
  c.push_back(
      Label(kFrameLimitLabel,
            kind4 ? " No. Frames for Continuous Shooting:" : "No. Frames for Continuous Shooting:",
            {kInsideX, limitY + 18, kLabelWidth, 8}));
  c.push_back(Field(kFrameLimit, {kInsideX + kLabelWidth + 4, limitY + 16, 30, 12}));
  c.push_back(FunctionBox(kFn21, 21, limitY + 44));
  return Page(id, 135, std::move(c));
}

// Other functions 1: the three timers in seconds, then P.Fn-24.
ui::DialogTemplate Other1(int id) {
  std::vector<ControlTemplate> c;
  GroupWithBox(c, kFn23, 23, 10, 66, 166);
  // The three rows share one layout, at 26, 42 and 58 in a frame that ends at 76. The numbers are
  // right-aligned so that they stand next to their unit.
  const struct {
    int labelId;
    std::string_view label;
    int fieldId;
  } rows[] = {{kTimer6Label, "6 sec. Timer:", kTimer6},
              {kTimer16Label, "16 sec. Timer:", kTimer16},
              {kPostReleaseLabel, "Post-shutter release timer:", kPostRelease}};
  int y = 26;
  for (const auto& row : rows) {
    c.push_back(Label(row.labelId, row.label, {kInsideX, y + 2, 100, 8}));
    c.push_back(Field(row.fieldId, {124, y, 36, 12}, EditRight));
    c.push_back(Label(-1, "sec", {164, y + 2, 20, 8}));
    y += 16;
  }
  c.push_back(FunctionBox(kFn24, 24, 86));
  return Page(id, 109, std::move(c));
}

// Other functions 2: the nine P.Fn-25 rows.
ui::DialogTemplate Other2(int id) {
  // Texts, label ids and list ids are matched by position, so the three arrays have to keep the
  // same order; a text moved alone would name another row's list.
  static constexpr std::string_view kLabels[9] = {"Shooting Mode:",
                                                  "Metering Mode:",
                                                  "Drive Mode:",
                                                  "AF Mode:",
                                                  "Focusing point selection:",
                                                  "Image Quality Mode:",
                                                  "White Balance Mode:",
                                                  "Parameters Settings:",
                                                  "ColorMatrix:"};
  std::vector<ControlTemplate> c;
  GroupWithBox(c, kFn25, 25, 10, 166, 298);
  // The last row starts at 26 + 128 = 154 and its list ends at 166, inside the frame that ends at
  // 176. A tenth row would need a taller frame and page.
  for (int row = 0; row < 9; ++row)
    LabelledList(c, kClearLabels[row], kLabels[row], kClearLists[row], kInsideX, 26 + 16 * row, 96,
                 150);
  return Page(id, 183, std::move(c));
}

// Other functions 3: P.Fn-27 and P.Fn-28; kind 4 adds P.Fn-30 and P.Fn-31.
ui::DialogTemplate Other3(int id, bool kind4) {
  std::vector<ControlTemplate> c;
  GroupWithBox(c, kFn27, 27, 10, 58, 304);
  c.push_back(Radio(kMainDialOnly, "Main Dial only", {kInsideX, 24, 150, 10}, true));
  c.push_back(Radio(kRearDialOnly, "Rear Control Dial only", {kInsideX, 38, 150, 10}));
  c.push_back(Radio(kBothDials, "Both dials", {kInsideX, 52, 150, 10}));
  c.push_back(FunctionBox(kFn28, 28, 78));
  // These buttons form a second set, so the first of them is marked again. The page grows from 101
  // to 165 units to hold the frame, which ends at 142, and the box at 150.
  if (kind4) {
    GroupWithBox(c, kFn30, 30, 98, 44, 122);
    c.push_back(Radio(kFromImageCenter, "Shows from image center", {kInsideX, 112, 150, 10}, true));
    c.push_back(
        Radio(kFromLastEnlarged, "Shows from last enlarged part", {kInsideX, 126, 150, 10}));
    c.push_back(FunctionBox(kFn31, 31, 150));
  }
  return Page(id, kind4 ? 165 : 101, std::move(c));
}

}  // namespace

std::span<const ui::DialogTemplate> PersonalFunctionPageTemplates() {
  // Built on the first call and kept until the program ends, so the returned span stays valid.
  // Both kinds go through the same builders with their own ids; the flag picks what differs on the
  // AF, drive and last pages.
  static const ui::DialogTemplate kTemplates[] = {
      Exposure1(kExposure1Kind1), Exposure2(kExposure2Kind1),  Exposure3(kExposure3Kind1),
      Af(kAfKind1, false),        Drive(kDriveKind1, false),   Other1(kOther1Kind1),
      Other2(kOther2Kind1),       Other3(kOther3Kind1, false),

      Exposure1(kExposure1Kind4), Exposure2(kExposure2Kind4),  Exposure3(kExposure3Kind4),
      Af(kAfKind4, true),         Drive(kDriveKind4, true),    Other1(kOther1Kind4),
      Other2(kOther2Kind4),       Other3(kOther3Kind4, true),
  };
  return kTemplates;
}

}  // namespace csu
