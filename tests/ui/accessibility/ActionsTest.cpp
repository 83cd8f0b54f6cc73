// What a screen reader does goes the way of the user's click, key or typing,
// after the call was answered: the dialogs' own rules (a check that keeps the
// focus, a vetoed tab change, a field's digits and limit) hold.
#include <gtest/gtest.h>

#include "BridgeTestSupport.h"
#include "ui/accessibility/Actions.h"
#include "ui/controls/Button.h"

namespace csu::ui::a11y {
namespace {

using namespace testsupport;

class ActionsTest : public BridgeTest {
 protected:
  bool Do(const Node& n, int index) {
    return Call(n, "org.a11y.atspi.Action", "DoAction", [&](Writer& w) { w.Int32(index); }).Bool();
  }
  bool SetText(int id, std::string_view text) {
    return Call(ControlNode(id), "org.a11y.atspi.EditableText", "SetTextContents",
                [&](Writer& w) { w.String(text); })
        .Bool();
  }
};

TEST_F(ActionsTest, ActionsRunAfterTheAnswerAsTheUsersClickWould) {
  InForm([&] {
    EXPECT_TRUE(Do(ControlNode(kPush), 0));
    EXPECT_TRUE(form_.log.empty()) << "the action ran before the call was answered";
    RunPosted();
    EXPECT_EQ(form_.log, std::vector<std::string>{"push"});
    EXPECT_EQ(FocusedWindow(), ControlWindow(kPush)) << "a click moves the focus first";

    // A field whose check on leaving keeps the focus: the click does nothing more.
    form_.log.clear();
    SetFocus(ControlWindow(kOwner));
    form_.sendFocusBack = true;
    EXPECT_TRUE(Do(ControlNode(kFlash), 0));
    RunPosted();
    EXPECT_TRUE(form_.log.empty());
    EXPECT_EQ(static_cast<Button*>(ControlWindow(kFlash))->Check(), CheckState::Unchecked);
    form_.sendFocusBack = false;
    EXPECT_TRUE(Do(ControlNode(kFlash), 0));
    RunPosted();
    EXPECT_EQ(static_cast<Button*>(ControlWindow(kFlash))->Check(), CheckState::Checked);

    // A disabled button and one under a modal dialog refuse; a gone one is unknown.
    ControlWindow(kPush)->Enable(false);
    EXPECT_FALSE(Do(ControlNode(kPush), 0));
    ControlWindow(kPush)->Enable(true);
    form_.GetWindow()->Enable(false);
    EXPECT_FALSE(Do(ControlNode(kPush), 0));
    form_.GetWindow()->Enable(true);
    EXPECT_FALSE(Do(ControlNode(kPush), 5));
  });
}

TEST_F(ActionsTest, ItemsAreChosenAndOpenedAsByTheUser) {
  InForm([&] {
    const Node tabs = ControlNode(kTabs);
    const Node combo = ControlNode(kMode);
    const Node files = ControlNode(kFiles);
    // The tab control's veto holds; then the tab switches and its page shows.
    form_.vetoTabs = true;
    EXPECT_TRUE(Do({tabs.window, Node::Part::Item, 1}, 0));
    RunPosted();
    EXPECT_EQ(ChosenItem(tabs), 0);
    form_.vetoTabs = false;
    EXPECT_TRUE(Call(tabs, "org.a11y.atspi.Selection", "SelectChild", [](Writer& w) {
                  w.Int32(1);
                }).Bool());
    RunPosted();
    EXPECT_EQ(ChosenItem(tabs), 1);
    EXPECT_TRUE(Has(ControlNode(kOtherPageBox), state::Showing));

    EXPECT_TRUE(Do({combo.window, Node::Part::Item, 1}, 0));
    // The table's second child row, opened as a double-click: first the header, then cells.
    EXPECT_TRUE(Do({files.window, Node::Part::Item, 2 * 2 + 1}, 1));
    RunPosted();
    EXPECT_EQ(form_.log, (std::vector<std::string>{"tab:1", "mode:1", "open:2"}));

    // The combo's list opens and closes as by its button.
    EXPECT_TRUE(Do(combo, 0));
    RunPosted();
    EXPECT_TRUE(Has({combo.window, Node::Part::List, 0}, state::Showing));
    EXPECT_TRUE(Has(combo, state::Expanded));
    EXPECT_TRUE(Do(combo, 1));
    RunPosted();
    EXPECT_FALSE(Has(combo, state::Expanded));

    // The slider moves as by the keys, within its range.
    EXPECT_EQ(Call(ControlNode(kLevel), "org.freedesktop.DBus.Properties", "Set",
                   [](Writer& w) {
                     w.String("org.a11y.atspi.Value");
                     w.String("CurrentValue");
                     w.Variant("d", [](Writer& v) { v.Double(42); });
                   })
                  .Error(),
              "");
    RunPosted();
    EXPECT_EQ(ValueOf(ControlNode(kLevel)), 10);
  });
}

// Text typed through the bus goes character by character through the field,
// as typing does: a digits-only field refuses letters and its limit holds,
// all or nothing; the page's own undo of a year past 2030 happens as it would.
TEST_F(ActionsTest, EditableTextHasTheChecksAndLimitsOfTyping) {
  InForm([&] {
    auto* year = static_cast<Edit*>(ControlWindow(kYear));
    struct Case {
      std::string_view text;
      bool accepted;
    };
    const Case refused[] = {{"20a4", false}, {"20045", false}, {"20\n4", false}, {"20\xFF", false}};
    for (const Case& c : refused) {
      SCOPED_TRACE(c.text);
      EXPECT_FALSE(SetText(kYear, c.text));
      EXPECT_FALSE(SetTextContents(ControlNode(kYear), c.text));
    }
    RunPosted();
    EXPECT_EQ(year->Text(), "");
    EXPECT_TRUE(form_.log.empty());

    EXPECT_TRUE(SetText(kYear, "2099"));
    RunPosted();
    EXPECT_EQ(form_.log,
              (std::vector<std::string>{"year:2", "year:20", "year:209", "year:2099", "year:209"}));
    EXPECT_EQ(year->Text(), "209");

    // Inserting, deleting and a read-only field.
    EXPECT_TRUE(
        Call(ControlNode(kYear), "org.a11y.atspi.EditableText", "InsertText", [](Writer& w) {
          w.Int32(0);
          w.String("1");
          w.Int32(-1);
        }).Bool());
    RunPosted();
    EXPECT_EQ(year->Text(), "1209");
    EXPECT_TRUE(
        Call(ControlNode(kYear), "org.a11y.atspi.EditableText", "DeleteText", [](Writer& w) {
          w.Int32(1);
          w.Int32(3);
        }).Bool());
    RunPosted();
    EXPECT_EQ(year->Text(), "19");
    year->SetReadOnly(true);
    EXPECT_FALSE(SetText(kYear, "2004"));

    // A name in any script, at the caret the call asks for.
    EXPECT_TRUE(SetText(kOwner, "J\xC3\xBCrgen"));
    RunPosted();
    EXPECT_EQ(ControlWindow(kOwner)->Text(), "J\xC3\xBCrgen");
    EXPECT_TRUE(Call(ControlNode(kOwner), "org.a11y.atspi.Text", "SetCaretOffset", [](Writer& w) {
                  w.Int32(2);
                }).Bool());
    EXPECT_EQ(static_cast<Edit*>(ControlWindow(kOwner))->Selection().end, 3u);
  });
}

}  // namespace
}  // namespace csu::ui::a11y
