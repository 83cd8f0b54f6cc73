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
#include "ui/graphics/TextLayout.h"
#include "ui/render/Renderer.h"
#include "ui/testing/Driver.h"

namespace csu::ui {
namespace {

using namespace std::chrono_literals;
using testing::Driver;

// Exercises a ListView from the outside: a source hands out cell text and records the rows it was
// asked for, and a small dialog connects that source to the control and tallies the notifications
// coming back. Three tests run the dialog modally under a Driver, whose script acts as the user
// and ends with Escape. The other two create it modeless under a plain top-level window and paint
// that into a bitmap. The dialog only refers to its source, so each test declares the source first
// and it outlives the dialog.
constexpr int kRows = 21;

// Rows "Row 0" to "Row n-1" (and a few names for prefixes); counts what it is asked.
class CountingSource final : public ListViewSource {
 public:
  // Rows are looked up in the names without a range check, so the row count given to the dialog
  // must not exceed the number of names.
  explicit CountingSource(std::vector<std::string> names) : names_(std::move(names)) {}
  std::string CellText(int row, int column) override {
    // Noted before the text is built, and for every column, so a row counts as asked for even if
    // just one of its cells was read.
    asked.insert(row);
    return column == 0 ? names_[static_cast<std::size_t>(row)] : "cell " + std::to_string(column);
  }
  // Ordered, so the first and last elements are the lowest and highest row asked for; asking again
  // for the same row adds nothing.
  std::set<int> asked;

 private:
  std::vector<std::string> names_;
};

class RowsDialog : public Dialog {
 public:
  // Handlers are registered here, before the control exists; the source and count are kept until
  // OnInitDialog can pass them on.
  explicit RowsDialog(ListViewSource& source, int count) : source_(source), count_(count) {
    On(kRows, Notification::SelectionChanged, [this](const NotifyEvent&) -> LResult {
      ++changes;
      return 0;
    });
    On(kRows, Notification::DoubleClicked, [this](const NotifyEvent&) -> LResult {
      ++doubleClicks;
      return 0;
    });
    On(kRows, Notification::HeaderClicked, [this](const NotifyEvent& e) -> LResult {
      // For a title click the event's position is the column index: clicking "Size" and then
      // "Name" leaves {1, 0}.
      headerClicks.push_back(e.position);
      return 0;
    });
  }
  // The dialog itself has no Visible style here, so the tests that create it modeless add it to
  // their copy.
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
  std::vector<int> headerClicks;

 protected:
  bool OnInitDialog() override {
    auto* rows = ControlAs<ListView>(kRows);
    rows->SetColumns({{"Name", 150, false}, {"Size", 60, true}, {"Date", 0, false}});
    rows->SetSource(&source_);
    // The control learns the number of rows from this call, not from the source, so the two have
    // to agree.
    rows->SetRowCount(count_);
    return true;
  }

 private:
  ListViewSource& source_;
  int count_;
};

// The five words take rows 0 to 4 and "Row i" lands at i + 5, which makes 105 rows with the last
// at 104. The words starting with "b" in either case are at 1, 2 and 4.
std::vector<std::string> Names() {
  std::vector<std::string> names = {"apple", "Banana", "bread", "cherry", "Beans"};
  for (int i = 0; i < 100; ++i) names.push_back("Row " + std::to_string(i));
  return names;
}

TEST(ListViewTest, MouseAndKeysChooseRowsAndNotify) {
  CountingSource source(Names());
  RowsDialog dialog(source, 105);
  Driver d;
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
                              // Starting from row 0, the check asks only that a page is more than
                              // one row, not for an exact page size.
                              EXPECT_GT(d.Selection(kRows), 1);
                              d.DoubleClick(kRows);
                              d.PressKey(Key::Escape);
                            }))
      << d.Failures()[0];
  // Choosing row 2, Down, End, Home and Page Down make five changes; the double click may add
  // another, hence a lower bound.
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
                              EXPECT_EQ(d.Selection(kRows), 2);
                              // Just past the timeout, so the next "b" starts a new prefix instead
                              // of extending "BR" to "BRb".
                              d.AdvanceClock(ListView::kTypeAheadTimeout + 1ms);
                              // One letter again and again: every row starting with it in turn.
                              d.Type("b");
                              // The search moves on from "bread" at 2 to "Beans" at 4, then wraps
                              // past the last row to "Banana" at 1 and comes back to 2.
                              EXPECT_EQ(d.Selection(kRows), 4);
                              d.Type("b");
                              EXPECT_EQ(d.Selection(kRows), 1);
                              d.Type("b");
                              EXPECT_EQ(d.Selection(kRows), 2);
                              d.AdvanceClock(2s);
                              d.Type("row 4");
                              // "Row 4" is at row 9, ahead of "Row 40" at 45, so the first match
                              // going down from row 2 is the exact one.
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
  // The window table takes ownership of the host; the raw pointer is good until DestroyWindow at
  // the end of the test.
  Window* top = CreateWindow(std::move(host), nullptr);
  ASSERT_TRUE(dialog.CreateModeless(
      [] {
        DialogTemplate t = RowsDialog::Template();
        t.style |= style::Visible;
        return t;
      }(),
      top->Handle()));
  auto* rows = dialog.ControlAs<ListView>(kRows);
  // Far from the start, so that a paint walking down from row 0 would break the lower bound below.
  rows->SetTopIndex(5000);
  Bitmap frame;
  render::PaintTopLevel(*top, frame, 1, Font::Dialog());
  // Must stop the test when nothing was asked, because the next lines dereference both ends of the
  // set.
  ASSERT_FALSE(source.asked.empty());
  EXPECT_GE(*source.asked.begin(), 5000);
  // The set is never cleared, so the bounds cover the setup as well as the paint. The upper one
  // allows a single row beyond VisibleCount().
  EXPECT_LE(*source.asked.rbegin(), 5000 + rows->VisibleCount());
  EXPECT_TRUE(rows->HasVerticalScrollBar());
  dialog.Destroy();
  DestroyWindow(top->Handle());
}

TEST(ListViewTest, TitlesClickAndDividersDragWithoutTouchingTheRows) {
  CountingSource source(Names());
  RowsDialog dialog(source, 105);
  Driver d;
  ASSERT_TRUE(d.RunScenario([&] { dialog.RunModal(RowsDialog::Template()); },
                            [&](Driver& d) {
                              d.WaitForWindow("Rows");
                              ListView::Span name, size;
                              int titleY = 0;
                              // The control is read on the UI thread, and the spans are copied out
                              // for the script to aim with.
                              d.OnUiThread([&] {
                                auto* rows = dialog.ControlAs<ListView>(kRows);
                                name = rows->ColumnSpan(0);
                                size = rows->ColumnSpan(1);
                                titleY = rows->HeaderRect().Center().y;
                              });
                              // "Size" is clicked before "Name", so the recorded order cannot be
                              // mistaken for plain column order.
                              d.ClickAt(kRows, {size.x + size.width / 2, titleY});
                              d.ClickAt(kRows, {name.x + 10, titleY});
                              // The divider after "Name", dragged 30 pixels to the right.
                              const int edge = name.x + name.width;
                              // The grab is on the last pixel of "Name"; from edge - 1 to edge +
                              // 29 is a move of 30.
                              d.Drag(kRows, {edge - 1, titleY}, {edge + 29, titleY});
                              d.OnUiThread([&] {
                                auto* rows = dialog.ControlAs<ListView>(kRows);
                                EXPECT_EQ(rows->ColumnSpan(0).width, name.width + 30);
                                EXPECT_EQ(rows->ColumnSpan(1).x, size.x + 30)
                                    << "the next column moves along";
                                // Never narrower than the least width, however far it is dragged.
                              });
                              // The divider now sits 30 further right, so edge + 29 is again the
                              // last pixel of "Name". Dragging to 0 asks for less than the
                              // minimum, and the width stops there.
                              d.Drag(kRows, {edge + 29, titleY}, {0, titleY});
                              d.OnUiThread([&] {
                                EXPECT_EQ(dialog.ControlAs<ListView>(kRows)->ColumnSpan(0).width,
                                          ListView::kMinColumnWidth);
                              });
                              d.PressKey(Key::Escape);
                            }))
      << d.Failures()[0];
  EXPECT_EQ(dialog.headerClicks, (std::vector<int>{1, 0})) << "the drags clicked nothing";
  EXPECT_EQ(dialog.changes, 0);
}

TEST(ListViewTest, ALongCellEndsInAnEllipsisAndTheSortedTitleShowsAnArrow) {
  // Eighty wide letters overflow the 100 pixels used below, and the " end" is what gets cut away.
  CountingSource source({std::string(80, 'W') + " end"});
  RowsDialog dialog(source, 1);
  auto host = std::make_unique<Window>();
  host->SetStyle(style::TopLevel | style::Visible);
  host->SetBounds({0, 0, 400, 200});
  Window* top = CreateWindow(std::move(host), nullptr);
  DialogTemplate t = RowsDialog::Template();
  t.style |= style::Visible;
  ASSERT_TRUE(dialog.CreateModeless(t, top->Handle()));
  auto* rows = dialog.ControlAs<ListView>(kRows);
  // Paints the whole window but returns only the title strip, so comparisons ignore the rows. The
  // header rectangle is relative to the control, so the control's own offset in the window is
  // added to find each pixel.
  const auto paintedHeader = [&] {
    Bitmap frame;
    render::PaintTopLevel(*top, frame, 1, Font::Dialog());
    const Rect r = rows->BoundsInTopLevel();
    const Rect h = rows->HeaderRect();
    Bitmap header(h.width, h.height);
    for (int y = 0; y < h.height; ++y)
      for (int x = 0; x < h.width; ++x) header.Set(x, y, frame.At(r.x + h.x + x, r.y + h.y + y));
    return header;
  };
  // Taken before any indicator is set, as the baseline for "no arrow".
  const Bitmap unsorted = paintedHeader();
  rows->SetSortIndicator(1, false);
  EXPECT_NE(paintedHeader(), unsorted);
  rows->SetSortIndicator(1, true);
  const Bitmap rising = paintedHeader();
  // Back to the first order: the two arrows are compared with each other, not just with the bare
  // title.
  rows->SetSortIndicator(1, false);
  EXPECT_NE(paintedHeader(), rising) << "the arrow turns with the order";

  const Font& font = Font::Dialog();
  // The shortening is checked directly on the text, with a limit of 100 pixels at scale 1, rather
  // than read from the painted cell.
  const std::string cut = Ellipsize(font, source.CellText(0, 0), 100, 1);
  EXPECT_TRUE(cut.ends_with("\xE2\x80\xA6"));
  // The limit includes the ellipsis itself, not only the letters kept before it.
  EXPECT_LE(font.TextWidth(cut, 1), 100);
  // Text that already fits comes back unchanged, with no ellipsis added.
  EXPECT_EQ(Ellipsize(font, "short", 100, 1), "short");
  dialog.Destroy();
  DestroyWindow(top->Handle());
}

}  // namespace
}  // namespace csu::ui
