/*
 * Runs dialogs built from templates in memory and checks how they are created and ended, how they
 * nest, and how commands, keys, focus and tab pages move through them. Most tests give RunScenario
 * two functions: one runs a modal dialog and stays in it until it ends, the other plays the user
 * through the Driver, with OnUiThread for direct work on windows. The dialog classes here log what
 * reaches them, and a test compares these logs and the result of RunModal afterwards. The unit
 * conversion, the template failures and the colour request are tested without a Driver.
 */
#include <gtest/gtest.h>

#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/TabControl.h"
#include "ui/controls/UpDown.h"
#include "ui/core/Faults.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/ControlFactory.h"
#include "ui/dialog/Dialog.h"
#include "ui/dialog/DialogUnits.h"
#include "ui/testing/Driver.h"

namespace csu::ui {
namespace {

using testing::Driver;

// Includes Visible, so a control that is a tab stop but must stay hidden takes style::TabStop
// alone, as kHidden does.
constexpr uint32_t kTabStop = style::Visible | style::TabStop;
// The ids 1 and 2 are left out because the templates use them for OK and Cancel, which dialogs
// treat specially: Enter gives command 1, Escape command 2.
constexpr int kEditA = 101, kEditB = 102, kCheck = 103, kRadio1 = 104, kRadio2 = 105, kPush = 106,
              kHidden = 107, kDisabled = 108, kTabs = 109, kSpin = 110;

// The order of the controls matters. Tab follows it, with the hidden and the disabled edit placed
// between usable ones so that they have to be skipped. The Group style on the first radio button
// starts a group that the one on the push button ends. Tests also count on positions, such as
// controls[3].
DialogTemplate FormTemplate() {
  return {
      1,
      "Form",
      {0, 0, 200, 120},
      style::Caption | style::CloseBox,
      {
          {ControlClass::Edit, kEditA, "", {5, 5, 50, 12}, kTabStop},
          {ControlClass::Edit, kHidden, "", {60, 5, 50, 12}, style::TabStop},
          {ControlClass::Edit, kEditB, "", {5, 20, 50, 12}, kTabStop},
          {ControlClass::Edit, kDisabled, "", {60, 20, 50, 12}, kTabStop | style::Disabled},
          {ControlClass::Button,
           kCheck,
           "Check",
           {5, 35, 60, 10},
           kTabStop | style::ButtonAutoCheckBox},
          {ControlClass::Button,
           kRadio1,
           "One",
           {5, 50, 60, 10},
           kTabStop | style::Group | style::ButtonAutoRadio},
          {ControlClass::Button,
           kRadio2,
           "Two",
           {5, 62, 60, 10},
           style::Visible | style::ButtonAutoRadio},
          {ControlClass::Button, kPush, "Push", {5, 80, 50, 14}, kTabStop | style::Group},
          {ControlClass::Button, 1, "OK", {80, 100, 50, 14}, kTabStop | style::ButtonDefaultPush},
          {ControlClass::Button, 2, "Cancel", {140, 100, 50, 14}, kTabStop},
      }};
}

// A dialog that records what reaches it.
class FormDialog : public Dialog {
 public:
  // Cancel, the check box and the radio buttons have no entry here, so their clicks end up in
  // OnCommand and are logged as "command" with the id.
  FormDialog() {
    On(kPush, Notification::Clicked, &FormDialog::PushClicked);
    On(1, Notification::Clicked, &FormDialog::Accept);
    On(kEditA, Notification::FocusLost, &FormDialog::EditALeft);
  }
  std::vector<std::string> log;
  // For each time edit A loses the focus, the window that gains it.
  std::vector<WindowHandle> leftTo;
  WindowHandle helpNamed = 0;
  // Runs while the dialog is being created; returning false makes the creation fail. Left empty,
  // it counts as success.
  std::function<bool()> init;
  std::function<void()> onPush;
  std::function<LResult(const Message&)> procedure;
  // Returning true takes the key, so neither the focused control nor the dialog's keyboard rules
  // see it.
  std::function<bool(Window&, Key, Modifiers)> shortcut;
  std::vector<Size> sizes;
  bool sendFocusBack = false;  // leaving edit A puts the focus back there

  LResult HandleMessage(const Message& m) override {
    // Takes just the application's own messages, and for those it replaces the dialog's handling
    // altogether. Registered messages start at FirstRegistered and still go to Dialog.
    if (procedure && m.id >= msg::FirstApplication && m.id < msg::FirstRegistered)
      return procedure(m);
    return Dialog::HandleMessage(m);
  }

 protected:
  bool OnInitDialog() override { return init ? init() : true; }
  void OnHelp(WindowHandle named, int) override { helpNamed = named; }
  bool OnShortcut(Window& focus, Key key, Modifiers mods) override {
    return shortcut && shortcut(focus, key, mods);
  }
  void OnSize(Size client) override { sizes.push_back(client); }
  void OnCommand(int id, Notification code) override {
    // Logged before the base class acts on the command, because for command 2 that ends the
    // dialog.
    log.push_back("command " + std::to_string(id));
    Dialog::OnCommand(id, code);
  }

 private:
  void PushClicked() {
    // Logged before onPush, which may run a whole nested dialog before it returns; otherwise the
    // entry would come after everything that happened inside.
    log.push_back("push");
    if (onPush) onPush();
  }
  void Accept() {
    log.push_back("accept");
    // The value given to End is what RunModal returns, so accepting the form gives 1.
    End(1);
  }
  void EditALeft(const NotifyEvent& e) {
    leftTo.push_back(e.related);
    // Moves the focus from inside the notification about losing it, as a field does whose check on
    // leaving failed.
    if (sendFocusBack) SetFocus(Control(kEditA));
  }
};

// Across, a unit is 6/4 pixels and down 13/8, rounded to the nearest pixel with halves away from
// zero: 3 units give 4.5, so 5, across and 4.875, so 5, down; -3 gives -5 both ways.
TEST(DialogUnitsTest, ConvertWithBaseUnitsSixByThirteenAndTheScale) {
  struct Case {
    int units;
    // x2 is for scale 2. The scale multiplies the value already rounded: 1 unit is 1.5, rounded to
    // 2, times 2 = 4, whereas rounding last would give 3.
    int x1, y1, x2;
  };
  const Case cases[] = {{0, 0, 0, 0},     {1, 2, 2, 4},         {2, 3, 3, 6},
                        {3, 5, 5, 10},    {4, 6, 7, 12},        {8, 12, 13, 24},
                        {14, 21, 23, 42}, {236, 354, 384, 708}, {-3, -5, -5, -10}};
  for (const Case& c : cases) {
    EXPECT_EQ(DialogUnits(1).ToPixelsX(c.units), c.x1) << c.units;
    EXPECT_EQ(DialogUnits(1).ToPixelsY(c.units), c.y1) << c.units;
    EXPECT_EQ(DialogUnits(2).ToPixelsX(c.units), c.x2) << c.units;
    EXPECT_EQ(DialogUnits(2).ToPixelsY(c.units), 2 * c.y1) << c.units;
  }
  // Neighbours in dialog units stay neighbours in pixels: 37 + 19 = 56.
  Rect field = DialogUnits(1).ToPixels({37, 80, 19, 12});
  Rect separator = DialogUnits(1).ToPixels({56, 80, 6, 12});
  EXPECT_EQ(field.Right(), separator.x);
  EXPECT_EQ(field, (Rect{56, 130, 28, 20}));
}

TEST(DialogTest, NestedModalIsOwnedByTheActiveDialogWhichIsDisabledMeanwhile) {
  Driver d;
  FormDialog outer;
  FormDialog inner;
  bool ownerDisabledInside = false;
  WindowHandle innerParent = 0;
  LResult innerResult = 0;
  // Runs inside the outer dialog's click handler, so the outer loop waits below until the inner
  // RunModal returns.
  outer.onPush = [&] {
    innerResult =
        inner.RunModal(DialogTemplate{2, "Inner", {0, 0, 100, 50}, 0, FormTemplate().controls});
  };
  // Parent and owner state are noted here because they can be read just while the inner dialog has
  // a window.
  inner.init = [&] {
    innerParent = inner.GetWindow()->ParentHandle();
    ownerDisabledInside = !outer.GetWindow()->IsEnabled();
    return true;
  };
  LResult outerResult = 0;
  bool ok = d.RunScenario([&] { outerResult = outer.RunModal(FormTemplate()); },
                          [&](Driver& d) {
                            d.WaitForWindow("Form");
                            d.Click(kPush);
                            EXPECT_EQ(d.ActiveTitle(), "Inner");
                            d.PressKey(Key::Escape);
                            EXPECT_EQ(d.ActiveTitle(), "Form");
                            EXPECT_TRUE(d.IsEnabled(kPush));
                            EXPECT_EQ(d.FocusedId(), kPush);  // the owner's focus comes back
                            d.Click(1);
                          });
  EXPECT_TRUE(ok);
  // RunModal was given no parent, so the inner dialog found its owner by itself: the dialog active
  // at the time.
  EXPECT_NE(innerParent, 0u);
  EXPECT_TRUE(ownerDisabledInside);
  EXPECT_EQ(innerResult, 2);
  EXPECT_EQ(outerResult, 1);
  // Once RunModal has returned, the window is gone and the object has no handle, though the object
  // itself lives on.
  EXPECT_EQ(outer.Handle(), 0u);
}

TEST(DialogTest, AModalDialogKeepsTheMouseAndTheKeysFromTheWindowsBelowIt) {
  Driver d;
  FormDialog outer;
  FormDialog inner;
  LResult innerResult = 0;
  // The owner still holds a press when the modal dialog opens, and asks for
  // the focus while it is open (a check run on leaving a field, say).
  outer.onPush = [&] {
    SetCapture(outer.Control(kEditB));
    innerResult =
        inner.RunModal(DialogTemplate{2, "Inner", {0, 0, 100, 50}, 0, FormTemplate().controls});
  };
  inner.init = [&] {
    // The owner is disabled by now, so this must not move the keys out of Inner. The wish is kept
    // and granted when Inner closes.
    SetFocus(outer.Control(kEditA));
    return true;
  };
  bool ok = d.RunScenario([&] { outer.RunModal(FormTemplate()); },
                          [&](Driver& d) {
                            d.WaitForWindow("Form");
                            d.Click(kPush);
                            EXPECT_EQ(d.ActiveTitle(), "Inner");
                            EXPECT_NE(d.FocusedId(), 0);  // a control of Inner has the keys
                            d.Type("x");
                            d.Click(kPush);  // reaches Inner, not the owner below it
                            EXPECT_EQ(d.ActiveTitle(), "Inner");
                            d.PressKey(Key::Escape);
                            EXPECT_EQ(d.ActiveTitle(), "Form");
                            EXPECT_EQ(d.FocusedId(), kEditA);  // asked for under Inner
                            d.Click(1);
                          });
  EXPECT_TRUE(ok);
  EXPECT_EQ(innerResult, 2);
  // The push button was clicked twice but the owner logs one push, the one that opened Inner. The
  // second click went to Inner in spite of the capture.
  EXPECT_EQ(outer.log, (std::vector<std::string>{"push", "accept"}))
      << "the owner took none of the clicks meant for Inner";
  EXPECT_EQ(inner.log, (std::vector<std::string>{"push", "command 2"}));
}

TEST(DialogTest, MessagePostedToTheParentBeforeEndIsHandledAfterTheChildIsGone) {
  // Lies in the range of application messages, which FormDialog passes to procedure.
  constexpr uint32_t kDone = msg::FirstApplication + 7;
  Driver d;
  FormDialog outer;
  FormDialog inner;
  WindowHandle innerHandle = 0;
  std::vector<std::string> order;
  outer.onPush = [&] {
    inner.RunModal(FormTemplate());
    order.push_back("inner returned");
  };
  inner.onPush = [&] {
    // Saved because the handler for kDone runs when the inner dialog no longer has a handle to ask
    // for.
    innerHandle = inner.Handle();
    Post(inner.GetWindow()->ParentHandle(), kDone);
    // End returns to its caller instead of leaving at once, so the next line still runs. The loop
    // stops after this click, and the message posted above is left to the outer dialog's loop.
    inner.End(100);
    order.push_back("inner ended");
  };
  outer.procedure = [&](const Message& m) -> LResult {
    if (m.id == kDone)
      order.push_back(IsWindow(innerHandle) ? "posted while child alive"
                                            : "posted after child gone");
    return 0;
  };
  bool ok = d.RunScenario([&] { outer.RunModal(FormTemplate()); },
                          [&](Driver& d) {
                            d.WaitForWindow("Form");
                            d.Click(kPush);  // opens the inner dialog
                            d.Click(kPush);  // the inner dialog posts and ends
                            d.PressKey(Key::Escape);
                          });
  EXPECT_TRUE(ok);
  EXPECT_EQ(order,
            (std::vector<std::string>{"inner ended", "inner returned", "posted after child gone"}));
}

TEST(DialogTest, EndingTwiceOrWhenNotRunningIsRefused) {
  Driver d;
  FormDialog dialog;
  EXPECT_FALSE(dialog.End(1));
  std::vector<bool> ends;
  dialog.onPush = [&] {
    // The first call is accepted and fixes the result at 7. The second is refused and must not
    // replace it with 8, although the dialog is still on the screen.
    ends.push_back(dialog.End(7));
    ends.push_back(dialog.End(8));
  };
  LResult result = 0;
  EXPECT_TRUE(d.RunScenario([&] { result = dialog.RunModal(FormTemplate()); },
                            [](Driver& d) { d.Click(kPush); }));
  EXPECT_EQ(ends, (std::vector<bool>{true, false}));
  EXPECT_EQ(result, 7);
  // After RunModal the dialog isn't running any more, so End is refused just as it was before the
  // start.
  EXPECT_FALSE(dialog.End(1));
}

TEST(DialogTest, TemplatesThatCannotBeBuiltFailWithoutLeavingWindows) {
  // Compared after each failure, to show that controls already built, and the dialog itself, are
  // gone again.
  std::size_t before = WindowCount();
  FormDialog dialog;
  DialogTemplate unknown = FormTemplate();
  // The fourth control gets a class that nobody registered, so three that can be built stand
  // before it in the list.
  unknown.controls[3].cls = ControlClass::Custom;
  unknown.controls[3].className = "NoSuchClass";
  EXPECT_EQ(dialog.RunModal(unknown), -1);
  EXPECT_EQ(WindowCount(), before);
  {
    // Four creations succeed and the fifth fails, which stops the dialog when it is partly built.
    ScopedFault fault(Fault::WindowCreation, 4);
    EXPECT_EQ(dialog.RunModal(FormTemplate()), -1);
  }
  EXPECT_EQ(WindowCount(), before);

  // A Custom control names its class as text, and the factory registered under that name makes the
  // object. The cast to Edit below proves that this factory was used.
  RegisterControlClass("PlainEdit",
                       [](const ControlTemplate&) { return std::make_unique<Edit>(); });
  auto* host = CreateWindow(std::make_unique<Window>(), nullptr);
  DialogTemplate page{
      3, "", {0, 0, 50, 50}, 0, {{ControlClass::Custom, 5, "x", {0, 0, 10, 10}, 0, "PlainEdit"}}};
  FormDialog good;
  ASSERT_TRUE(good.CreateModeless(page, host->Handle()));
  EXPECT_NE(good.ControlAs<Edit>(5), nullptr);
  FormDialog refusing;
  refusing.init = [] { return false; };
  // Here everything can be built, but the dialog's own initialization says no. The result is the
  // same: no window and no handle.
  EXPECT_FALSE(refusing.CreateModeless(page, host->Handle()));
  EXPECT_EQ(refusing.Handle(), 0u);
  EXPECT_FALSE(good.CreateModeless(page, 0xFFFFFFF0u));
  // Takes the page along, since it is a child of the host, and the dialog object must notice: its
  // handle is 0 afterwards without a call of its own.
  DestroyWindow(host->Handle());
  EXPECT_EQ(good.Handle(), 0u);
  EXPECT_EQ(WindowCount(), before);
}

TEST(DialogTest, KeyboardRulesOfDialogs) {
  Driver d;
  FormDialog dialog;
  LResult result = 0;
  bool ok = d.RunScenario(
      [&] { result = dialog.RunModal(FormTemplate()); },
      [&](Driver& d) {
        d.WaitForWindow("Form");
        // The first enabled, visible tab stop has the focus.
        EXPECT_EQ(d.FocusedId(), kEditA);
        d.PressKey(Key::Tab);  // skips the hidden edit
        EXPECT_EQ(d.FocusedId(), kEditB);
        d.PressKey(Key::Tab);  // skips the disabled edit
        EXPECT_EQ(d.FocusedId(), kCheck);
        d.PressKey(Key::Space);
        EXPECT_EQ(d.Check(kCheck), CheckState::Checked);
        d.PressKey(Key::Tab);
        EXPECT_EQ(d.FocusedId(), kRadio1);
        // The second radio button isn't a tab stop, so within the group the arrows are the way to
        // it.
        d.PressKey(Key::Down);  // arrows move within the group and check the radio button
        EXPECT_EQ(d.FocusedId(), kRadio2);
        EXPECT_EQ(d.Check(kRadio2), CheckState::Checked);
        EXPECT_EQ(d.Check(kRadio1), CheckState::Unchecked);
        // Steps over the first radio button, because a group counts as one stop for Tab.
        d.PressKey(Key::Tab, Modifiers::Shift);
        EXPECT_EQ(d.FocusedId(), kCheck);
        d.PressKey(Key::Tab);  // into the group: the checked button takes the focus
        EXPECT_EQ(d.FocusedId(), kRadio2);
        d.PressKey(Key::Tab);
        EXPECT_EQ(d.FocusedId(), kPush);
        d.PressKey(Key::Enter);  // a focused push button is pressed
        // A button disabled while it has the focus hands it to the next tab stop.
        d.OnUiThread([&] { dialog.Control(kPush)->Enable(false); });
        // The OK button, which follows the push button in the template.
        EXPECT_EQ(d.FocusedId(), 1);
        d.PressKey(Key::F1);
        // A focused push button would take Enter for itself, so the focus goes to an edit first.
        d.Focus(kEditB);
        d.PressKey(Key::Enter);  // elsewhere Enter is command 1
      });
  EXPECT_TRUE(ok) << (d.Failures().empty() ? "" : d.Failures()[0]);
  // Clicks without a table entry reach OnCommand; the push button and Enter reach the table.
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"command 103", "command 105", "push", "accept"}));
  EXPECT_NE(dialog.helpNamed, 0u);
  EXPECT_EQ(result, 1);
}

TEST(DialogTest, ShortcutsComeBeforeTheFocusedControlAndTheKeyboardRules) {
  Driver d;
  FormDialog dialog;
  std::vector<int> seenOn;
  // Ctrl+L and Escape are the dialog's; everything else goes on as before.
  dialog.shortcut = [&](Window& focus, Key key, Modifiers mods) {
    if (key == LetterKey('L') && mods == Modifiers::Control) {
      // The shortcut is told the control that has the focus before it moves it, which is edit A
      // here.
      seenOn.push_back(focus.Id());
      SetFocus(dialog.Control(kEditB));
      return true;
    }
    // Taking Escape keeps it from becoming command 2, so the dialog stays open and the script has
    // to end it with Cancel.
    return key == Key::Escape;
  };
  EXPECT_TRUE(d.RunScenario([&] { dialog.RunModal(FormTemplate()); },
                            [&](Driver& d) {
                              d.WaitForWindow("Form");
                              d.PressKey(LetterKey('L'), Modifiers::Control);
                              EXPECT_EQ(d.FocusedId(), kEditB);
                              d.PressKey(Key::Escape);
                              EXPECT_EQ(d.ActiveTitle(), "Form") << "Escape was taken";
                              // A key the shortcut doesn't want still reaches the focused control,
                              // here the edit the shortcut chose.
                              d.Type("x");
                              EXPECT_EQ(d.Text(kEditB), "x");
                              d.Click(2);
                            }))
      << d.Failures()[0];
  EXPECT_EQ(seenOn, std::vector<int>{kEditA});
}

TEST(DialogTest, ASizableDialogFollowsTheUsersSizeDownToItsTemplateAndOthersKeepTheirs) {
  for (bool sizable : {true, false}) {
    Driver d;
    FormDialog dialog;
    DialogTemplate t = FormTemplate();
    if (sizable) t.style |= style::Sizable;
    Size least;
    EXPECT_TRUE(d.RunScenario([&] { dialog.RunModal(t); },
                              [&](Driver& d) {
                                d.WaitForWindow("Form");
                                // The size right after opening, which comes from the template and
                                // is also the smallest the dialog may get.
                                d.OnUiThread([&] { least = ActiveWindow()->Bounds().Extent(); });
                                d.ResizeActiveWindow({least.width + 50, least.height + 20});
                                // Far below the minimum, so a sizable dialog stops at its opening
                                // size.
                                d.ResizeActiveWindow({10, 10});
                                d.PressKey(Key::Escape);
                              }))
        << d.Failures()[0];
    if (sizable) {
      // Two entries for two resizes: opening the dialog isn't reported as a change of size.
      EXPECT_EQ(dialog.sizes, (std::vector<Size>{{least.width + 50, least.height + 20}, least}));
    } else {
      // Without the Sizable style both attempts are ignored, and OnSize isn't called at all.
      EXPECT_TRUE(dialog.sizes.empty());
    }
  }
}

TEST(DialogTest, EscapeAndTheCloseBoxGiveCommandTwo) {
  for (bool closeBox : {false, true}) {
    Driver d;
    FormDialog dialog;
    LResult result = 0;
    EXPECT_TRUE(d.RunScenario([&] { result = dialog.RunModal(FormTemplate()); },
                              [&](Driver& d) {
                                if (closeBox) {
                                  d.CloseActiveWindow();
                                } else {
                                  d.PressKey(Key::Escape);
                                }
                              }));
    // Both ways run through the same command, and the default handling of command 2 in Dialog ends
    // with that number as the result.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"command 2"}));
  }
}

TEST(DialogTest, FocusLeftCarriesTheWindowThatGainsTheFocus) {
  Driver d;
  FormDialog dialog;
  WindowHandle editB = 0;
  WindowHandle push = 0;
  EXPECT_TRUE(d.RunScenario([&] { dialog.RunModal(FormTemplate()); },
                            [&](Driver& d) {
                              // Fetched while the dialog is open, because the controls are gone
                              // when the log is compared.
                              editB = d.ControlHandle(kEditB);
                              push = d.ControlHandle(kPush);
                              // The focus starts in edit A, so this click gives the first entry.
                              // Leaving edit B isn't recorded, and the click on the push button
                              // then gives the second.
                              d.Click(kEditB);
                              d.Click(kEditA);
                              d.Click(kPush);
                              d.PressKey(Key::Escape);
                            }));
  EXPECT_EQ(dialog.leftTo, (std::vector<WindowHandle>{editB, push}));
}

// A click moves the focus to the control first (a click on an up-down to its
// buddy). When the window that had the focus sends it back, as a failed check
// on leaving it does, the click does nothing.
TEST(DialogTest, AClickWhoseFocusIsSentBackDoesNothing) {
  Driver d;
  FormDialog dialog;
  DialogTemplate t = FormTemplate();
  t.controls.push_back({ControlClass::TabControl, kTabs, "", {120, 5, 70, 40}, kTabStop});
  // Not a tab stop. Clicking it gives the focus to its buddy, edit B, which is set in init.
  t.controls.push_back({ControlClass::UpDown, kSpin, "", {56, 20, 10, 14}, style::Visible});
  dialog.init = [&] {
    auto* tabs = dialog.ControlAs<TabControl>(kTabs);
    tabs->AddItem("One");
    tabs->AddItem("Two");
    auto* spin = dialog.ControlAs<UpDown>(kSpin);
    spin->SetRange(0, 10);
    spin->SetBuddy(dialog.ControlHandle(kEditB));
    return true;
  };
  int spinPosition = -1;
  auto readSpin = [&] {
    d.OnUiThread([&] { spinPosition = dialog.ControlAs<UpDown>(kSpin)->Position(); });
    return spinPosition;
  };
  EXPECT_TRUE(d.RunScenario([&] { dialog.RunModal(t); },
                            [&](Driver& d) {
                              d.Focus(kEditA);
                              // Switched on after edit A has the focus. From here on, whatever
                              // tries to take it makes edit A ask for it back.
                              d.OnUiThread([&] { dialog.sendFocusBack = true; });
                              // Four kinds of click, on a button, a tab, an edit and an up-down.
                              // All of them would take the focus from edit A, so none may have an
                              // effect.
                              d.Click(kPush);
                              d.ChooseItem(kTabs, 1);
                              d.Click(kEditB);
                              d.ClickAt(kSpin, {2, 2});
                              EXPECT_EQ(d.FocusedId(), kEditA);
                              EXPECT_EQ(d.Selection(kTabs), 0);
                              EXPECT_EQ(readSpin(), 0);
                              d.OnUiThread([&] { dialog.sendFocusBack = false; });
                              // The same click as before, now with the focus free to move: it goes
                              // to the buddy and the position steps from 0 to 1.
                              d.ClickAt(kSpin, {2, 2});
                              EXPECT_EQ(d.FocusedId(), kEditB);
                              EXPECT_EQ(readSpin(), 1);
                              d.ChooseItem(kTabs, 1);
                              EXPECT_EQ(d.Selection(kTabs), 1);
                              d.Click(kPush);
                              d.PressKey(Key::Escape);
                            }));
  // One push for two clicks: the first was undone with the focus, the second came after the check
  // was switched off.
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"push", "command 2"}));
}

// A page without handlers of its own.
class PageDialog : public Dialog {
 public:
  std::vector<std::string> log;

 protected:
  // After logging, Dialog gets the command and passes it up to the dialog the page sits in.
  void OnCommand(int id, Notification code) override {
    log.push_back("command " + std::to_string(id));
    Dialog::OnCommand(id, code);
  }
};

// Two pages on a tab control, each shown while its tab is selected, as the
// tabbed dialogs keep them: page one holds edit A and the check box, page
// two edit B.
class TwoPageDialog : public Dialog {
 public:
  TwoPageDialog() {
    On(kTabs, Notification::SelectionChanging, [this](const NotifyEvent&) -> LResult {
      // An answer other than 0 refuses the change. It has to come before the page is hidden, or a
      // vetoed change would leave no page showing.
      if (veto) return 1;
      // Until the change is done Selection() still gives the old tab, so this hides the page being
      // left. In the handler for SelectionChanged it gives the new one.
      Page(Tabs()->Selection())->Show(false);
      return 0;
    });
    On(kTabs, Notification::SelectionChanged, [this](const NotifyEvent&) -> LResult {
      Page(Tabs()->Selection())->Show(true);
      return 0;
    });
  }
  static DialogTemplate Template() {
    return {1,
            "Pages",
            {0, 0, 200, 150},
            0,
            {{ControlClass::TabControl, kTabs, "", {5, 5, 190, 110}, kTabStop},
             {ControlClass::Button, 1, "OK", {80, 125, 50, 14}, kTabStop}}};
  }
  TabControl* Tabs() const { return ControlAs<TabControl>(kTabs); }
  Window* Page(int i) const { return (i == 0 ? one : two).GetWindow(); }
  bool veto = false;
  // The pages are members, so their objects last as long as the handlers above that reach them
  // through Page().
  PageDialog one;
  PageDialog two;

 protected:
  bool OnInitDialog() override {
    const DialogTemplate first{0,
                               "",
                               {0, 0, 100, 60},
                               0,
                               {{ControlClass::Edit, kEditA, "first", {5, 5, 50, 12}, kTabStop},
                                {ControlClass::Button,
                                 kCheck,
                                 "Check",
                                 {5, 25, 60, 10},
                                 kTabStop | style::ButtonAutoCheckBox}}};
    const DialogTemplate second{0,
                                "",
                                {0, 0, 100, 60},
                                0,
                                {{ControlClass::Edit, kEditB, "second", {5, 5, 50, 12}, kTabStop}}};
    // The pages are children of the tab control, not of the dialog. If one can't be built, the
    // false returned here makes the whole dialog fail.
    if (!one.CreateModeless(first, Tabs()->Handle()) ||
        !two.CreateModeless(second, Tabs()->Handle()))
      return false;
    // Both pages lie at the same place, so just one may be visible at a time. Their templates lack
    // the Visible style, and the first is shown explicitly.
    for (PageDialog* page : {&one, &two}) page->GetWindow()->MoveTo({4, 30});
    one.GetWindow()->Show(true);
    Tabs()->AddItem("First");
    Tabs()->AddItem("Second");
    return true;
  }
};

// Ctrl+Tab moves the focus as a click on the tab does: it stays on the tab
// control when it was there, else it goes into the new page's first tab
// stop; a field that keeps the focus, or a vetoed change, keeps the page.
// No key reaches the page that went.
TEST(DialogTest, CtrlTabTakesTheFocusAlongToTheNewPage) {
  Driver d;
  TwoPageDialog dialog;
  bool keepFocus = false;
  // Reads the text through the page's window rather than by id through the Driver, so it works for
  // a page that is hidden too.
  auto text = [&](int page, int id) {
    std::string t;
    d.OnUiThread([&] { t = dialog.Page(page)->ChildById(id)->Text(); });
    return t;
  };
  auto selected = [&] {
    TextSelection s;
    d.OnUiThread([&] { s = dialog.two.ControlAs<Edit>(kEditB)->Selection(); });
    return s;
  };
  EXPECT_TRUE(d.RunScenario(
      [&] { dialog.RunModal(TwoPageDialog::Template()); },
      [&](Driver& d) {
        d.WaitForWindow("Pages");
        // The tab control comes first in the template and is a tab stop, so it has the focus at
        // the start.
        EXPECT_EQ(d.FocusedId(), kTabs);
        d.PressKey(Key::Tab, Modifiers::Control);
        EXPECT_EQ(d.Selection(kTabs), 1);
        EXPECT_EQ(d.FocusedId(), kTabs);
        d.PressKey(Key::Tab, Modifiers::Control | Modifiers::Shift);
        EXPECT_EQ(d.Selection(kTabs), 0);
        EXPECT_EQ(d.FocusedId(), kTabs);

        d.Focus(kCheck);
        d.PressKey(Key::Tab, Modifiers::Control);
        EXPECT_EQ(d.Selection(kTabs), 1);
        EXPECT_EQ(d.FocusedId(), kEditB);
        // "second" has six characters, so 0 to 6 means all of it is selected, and the typing that
        // follows replaces it.
        EXPECT_EQ(selected(), (TextSelection{0, 6})) << "entered as Tab enters it";
        d.Type("777");
        // Space would toggle the check box if keys still went to the page that was left. It has to
        // arrive in edit B as a character.
        d.PressKey(Key::Space);
        EXPECT_EQ(text(1, kEditB), "777 ");
        EXPECT_EQ(text(0, kEditA), "first");
        d.OnUiThread([&] {
          EXPECT_EQ(dialog.one.ControlAs<Button>(kCheck)->Check(), CheckState::Unchecked);
        });
        d.PressKey(Key::Tab, Modifiers::Control | Modifiers::Shift);
        EXPECT_EQ(d.Selection(kTabs), 0);
        // The focus goes to the first tab stop of the page, not to the check box that had it when
        // the page was left.
        EXPECT_EQ(d.FocusedId(), kEditA);

        // A field whose check sends the focus back keeps its page.
        d.OnUiThread([&] {
          dialog.one.GetWindow()->SetMessageHook(
              [&](Window& page, const Message& m) -> std::optional<LResult> {
                // The cast is made for all messages, but lParam holds a NotifyEvent just for
                // msg::Notify. The condition must therefore test the id before it reads e->code.
                const auto* e = reinterpret_cast<const NotifyEvent*>(m.lParam);
                if (keepFocus && m.id == msg::Notify && e->code == Notification::FocusLost)
                  SetFocus(page.ChildById(kEditA));
                // An empty result lets the page handle the message as usual; a value would be
                // taken as the answer.
                return std::nullopt;
              });
        });
        keepFocus = true;
        d.PressKey(Key::Tab, Modifiers::Control);
        EXPECT_EQ(d.Selection(kTabs), 0);
        EXPECT_EQ(d.FocusedId(), kEditA);
        keepFocus = false;
        dialog.veto = true;
        d.PressKey(Key::Tab, Modifiers::Control);
        EXPECT_EQ(d.Selection(kTabs), 0);
        EXPECT_EQ(d.FocusedId(), kEditA) << "a vetoed change leaves the focus where it was";
        dialog.veto = false;

        // A page the program hides hands the focus on: the keys go elsewhere.
        d.OnUiThread([&] { dialog.one.GetWindow()->Show(false); });
        // With page one hidden, the next usable tab stop is the OK button. The "x" typed there
        // must not show up in the edit on the hidden page.
        EXPECT_EQ(d.FocusedId(), 1);
        d.Type("x");
        EXPECT_EQ(text(0, kEditA), "first");
        d.PressKey(Key::Escape);
      }))
      << d.Failures()[0];
}

// A page inside a tab control: Enter goes to the page, which passes it to the main dialog.
TEST(DialogTest, PagesPassEnterToTheirDialogAndCtrlTabMovesTabsWithTheVeto) {
  Driver d;
  FormDialog main;
  PageDialog page1;
  PageDialog page2;
  int changing = 0;
  main.init = [&] {
    auto* tabs = main.ControlAs<TabControl>(kTabs);
    // Both pages use the same template, so edit A exists twice. Page one is the one shown, and
    // this dialog has no handlers that switch pages, so the id means its edit throughout.
    DialogTemplate pageTemplate{
        0, "", {0, 0, 100, 60}, 0, {{ControlClass::Edit, kEditA, "", {5, 5, 50, 12}, kTabStop}}};
    if (!page1.CreateModeless(pageTemplate, tabs->Handle()) ||
        !page2.CreateModeless(pageTemplate, tabs->Handle())) {
      return false;
    }
    page1.GetWindow()->Show(true);
    tabs->AddItem("First");
    tabs->AddItem("Second");
    return true;
  };
  // The hook's answer to SelectionChanging: 1 refuses the change, 0 allows it.
  int veto = 1;
  WindowHandle pageEdit = 0;
  DialogTemplate t{1,
                   "Tabs",
                   {0, 0, 200, 150},
                   0,
                   {{ControlClass::TabControl, kTabs, "", {5, 5, 190, 110}, kTabStop},
                    {ControlClass::Button, 1, "OK", {80, 125, 50, 14}, kTabStop}}};
  LResult result = 0;
  EXPECT_TRUE(d.RunScenario(
      [&] { result = main.RunModal(t); },
      [&](Driver& d) {
        d.WaitForWindow("Tabs");
        d.OnUiThread([&] {
          // Counts and vetoes tab changes in front of the main dialog's procedure.
          main.GetWindow()->SetMessageHook(
              [&](Window&, const Message& m) -> std::optional<LResult> {
                if (m.id == msg::Notify) {
                  const auto* e = reinterpret_cast<const NotifyEvent*>(m.lParam);
                  if (e->code == Notification::SelectionChanging) {
                    ++changing;
                    // Answers in place of the dialog, which never sees this notification. Other
                    // messages fall through to the empty result below.
                    return veto;
                  }
                }
                return std::nullopt;
              });
        });
        d.PressKey(Key::Tab, Modifiers::Control);
        EXPECT_EQ(d.Selection(kTabs), 0);  // vetoed
        veto = 0;
        d.PressKey(Key::Tab, Modifiers::Control);
        EXPECT_EQ(d.Selection(kTabs), 1);
        d.Focus(kEditA);
        pageEdit = d.ControlHandle(kEditA);
        d.PressKey(Key::F1);  // the page passes the help request up to the main dialog
        d.PressKey(Key::Enter);
      }));
  // The main dialog is told the edit that had the focus, although that edit belongs to the page.
  EXPECT_EQ(main.helpNamed, pageEdit);
  EXPECT_NE(pageEdit, 0u);
  // One refused change and one allowed: the question is asked once for each Ctrl+Tab.
  EXPECT_EQ(changing, 2);
  // Enter becomes command 1 in the page, which has no entry for it and logs it. The main dialog
  // has one, so there it runs Accept and never reaches OnCommand.
  EXPECT_EQ(page1.log, (std::vector<std::string>{"command 1"}));
  EXPECT_EQ(main.log, (std::vector<std::string>{"accept"}));
  EXPECT_EQ(result, 1);
}

class ColoringDialog : public Dialog {
 protected:
  // A control left alone here keeps both flags unset and so uses its own colours.
  void OnColorRequest(Window& control, ControlColors& colors) override {
    if (control.Id() == kEditA) {
      // Black is the value 0, so the colour alone can't tell whether it was chosen; the flag does.
      colors.textSet = true;
      colors.text = 0x000000;
      colors.backgroundSet = true;
      colors.background = 0xFFFFFF;
    }
  }
};

TEST(DialogTest, ControlsAskTheirDialogForColours) {
  Window* host = CreateWindow(std::make_unique<Window>(), nullptr);
  ColoringDialog dialog;
  ASSERT_TRUE(dialog.CreateModeless(FormTemplate(), host->Handle()));
  // The control passes the question to the dialog it belongs to. No loop has to run for this, so a
  // modeless dialog on a plain host window is enough.
  ControlColors asked = dialog.Control(kEditA)->QueryColors();
  EXPECT_TRUE(asked.textSet && asked.backgroundSet);
  EXPECT_EQ(asked.background, 0xFFFFFFu);
  EXPECT_FALSE(dialog.Control(kEditB)->QueryColors().textSet);
  DestroyWindow(host->Handle());
}

}  // namespace
}  // namespace csu::ui
