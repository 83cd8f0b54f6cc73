// Tab controls with several rows of tabs: the selected tab's row moves next to
// the page area, whether the user clicks a tab or steps with the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

#include "ui/controls/TabControl.h"
#include "ui/dialog/Dialog.h"
#include "ui/testing/Driver.h"

namespace csu::ui {
namespace {

using testing::Driver;

constexpr int kTabs = 31;

class TabsDialog : public Dialog {
 public:
  explicit TabsDialog(uint32_t tabStyle) : tabStyle_(tabStyle) {}
  DialogTemplate Template() const {
    return {9,
            "Tabs",
            {0, 0, 260, 160},
            style::Caption | style::CloseBox,
            {{ControlClass::TabControl,
              kTabs,
              "",
              {5, 5, 100, 120},
              style::Visible | style::TabStop | tabStyle_}}};
  }
  std::atomic<bool> veto{false};

 protected:
  bool OnInitDialog() override {
    for (const char* name :
         {"Basic", "Detailed", "Personal", "Parameters", "White Balance", "IPTC", "Custom"}) {
      ControlAs<TabControl>(kTabs)->AddItem(name);
    }
    return true;
  }
  LResult HandleMessage(const Message& m) override {
    if (m.id == msg::Notify && veto.load() && static_cast<int>(m.wParam) == kTabs &&
        reinterpret_cast<const NotifyEvent*>(m.lParam)->code == Notification::SelectionChanging) {
      return 1;
    }
    return Dialog::HandleMessage(m);
  }

 private:
  uint32_t tabStyle_;
};

void RunTabs(TabsDialog& dialog, const std::function<void(Driver&, TabControl&)>& script) {
  Driver driver;
  const bool ok =
      driver.RunScenario([&] { dialog.RunModal(dialog.Template()); },
                         [&](Driver& d) {
                           ASSERT_NE(d.WaitForWindow("Tabs"), 0u);
                           TabControl* tabs = nullptr;
                           d.OnUiThread([&] { tabs = dialog.ControlAs<TabControl>(kTabs); });
                           ASSERT_NE(tabs, nullptr);
                           script(d, *tabs);
                           d.CloseActiveWindow();
                         });
  EXPECT_TRUE(ok) << (driver.Failures().empty() ? "" : driver.Failures()[0]);
}

// The layout as rows counted from the top, read on the UI thread.
struct Rows {
  std::vector<int> rowOf;  // per item
  std::vector<Rect> rects;
  int count = 0;
  Rect area;
};

Rows ReadRows(Driver& d, const TabControl& tabs) {
  Rows r;
  d.OnUiThread([&] {
    std::vector<int> tops;
    for (int i = 0; i < tabs.Count(); ++i) {
      r.rects.push_back(tabs.ItemRect(i));
      tops.push_back(tabs.ItemRect(i).y);
    }
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    for (const Rect& rect : r.rects) {
      r.rowOf.push_back(
          static_cast<int>(std::find(tops.begin(), tops.end(), rect.y) - tops.begin()));
    }
    r.count = tabs.RowCount();
    r.area = tabs.DisplayArea();
    for (int i = 0; i < tabs.Count(); ++i) {
      EXPECT_EQ(tabs.ItemIndexAt(r.rects[static_cast<std::size_t>(i)].Center()), i) << "item " << i;
    }
  });
  return r;
}

TEST(TabRowsTest, SelectingATabOnAnotherRowRotatesTheRowsNextToThePage) {
  TabsDialog dialog(style::TabMultiLine);
  RunTabs(dialog, [&](Driver& d, TabControl& tabs) {
    // Unselected, the rows run from the top in item order.
    d.OnUiThread([&] { tabs.SetSelection(-1); });
    const Rows natural = ReadRows(d, tabs);
    const int rows = natural.count;
    ASSERT_GE(rows, 3) << "the fixture needs three rows";
    for (int i = 1; i < tabs.Count(); ++i) EXPECT_GE(natural.rowOf[i], natural.rowOf[i - 1]);

    // Where each item must show once `selected` is chosen: its row at the bottom,
    // the rows after it from the top.
    auto expectRotatedFor = [&](int selected, const char* how) {
      const Rows now = ReadRows(d, tabs);
      EXPECT_EQ(d.Selection(kTabs), selected) << how;
      EXPECT_EQ(now.count, rows) << how;
      EXPECT_EQ(now.area, natural.area) << how << ": the page area stays";
      const int selectedRow = natural.rowOf[selected];
      for (int i = 0; i < tabs.Count(); ++i) {
        const int expected = (natural.rowOf[i] - selectedRow - 1 + 2 * rows) % rows;
        EXPECT_EQ(now.rowOf[i], expected) << how << ", item " << i;
        EXPECT_EQ(now.rects[i].x, natural.rects[i].x) << how << ", item " << i;
      }
      EXPECT_EQ(now.rects[selected].Bottom(), natural.area.y - 2) << how << ": next to the page";
    };

    const int firstOfMiddle = static_cast<int>(
        std::find(natural.rowOf.begin(), natural.rowOf.end(), 1) - natural.rowOf.begin());
    const int last = tabs.Count() - 1;
    struct Step {
      const char* how;
      std::function<void()> act;
      int selected;
    };
    const Step steps[] = {
        {"an item of the top row", [&] { d.ChooseItem(kTabs, 0); }, 0},
        {"an item of the middle row", [&] { d.ChooseItem(kTabs, firstOfMiddle); }, firstOfMiddle},
        {"Left onto the row before", [&] { d.PressKey(Key::Left); }, firstOfMiddle - 1},
        {"an item of the bottom row", [&] { d.ChooseItem(kTabs, last); }, last},
        {"the program's choice", [&] { d.OnUiThread([&] { tabs.SetSelection(1); }); }, 1},
    };
    for (const Step& step : steps) {
      step.act();
      expectRotatedFor(step.selected, step.how);
    }

    // A vetoed click moves neither the selection nor the rows.
    const Rows before = ReadRows(d, tabs);
    dialog.veto = true;
    d.ChooseItem(kTabs, last);
    EXPECT_EQ(d.Selection(kTabs), 1);
    EXPECT_EQ(ReadRows(d, tabs).rects, before.rects);
    dialog.veto = false;
  });
}

TEST(TabRowsTest, ASingleRowNeverMovesSoPagesKeepTheirPlace) {
  // Without TabMultiLine every tab shares the one row, whatever is selected:
  // the page origin the tabbed dialogs derive from the first tab stays put.
  TabsDialog dialog(0);
  RunTabs(dialog, [&](Driver& d, TabControl& tabs) {
    const Rows first = ReadRows(d, tabs);
    ASSERT_EQ(first.count, 1);
    d.ChooseItem(kTabs, 2);
    EXPECT_EQ(d.Selection(kTabs), 2);
    const Rows after = ReadRows(d, tabs);
    EXPECT_EQ(after.rects, first.rects);
    d.OnUiThread(
        [&] { EXPECT_EQ(tabs.ItemRect(0).Bottom() * tabs.RowCount() + 2, tabs.DisplayArea().y); });
  });
}

}  // namespace
}  // namespace csu::ui
