// The relay routines and the standard window procedures of modal dialogs
// and pages, driven with the messages directly.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dialogs/Messages.h"
#include "dialogs/Relays.h"
#include "dialogs/StandardModalDialog.h"
#include "dialogs/StandardPage.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/DialogTemplate.h"

namespace csu {
namespace {

// A window that keeps every registered message it receives.
class Recorder : public ui::Window {
 public:
  // Kept in order of arrival; the tests clear it between rows.
  std::vector<ui::Message> received;

 protected:
  // The answer 42 lets a test see that a relay returns the receiver's own result. Registered
  // messages stop here and are not passed to a parent, so each recorder shows only what was
  // addressed to it. Other messages go to the base class, which the window needs to work normally.
  ui::LResult HandleMessage(const ui::Message& m) override {
    if (m.id >= ui::msg::FirstRegistered) {
      received.push_back(m);
      return 42;
    }
    return Window::HandleMessage(m);
  }
};

// Without a parent the window is made top level. Ownership moves to the window system, so the
// returned pointer is only for looking and must not be deleted.
Recorder* MakeRecorder(ui::Window* parent, uint32_t extraStyle = 0) {
  auto w = std::make_unique<Recorder>();
  w->SetStyle((parent ? 0u : ui::style::TopLevel) | extraStyle);
  return ui::CreateWindowAs(std::move(w), parent);
}

class RelayTest : public ::testing::Test {
 protected:
  // Builds a chain of three windows, so that a relay to the parent and one to the grandparent end
  // in different recorders.
  void SetUp() override {
    ASSERT_TRUE(RegisterMessages());
    grandparent_ = MakeRecorder(nullptr);
    parent_ = MakeRecorder(grandparent_);
    child_ = MakeRecorder(parent_);
  }
  void TearDown() override {
    ui::DestroyWindow(grandparent_->Handle());
    // Drains the queue, so that no message posted by one test is left for the next.
    ui::EventLoop::RunUntilIdle();
  }

  Recorder* grandparent_ = nullptr;
  Recorder* parent_ = nullptr;
  Recorder* child_ = nullptr;
};

TEST_F(RelayTest, SendsAndPostsReachTheParentAndGrandparent) {
  const uint32_t id = Messages().batteryChange;
  // A send is handled before it returns and brings back the receiver's 42; the posts below only
  // report with 1 that they were queued.
  EXPECT_EQ(SendToParent(child_->Handle(), id, 1, 2), 42);
  EXPECT_EQ(SendToGrandparent(child_->Handle(), id, 3, 4), 42);
  ASSERT_EQ(parent_->received.size(), 1u);
  EXPECT_EQ(parent_->received[0].wParam, 1u);
  ASSERT_EQ(grandparent_->received.size(), 1u);
  EXPECT_EQ(grandparent_->received[0].lParam, 4);

  EXPECT_EQ(PostToParent(child_->Handle(), id, 5, 0), 1);
  EXPECT_EQ(PostToGrandparent(child_->Handle(), id, 6, 0), 1);
  EXPECT_EQ(parent_->received.size(), 1u) << "a post arrives later";
  ui::EventLoop::RunUntilIdle();
  // The last entry is read because the earlier send is still in the list.
  EXPECT_EQ(parent_->received.back().wParam, 5u);
  EXPECT_EQ(grandparent_->received.back().wParam, 6u);
}

TEST_F(RelayTest, WithoutParentOrGrandparentNothingIsDelivered) {
  const uint32_t id = Messages().batteryChange;
  // Each call lacks its target in another way: the topmost window has no parent, the middle one
  // has a parent but no grandparent, and 0 and 999999 are not windows at all. All give 0.
  EXPECT_EQ(SendToParent(grandparent_->Handle(), id, 0, 0), 0);
  EXPECT_EQ(PostToParent(grandparent_->Handle(), id, 0, 0), 0);
  EXPECT_EQ(SendToGrandparent(parent_->Handle(), id, 0, 0), 0);
  EXPECT_EQ(PostToGrandparent(parent_->Handle(), id, 0, 0), 0);
  EXPECT_EQ(SendToParent(0, id, 0, 0), 0);
  EXPECT_EQ(PostToGrandparent(999999, id, 0, 0), 0);
  ui::EventLoop::RunUntilIdle();
  EXPECT_TRUE(grandparent_->received.empty());
}

class ModalUnderTest : public StandardModalDialog {
 public:
  ModalUnderTest() : StandardModalDialog(OriginCode::SelectSlot) {}
};

class PageUnderTest : public StandardPage {
 public:
  explicit PageUnderTest(EventChain chain = EventChain::Page)
      : StandardPage(OriginCode::BasicSettingsPage, chain) {}
};

const ui::DialogTemplate kTemplate{950, "Under test", {0, 0, 100, 40}, 0, {}};

// Lets the tables name a message without its number, which IdOf looks up once the messages are
// registered.
enum class Field { CameraNotification, CompulsoryEnd, PortionEnd, BatteryChange };

uint32_t IdOf(Field f) {
  switch (f) {
    case Field::CameraNotification:
      return Messages().cameraNotification;
    case Field::CompulsoryEnd:
      return Messages().compulsoryEnd;
    case Field::PortionEnd:
      return Messages().portionEnd;
    case Field::BatteryChange:
      return Messages().batteryChange;
  }
  // Reached only by a value outside the enumeration.
  return 0;
}

// One message to a window and what must come of it. relayedAs, relayedWParam and sentNow count
// only when relayed is true; ends is checked in each row.
struct ProcedureCase {
  const char* name;
  Field message;
  ui::WParam wParam;
  ui::LParam lParam;
  bool relayed;
  Field relayedAs;
  ui::WParam relayedWParam;
  bool sentNow;  // handled before the call returns (else posted)
  bool ends;
};

// The modal dialog is made a page of a recorder here, so that its parent is
// at hand; the procedure is the same.
TEST_F(RelayTest, StandardProcedureOfModalDialogs) {
  // The rows show how a notification is read from lParam: bit 0x40000 means a disconnect, and a
  // battery change needs bit 0x20000 with a low word of 1, so 0x20002 is ignored. When both bits
  // are set, as in 0x60001, the disconnect wins. The host's wParam is not passed on: a disconnect
  // is relayed with 1, a battery change with 0.
  const ProcedureCase cases[] = {
      {"disconnect", Field::CameraNotification, 9, 0x40000, true, Field::CompulsoryEnd, 1, false,
       true},
      {"disconnect and battery", Field::CameraNotification, 4, 0x60001, true, Field::CompulsoryEnd,
       1, false, true},
      {"battery", Field::CameraNotification, 4, 0x20001, true, Field::BatteryChange, 0, true,
       false},
      {"battery bit, other low word", Field::CameraNotification, 4, 0x20002, false,
       Field::BatteryChange, 0, true, false},
      {"other event", Field::CameraNotification, 4, 0x10000, false, Field::BatteryChange, 0, true,
       false},
      {"compulsory end", Field::CompulsoryEnd, 0xC2000005, 0, true, Field::CompulsoryEnd,
       0xC2000005, false, true},
      {"portion end", Field::PortionEnd, 0x82000005, 0, false, Field::PortionEnd, 0, false, true},
      {"battery change", Field::BatteryChange, 0, 0, true, Field::BatteryChange, 0, true, false},
  };
  for (const ProcedureCase& c : cases) {
    SCOPED_TRACE(c.name);
    parent_->received.clear();
    // Made anew for each row, because a dialog that has ended stays marked as ended.
    ModalUnderTest dialog;
    ASSERT_TRUE(dialog.CreateModeless(kTemplate, parent_->Handle()));
    ui::Send(dialog.Handle(), IdOf(c.message), c.wParam, c.lParam);
    // Before the loop runs only a sent message can have arrived. A posted one shows up after
    // RunUntilIdle, which is how the two are told apart.
    EXPECT_EQ(!parent_->received.empty(), c.relayed && c.sentNow);
    ui::EventLoop::RunUntilIdle();
    ASSERT_EQ(parent_->received.size(), c.relayed ? 1u : 0u);
    if (c.relayed) {
      EXPECT_EQ(parent_->received[0].id, IdOf(c.relayedAs));
      EXPECT_EQ(parent_->received[0].wParam, c.relayedWParam);
    }
    EXPECT_EQ(dialog.IsEnded(), c.ends);
    if (c.message == Field::PortionEnd) {
      // A portion end is not relayed by a modal dialog; its code is kept there for the opener to
      // read.
      EXPECT_EQ(dialog.GetEndCode().Value(), c.wParam);
    }
    dialog.Destroy();
  }
}

TEST_F(RelayTest, StandardProcedureOfPagesReachesTheMainDialog) {
  // Unlike a modal dialog, an ordinary page relays a portion end, with its full code, and ignores
  // the host's notifications. The target is the grandparent, past the window that directly holds
  // the page.
  const ProcedureCase cases[] = {
      {"compulsory end", Field::CompulsoryEnd, 0xC2000005, 0, true, Field::CompulsoryEnd,
       0xC2000005, false, true},
      {"portion end", Field::PortionEnd, 0x82000001, 0, true, Field::PortionEnd, 0x82000001, false,
       true},
      {"battery change", Field::BatteryChange, 0, 0, true, Field::BatteryChange, 0, true, false},
      {"camera notification", Field::CameraNotification, 0, 0x40000, false, Field::BatteryChange, 0,
       true, false},
  };
  for (const ProcedureCase& c : cases) {
    SCOPED_TRACE(c.name);
    grandparent_->received.clear();
    PageUnderTest page;
    ASSERT_TRUE(page.CreateModeless(kTemplate, parent_->Handle()));
    ui::Send(page.Handle(), IdOf(c.message), c.wParam, c.lParam);
    EXPECT_EQ(!grandparent_->received.empty(), c.relayed && c.sentNow);
    ui::EventLoop::RunUntilIdle();
    ASSERT_EQ(grandparent_->received.size(), c.relayed ? 1u : 0u);
    if (c.relayed) {
      EXPECT_EQ(grandparent_->received[0].id, IdOf(c.relayedAs));
      EXPECT_EQ(grandparent_->received[0].wParam, c.relayedWParam);
    }
    EXPECT_TRUE(parent_->received.empty()) << "the page's own parent gets nothing";
    EXPECT_EQ(page.IsEnded(), c.ends);
    page.Destroy();
  }
}

// A page that makes itself the host's notify window takes the host's events
// and passes them to its dialog; a disconnect does not end it, a portion
// end stops at it.
TEST_F(RelayTest, APageThatIsTheNotifyWindowPassesTheHostsEventsOn) {
  // With the NotifyPage chain a disconnect is turned into a compulsory end for the main dialog,
  // but the page itself stays open. It ends only when a compulsory or a portion end is sent to it.
  const ProcedureCase cases[] = {
      {"disconnect", Field::CameraNotification, 9, 0x60001, true, Field::CompulsoryEnd, 1, false,
       false},
      {"battery", Field::CameraNotification, 4, 0x20001, true, Field::BatteryChange, 0, true,
       false},
      {"other event", Field::CameraNotification, 4, 0x20002, false, Field::BatteryChange, 0, true,
       false},
      {"compulsory end", Field::CompulsoryEnd, 0xC9000005, 0, true, Field::CompulsoryEnd,
       0xC9000005, false, true},
      {"portion end", Field::PortionEnd, 0x89000007, 0, false, Field::PortionEnd, 0, false, true},
  };
  for (const ProcedureCase& c : cases) {
    SCOPED_TRACE(c.name);
    grandparent_->received.clear();
    // The chain is the only difference from the page test above; the windows and the template are
    // the same.
    PageUnderTest page(EventChain::NotifyPage);
    ASSERT_TRUE(page.CreateModeless(kTemplate, parent_->Handle()));
    ui::Send(page.Handle(), IdOf(c.message), c.wParam, c.lParam);
    EXPECT_EQ(!grandparent_->received.empty(), c.relayed && c.sentNow);
    ui::EventLoop::RunUntilIdle();
    ASSERT_EQ(grandparent_->received.size(), c.relayed ? 1u : 0u);
    if (c.relayed) {
      EXPECT_EQ(grandparent_->received[0].id, IdOf(c.relayedAs));
      EXPECT_EQ(grandparent_->received[0].wParam, c.relayedWParam);
    }
    EXPECT_EQ(page.IsEnded(), c.ends);
    if (c.message == Field::PortionEnd) {
      // As the portion end stops here, the page has to keep the code itself.
      EXPECT_EQ(page.GetEndCode().Value(), c.wParam);
    }
    page.Destroy();
  }
}

}  // namespace
}  // namespace csu
