// The list of rows in columns: choosing rows by mouse, keys and typed
// prefixes, and painting that asks only for the rows on screen.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "ui/controls/ListView.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/Dialog.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Font.h"
#include "ui/render/Renderer.h"
#include "ui/testing/Driver.h"

namespace csu::ui {
namespace {

using namespace std::chrono_literals;
using testing::Driver;

// The template, the two handlers and the driver calls refer to the list through this one id, so it
// must stay the same in all of them.
constexpr int kRows = 21;

// Rows "Row 0" to "Row n-1" (and a few names for prefixes); counts what it is asked.
class CountingSource final : public ListViewSource {
 public:
  explicit CountingSource(std::vector<std::string> names) : names_(std::move(names)) {}
  // Notes the row before answering, so a test can later tell which rows the list asked for. The
  // row is used as an index without a range check, so the row count given to the list must not
  // exceed the number of names.
  std::string CellText(int row, int column) override {
    asked.insert(row);
    return column == 0 ? names_[static_cast<std::size_t>(row)] : "cell " + std::to_string(column);
  }
  // Being ordered, the set gives the lowest row asked for at begin() and the highest at rbegin().
  // It is never cleared, so it covers the source's whole life.
  std::set<int> asked;

 private:
  std::vector<std::string> names_;
};

// Keeps a reference to the source and hands its address to the list, so the source must outlive
// the dialog. The tests declare it first for that reason.
class RowsDialog : public Dialog {
 public:
  explicit RowsDialog(ListViewSource& source, int count) : source_(source), count_(count) {
    On(kRows, Notification::SelectionChanged, [this](const NotifyEvent&) -> LResult {
      ++changes;
      return 0;
    });
    On(kRows, Notification::DoubleClicked, [this](const NotifyEvent&) -> LResult {
      ++doubleClicks;
      return 0;
    });
  }
  static DialogTemplate Template() {
    return {7,
            "Rows",
            {0, 0, 200, 100},
            style::Caption | style::CloseBox,
            {{ControlClass::ListView,
              kRows,
              "",
              {5, 5, 190, 90},
              style::Visible | style::TabStop | style::Border}}};
  }
  int changes = 0;
  int doubleClicks = 0;

 protected:
  // Fills the list once the template's controls exist. The row count comes from the caller and
  // must match what the source can answer.
  bool OnInitDialog() override {
    auto* rows = ControlAs<ListView>(kRows);
    rows->SetColumns({{"Name", 150, false}, {"Size", 60, true}, {"Date", 0, false}});
    rows->SetSource(&source_);
    rows->SetRowCount(count_);
    return true;
  }

 private:
  ListViewSource& source_;
  int count_;
};

// Five names in mixed case take rows 0 to 4, and "Row i" follows at row 5 + i, which makes 105
// rows with 104 as the last. Rows 1, 2 and 4 start with a "b" in either case; the prefix test
// counts on these positions.
std::vector<std::string> Names() {
  std::vector<std::string> names = {"apple", "Banana", "bread", "cherry", "Beans"};
  for (int i = 0; i < 100; ++i) names.push_back("Row " + std::to_string(i));
  return names;
}

TEST(ListViewTest, MouseAndKeysChooseRowsAndNotify) {
  CountingSource source(Names());
  RowsDialog dialog(source, 105);
  Driver d;
  // The first lambda blocks in the modal dialog while the second plays the user, so the script has
  // to end with Escape. The failure text is evaluated only when the assertion fails, so indexing
  // Failures() costs nothing on a pass.
  ASSERT_TRUE(d.RunScenario([&] { dialog.RunModal(RowsDialog::Template()); },
                            [&](Driver& d) {
                              d.WaitForWindow("Rows");
                              EXPECT_EQ(d.Selection(kRows), -1);
                              d.ChooseItem(kRows, 2);
                              EXPECT_EQ(d.Selection(kRows), 2);
                              EXPECT_EQ(d.ItemText(kRows, 2), "bread");
                              EXPECT_EQ(d.CellText(kRows, 2, 1), "cell 1");
                              d.PressKey(Key::Down);
                              EXPECT_EQ(d.Selection(kRows), 3);
                              d.PressKey(Key::End);
                              EXPECT_EQ(d.Selection(kRows), 104);
                              d.PressKey(Key::Home);
                              EXPECT_EQ(d.Selection(kRows), 0);
                              d.PressKey(Key::PageDown);
                              // How many rows make a page depends on the layout, so the test asks
                              // only for more than a single step from row 0.
                              EXPECT_GT(d.Selection(kRows), 1);
                              d.DoubleClick(kRows);
                              d.PressKey(Key::Escape);
                            }))
      << d.Failures()[0];
  // The choice of row 2, Down, End, Home and Page Down each change the selection, which makes
  // five. The double-click may move it once more, so this is a lower bound.
  EXPECT_GE(dialog.changes, 5);
  EXPECT_EQ(dialog.doubleClicks, 1);
}

TEST(ListViewTest, TypedPrefixSelectsAndTheSameLetterStepsOn) {
  CountingSource source(Names());
  RowsDialog dialog(source, 105);
  Driver d;
  ASSERT_TRUE(d.RunScenario([&] { dialog.RunModal(RowsDialog::Template()); },
                            [&](Driver& d) {
                              d.WaitForWindow("Rows");
                              d.Focus(kRows);
                              // Letters in either case; the selected row comes first.
                              d.Type("BR");
                              // "BR" skips Banana at row 1 and matches bread at row 2.
                              EXPECT_EQ(d.Selection(kRows), 2);
                              // Without this pause the next letter would join "BR" instead of
                              // starting a new prefix.
                              d.AdvanceClock(ListView::kTypeAheadTimeout + 1ms);
                              // One letter again and again: every row starting with it in turn.
                              d.Type("b");
                              // The search goes on after row 2, passes cherry at row 3 and stops
                              // at Beans.
                              EXPECT_EQ(d.Selection(kRows), 4);
                              d.Type("b");
                              // No later row starts with "b", so the search wraps round past the
                              // end to Banana.
                              EXPECT_EQ(d.Selection(kRows), 1);
                              d.Type("b");
                              EXPECT_EQ(d.Selection(kRows), 2);
                              d.AdvanceClock(2s);
                              // The space counts as part of the prefix. "Row 4" at row 9 comes
                              // before "Row 40" at row 45, so the shorter name is the one found.
                              d.Type("row 4");
                              EXPECT_EQ(d.ItemText(kRows, d.Selection(kRows)), "Row 4");
                              d.AdvanceClock(2s);
                              const int before = d.Selection(kRows);
                              d.Type("z");  // nothing starts with it
                              EXPECT_EQ(d.Selection(kRows), before);
                              d.PressKey(Key::Escape);
                            }))
      << d.Failures()[0];
}

TEST(ListViewTest, PaintingAsksOnlyForTheRowsOnScreen) {
  std::vector<std::string> many;
  for (int i = 0; i < 10000; ++i) many.push_back("File " + std::to_string(i));
  CountingSource source(many);
  RowsDialog dialog(source, 10000);
  auto host = std::make_unique<Window>();
  host->SetStyle(style::TopLevel | style::Visible);
  host->SetBounds({0, 0, 400, 200});
  // The window table takes over the host here; the raw pointer stays usable until DestroyWindow at
  // the end.
  Window* top = CreateWindow(std::move(host), nullptr);
  ASSERT_TRUE(dialog.CreateModeless(
      [] {
        // RunModal is not used here, so the copy of the template gets the Visible style that the
        // original leaves out.
        DialogTemplate t = RowsDialog::Template();
        t.style |= style::Visible;
        return t;
      }(),
      top->Handle()));
  auto* rows = dialog.ControlAs<ListView>(kRows);
  // A top row far from 0 exposes any request for rows above the view, including requests made
  // while the dialog was being set up.
  rows->SetTopIndex(5000);
  Bitmap frame;
  render::PaintTopLevel(*top, frame, 1, Font::Dialog());
  ASSERT_FALSE(source.asked.empty());
  EXPECT_GE(*source.asked.begin(), 5000);
  // The bound includes one row past the full ones, which leaves room for a row cut off at the
  // bottom edge.
  EXPECT_LE(*source.asked.rbegin(), 5000 + rows->VisibleCount());
  EXPECT_TRUE(rows->HasVerticalScrollBar());
  // The dialog goes first, while the window it was created on still exists.
  dialog.Destroy();
  DestroyWindow(top->Handle());
}

}  // namespace
}  // namespace csu::ui
