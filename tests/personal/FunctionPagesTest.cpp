// The function pages of both model kinds, driven like a user inside a small
// dialog that reads every change into its working copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "dialogs/MessageBoxIds.h"
#include "dialogs/Messages.h"
#include "personal/DataBuilder.h"
#include "personal/FunctionPageIds.h"
#include "personal/FunctionPageTestHost.h"
#include "personal/PersonalFunctionResources.h"
#include "personal/model/FunctionSummary.h"
#include "resources/DialogTemplates.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ScrollBarGeometry.h"
#include "ui/core/Messaging.h"
#include "ui/dialog/DialogUnits.h"
#include "ui/display/Display.h"
#include "ui/graphics/Font.h"
#include "ui/system/Services.h"
#include "ui/system/StockIcons.h"
#include "ui/testing/Driver.h"
#include "ui/testing/FakeStockIcons.h"

namespace csu {
namespace {

using namespace pfpageids;
using testing::DataBuilder;
using testing::FunctionPageTestDialog;
using ui::CheckState;
using ui::Key;
using ui::testing::Driver;
using Dialog = FunctionPageTestDialog;

constexpr const char* kRangeCaption = "Camera settings dialog";

// Function values to show, as a camera or file would hold them.
struct Kind1Values {
  PersonalFunctionValues values;
  ValuesFunctionSet set{values};
  // Numbers the given values from 1 and leaves the rest untouched. Returning the object lets calls
  // be chained.
  Kind1Values& With(unsigned n, FunctionState s, std::initializer_list<uint32_t> v = {}) {
    set.SetState(n, s);
    unsigned k = 1;
    for (uint32_t x : v) set.SetValue(n, k++, x);
    return *this;
  }
};

uint32_t ValueOf(FunctionSet& set, unsigned n, unsigned k) {
  // 0xDEAD stands for a missing value; no test expects it, so a comparison with it fails visibly.
  return set.Value(n, k).value_or(0xDEAD);
}

// Holds the driver, display and icon services that a dialog needs. Run starts a dialog under a
// script, while Act and Show are called inside the script to make the dialog do something.
class FunctionPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registered messages must exist before a dialog runs: one test sends portionEnd to the
    // pages and expects it to be recognised.
    ASSERT_TRUE(RegisterMessages());
    RegisterPersonalFunctionResources();
  }

  // Runs the dialog under the script, which starts once it shows; the dialog
  // is closed afterwards if the script left it open.
  DialogResult Run(Dialog& dialog, const std::function<void(Driver&)>& script,
                   bool scriptCloses = false) {
    // Keeps NotCreated if the dialog never gets to run, so a test that compares the result fails.
    DialogResult result = DialogResult::NotCreated;
    const bool ok = driver_.RunScenario([&] { result = dialog.Run(); },
                                        [&](Driver& d) {
                                          // Waits for the window first, since the script's clicks
                                          // and reads need the controls to be there.
                                          d.WaitForWindow(Dialog::kTitle);
                                          script(d);
                                          // A script that closes the dialog itself passes
                                          // scriptCloses, because by this point there would be no
                                          // open dialog left to end.
                                          if (!scriptCloses)
                                            d.OnUiThread([&] { dialog.End(DialogResult::Ok); });
                                        });
    EXPECT_TRUE(ok) << (driver_.Failures().empty() ? "" : driver_.Failures()[0]);
    return result;
  }

  // Runs fn on the UI thread from a button click, so that it may open message boxes.
  static void Act(Driver& d, Dialog& dialog, std::function<void()> fn) {
    // The function is only stored here; the click below runs it. The script can therefore go on
    // and answer a message box that the function has opened.
    d.OnUiThread([&] { dialog.action = std::move(fn); });
    d.Click(Dialog::kRunAction);
  }
  static void Show(Driver& d, Dialog& dialog, unsigned n, const FunctionSet& set) {
    // n is copied because the action may still be waiting in a message box when Show returns. The
    // dialog and the set belong to the test and live longer.
    Act(d, dialog, [&dialog, n, &set] {
      dialog.SelectPageOf(n);
      dialog.ShowFromCamera(n, set);
    });
  }

  Driver driver_;
  ui::ScopedPresenter presenter_{ui::OpenPresenter()};
  ui::FakeStockIcons icons_;
  // Keeps the address of icons_, which is declared earlier and so is destroyed later.
  ui::ScopedServices services_{{.icons = &icons_}};
};

TEST_F(FunctionPagesTest, PagesOpenWithTheListsAndChoicesOfTheirKind) {
  struct Expect {
    int id;
    int selection;  // -2: an edit box or radio button, read `text` or the check
    std::string text;
  };
  // Used twice: kind 1 must open with these selections and texts, kind 4 with the same controls
  // empty.
  const Expect kind1[] = {
      {kMaxShutter, 20, "1/16000"},
      {kMinShutter, 0, "30\""},
      {kMaxAperture, 43, "91"},
      {kMinAperture, 0, "1.0"},
      {kShotCount, 1, "3"},
      {kHighSpeed, 0, "8"},
      {kLowSpeed, 0, "3"},
      {kClearLists[0], 0, "Program AE"},
      {kClearLists[5], 1, "JPEG Large/Fine"},
      {kClearLists[6], 0, "Auto"},
      {kClearLists[7], 0, "Standard"},
      {kFrameLimit, -2, "21"},
      {kTimer6, -2, "6"},
      {kTimer16, -2, "16"},
      {kPostRelease, -2, "2"},
  };
  Dialog one(ModelKind::Kind1);
  Run(one, [&](Driver& d) {
    for (const Expect& e : kind1) {
      if (e.selection == -2) {
        EXPECT_EQ(d.Text(e.id), e.text) << e.id;
      } else {
        EXPECT_EQ(d.Selection(e.id), e.selection) << e.id;
        EXPECT_EQ(d.ItemText(e.id, e.selection), e.text) << e.id;
      }
      // No function has been shown yet, so its box is not checked and the controls that depend on
      // it stay disabled.
      EXPECT_FALSE(d.IsEnabled(e.id)) << e.id;
    }
    EXPECT_EQ(d.Check(kCenterWeighted), CheckState::Checked);
    EXPECT_EQ(d.Check(kMainDialOnly), CheckState::Checked);
    EXPECT_EQ(d.ItemCount(kClearLists[2]), 5);
    // The host's default list names three personal white balances; with one of them missing, a
    // later test counts 11 entries.
    EXPECT_EQ(d.ItemCount(kClearLists[6]), 12) << "every personal white balance is on the camera";
    EXPECT_EQ(d.ItemText(kClearLists[7], 3), "Set3");
  });

  // Although the working copy holds full data from the start, the pages open empty. Values appear
  // only when a function is shown.
  Dialog four(ModelKind::Kind4, testing::FullCameraData());
  Run(four, [&](Driver& d) {
    for (const Expect& e : kind1) {
      if (e.selection == -2) {
        EXPECT_EQ(d.Text(e.id), "") << e.id;
      } else {
        EXPECT_EQ(d.Selection(e.id), -1) << e.id;
      }
    }
    EXPECT_EQ(d.Check(kCenterWeighted), CheckState::Unchecked);
    EXPECT_EQ(d.ItemText(kMaxShutter, 0), "1/250");
    EXPECT_EQ(d.ItemCount(kMaxShutter), 21);
    EXPECT_EQ(d.ItemText(kClearLists[2], 2), "Self-timer(10-sec.delay)");
    EXPECT_EQ(d.ItemCount(kClearLists[2]), 4);
    EXPECT_EQ(d.Text(kFrameLimitLabel), " No. Frames for Continuous Shooting:");
  });
}

// The lists' texts are not in the templates, so the layout check cannot see
// them: every entry must fit its closed list beside the arrow button.
TEST_F(FunctionPagesTest, EveryListEntryFitsItsListAtScaleOneAndTwo) {
  for (ModelKind kind : {ModelKind::Kind1, ModelKind::Kind4}) {
    Dialog dialog(kind, testing::FullCameraData());
    Run(dialog, [&](Driver& d) {
      // The pages' controls are read on the UI thread, which owns them, in one go for the whole
      // dialog.
      d.OnUiThread([&] {
        for (auto& page : dialog.Pages()) {
          for (const ui::ControlTemplate& c : FindDialogTemplate(page->TemplateId())->controls) {
            const auto* list = page->ControlAs<ui::ComboBox>(c.id);
            // The template also lists labels, buttons and edit boxes, so anything that is not a
            // list is passed over before its entries are measured.
            if (c.cls != ui::ControlClass::ComboBox || !list) continue;
            for (int scale : {1, 2}) {
              // The edges, the arrow button and the text's margins.
              const int room = ui::DialogUnits(scale).ToPixels(c.rect).width -
                               (ui::ScrollBarGeometry::kWidth + 10) * scale;
              for (int i = 0; i < list->Count(); ++i)
                EXPECT_LE(ui::Font::Dialog().TextWidth(list->ItemText(i), scale), room)
                    << "list " << c.id << " \"" << list->ItemText(i) << "\" at scale " << scale;
            }
          }
        }
      });
    });
  }
}

// P.Fn-01 and P.Fn-02: one mode always stays usable.
TEST_F(FunctionPagesTest, TheDisableBoxesKeepOneModeUsable) {
  Kind1Values allAllowed, noneAllowed;
  // A set bit means a usable mode, while a checked box disables one. 0x3F therefore shows six
  // unchecked boxes.
  allAllowed.With(1, FunctionState::Checked, {0x3F});
  // 0x100 has none of the six mode bits, and 0x0F none of the metering bits on the page, so both
  // ask for everything to be disabled.
  noneAllowed.With(1, FunctionState::Checked, {0x100}).With(2, FunctionState::Checked, {0x0F});
  Dialog dialog(ModelKind::Kind1);
  Run(dialog, [&](Driver& d) {
    Show(d, dialog, 1, allAllowed.set);
    for (int id : {kDisableProgram, kDisableShutterPriority, kDisableAperturePriority,
                   kDisableDepthOfField, kDisableBulb})
      d.Click(id);
    EXPECT_FALSE(d.IsEnabled(kDisableManual)) << "the sixth box cannot be checked";
    // Five clicks have cleared five of the six bits in 0x3F, leaving manual exposure, 0x04.
    // Unchecking bulb below brings back its 0x10, which makes 0x14.
    EXPECT_EQ(ValueOf(dialog.Working(), 1, 1), 0x04u);
    d.Click(kDisableBulb);
    EXPECT_TRUE(d.IsEnabled(kDisableManual));
    EXPECT_EQ(ValueOf(dialog.Working(), 1, 1), 0x14u);

    // Every mode disabled shows five boxes and stores manual exposure as usable;
    // the value's other bits stay.
    Show(d, dialog, 1, noneAllowed.set);
    Show(d, dialog, 2, noneAllowed.set);
    EXPECT_EQ(d.Check(kDisableBulb), CheckState::Checked);
    EXPECT_EQ(d.Check(kDisableManual), CheckState::Unchecked);
    EXPECT_FALSE(d.IsEnabled(kDisableManual));
    // 0x100 is kept and 0x04 is added for manual exposure. For P.Fn-02, center-weighted adds 0x10
    // to 0x0F, giving 0x1F.
    EXPECT_EQ(ValueOf(dialog.Working(), 1, 1), 0x104u);
    EXPECT_EQ(d.Check(kDisableSpot), CheckState::Checked);
    EXPECT_EQ(d.Check(kDisableCenterWeighted), CheckState::Unchecked);
    EXPECT_EQ(ValueOf(dialog.Working(), 2, 1), 0x1Fu);
  });
}

TEST_F(FunctionPagesTest, AGreyBoxTurnsEmptyThenTogglesBetweenEmptyAndChecked) {
  Kind1Values grey;
  grey.With(8, FunctionState::Grey, {5});
  Dialog dialog(ModelKind::Kind1);
  Run(dialog, [&](Driver& d) {
    Show(d, dialog, 8, grey.set);
    EXPECT_EQ(d.Check(kFn08), CheckState::Indeterminate);
    EXPECT_TRUE(d.IsEnabled(kShotCount)) << "grey enables the list";
    EXPECT_EQ(d.Selection(kShotCount), 2);
    // Showing a grey function must not turn it into a checked or empty one in the working copy.
    EXPECT_EQ(dialog.Working().State(8), FunctionState::Grey);

    // The third click returns to empty rather than grey, so once left, the grey state is not part
    // of the cycle.
    const std::pair<CheckState, FunctionState> clicks[] = {
        {CheckState::Unchecked, FunctionState::Empty},
        {CheckState::Checked, FunctionState::Checked},
        {CheckState::Unchecked, FunctionState::Empty},
    };
    for (const auto& [check, state] : clicks) {
      d.Click(kFn08);
      EXPECT_EQ(d.Check(kFn08), check);
      EXPECT_EQ(d.IsEnabled(kShotCount), check == CheckState::Checked);
      EXPECT_EQ(dialog.Working().State(8), state);
    }
  });
}

// Codes a list lacks select the named replacement, which is then stored.
TEST_F(FunctionPagesTest, ValuesWithoutAChoiceSelectTheirReplacement) {
  struct Case {
    ModelKind kind;
    unsigned number;
    // Sixteen bits wide, so that the same numbers can go into kind-4 data and into the kind-1
    // store.
    std::vector<uint16_t> values;
    std::vector<std::pair<int, std::string>> shown;
    std::vector<uint32_t> stored;
    bool replaced = true;  // false: the number selects its neighbour, which counts as shown
  };
  const Case cases[] = {
      {ModelKind::Kind1,
       4,
       {0x0278, 200},
       {{kMaxShutter, "1/16000"}, {kMinShutter, "30\""}},
       {0x02A8, 16}},
      {ModelKind::Kind4, 4, {7, 200}, {{kMaxShutter, "1/4000"}, {kMinShutter, "30\""}}, {152, 16}},
      {ModelKind::Kind4, 5, {3, 250}, {{kMaxAperture, "91"}, {kMinAperture, "1.0"}}, {112, 8}},
      {ModelKind::Kind1, 8, {4}, {{kShotCount, "3"}}, {3}, false},
      {ModelKind::Kind1, 8, {9}, {{kShotCount, "7"}}, {7}, false},
      {ModelKind::Kind1, 8, {1}, {{kShotCount, "2"}}, {2}, false},
      {ModelKind::Kind1, 19, {5, 15}, {{kHighSpeed, "8"}, {kLowSpeed, "3"}}, {4, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "P.Fn-" << c.number << " value " << c.values[0]);
    DataBuilder camera;
    // A complete data set in which the other functions hold zeros, with the number of values that
    // each one carries. Only the function under test gets the case's values.
    for (uint16_t n : kDataFunctionNumbers) {
      std::vector<uint16_t> values(testing::ValueCountOf(n), 0);
      if (n == c.number) values = c.values;
      camera.Add({n, n, 1, 1, values});
    }
    // Built separately from the dialog's own copy below, so a replacement stored by the page
    // changes the working copy and not the set being shown.
    PersonalFunctionData data = PersonalFunctionData::MakeData(camera.Build());
    DataFunctionSet kind4(data);
    Kind1Values kind1;
    kind1.With(c.number, FunctionState::Checked);
    for (unsigned k = 1; k <= c.values.size(); ++k)
      kind1.set.SetValue(c.number, k, c.values[k - 1]);
    // The two sets are different classes; the cast gives both branches the common base type that
    // the conditional needs.
    const FunctionSet& shown =
        c.kind == ModelKind::Kind4 ? static_cast<FunctionSet&>(kind4) : kind1.set;

    Dialog dialog(c.kind, camera.Build());
    bool result = true;
    Run(dialog, [&](Driver& d) {
      Act(d, dialog, [&] { result = dialog.ShowFromCamera(c.number, shown); });
      for (const auto& [id, text] : c.shown) EXPECT_EQ(d.ItemText(id, d.Selection(id)), text);
      for (unsigned k = 1; k <= c.stored.size(); ++k)
        EXPECT_EQ(ValueOf(dialog.Working(), c.number, k), c.stored[k - 1]) << "value " << k;
    });
    // A replaced code makes ShowFromCamera return false. A number that moves to a neighbour, such
    // as 4 shots shown as 3 or 9 shown as 7, still counts as shown and returns true.
    EXPECT_EQ(result, !c.replaced);
  }
}

// P.Fn-25 names a personal white balance and a parameter set that the camera
// does not hold: each gets its message, then "Auto" and "Standard".
TEST_F(FunctionPagesTest, ClearSettingsTheCameraLacksAreReportedAndReplaced) {
  Kind1Values clear;
  // The seventh value, 11, is PC2 and the eighth, 4, is Set2. The camera below lacks both: its
  // list has the bytes 10, 0 and 12, and its mask 0x0A has bits 2 and 8 only.
  clear.With(25, FunctionState::Checked, {16, 32, 4, 2, 255, 2, 11, 4, 1});
  Dialog dialog(ModelKind::Kind1);
  dialog.pwbList = 0x0A000C;       // PC1 and PC3
  dialog.parameterSetMask = 0x0A;  // Set1 and Set3
  Run(dialog, [&](Driver& d) {
    // One action opens both message boxes in turn, so the script closes the first with Enter and
    // then finds the second.
    Act(d, dialog, [&] {
      dialog.SelectPageOf(25);
      dialog.ShowFromCamera(25, clear.set);
    });
    EXPECT_EQ(d.ActiveTitle(), "Error");
    EXPECT_EQ(d.Text(mbox::kTextId), "Cannot change PFn.25 white balance settings to PC2");
    d.PressKey(Key::Enter);
    EXPECT_EQ(d.ActiveTitle(), "Error");
    EXPECT_EQ(d.Text(mbox::kTextId), "Cannot change P.Fn.25 parameter settings to Set2.");
    d.PressKey(Key::Enter);
    EXPECT_EQ(d.ActiveTitle(), Dialog::kTitle);

    const int whiteBalance = kClearLists[6], parameters = kClearLists[7];
    EXPECT_EQ(d.ItemText(whiteBalance, d.Selection(whiteBalance)), "Auto");
    EXPECT_EQ(d.ItemText(parameters, d.Selection(parameters)), "Standard");
    // The replacements are stored and not merely shown: 0 is the code of "Auto" and 1 that of
    // "Standard".
    EXPECT_EQ(ValueOf(dialog.Working(), 25, 7), 0u);
    EXPECT_EQ(ValueOf(dialog.Working(), 25, 8), 1u);
    // The entries the camera holds carry their own codes, whatever their position.
    ASSERT_EQ(d.ItemCount(whiteBalance), 11);
    EXPECT_EQ(d.ItemText(whiteBalance, 10), "PC3");
    d.Focus(whiteBalance);
    // Ten steps down from "Auto" at position 0 reach position 10, where PC3 stands with code 12.
    // Storing the position instead of the code would give 10, the code of PC1.
    for (int i = 0; i < 10; ++i) d.PressKey(Key::Down);
    ASSERT_EQ(d.Selection(whiteBalance), 10);
    EXPECT_EQ(ValueOf(dialog.Working(), 25, 7), 12u);
    // With Set2 missing, Set3 moves up to position 2 but keeps its code, 8.
    d.ChooseItem(parameters, 2);
    EXPECT_EQ(ValueOf(dialog.Working(), 25, 8), 8u);
  });
}

TEST_F(FunctionPagesTest, AFrameLimitOutOfRangeIsRefusedWhenTheFocusLeaves) {
  Kind1Values limit;
  limit.With(20, FunctionState::Checked, {5});
  Dialog dialog(ModelKind::Kind1);
  const DialogResult result = Run(
      dialog,
      [&](Driver& d) {
        Show(d, dialog, 20, limit.set);
        d.Focus(kFrameLimit);
        d.Type("25");
        // Typing reaches the working copy at once; the range is checked only when the focus
        // leaves, so 25 is held there for a while.
        EXPECT_EQ(ValueOf(dialog.Working(), 20, 1), 25u) << "stored while typed";
        d.Focus(kFn19);
        EXPECT_EQ(d.ActiveTitle(), kRangeCaption);
        EXPECT_EQ(d.Text(mbox::kTextId),
                  "Value is out of range.\r\nPlease set a value between 2 and 21.");
        d.PressKey(Key::Enter);
        // The refused number gives way to the 5 that was shown before, in the box and in the
        // working copy, and the focus returns to the box.
        EXPECT_EQ(d.Text(kFrameLimit), "5");
        EXPECT_EQ(d.FocusedId(), kFrameLimit);
        EXPECT_EQ(ValueOf(dialog.Working(), 20, 1), 5u);

        // Cancel discards the number: no check, no message.
        d.Type("25");
        d.Click(Dialog::kCancel);
        // A range message would keep the dialog open, so its disappearance shows that the click on
        // Cancel did not set off the check.
        EXPECT_TRUE(d.WaitForWindowGone(Dialog::kTitle));
      },
      true);
  EXPECT_EQ(result, DialogResult::Cancel);
}

// The dialog checks the ranges before it writes: a number from the camera
// that is out of range is refused there too, while a disabled box passes.
TEST_F(FunctionPagesTest, CheckRangesRefusesEnabledBoxesOnly) {
  Kind1Values checked, empty;
  // Both sets hold 25, above the limit of 21. They differ only in state, which decides whether the
  // box is enabled.
  checked.With(20, FunctionState::Checked, {25});
  empty.With(20, FunctionState::Empty, {25});
  Dialog dialog(ModelKind::Kind1);
  Run(dialog, [&](Driver& d) {
    bool passed = true;
    Show(d, dialog, 20, checked.set);
    Act(d, dialog, [&] { passed = dialog.PageOf(20)->CheckRanges(); });
    EXPECT_EQ(d.ActiveTitle(), kRangeCaption);
    d.PressKey(Key::Enter);
    // Read after Enter, because CheckRanges returns only once its message box is closed.
    EXPECT_FALSE(passed);
    // The 25 came from the camera and was never accepted, so the box goes back further than in the
    // focus test, where the shown 5 was in range and came back.
    EXPECT_EQ(d.Text(kFrameLimit), "21") << "the number the box opened with";

    Show(d, dialog, 20, empty.set);
    Act(d, dialog, [&] { passed = dialog.PageOf(20)->CheckRanges(); });
    EXPECT_TRUE(passed);
    EXPECT_EQ(d.ActiveTitle(), Dialog::kTitle);
  });
}

TEST_F(FunctionPagesTest, TimerBoxesRefuseEmptyTextAndDoNotCheckEachOtherWithoutEnd) {
  Kind1Values timers, longTimers;
  // Timer values are sixteenths of a second: 96 is 6 s, 256 is 16 s and 32 is 2 s.
  timers.With(23, FunctionState::Checked, {96, 256, 32});
  longTimers.With(23, FunctionState::Checked, {65520, 65520, 65520});  // 4095 s each
  Dialog dialog(ModelKind::Kind1);
  Run(dialog, [&](Driver& d) {
    Show(d, dialog, 23, timers.set);
    d.Focus(kTimer6);
    // One Backspace removes the single digit. Empty text counts as out of range, even though 0
    // itself is allowed.
    d.PressKey(Key::Backspace);
    EXPECT_EQ(d.Text(kTimer6), "");
    d.Focus(kTimer16);
    EXPECT_EQ(d.ActiveTitle(), kRangeCaption);
    EXPECT_EQ(d.Text(mbox::kTextId),
              "Value is out of range.\r\nPlease set a value between 0 and 3600.");
    d.PressKey(Key::Enter);
    EXPECT_EQ(d.Text(kTimer6), "6");
    // The stored value follows the restored text: 6 s * 16 = 96.
    EXPECT_EQ(ValueOf(dialog.Working(), 23, 1), 96u);

    // Both boxes out of range: moving the focus back after the message must
    // not check the box it leaves, which would answer with its own message.
    Show(d, dialog, 23, longTimers.set);
    // Leaving the first box brings up its message, and closing that moves the focus back out of
    // the second box, which also holds 4095 and is over the limit of 3600.
    d.Focus(kTimer6);
    d.Focus(kTimer16);
    EXPECT_EQ(d.ActiveTitle(), kRangeCaption);
    d.PressKey(Key::Enter);
    EXPECT_EQ(d.ActiveTitle(), Dialog::kTitle) << "one message only";
    EXPECT_EQ(d.FocusedId(), kTimer6);
  });
}

TEST_F(FunctionPagesTest, EnterIsConsumedAndEscapeReachesTheDialogAsCancel) {
  Dialog dialog(ModelKind::Kind1);
  const DialogResult result = Run(
      dialog,
      [&](Driver& d) {
        d.Focus(kFn01);
        d.PressKey(Key::Enter);
        // Enter on a page would otherwise arrive as command 1, which the dialog records before it
        // handles it.
        EXPECT_TRUE(dialog.commands.empty());
        d.PressKey(Key::Escape);
        EXPECT_TRUE(d.WaitForWindowGone(Dialog::kTitle));
      },
      true);
  // Escape arrives exactly once, as command 2, and nothing else was recorded during the run.
  EXPECT_EQ(dialog.commands, std::vector<int>{2});
  EXPECT_EQ(result, DialogResult::Cancel);
}

// Other functions 1 and 2 pass end messages on to the dialog; the other
// pages give registered messages default processing.
TEST_F(FunctionPagesTest, OnlyTheOtherFunctionsPagesPassEndMessagesOn) {
  Dialog dialog(ModelKind::Kind1);
  // The page's window handle is looked up at the moment of sending, since the pages are made only
  // when the dialog opens.
  auto sendEnd = [&](size_t page) {
    ui::Send(dialog.Pages()[page]->Handle(), Messages().portionEnd, 0, 0);
  };
  const DialogResult result = Run(
      dialog,
      [&](Driver& d) {
        // Page 5 is left out: a page that passes the message on would close the dialog before page
        // 6 had its turn.
        for (size_t page : {0u, 1u, 2u, 3u, 4u, 7u}) d.OnUiThread([&] { sendEnd(page); });
        EXPECT_EQ(d.ActiveTitle(), Dialog::kTitle);
        d.OnUiThread([&] { sendEnd(6); });
        EXPECT_TRUE(d.WaitForWindowGone(Dialog::kTitle));
      },
      true);
  EXPECT_EQ(result, DialogResult::EndedByMessage);
}

// Kind 1 and kind 4 values, every one with a choice on its page.
Kind1Values Kind1Camera() {
  Kind1Values v;
  // Some values go beyond what the controls show: 0x10F has bit 0x100 outside the six mode bits,
  // and the last timer value, 0x10020, needs more than 16 bits. Checked, grey and missing
  // functions are mixed.
  v.With(1, FunctionState::Checked, {0x10F})
      .With(2, FunctionState::Grey, {0xB0})
      .With(3, FunctionState::Checked, {0x80})
      .With(4, FunctionState::Checked, {0x1A0, 104})
      .With(5, FunctionState::Checked, {56, 16})
      .With(6, FunctionState::Grey)
      .With(8, FunctionState::Checked, {5})
      .With(13, FunctionState::Checked)
      .With(19, FunctionState::Checked, {8, 16})
      .With(20, FunctionState::Checked, {7})
      .With(23, FunctionState::Grey, {96, 256, 0x10020})
      .With(25, FunctionState::Checked, {32, 64, 16, 4, 74, 3, 11, 4, 3})
      .With(27, FunctionState::Checked, {7})
      .With(28, FunctionState::Grey);
  return v;
}

std::vector<uint8_t> Kind4Camera(std::initializer_list<uint16_t> without = {}) {
  // The number of values returned for each function agrees with ValueCountOf; functions not listed
  // carry none.
  auto values = [](uint16_t n) -> std::vector<uint16_t> {
    switch (n) {
      case 1:
        return {0x10F};
      case 2:
        return {0xB0};
      case 3:
        return {0x80};
      case 4:
        return {0x1A0, 104};
      case 5:
        return {56, 16};
      case 8:
        return {5};
      case 19:
        // The first value must still be 0x7777 after the pages have been shown, because the
        // round-trip test compares the data byte for byte.
        return {0x7777, 16};
      case 20:
        return {7};
      case 23:
        return {96, 256, 32};
      case 25:
        return {32, 64, 16, 4, 74, 3, 11, 4, 3};
      case 27:
        return {7};
      case 30:
        return {1};
      default:
        return {};
    }
  };
  DataBuilder camera;
  for (uint16_t n : kDataFunctionNumbers) {
    // A function left out has no entry at all, which differs from an empty one, and the count at
    // the head of the data shrinks with it.
    if (std::find(without.begin(), without.end(), n) != without.end()) continue;
    // A few functions empty and a few grey, the others checked.
    const bool registered = n != 6 && n != 14 && n != 21;
    // Registered without active is the grey state and neither is the empty state, so 2, 9, 23 and
    // 31 are grey while 6, 14 and 21 are empty.
    const bool active = registered && n != 2 && n != 9 && n != 23 && n != 31;
    camera.Add({n, n, active, registered, values(n)});
  }
  return camera.Build();
}

// What the pages show and read back is what they were given, and their
// summary lines are those the composer writes for the same values.
TEST_F(FunctionPagesTest, ShownValuesReadBackUnchangedAndDescribeThemselvesAsComposed) {
  for (ModelKind kind : {ModelKind::Kind1, ModelKind::Kind4}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Kind1Values kind1 = Kind1Camera();
    PersonalFunctionData data = PersonalFunctionData::MakeData(Kind4Camera());
    DataFunctionSet kind4(data);
    FunctionSet& camera = kind == ModelKind::Kind4 ? static_cast<FunctionSet&>(kind4) : kind1.set;

    // For kind 4 the working copy starts out equal to the camera's data, so any later difference
    // was made by a page. For kind 1 it starts without these values and is filled as functions are
    // shown.
    Dialog dialog(kind, Kind4Camera());
    Run(dialog, [&](Driver& d) {
      Act(d, dialog, [&] { dialog.ShowAllFromCamera(camera); });
      d.OnUiThread([&] {
        for (const PersonalFunctionInfo& info : PersonalFunctionCatalogue()) {
          FunctionPage* page = dialog.PageOf(info.number);
          // The catalogue covers both kinds, so some functions may have no page in this dialog.
          if (!page) continue;
          std::string line;
          page->DescribeFunction(info.number, line);
          // The left side comes from the page, the right side straight from the camera's values
          // without passing through a page.
          EXPECT_EQ(line, ComposeFunctionLine(info.number, ShownFromValues(info.number, camera)))
              << "P.Fn-" << info.number;
        }
      });
    });
    if (kind == ModelKind::Kind4) {
      // The sizes are compared first, since std::equal reads as many bytes from the second range
      // as the first one has.
      EXPECT_TRUE(dialog.WorkingData().bytes().size() == data.bytes().size() &&
                  std::equal(data.bytes().begin(), data.bytes().end(),
                             dialog.WorkingData().bytes().begin()));
    } else {
      EXPECT_TRUE(dialog.WorkingValues().SameSettings(kind1.values));
    }
  }
}

// A kind-4 camera whose data lacks a function: its controls stay empty and
// disabled, and nothing of the data changes.
TEST_F(FunctionPagesTest, AKindFourFunctionWithoutItsEntryStaysEmptyAndUntouched) {
  // Functions 8 and 20 are left out of the camera's data and of the working copy alike.
  const std::vector<uint8_t> bytes = Kind4Camera({8, 20});
  PersonalFunctionData data = PersonalFunctionData::MakeData(bytes);
  DataFunctionSet camera(data);
  Dialog dialog(ModelKind::Kind4, bytes);
  Run(dialog, [&](Driver& d) {
    Act(d, dialog, [&] { dialog.ShowAllFromCamera(camera); });
    for (int id : {kFn08, kShotCount, kFn20, kFrameLimit}) EXPECT_FALSE(d.IsEnabled(id)) << id;
    EXPECT_EQ(d.Check(kFn08), CheckState::Unchecked);
    EXPECT_EQ(d.Selection(kShotCount), -1);
    EXPECT_EQ(d.Text(kFrameLimit), "");
    d.OnUiThread([&] {
      FunctionPage& page = *dialog.PageOf(8);
      // Starts with text, so that the check below proves a refused description clears the line
      // rather than leaving the old one.
      std::string line = "stale";
      // Even a request to show the function as checked is refused when its entry is missing.
      EXPECT_FALSE(page.ShowFunction(8, FunctionState::Checked, nullptr));
      EXPECT_FALSE(page.ReadFunction(8, dialog.Working()));
      EXPECT_FALSE(page.DescribeFunction(8, line));
      EXPECT_EQ(line, "");
    });
    bool passed = false;
    // The box is empty, and as the timer test shows for its boxes, empty text is refused where a
    // range is checked. Passing here means the check was skipped.
    Act(d, dialog, [&] { passed = dialog.PageOf(20)->CheckRanges(); });
    EXPECT_TRUE(passed) << "the frame limit is not checked without its entry";
    EXPECT_EQ(d.ActiveTitle(), Dialog::kTitle);
  });
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), dialog.WorkingData().bytes().begin()));
}

}  // namespace
}  // namespace csu
