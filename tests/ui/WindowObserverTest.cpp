// What an observer (the accessibility bridge) hears of windows and controls:
// each change once, after it happened, with what it needs to describe it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListView.h"
#include "ui/controls/TabControl.h"
#include "ui/controls/Trackbar.h"
#include "ui/core/EventLoop.h"
#include "ui/core/WindowObserver.h"

namespace csu::ui {
namespace {

struct Report {
  WindowHandle window;
  WindowChange change;
  std::string oldText;
  int index;
  int count;
  // What the window showed when it was told (an edit's caret, a control's text).
  std::size_t caret;
  std::string text;
};

class RecordingObserver : public WindowObserver {
 public:
  std::vector<Report> reports;
  void OnWindowChange(Window& w, WindowChange c, const WindowChangeDetails& d) override {
    auto* edit = dynamic_cast<Edit*>(&w);
    reports.push_back({w.Handle(), c, std::string(d.oldText), d.index, d.count,
                       edit ? edit->Selection().end : 0, w.Text()});
  }
  std::vector<WindowChange> Of(WindowHandle h) const {
    std::vector<WindowChange> out;
    for (const Report& r : reports) {
      if (r.window == h) out.push_back(r.change);
    }
    return out;
  }
};

class WindowObserverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = InstallWindowObserver(&observer_);
    top_ = testsupport::MakeTopLevel();
    top_->SetBounds({0, 0, 300, 200});
    top_->Show(true);
  }
  void TearDown() override {
    for (Window* w : TopLevelWindows()) DestroyWindow(w->Handle());
    EventLoop::RunUntilIdle();
    InstallWindowObserver(previous_);
  }
  template <class T>
  T* Add(uint32_t style = 0) {
    auto c = std::make_unique<T>();
    c->SetStyle(style);
    c->Show(true);
    c->SetBounds({10, 10, 100, 20});
    return CreateWindowAs(std::move(c), top_);
  }

  RecordingObserver observer_;
  WindowObserver* previous_ = nullptr;
  testsupport::RecordingWindow* top_ = nullptr;
};

TEST_F(WindowObserverTest, WindowsReportTheirLifeStateAndTextOnlyWhenTheyChange) {
  auto* box = Add<Button>(style::ButtonAutoCheckBox);
  const WindowHandle h = box->Handle();
  box->SetText("Flash");
  box->SetText("Flash");
  box->Enable(false);
  box->Enable(false);
  box->Show(false);
  box->SetDescription("Fires the flash");
  box->Enable(true);
  box->SetCheck(CheckState::Checked);
  box->SetCheck(CheckState::Checked);
  DestroyWindow(h);
  EXPECT_EQ(observer_.Of(h),
            (std::vector<WindowChange>{WindowChange::Created, WindowChange::Text,
                                       WindowChange::Disabled, WindowChange::Hidden,
                                       WindowChange::Description, WindowChange::Enabled,
                                       WindowChange::Check, WindowChange::Destroying}));
  for (const Report& r : observer_.reports) {
    if (r.window == h && r.change == WindowChange::Text) {
      EXPECT_EQ(r.text, "Flash");  // after it
    }
  }
}

// The focus is reported where it settles: a window that sends it back from
// its own handler is the one reported, and so is losing it to no window.
TEST_F(WindowObserverTest, FocusIsReportedWhereItSettles) {
  auto* first = Add<Edit>();
  auto* second = Add<Edit>();
  auto* third = Add<Edit>();
  SetFocus(first);
  top_->answer = [&](const Message& m) -> LResult {
    const auto* e = m.id == msg::Notify ? reinterpret_cast<const NotifyEvent*>(m.lParam) : nullptr;
    if (e && e->code == Notification::FocusLost && e->source == first->Handle() &&
        e->related == second->Handle()) {
      SetFocus(first);  // a failed check on leaving the field
    }
    return 0;
  };
  observer_.reports.clear();
  SetFocus(second);
  SetFocus(third);
  SetFocus(static_cast<Window*>(nullptr));
  std::vector<std::pair<WindowHandle, WindowChange>> seen;
  for (const Report& r : observer_.reports) seen.emplace_back(r.window, r.change);
  EXPECT_EQ(seen, (std::vector<std::pair<WindowHandle, WindowChange>>{
                      {first->Handle(), WindowChange::Focused},
                      {third->Handle(), WindowChange::Focused},
                      {third->Handle(), WindowChange::Unfocused}}));
}

TEST_F(WindowObserverTest, ActivationReportsTheWindowLeftAndTheOneActivated) {
  auto* other = testsupport::MakeTopLevel();
  Activate(top_);
  observer_.reports.clear();
  Activate(other);
  ASSERT_EQ(observer_.reports.size(), 2u);
  EXPECT_EQ(observer_.reports[0].window, top_->Handle());
  EXPECT_EQ(observer_.reports[0].change, WindowChange::Deactivated);
  EXPECT_EQ(observer_.reports[1].window, other->Handle());
  EXPECT_EQ(observer_.reports[1].change, WindowChange::Activated);
}

// An edit's text change carries the text before, and the caret is already
// where the change put it; a move of the caret alone is a caret report.
TEST_F(WindowObserverTest, EditChangesCarryTheOldTextAndTheNewCaret) {
  auto* edit = Add<Edit>();
  edit->SetText("2004");
  observer_.reports.clear();
  edit->SetSelection(1, 3);
  edit->ReplaceSelection("1");
  edit->SetText("201");  // the same text: nothing but the caret at its end
  ASSERT_EQ(observer_.reports.size(), 3u);
  EXPECT_EQ(observer_.reports[0].change, WindowChange::Caret);
  EXPECT_EQ(observer_.reports[1].change, WindowChange::Text);
  EXPECT_EQ(observer_.reports[1].oldText, "2004");
  EXPECT_EQ(observer_.reports[1].text, "214");
  EXPECT_EQ(observer_.reports[1].caret, 2u);
  EXPECT_EQ(observer_.reports[2].change, WindowChange::Text);
  EXPECT_EQ(observer_.reports[2].caret, 3u);
}

// Selections report the item chosen before; items report where and how many.
TEST_F(WindowObserverTest, ListsReportSelectionsWithTheOneBeforeAndTheirItems) {
  auto* combo = Add<ComboBox>();
  auto* tabs = Add<TabControl>();
  auto* rows = Add<ListView>();
  auto* slider = Add<Trackbar>();
  combo->AddItem("a");
  combo->AddItem("b");
  tabs->AddItem("one");
  tabs->AddItem("two");
  observer_.reports.clear();
  combo->SetSelection(1);
  combo->ChooseByUser(0);
  combo->ChooseByUser(0);
  combo->RemoveItem(1);
  combo->Clear();
  tabs->SelectByUser(1);
  rows->SetRowCount(40);
  rows->ChooseByUser(7);
  slider->MoveByUser(30);
  struct Expected {
    WindowHandle window;
    WindowChange change;
    int index;
    int count;
  };
  const Expected expected[] = {
      {combo->Handle(), WindowChange::Selection, -1, 0},
      {combo->Handle(), WindowChange::Selection, 1, 0},
      {combo->Handle(), WindowChange::Items, 1, -1},
      {combo->Handle(), WindowChange::Items, 0, -1},
      {tabs->Handle(), WindowChange::Selection, 0, 0},
      {rows->Handle(), WindowChange::Items, -1, 0},
      {rows->Handle(), WindowChange::Selection, -1, 0},
      {slider->Handle(), WindowChange::Value, -1, 0},
  };
  ASSERT_EQ(observer_.reports.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(observer_.reports[i].window, expected[i].window);
    EXPECT_EQ(observer_.reports[i].change, expected[i].change);
    EXPECT_EQ(observer_.reports[i].index, expected[i].index);
    EXPECT_EQ(observer_.reports[i].count, expected[i].count);
  }
}

}  // namespace
}  // namespace csu::ui
