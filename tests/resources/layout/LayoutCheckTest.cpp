#include <gtest/gtest.h>

#include <span>
#include <utility>
#include <vector>

#include "LayoutCheck.h"
#include "library/testing/TestSession.h"
#include "resources/DialogTemplates.h"
#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Static.h"
#include "ui/core/Style.h"
#include "ui/filedialog/FileDialogTemplates.h"
#include "ui/graphics/Font.h"

namespace csu::testing {
namespace {

using namespace ui::style;
using ui::ControlClass;

TEST(LayoutCheckTest, EveryTemplateFitsAtScaleOneAndTwo) {
  testsupport::RegisterAllResources();
  int checked = 0;
  for (const ui::DialogTemplate* dialog : RegisteredDialogTemplates()) {
    for (int scale : {1, 2}) {
      for (const std::string& problem : CheckLayout(*dialog, scale, ui::Font::Dialog()))
        ADD_FAILURE() << problem;
    }
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no templates registered";
}

// The file dialog builds its templates in the UI layer, outside the registry.
TEST(LayoutCheckTest, FileDialogTemplatesFitAtScaleOneAndTwo) {
  for (const ui::DialogTemplate& dialog : ui::FileDialogTemplates()) {
    for (int scale : {1, 2}) {
      for (const std::string& problem : CheckLayout(dialog, scale, ui::Font::Dialog()))
        ADD_FAILURE() << problem;
    }
  }
}

// The function pages of the personal-function dialogs: 370 units wide, the
// height of each tab, and every group box titled by the function's check box,
// which lies across the box's top line.
TEST(LayoutCheckTest, FunctionPagesHaveTheirSizesAndTitledGroupBoxes) {
  testsupport::RegisterAllResources();
  const std::pair<int, int> pages[] = {
      {1011, 173}, {1012, 189}, {1013, 133}, {1014, 142}, {1015, 135}, {1016, 109},
      {1082, 183}, {1017, 101}, {1084, 173}, {1085, 189}, {1086, 133}, {1087, 142},
      {1088, 135}, {1089, 109}, {1090, 183}, {1091, 165},
  };
  auto isThreeState = [](const ui::ControlTemplate& c) {
    return c.cls == ControlClass::Button && (c.style & ButtonKindMask) == ButtonAutoThreeState;
  };
  for (const auto& [id, height] : pages) {
    const ui::DialogTemplate* page = FindDialogTemplate(id);
    ASSERT_NE(page, nullptr) << id;
    EXPECT_EQ(page->rect.width, 370) << id;
    EXPECT_EQ(page->rect.height, height) << id;
    for (const ui::ControlTemplate& group : page->controls) {
      if (group.cls != ControlClass::Button || (group.style & ButtonKindMask) != ButtonGroupBox)
        continue;
      const int line = group.rect.y + 4;  // half a line of text below the box's top
      bool titled = false;
      for (const ui::ControlTemplate& c : page->controls) {
        titled |= isThreeState(c) && c.rect.y < line && c.rect.y + c.rect.height > line &&
                  c.rect.x > group.rect.x &&
                  c.rect.x + c.rect.width < group.rect.x + group.rect.width;
      }
      EXPECT_TRUE(titled) << "page " << id << ": a group box at y " << group.rect.y
                          << " without its check box";
    }
  }
}

TEST(LayoutCheckTest, FindsTextsThatDoNotFitStrayAndOverlappingControls) {
  ui::DialogTemplate t{1, "Check", {0, 0, 200, 100}, 0, {}};
  auto add = [&](ControlClass cls, int id, std::string text, ui::UnitRect r, uint32_t st) {
    t.controls.push_back({cls, id, std::move(text), r, st});
  };
  // Meant to overlap: a check box on its group box's edge, fields on their frame, an etched line
  // nowhere near.
  add(ControlClass::Button, 1, "Group", {5, 10, 100, 40}, ButtonGroupBox);
  add(ControlClass::Button, 2, "On", {10, 6, 40, 10}, ButtonCheckBox);
  add(ControlClass::Edit, 3, "", {110, 10, 72, 14}, Disabled | EditReadOnly | Border);
  add(ControlClass::Edit, 4, "", {112, 12, 19, 10}, 0);
  // Faults: a label too long for one line, a wrapping text too tall, a stray
  // button and two buttons on top of each other.
  add(ControlClass::Static, 10, "Firmware Version:", {5, 60, 30, 8}, StaticNoWrap);
  add(ControlClass::Static, 11, "Formatting erases all existing data on the Memory card.",
      {40, 60, 60, 8}, StaticLeft);
  add(ControlClass::Button, 12, "OK", {180, 90, 50, 14}, ButtonPush);
  add(ControlClass::Button, 13, "Cancel", {110, 70, 50, 14}, ButtonPush);
  add(ControlClass::Button, 14, "Help", {140, 75, 40, 14}, ButtonPush);

  for (int scale : {1, 2}) {
    const auto problems = CheckLayout(t, scale, ui::Font::Dialog());
    ASSERT_EQ(problems.size(), 4u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("control 10"), std::string::npos);
    EXPECT_NE(problems[1].find("control 11"), std::string::npos);
    EXPECT_NE(problems[2].find("control 12 \"OK\" lies outside"), std::string::npos);
    EXPECT_NE(problems[3].find("control 13 \"Cancel\" overlaps control 14"), std::string::npos);
  }
}

}  // namespace
}  // namespace csu::testing
