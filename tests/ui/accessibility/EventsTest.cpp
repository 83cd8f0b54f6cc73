// What the bridge tells listening screen readers as the dialogs change.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "ui/accessibility/Events.h"
#include "ui/controls/Button.h"
#include "ui/core/WindowObserver.h"

namespace csu::ui::a11y {
namespace {

using namespace testsupport;

// One emitted message flattened to plain values, so that a test can compare a whole run of
// signals, order included, with a vector of expected ones. Equality covers all six fields, so an
// expected entry has to spell out its zeros and empty strings too.
struct Signal {
  std::string path;
  std::string member;  // category.member, e.g. "Object.StateChanged"
  std::string detail;
  int detail1;
  int detail2;
  std::string any;  // a string or a path carried along
  friend bool operator==(const Signal&, const Signal&) = default;
};

// GoogleTest finds this operator and prints mismatched signals with it; without it a failure would
// show only raw bytes.
std::ostream& operator<<(std::ostream& o, const Signal& s) {
  return o << s.path << " " << s.member << ":" << s.detail << " " << s.detail1 << " " << s.detail2
           << " '" << s.any << "'";
}

// Puts an EventEmitter in place as the window observer and keeps its messages instead of sending
// them: the emitter's callback hands each one to Record, which appends it to signals. Tests work
// inside InForm, clear signals just before the step they are about, and then compare what that
// step added.
class EventsTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // Without the D-Bus functions no message can be read, so the emitter stays null, and TearDown
    // takes a null emitter to mean that no observer was installed.
    if (!f_) return;
    emitter_ = std::make_unique<EventEmitter>(*server_, [this](MessagePtr m) { Record(m.get()); });
    // The observer is passed as a raw pointer, so the previous one has to be back in place before
    // emitter_ is destroyed with the fixture.
    previous_ = InstallWindowObserver(emitter_.get());
  }
  void TearDown() override {
    // Goes before the base's TearDown, so that nothing taken down there is still reported to the
    // emitter.
    if (emitter_) InstallWindowObserver(previous_);
    BridgeTest::TearDown();
  }
  void Record(DBusMessage* m) {
    Signal s;
    s.path = f_->dbus_message_get_path(m);
    std::string interface = f_->dbus_message_get_interface(m);
    // Keeps only the last part of the interface name: org.a11y.atspi.Event.Object with the member
    // StateChanged becomes Object.StateChanged. A name without a dot would be kept whole, since
    // npos + 1 is 0.
    s.member = interface.substr(interface.rfind('.') + 1) + "." + f_->dbus_message_get_member(m);
    Reader r(*f_, m);
    std::string_view detail;
    int32_t d1 = 0, d2 = 0;
    EXPECT_TRUE(r.String(detail) && r.Int32(d1) && r.Int32(d2));
    s.detail = std::string(detail);
    s.detail1 = d1;
    s.detail2 = d2;
    // These readers begin without a message; Enter sets them to the inside of a container.
    Reader v(*f_, nullptr), ref(*f_, nullptr);
    std::string_view text, bus;
    if (r.Enter(DBUS_TYPE_VARIANT, v)) {
      if (v.String(text)) s.any = std::string(text);
      // The variant holds a plain string or a struct of bus name and path. When the string read
      // above fails, the struct is tried, and of its two strings only the path is kept. A variant
      // of another kind leaves any empty.
      if (v.Enter(DBUS_TYPE_STRUCT, ref) && ref.String(bus) && ref.String(text))
        s.any = std::string(text);
    }
    // Checked for each recorded signal, so every test that provokes one also tests the shape of
    // the message, including the closing dictionary, which is not read here.
    EXPECT_EQ(f_->dbus_message_get_signature(m), std::string("siiva{sv}"));
    signals.push_back(s);
  }
  std::string P(int id) { return PathOf(ControlNode(id)); }

  std::vector<Signal> signals;
  std::unique_ptr<EventEmitter> emitter_;
  WindowObserver* previous_ = nullptr;
};

TEST_F(EventsTest, FocusMovesAreToldOnTheObjectsLeftAndReached) {
  InForm([&] {
    // Gives the second SetFocus a known control to leave; the signals of this first move are
    // dropped.
    SetFocus(ControlWindow(kOwner));
    signals.clear();
    SetFocus(ControlWindow(kSlots));
    const std::vector<Signal> expected = {
        {P(kOwner), "Object.StateChanged", "focused", 0, 0, ""},
        {P(kSlots), "Object.StateChanged", "focused", 1, 0, ""},
        {P(kSlots), "Focus.Focus", "", 0, 0, ""},
    };
    EXPECT_EQ(signals, expected);
    // A list tells which item the keys now move.
    signals.clear();
    // The item is told first, then its list. The last signal goes out on the list as well and
    // carries the item's path in any.
    static_cast<ListBox*>(ControlWindow(kSlots))->ChooseByUser(1);
    const std::string item = PathOf({ControlNode(kSlots).window, Node::Part::Item, 1});
    EXPECT_EQ(signals, (std::vector<Signal>{
                           {item, "Object.StateChanged", "selected", 1, 0, ""},
                           {P(kSlots), "Object.SelectionChanged", "", 0, 0, ""},
                           {P(kSlots), "Object.ActiveDescendantChanged", "", 0, 0, item},
                       }));
  });
}

TEST_F(EventsTest, TextChangesAreToldAsWhatWentAndWhatCame) {
  InForm([&] {
    auto* owner = static_cast<Edit*>(ControlWindow(kOwner));
    owner->SetText("Jane Doe");
    signals.clear();
    owner->SetSelection(5, 8);
    // The literal is cut in two because a hex escape swallows every hex digit after it, and the e
    // would be one.
    owner->ReplaceSelection(
        "R\xC3\xB6"
        "e");
    // "Doe" at 5 to 8 becomes "Röe". The shared last letter is left out of the report, so "Do"
    // goes and "Rö" comes, each at offset 5 with length 2: ö counts as one character though it
    // takes two bytes. The caret is told again after the edit although it is at 8 both times.
    EXPECT_EQ(signals, (std::vector<Signal>{
                           {P(kOwner), "Object.TextCaretMoved", "", 8, 0, ""},
                           {P(kOwner), "Object.TextSelectionChanged", "", 0, 0, ""},
                           {P(kOwner), "Object.TextChanged", "delete", 5, 2, "Do"},
                           {P(kOwner), "Object.TextChanged", "insert", 5, 2, "R\xC3\xB6"},
                           {P(kOwner), "Object.TextCaretMoved", "", 8, 0, ""},
                       }));
  });
}

// A label's new text renames the field it names; a check box tells its state.
TEST_F(EventsTest, NamesAndStatesChangeWithTheControls) {
  InForm([&] {
    // The label is reached by its place as the first child of the field's parent, so a control put
    // before it in the template would break this test.
    Window* label = ControlWindow(kOwner)->Parent()->Children()[0];
    signals.clear();
    label->SetText("Name:");
    static_cast<Button*>(ControlWindow(kFlash))->SetCheck(CheckState::Checked);
    ControlWindow(kPush)->Enable(false);
    const std::string labelPath = PathOf(Node::Of(label->Handle()));
    // One call can give two signals. The label's text is told on the label and then on the field
    // it names, a check value is split into checked and indeterminate, and disabling clears both
    // enabled and sensitive.
    EXPECT_EQ(signals, (std::vector<Signal>{
                           {labelPath, "Object.PropertyChange", "accessible-name", 0, 0, "Name:"},
                           {P(kOwner), "Object.PropertyChange", "accessible-name", 0, 0, "Name:"},
                           {P(kFlash), "Object.StateChanged", "checked", 1, 0, ""},
                           {P(kFlash), "Object.StateChanged", "indeterminate", 0, 0, ""},
                           {P(kPush), "Object.StateChanged", "enabled", 0, 0, ""},
                           {P(kPush), "Object.StateChanged", "sensitive", 0, 0, ""},
                       }));
  });
}

// A page that hides takes its controls out of sight: each says so, for the
// clients that keep states, and the page shown says its controls show.
TEST_F(EventsTest, PagesShownAndHiddenTellTheirControls) {
  InForm([&] {
    signals.clear();
    static_cast<TabControl*>(ControlWindow(kTabs))->SelectByUser(1);
    // Searches the whole record, because a page change tells of other objects too and their order
    // is not the point here.
    auto told = [&](int id, int showing) {
      return std::find(signals.begin(), signals.end(),
                       Signal{P(id), "Object.StateChanged", "showing", showing, 0, ""}) !=
             signals.end();
    };
    EXPECT_TRUE(told(kPageField, 0));
    EXPECT_TRUE(told(kOtherPageBox, 1));
  });
}

// Controls that come and go are children added and removed; a window not yet
// on the screen says nothing until it shows, and then says it came.
TEST_F(EventsTest, ChildrenAndWindowsComeAndGo) {
  InForm([&] {
    const Node combo = ControlNode(kMode);
    const std::string list = PathOf({combo.window, Node::Part::List, 0});
    signals.clear();
    static_cast<ComboBox*>(ControlWindow(kMode))->AddItem("Night");
    static_cast<ComboBox*>(ControlWindow(kMode))->RemoveItem(0);
    // The combo starts with two items, so "Night" arrives at index 2. A path is made from the
    // window, the part and the index, so the removed item is told under the path of index 0, which
    // the next item then takes over.
    EXPECT_EQ(signals, (std::vector<Signal>{
                           {list, "Object.ChildrenChanged", "add", 2, 0,
                            PathOf({combo.window, Node::Part::Item, 2})},
                           {list, "Object.ChildrenChanged", "remove", 0, 0,
                            PathOf({combo.window, Node::Part::Item, 0})},
                       }));

    // A dialog opened over it: nothing while it is made, then it comes, whole.
    signals.clear();
    FormDialog other;
    std::vector<Signal> whenShown;
    std::string path;
    // Posted beforehand because RunModal returns only after End. The task runs inside the modal
    // loop, copies what has been told so far, takes the path while the dialog has a handle, and
    // closes it.
    EventLoop::PostTask([&] {
      whenShown = signals;
      path = PathOf(Node::Of(other.Handle()));
      other.End(0);
    });
    other.RunModal(FormTemplate());
    // Gives the position of a signal, or whenShown.size() if it is absent. The two comparisons
    // below therefore prove presence as well as order: created has to be under the size, and added
    // under created.
    auto told = [&](const Signal& s) {
      return std::find(whenShown.begin(), whenShown.end(), s) - whenShown.begin();
    };
    // The form under it is disabled first; then the new one is a child, then created.
    const auto added = told({kRootPath, "Object.ChildrenChanged", "add", 1, 0, path});
    const auto created = told({path, "Window.Create", "", 0, 0, ""});
    EXPECT_LT(added, created);
    EXPECT_LT(created, static_cast<long>(whenShown.size()));
    for (const Signal& s : std::vector<Signal>(whenShown.begin(), whenShown.begin() + added)) {
      EXPECT_NE(s.path, path) << "told of the dialog before it showed: " << s;
    }
    // Looked up in signals and not in whenShown, since the closing comes after the copy was made.
    EXPECT_TRUE(std::find(signals.begin(), signals.end(),
                          Signal{path, "Window.Destroy", "", 0, 0, ""}) != signals.end());
    // The dialog was the root's second child, after the form, so it leaves from index 1, where it
    // came in.
    EXPECT_TRUE(std::find(signals.begin(), signals.end(),
                          Signal{kRootPath, "Object.ChildrenChanged", "remove", 1, 0, path}) !=
                signals.end());
  });
}

}  // namespace
}  // namespace csu::ui::a11y
