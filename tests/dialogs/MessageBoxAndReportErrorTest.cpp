// The message box as a user sees it, and the message and end message that
// ReportError gives for each kind of failure.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/DialogResources.h"
#include "dialogs/MessageBoxDialog.h"
#include "dialogs/MessageBoxIds.h"
#include "dialogs/Messages.h"
#include "dialogs/ReportError.h"
#include "dialogs/TestDialogs.h"
#include "ui/controls/Button.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/display/Display.h"
#include "ui/system/Services.h"
#include "ui/system/StockIcons.h"
#include "ui/testing/Driver.h"
#include "ui/testing/FakeStockIcons.h"

namespace csu {
namespace {

using ui::testing::Driver;

// Runs a real MessageBoxDialog under a Driver. One box and one driver serve all the runs of a
// test, so a box must give a fresh result on each Run. icons_ is declared before services_, which
// holds a pointer to it, and so outlives it.
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RegisterMessages());
    RegisterDialogResources();
  }

  // Runs a box and the script; returns the box's result.
  int RunBox(uint32_t style, int defaultButton, const std::function<void(Driver&)>& script,
             const std::string& text = "Text of the box") {
    // The value -99 is no button's id; it remains only if the box never returned.
    int result = -99;
    const bool ok = driver_.RunScenario(
        [&] {
          result = static_cast<int>(box_.Run(text, "Caption", style, nullptr, defaultButton));
        },
        script);
    EXPECT_TRUE(ok) << (driver_.Failures().empty() ? "" : driver_.Failures()[0]);
    return result;
  }

  Driver driver_;
  ui::ScopedPresenter presenter_{ui::OpenPresenter()};
  ui::FakeStockIcons icons_;
  ui::ScopedServices services_{{.icons = &icons_}};
  MessageBoxDialog box_;
};

// The visible buttons share the box's width: gap = (W - widths) / (k + 1),
// button i at i * gap + the widths before it; OK alone is centred.
TEST_F(MessageBoxTest, ButtonsAreSpreadEvenlyAcrossTheBox) {
  struct Case {
    uint32_t style;
    std::vector<int> shown;
  };
  // Two buttons of width 50 in a box of width 200 give gap = (200 - 100) / 3 = 33, so they stand
  // at x = 33 and x = 2 * 33 + 50 = 116.
  const Case cases[] = {
      {mbstyle::kOk, {mbox::kOkId}},
      {mbstyle::kOkCancel, {mbox::kOkId, mbox::kCancelId}},
      {mbstyle::kYesNoCancel, {mbox::kYesId, mbox::kNoId, mbox::kCancelId}},
      {mbstyle::kYesNo, {mbox::kYesId, mbox::kNoId}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    RunBox(c.style, 0, [&](Driver& d) {
      ASSERT_NE(d.WaitForWindow("Caption"), 0u);
      EXPECT_EQ(d.Text(mbox::kTextId), "Text of the box");
      // All four ids are checked, so a button that does not belong to the style must be hidden,
      // not merely absent from the expected list.
      for (int id : {mbox::kOkId, mbox::kCancelId, mbox::kYesId, mbox::kNoId}) {
        const bool expected = std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end();
        EXPECT_EQ(d.IsVisible(id), expected) << "button " << id;
      }
      d.OnUiThread([&] {
        const int outer = ui::FromHandle(d.ActiveWindowHandle())->Bounds().width;
        std::vector<ui::Rect> rects;
        int total = 0;
        for (int id : c.shown) {
          rects.push_back(ui::FromHandle(d.ControlHandle(id))->Bounds());
          total += rects.back().width;
        }
        const int k = static_cast<int>(rects.size());
        // Integer division: pixels left over widen the space after the last button.
        const int gap = (outer - total) / (k + 1);
        int before = 0;
        for (int i = 0; i < k; ++i) {
          // For one button the general form gives the same value, since gap is then (outer -
          // width) / 2.
          const int expected = k == 1 ? (outer - rects[i].width) / 2 : (i + 1) * gap + before;
          EXPECT_EQ(rects[i].x, expected) << "button " << i;
          EXPECT_EQ(rects[i].y, rects[0].y) << "one row";
          // Added after the check, so that before holds only the widths to the left of the next
          // button.
          before += rects[i].width;
        }
      });
      // Closes the box so that RunBox can return; the result does not matter here.
      d.PressKey(ui::Key::Escape);
    });
  }
}

TEST_F(MessageBoxTest, DefaultButtonTakesTheFocusAndEnterPressesIt) {
  struct Case {
    uint32_t style;
    int defaultButton;
    int expected;
  };
  // The default is given as a button id. When the style lacks that button, or the id is 0, the
  // first button of the style takes its place.
  const Case cases[] = {
      {mbstyle::kOk, 2, mbox::kOkId},
      {mbstyle::kOkCancel, 0, mbox::kOkId},
      {mbstyle::kOkCancel, 2, mbox::kCancelId},
      {mbstyle::kOkCancel, 7, mbox::kOkId},  // no No button: OK
      {mbstyle::kYesNoCancel, 0, mbox::kYesId},
      {mbstyle::kYesNoCancel, 7, mbox::kNoId},
      {mbstyle::kYesNoCancel, 2, mbox::kCancelId},
      {mbstyle::kYesNo, 7, mbox::kNoId},
      {mbstyle::kYesNo, 2, mbox::kYesId},  // no Cancel button: Yes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " default " << c.defaultButton);
    const int result = RunBox(c.style, c.defaultButton, [&](Driver& d) {
      ASSERT_NE(d.WaitForWindow("Caption"), 0u);
      // Focus, the default look and the effect of Enter are checked apart, as each could point to
      // a different button.
      EXPECT_EQ(d.FocusedId(), c.expected);
      d.OnUiThread([&] {
        for (int id : {mbox::kOkId, mbox::kCancelId, mbox::kYesId, mbox::kNoId}) {
          auto* b = ui::FromHandleAs<ui::Button>(d.ControlHandle(id));
          // The controls of all four buttons exist whatever the style, so this holds for the
          // hidden ones too.
          ASSERT_NE(b, nullptr);
          // Comparing two truth values checks both directions: the expected button is the default
          // one, and no other button is.
          EXPECT_EQ(b->Kind() == ui::ButtonKind::DefaultPush, id == c.expected) << id;
        }
      });
      d.PressKey(ui::Key::Enter);
    });
    EXPECT_EQ(result, c.expected);
  }
}

TEST_F(MessageBoxTest, EscapeGivesTwoEvenWithoutACancelButton) {
  // Two of these styles show no Cancel button, yet Escape must still give its id, 2. Callers
  // therefore have to expect 2 from a Yes/No question.
  for (uint32_t style : {mbstyle::kYesNo, mbstyle::kOk, mbstyle::kYesNoCancel}) {
    EXPECT_EQ(RunBox(style, 0,
                     [](Driver& d) {
                       d.WaitForWindow("Caption");
                       d.PressKey(ui::Key::Escape);
                     }),
              2);
  }
  // The contrast to Escape: a click gives the id of the button itself, 7 for No.
  EXPECT_EQ(RunBox(mbstyle::kYesNo, 0,
                   [](Driver& d) {
                     d.WaitForWindow("Caption");
                     d.Click(mbox::kNoId);
                   }),
            7);
}

TEST_F(MessageBoxTest, IconFollowsTheStyle) {
  struct Case {
    uint32_t style;
    bool shown;
    ui::StockIcon icon;
  };
  // 0x50 is 0x10 and 0x40 combined, yet it shows no icon: the icon part of the style is matched as
  // a whole, not bit by bit. The icon column is not read in rows that show none.
  const Case cases[] = {
      {0x10, true, ui::StockIcon::Error},   {0x20, true, ui::StockIcon::Question},
      {0x30, true, ui::StockIcon::Warning}, {0x40, true, ui::StockIcon::Information},
      {0x50, false, ui::StockIcon::Error},  {0x00, false, ui::StockIcon::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // The recorder lives as long as the fixture, so loads from the row before must be dropped.
    icons_.loaded.clear();
    RunBox(c.style, 0, [&](Driver& d) {
      d.WaitForWindow("Caption");
      EXPECT_EQ(d.IsVisible(mbox::kIconId), c.shown);
      d.PressKey(ui::Key::Enter);
    });
    if (c.shown) {
      // Comparing the whole list also fails if the icon is loaded twice.
      EXPECT_EQ(icons_.loaded, std::vector<ui::StockIcon>{c.icon});
    } else {
      EXPECT_TRUE(icons_.loaded.empty());
    }
  }
}

TEST_F(MessageBoxTest, PortionEndClosesTheBoxWithItsCode) {
  const int result = RunBox(mbstyle::kOk, 0, [](Driver& d) {
    const ui::WindowHandle box = d.WaitForWindow("Caption");
    // Posted, not sent: the box takes it from its own message queue, and the script then waits
    // until the window is gone.
    d.OnUiThread([&] { ui::Post(box, Messages().portionEnd, 0x8E000001, 0); });
    d.WaitForWindowGone("Caption");
  });
  // 100 is the result of a dialog ended by a message, outside the range of the button ids.
  EXPECT_EQ(result, 100);
  EXPECT_EQ(box_.GetEndCode().Value(), 0x8E000001u);
}

// ReportError: one row per message, and the end message that follows by
// EndClass (the probe's standard procedure then ends it with 100).
TEST(ReportErrorTest, ShowsTheMessageOfEachFailureAndEndsByItsClass) {
  ASSERT_TRUE(RegisterMessages());
  RegisterDialogResources();
  struct Case {
    uint32_t code;
    const char* text;  // null: no message
    const char* caption;
    int probeResult;  // 100 ended by the report, 2 still open (closed by Escape)
  };
  // The text depends on the number and, for some numbers, on the origin: number 2 gives three
  // texts for origins 0x0A, 0x0B and 0x06, and number 9 has a text for origin 0x02 but none for
  // 0x0E. The top two bits decide the rest: 0xC2... and 0x82... end the probe, 0x42... and 0x02...
  // leave it open. A class can end the probe without any text, as 0xC2000001 does.
  const Case cases[] = {
      {0x4A000002, "Error reading TCD data.", "Error", 2},
      {0x4B000002, "Error reading WBD file.", "Error", 2},
      {0x86000002, "Error loading file.", "Error", 100},
      {0x43000003, "Error saving file.", "Error", 2},
      {0x43000004, "Unsupported file version.", "Error", 2},
      {0xC2000005, "Communication error occurred.", "Error", 100},
      {0xC1000007, "Internal error occurred.", "Error", 100},
      {0x84000008, "Insufficient memory.", "Error", 100},
      {0xC2000009, "The entered date is invalid.", "Error", 100},
      {0x42000009, "The entered date is invalid.", "Error", 2},
      {0x4E000009, nullptr, nullptr, 2},  // invalid input elsewhere: no message
      {0xC2000001, nullptr, nullptr, 100},
      {0x82000000, nullptr, nullptr, 100},
      {0x42000006, nullptr, nullptr, 2},
      {0xC200000A, nullptr, nullptr, 100},
      {0x02000005, "Communication error occurred.", "Error", 2},  // class 0 ends nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    Driver driver;
    ui::ScopedPresenter presenter(ui::OpenPresenter());
    testdialogs::ProbeDialog probe("Probe", nullptr);
    // Set before Run, since the report button hands this code on when it is clicked.
    probe.report = EndCode(c.code);
    ui::LResult result = -1;
    const bool ok = driver.RunScenario([&] { result = probe.Run(); },
                                       [&](Driver& d) {
                                         ASSERT_NE(d.WaitForWindow("Probe"), 0u);
                                         d.Click(testdialogs::kReportButton);
                                         // In a row without text an unexpected box would take the
                                         // active title and fail the check for "Probe" below, when
                                         // the probe stays open.
                                         if (c.text) {
                                           ASSERT_EQ(d.ActiveTitle(), c.caption);
                                           EXPECT_EQ(d.Text(mbox::kTextId), c.text);
                                           EXPECT_TRUE(d.IsVisible(mbox::kOkId));
                                           EXPECT_FALSE(d.IsVisible(mbox::kCancelId));
                                           d.Click(mbox::kOkId);
                                         }
                                         // A report that ends nothing leaves the probe active, with
                                         // no box.
                                         if (c.probeResult == 2) {
                                           ASSERT_EQ(d.ActiveTitle(), "Probe");
                                           d.PressKey(ui::Key::Escape);
                                         }
                                       });
    EXPECT_TRUE(ok) << ::testing::PrintToString(driver.Failures());
    EXPECT_EQ(result, c.probeResult);
    // The shift leaves the class: 0x86000002 >> 30 is 2, a portion end, while 0xC2000005 >> 30 is
    // 3 and is skipped.
    if (c.probeResult == 100 && (c.code >> 30) == 2) {
      EXPECT_EQ(probe.GetEndCode().Value(), c.code) << "a portion end keeps the reported code";
    }
  }
}

}  // namespace
}  // namespace csu
