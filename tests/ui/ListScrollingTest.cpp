// Scrolling a list box and an open drop-down list with the mouse (scroll bar
// arrows, track, thumb), the wheel and the keys, as a user would.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/controls/ComboBox.h"
#include "ui/controls/ListBox.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Input.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/Dialog.h"
#include "ui/testing/Driver.h"

namespace csu::ui {
namespace {

using testing::Driver;

constexpr int kList = 21;
constexpr int kCombo = 22;

class ListsDialog : public Dialog {
 public:
  ListsDialog() {
    On(kList, Notification::SelectionChanged, &ListsDialog::ListChanged);
    On(kCombo, Notification::SelectionChanged, &ListsDialog::ComboChanged);
  }
  static DialogTemplate Template() {
    constexpr uint32_t kShown = style::Visible | style::TabStop;
    // At scale 1 the list shows 4 of its 10 items.
    return {8,
            "Lists",
            {0, 0, 200, 160},
            style::Caption | style::CloseBox,
            {
                {ControlClass::ListBox,
                 kList,
                 "",
                 {5, 5, 80, 40},
                 kShown | style::Border | style::ListNotify},
                {ControlClass::ComboBox, kCombo, "", {100, 5, 80, 12}, kShown},
            }};
  }
  int listChanges = 0;
  int comboChanges = 0;

 protected:
  bool OnInitDialog() override {
    for (int i = 0; i < 10; ++i) ControlAs<ListBox>(kList)->AddItem("Set " + std::to_string(i));
    for (int i = 0; i < 25; ++i) ControlAs<ComboBox>(kCombo)->AddItem("Value " + std::to_string(i));
    return true;
  }

 private:
  void ListChanged() { ++listChanges; }
  void ComboChanged() { ++comboChanges; }
};

// Runs the script against the dialog; the script closes it.
void RunLists(ListsDialog& dialog, const std::function<void(Driver&)>& script) {
  Driver driver;
  const bool ok = driver.RunScenario([&] { dialog.RunModal(ListsDialog::Template()); },
                                     [&](Driver& d) {
                                       ASSERT_NE(d.WaitForWindow("Lists"), 0u);
                                       script(d);
                                       d.CloseActiveWindow();
                                     });
  EXPECT_TRUE(ok) << (driver.Failures().empty() ? "" : driver.Failures()[0]);
}

// Mouse events in the dialog's client coordinates, handled before it returns.
void Mouse(Driver& d, ListsDialog& dialog, InputKind kind, Point at) {
  d.OnUiThread([&] {
    InputEvent e;
    e.kind = kind;
    e.window = dialog.Handle();
    e.position = at;
    QueueInput(e);
  });
}

struct ListState {
  int top = 0;
  int selection = -1;
  ScrollBarGeometry bar;
  Rect bounds;  // in the dialog
};

ListState ReadList(Driver& d, ListsDialog& dialog) {
  ListState s;
  d.OnUiThread([&] {
    auto* l = dialog.ControlAs<ListBox>(kList);
    s.top = l->TopIndex();
    s.selection = l->Selection();
    s.bar = l->ScrollBar();
    s.bounds = l->BoundsInTopLevel();
  });
  return s;
}

TEST(ListScrollingTest, ListBoxScrollBarStepsPagesAndKeepsTheSelection) {
  ListsDialog dialog;
  RunLists(dialog, [&](Driver& d) {
    d.ChooseItem(kList, 1);
    ListState s = ReadList(d, dialog);
    ASSERT_EQ(s.selection, 1);
    ASSERT_FALSE(s.bar.thumb.IsEmpty()) << "10 items do not fit: the bar has a thumb";

    // Items stop short of the bar, and a click on the bar selects nothing.
    d.OnUiThread([&] {
      auto* l = dialog.ControlAs<ListBox>(kList);
      EXPECT_EQ(l->VisibleCount(), 4);
      EXPECT_EQ(l->ItemRect(1).Right(), l->VerticalScrollBarRect().x);
      EXPECT_EQ(l->ItemAt({l->VerticalScrollBarRect().x, l->ItemRect(2).Center().y}), -1);
    });

    struct Step {
      const char* what;
      std::function<Point(const ScrollBarGeometry&)> where;
      int top;
    };
    const Step steps[] = {
        {"down arrow", [](const ScrollBarGeometry& g) { return g.forwardArrow.Center(); }, 1},
        {"down arrow", [](const ScrollBarGeometry& g) { return g.forwardArrow.Center(); }, 2},
        {"track below the thumb",
         [](const ScrollBarGeometry& g) {
           return Point{g.track.x + 2, g.track.Bottom() - 1};
         },
         6},
        {"track below the thumb at the end",
         [](const ScrollBarGeometry& g) {
           return Point{g.track.x + 2, g.track.Bottom() - 1};
         },
         6},
        {"up arrow", [](const ScrollBarGeometry& g) { return g.backArrow.Center(); }, 5},
        {"track above the thumb",
         [](const ScrollBarGeometry& g) {
           return Point{g.track.x + 2, g.track.y};
         },
         1},
        {"up arrow", [](const ScrollBarGeometry& g) { return g.backArrow.Center(); }, 0},
        {"up arrow at the top", [](const ScrollBarGeometry& g) { return g.backArrow.Center(); }, 0},
    };
    for (const Step& step : steps) {
      s = ReadList(d, dialog);
      d.ClickAt(kList, step.where(s.bar));
      s = ReadList(d, dialog);
      EXPECT_EQ(s.top, step.top) << step.what;
      EXPECT_EQ(s.selection, 1) << step.what << ": scrolling leaves the selection alone";
    }
    EXPECT_EQ(dialog.listChanges, 1);

    // The wheel scrolls three items a notch; the keys bring the selection into view.
    d.Wheel(kList, -1);
    EXPECT_EQ(ReadList(d, dialog).top, 3);
    // Nothing scrolls sideways there, so with Shift the wheel still scrolls the list.
    d.Wheel(kList, 1, Modifiers::Shift);
    EXPECT_EQ(ReadList(d, dialog).top, 0);
    d.Wheel(kList, -1);
    d.PressKey(Key::End);
    s = ReadList(d, dialog);
    EXPECT_EQ(s.selection, 9);
    EXPECT_EQ(s.top, 6);
    d.ClickAt(kList, s.bar.backArrow.Center());
    d.ClickAt(kList, s.bar.backArrow.Center());
    d.PressKey(Key::Down);  // the selection is at the end already, but it comes back into view
    EXPECT_EQ(ReadList(d, dialog).top, 6);
    d.PressKey(Key::Home);
    s = ReadList(d, dialog);
    EXPECT_EQ(s.selection, 0);
    EXPECT_EQ(s.top, 0);

    // Once everything fits the bar goes, the top comes back to 0 and items span the list.
    d.OnUiThread([&] {
      auto* l = dialog.ControlAs<ListBox>(kList);
      l->SetTopIndex(6);
      while (l->Count() > 4) l->RemoveItem(l->Count() - 1);
      EXPECT_EQ(l->TopIndex(), 0);
      EXPECT_FALSE(l->HasVerticalScrollBar());
      EXPECT_EQ(l->ItemRect(0).Right(), l->Bounds().width - 2);
    });
  });
}

TEST(ListScrollingTest, DraggingTheThumbHoldsTheMouseUntilReleased) {
  ListsDialog dialog;
  RunLists(dialog, [&](Driver& d) {
    ListState s = ReadList(d, dialog);
    const Rect thumb = s.bar.thumb.Translated(s.bounds.x, s.bounds.y);
    const Point grab{thumb.x + 3, thumb.y + 2};
    Mouse(d, dialog, InputKind::MouseDown, grab);
    d.OnUiThread([&] {
      auto* l = dialog.ControlAs<ListBox>(kList);
      EXPECT_EQ(CaptureWindow(), l);
      EXPECT_EQ(l->PressedScrollBarPart(), ScrollBarPart::Thumb);
    });
    // Far below and to the side of the list: the list still follows.
    Mouse(d, dialog, InputKind::MouseMove, {s.bounds.Right() + 40, s.bounds.Bottom() + 60});
    EXPECT_EQ(ReadList(d, dialog).top, 6);
    Mouse(d, dialog, InputKind::MouseMove, {grab.x, s.bounds.y - 30});
    EXPECT_EQ(ReadList(d, dialog).top, 0);
    // Half-way: the thumb lands under the mouse, within one item's step.
    const int room = s.bar.track.height - s.bar.thumb.height;
    Mouse(d, dialog, InputKind::MouseMove, {grab.x, grab.y + room / 2});
    s = ReadList(d, dialog);
    EXPECT_EQ(s.top, 3);
    EXPECT_NEAR(s.bar.thumb.y - s.bar.track.y, room / 2, room / 6 + 1);
    Mouse(d, dialog, InputKind::MouseUp, {grab.x, grab.y + room / 2});
    d.OnUiThread([&] {
      EXPECT_EQ(CaptureWindow(), nullptr);
      EXPECT_EQ(dialog.ControlAs<ListBox>(kList)->PressedScrollBarPart(), ScrollBarPart::None);
    });
    // Released: moving on scrolls nothing, and no item was chosen.
    Mouse(d, dialog, InputKind::MouseMove, {grab.x, s.bounds.Bottom() + 60});
    s = ReadList(d, dialog);
    EXPECT_EQ(s.top, 3);
    EXPECT_EQ(s.selection, -1);
  });
  EXPECT_EQ(dialog.listChanges, 0);
}

struct ComboState {
  bool dropped = false;
  int top = 0;
  int selection = -1;
  ScrollBarGeometry bar;  // in the combo's coordinates
  Rect bounds;
};

ComboState ReadCombo(Driver& d, ListsDialog& dialog) {
  ComboState s;
  d.OnUiThread([&] {
    auto* c = dialog.ControlAs<ComboBox>(kCombo);
    s.dropped = c->IsDropped();
    s.top = c->DropTopIndex();
    s.selection = c->Selection();
    s.bar = c->DropScrollBar();
    s.bounds = c->BoundsInTopLevel();
  });
  return s;
}

TEST(ListScrollingTest, OpenDropDownListScrollsWhenItHasMoreItemsThanItShows) {
  ListsDialog dialog;
  RunLists(dialog, [&](Driver& d) {
    d.Click(kCombo);
    ComboState s = ReadCombo(d, dialog);
    ASSERT_TRUE(s.dropped);
    d.OnUiThread([&] {
      auto* c = dialog.ControlAs<ComboBox>(kCombo);
      EXPECT_EQ(c->DropVisibleCount(), 10);
      EXPECT_EQ(c->DropListSize().height, 10 * c->ItemHeight() + 1);
      EXPECT_EQ(c->DropItemRect(0).Right(), c->DropScrollBarRect().x);
    });
    ASSERT_FALSE(s.bar.thumb.IsEmpty());

    // Arrows, track and wheel scroll the open list; it stays open and nothing is chosen.
    d.ClickAt(kCombo, s.bar.forwardArrow.Center());
    EXPECT_EQ(ReadCombo(d, dialog).top, 1);
    d.ClickAt(kCombo, {s.bar.track.x + 2, s.bar.track.Bottom() - 1});
    EXPECT_EQ(ReadCombo(d, dialog).top, 11);
    d.Wheel(kCombo, -1);
    s = ReadCombo(d, dialog);
    EXPECT_EQ(s.top, 14);
    EXPECT_TRUE(s.dropped);
    EXPECT_EQ(s.selection, -1);

    // The thumb drags to the end, with the list still open afterwards.
    const Point grab{s.bounds.x + s.bar.thumb.Center().x, s.bounds.y + s.bar.thumb.Center().y};
    Mouse(d, dialog, InputKind::MouseDown, grab);
    Mouse(d, dialog, InputKind::MouseMove, {grab.x, grab.y + 500});
    Mouse(d, dialog, InputKind::MouseUp, {grab.x, grab.y + 500});
    s = ReadCombo(d, dialog);
    EXPECT_EQ(s.top, 15);
    EXPECT_TRUE(s.dropped);

    // A click on a shown item takes it; reopening shows it again.
    Rect item;
    d.OnUiThread([&] { item = dialog.ControlAs<ComboBox>(kCombo)->DropItemRect(20); });
    d.ClickAt(kCombo, item.Center());
    s = ReadCombo(d, dialog);
    EXPECT_FALSE(s.dropped);
    EXPECT_EQ(s.selection, 20);
    d.OnUiThread([&] { dialog.ControlAs<ComboBox>(kCombo)->SetDropTopIndex(0); });
    d.Click(kCombo);
    s = ReadCombo(d, dialog);
    EXPECT_TRUE(s.dropped);
    EXPECT_EQ(s.top, 11) << "the selected item shows at the bottom of the open list";

    // Keys move the selection and the open list follows.
    d.PressKey(Key::End);
    EXPECT_EQ(ReadCombo(d, dialog).top, 15);
    d.PressKey(Key::Home);
    s = ReadCombo(d, dialog);
    EXPECT_EQ(s.top, 0);
    EXPECT_EQ(s.selection, 0);
    d.PressKey(Key::Escape);
    EXPECT_FALSE(ReadCombo(d, dialog).dropped);
  });
  EXPECT_EQ(dialog.comboChanges, 3);
}

// A held arrow steps again after a pause and then steadily, only while the
// pointer stays on it; a held track pages until the thumb reaches the pointer.
TEST(ListScrollingTest, HeldArrowsAndTrackRepeatTheirStep) {
  using std::chrono::milliseconds;
  ListsDialog dialog;
  RunLists(dialog, [&](Driver& d) {
    ListState s = ReadList(d, dialog);
    const Point down = s.bar.forwardArrow.Translated(s.bounds.x, s.bounds.y).Center();
    Mouse(d, dialog, InputKind::MouseDown, down);
    EXPECT_EQ(ReadList(d, dialog).top, 1);
    d.AdvanceClock(milliseconds(HoldRepeat::kDelayMs - 1));
    EXPECT_EQ(ReadList(d, dialog).top, 1);
    d.AdvanceClock(milliseconds(1));
    EXPECT_EQ(ReadList(d, dialog).top, 2);
    d.AdvanceClock(milliseconds(HoldRepeat::kIntervalMs));
    EXPECT_EQ(ReadList(d, dialog).top, 3);
    Mouse(d, dialog, InputKind::MouseMove, {s.bounds.x + 5, s.bounds.y + 5});
    d.AdvanceClock(milliseconds(HoldRepeat::kIntervalMs * 3));
    EXPECT_EQ(ReadList(d, dialog).top, 3) << "off the arrow nothing repeats";
    Mouse(d, dialog, InputKind::MouseMove, down);
    d.AdvanceClock(milliseconds(HoldRepeat::kIntervalMs));
    EXPECT_EQ(ReadList(d, dialog).top, 4);
    Mouse(d, dialog, InputKind::MouseUp, down);
    d.AdvanceClock(milliseconds(HoldRepeat::kDelayMs * 3));
    EXPECT_EQ(ReadList(d, dialog).top, 4);

    // Just below the thumb at the top: one page, and the thumb then covers the pointer.
    d.OnUiThread([&] { dialog.ControlAs<ListBox>(kList)->SetTopIndex(0); });
    s = ReadList(d, dialog);
    const Point below{s.bounds.x + s.bar.track.x + 2, s.bounds.y + s.bar.thumb.Bottom() + 1};
    Mouse(d, dialog, InputKind::MouseDown, below);
    EXPECT_EQ(ReadList(d, dialog).top, 4);
    d.AdvanceClock(milliseconds(HoldRepeat::kDelayMs + HoldRepeat::kIntervalMs * 4));
    EXPECT_EQ(ReadList(d, dialog).top, 4) << "the track stops where the thumb meets the pointer";
    Mouse(d, dialog, InputKind::MouseUp, below);
    // Lower down the track pages on to the end.
    d.OnUiThread([&] { dialog.ControlAs<ListBox>(kList)->SetTopIndex(0); });
    const Point bottom{below.x, s.bounds.y + s.bar.track.Bottom() - 1};
    Mouse(d, dialog, InputKind::MouseDown, bottom);
    d.AdvanceClock(milliseconds(HoldRepeat::kDelayMs));
    EXPECT_EQ(ReadList(d, dialog).top, 6);
    Mouse(d, dialog, InputKind::MouseUp, bottom);

    // The open drop-down list's arrow repeats too, and the list stays open.
    d.Click(kCombo);
    ComboState c = ReadCombo(d, dialog);
    ASSERT_TRUE(c.dropped);
    const Point comboDown{c.bounds.x + c.bar.forwardArrow.Center().x,
                          c.bounds.y + c.bar.forwardArrow.Center().y};
    Mouse(d, dialog, InputKind::MouseDown, comboDown);
    d.AdvanceClock(milliseconds(HoldRepeat::kDelayMs + HoldRepeat::kIntervalMs * 2));
    EXPECT_EQ(ReadCombo(d, dialog).top, 4);
    Mouse(d, dialog, InputKind::MouseUp, comboDown);
    d.AdvanceClock(milliseconds(HoldRepeat::kDelayMs * 3));
    c = ReadCombo(d, dialog);
    EXPECT_EQ(c.top, 4);
    EXPECT_TRUE(c.dropped);
    EXPECT_EQ(c.selection, -1);
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(dialog.listChanges, 0);
}

}  // namespace
}  // namespace csu::ui
