// The tab control of the tabbed dialogs: where pages go, how the control
// grows, and which page shows.
#include <gtest/gtest.h>

#include <functional>

#include "dialogs/SettingsTabControl.h"
#include "resources/DialogTemplates.h"
#include "ui/controls/TabControl.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/Style.h"
#include "ui/dialog/Dialog.h"
#include "ui/dialog/DialogUnits.h"
#include "ui/testing/Driver.h"

namespace csu {
namespace {

using ui::Size;

class PlainPage : public ui::Dialog {};

// Two empty pages of the main dialogs' sizes: a short and a taller one.
constexpr int kShortPage = 951;
constexpr int kTallPage = 952;

void RegisterPages() {
  static const ui::DialogTemplate kPages[] = {
      {kShortPage, "", {0, 0, 236, 192}, 0, {}},
      {kTallPage, "", {0, 0, 236, 222}, 0, {}},
  };
  RegisterDialogTemplates(kPages);
}

// A dialog whose initialisation runs the test body on its tab control.
class HostDialog : public ui::Dialog {
 public:
  std::function<void(SettingsTabControl&, ui::TabControl&)> body;

 protected:
  bool OnInitDialog() override {
    SettingsTabControl tabs;
    auto* control = ControlAs<ui::TabControl>(1);
    tabs.Attach(control);
    if (control) body(tabs, *control);
    End(0);
    return true;
  }
};

void RunWithTabs(ui::UnitRect tabRect,
                 const std::function<void(SettingsTabControl&, ui::TabControl&)>& body,
                 uint32_t tabStyle = 0) {
  RegisterPages();
  HostDialog host;
  host.body = body;
  const ui::DialogTemplate t{7,
                             "Tabs",
                             {0, 0, 400, 400},
                             ui::style::Caption,
                             {{ui::ControlClass::TabControl, 1, "", tabRect,
                               ui::style::Visible | ui::style::TabStop | tabStyle}}};
  ui::testing::Driver driver;
  EXPECT_TRUE(
      driver.RunScenario([&] { EXPECT_EQ(host.RunModal(t), 0); }, [](ui::testing::Driver&) {}));
}

Size PageSize(int templateWidth, int templateHeight) {
  const ui::DialogUnits units;
  return {units.ToPixelsX(templateWidth), units.ToPixelsY(templateHeight)};
}

int Above(ui::TabControl& c) {
  return c.ItemRect(0).Bottom() * c.RowCount();
}

TEST(SettingsTabControlTest, GrowsToTheLargestPageAndPlacesEveryPageBelowTheTabs) {
  RunWithTabs({7, 7, 100, 100}, [](SettingsTabControl& tabs, ui::TabControl& control) {
    PlainPage detailed, basic;
    ASSERT_TRUE(tabs.AddPage("Detailed", detailed, kShortPage));  // 236 x 192
    const Size small = PageSize(236, 192);
    EXPECT_EQ(control.Bounds().width, small.width + 4);
    EXPECT_EQ(control.Bounds().height, Above(control) + 4 + small.height);
    const ui::Point origin = control.Bounds().Origin();

    ASSERT_TRUE(tabs.AddPage("Basic", basic, kTallPage));  // 236 x 222: taller only
    const Size tall = PageSize(236, 222);
    EXPECT_EQ(control.Bounds().width, small.width + 4);
    EXPECT_EQ(control.Bounds().height, Above(control) + 4 + tall.height);
    EXPECT_EQ(control.Bounds().Origin(), origin) << "the control keeps its position";
    for (ui::Dialog* page : {&detailed, &basic}) {
      EXPECT_EQ(page->GetWindow()->Bounds().Origin(), (ui::Point{2, Above(control) + 2}));
    }
    // The newest page is selected and the only one shown.
    EXPECT_EQ(control.Selection(), 1);
    EXPECT_EQ(tabs.GetPage(-1), static_cast<ui::Dialog*>(&basic));
    EXPECT_TRUE(basic.GetWindow()->IsVisible());
    EXPECT_FALSE(detailed.GetWindow()->IsVisible());

    // A smaller page leaves the size alone.
    const Size before = control.Bounds().Extent();
    PlainPage again;
    ASSERT_TRUE(tabs.InsertPage(-5, "First", again, kShortPage));
    EXPECT_EQ(control.Bounds().Extent(), before);
    EXPECT_EQ(tabs.GetPage(0), static_cast<ui::Dialog*>(&again))
        << "the index is clamped to the start";
    EXPECT_EQ(control.Selection(), 0);
  });
}

// At scale 2 the frame's lines are two pixels wide, and so the margins
// around the pages double: the largest page leaves the frame whole.
TEST(SettingsTabControlTest, AtScaleTwoThePagesKeepOffTheFrame) {
  ui::SetDisplayScale(2);
  RunWithTabs({7, 7, 100, 100}, [](SettingsTabControl& tabs, ui::TabControl& control) {
    PlainPage page;
    ASSERT_TRUE(tabs.AddPage("Basic", page, kTallPage));
    const Size tall = PageSize(236, 222);
    EXPECT_EQ(page.GetWindow()->Bounds().Origin(), (ui::Point{4, Above(control) + 4}));
    EXPECT_EQ(control.Bounds().width, tall.width + 8);
    EXPECT_EQ(control.Bounds().height, Above(control) + 8 + tall.height);
  });
  ui::SetDisplayScale(1);
}

// Tabs that wrap into a second row: each page sits below both rows, and the
// control grows only by what the largest page needs below them.
TEST(SettingsTabControlTest, PagesGoBelowEveryRowOfTabs) {
  RunWithTabs(
      {7, 7, 240, 10},
      [](SettingsTabControl& tabs, ui::TabControl& control) {
        PlainPage pages[6];
        for (PlainPage& page : pages) {
          ASSERT_TRUE(tabs.AddPage("A rather long title", page, kTallPage));
        }
        ASSERT_EQ(control.RowCount(), 2);
        for (PlainPage& page : pages) {
          EXPECT_EQ(page.GetWindow()->Bounds().y, Above(control) + 2);
        }
        EXPECT_EQ(control.Bounds().height, Above(control) + 4 + PageSize(236, 222).height);
      },
      ui::style::TabMultiLine);
}

TEST(SettingsTabControlTest, LargeControlsKeepTheirSize) {
  RunWithTabs({7, 7, 300, 300}, [](SettingsTabControl& tabs, ui::TabControl& control) {
    const Size before = control.Bounds().Extent();
    PlainPage page;
    ASSERT_TRUE(tabs.AddPage("Basic", page, kTallPage));
    EXPECT_EQ(control.Bounds().Extent(), before);
  });
}

TEST(SettingsTabControlTest, SelectingAndRemovingPages) {
  RunWithTabs({7, 7, 300, 300}, [](SettingsTabControl& tabs, ui::TabControl& control) {
    PlainPage a, b, c;
    ASSERT_TRUE(tabs.AddPage("A", a, kShortPage));
    ASSERT_TRUE(tabs.AddPage("B", b, kShortPage));
    ASSERT_TRUE(tabs.AddPage("C", c, kShortPage));
    EXPECT_FALSE(tabs.SelectPage(3));
    EXPECT_EQ(control.Selection(), 2);
    EXPECT_EQ(tabs.GetPage(3), nullptr);
    EXPECT_TRUE(tabs.SelectPage(0));
    EXPECT_TRUE(a.GetWindow()->IsVisible());
    EXPECT_FALSE(c.GetWindow()->IsVisible());

    // The selected first item gives way to the one after it.
    EXPECT_TRUE(tabs.RemovePage(0));
    EXPECT_EQ(a.GetWindow(), nullptr) << "its window is destroyed";
    EXPECT_EQ(tabs.GetPage(-1), static_cast<ui::Dialog*>(&b));
    // The selected last item gives way to the one before it.
    EXPECT_TRUE(tabs.SelectPage(1));
    EXPECT_TRUE(tabs.RemovePage(1));
    EXPECT_EQ(tabs.GetPage(-1), static_cast<ui::Dialog*>(&b));
    EXPECT_TRUE(b.GetWindow()->IsVisible());
    EXPECT_FALSE(tabs.RemovePage(1));
    // The only item goes without another being selected.
    EXPECT_TRUE(tabs.RemovePage(0));
    EXPECT_EQ(control.Count(), 0);
    EXPECT_EQ(tabs.GetPage(-1), nullptr);
  });
}

TEST(SettingsTabControlTest, APageThatCannotBeCreatedIsNotAdded) {
  RunWithTabs({7, 7, 300, 300}, [](SettingsTabControl& tabs, ui::TabControl& control) {
    PlainPage page;
    EXPECT_FALSE(tabs.AddPage("Nowhere", page, 99999));
    EXPECT_FALSE(tabs.InsertPage(0, "Nowhere", page, 99999));
    EXPECT_EQ(control.Count(), 0);
  });
}

}  // namespace
}  // namespace csu
