// The objects a screen reader reads, answered as its client library asks:
// the tree, roles, names, states and relations of a form with a control of
// every kind, and the errors for what does not exist.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "BridgeTestSupport.h"
#include "ui/controls/Button.h"

namespace csu::ui::a11y {
namespace {

using testsupport::Answer;
using testsupport::BridgeTest;
using namespace testsupport;

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";

// The helpers go through a complete method call and read the reply, rather than asking the tree's
// functions, so each test also covers the dispatch and the wire format.
class ObjectTreeTest : public BridgeTest {
 protected:
  // The name is a property and is read through Properties.Get, while role and children are methods
  // of the interface itself.
  std::string Name(const Node& n) { return Get(n, kAccessible, "Name").VariantString(); }
  uint32_t Role(const Node& n) {
    uint32_t role = 0;
    Call(n, kAccessible, "GetRole").Args().UInt32(role);
    return role;
  }
  std::vector<std::string> Children(const Node& n) {
    return Call(n, kAccessible, "GetChildren").Paths();
  }
};

// Every object the tree reaches names its parent and its place there as its
// parent lists it, and answers its role and name.
TEST_F(ObjectTreeTest, TreeIsConsistentFromTheApplicationDown) {
  InForm([&] {
    int objects = 0;
    // A std::function and not auto, because the lambda calls itself. It goes down depth first and
    // holds the different ways of asking against each other: the count, index, parent and child at
    // an index that the objects answer must all agree with the list from GetChildren.
    std::function<void(const std::string&)> walk = [&](const std::string& path) {
      ++objects;
      const std::vector<std::string> children = Call(path, kAccessible, "GetChildren").Paths();
      // VariantString gives a numeric property as text, so the size is turned into text for the
      // comparison.
      EXPECT_EQ(Call(path, "org.freedesktop.DBus.Properties", "Get",
                     [](Writer& w) {
                       w.String(kAccessible);
                       w.String("ChildCount");
                     })
                    .VariantString(),
                std::to_string(children.size()))
          << path;
      for (std::size_t i = 0; i < children.size(); ++i) {
        const std::string& child = children[i];
        SCOPED_TRACE(child);
        EXPECT_EQ(Call(child, kAccessible, "GetIndexInParent").Int(), static_cast<int>(i));
        EXPECT_EQ(Call(child, "org.freedesktop.DBus.Properties", "Get",
                       [](Writer& w) {
                         w.String(kAccessible);
                         w.String("Parent");
                       })
                      .VariantString(),
                  path);
        // The reply is a single reference and not an array; Paths reads both forms and gives a
        // vector of one here.
        EXPECT_EQ(Call(path, kAccessible, "GetChildAtIndex",
                       [&](Writer& w) { w.Int32(static_cast<int32_t>(i)); })
                      .Paths(),
                  std::vector<std::string>{child});
        walk(child);
      }
    };
    walk(kRootPath);
    // The application, the form, its 19 controls outside the box and the box's 3,
    // the combo's list and 2 items, 3 list items, 2 headers and 6 cells, 2 tabs
    // and their 2 pages of 2 controls each.
    EXPECT_EQ(objects, 1 + 1 + 19 + 3 + 3 + 3 + 8 + 4 + 4);
  });
}

TEST_F(ObjectTreeTest, RolesAndNamesComeFromTheControlsAndTheLabelsBeforeThem) {
  InForm([&] {
    struct Case {
      Node node;
      uint32_t role;
      const char* name;
    };
    const Node tabs = ControlNode(kTabs);
    // The application's expected name is glibc's name of the running program, so it follows the
    // test binary. Table cells are numbered row by row: with two columns, item 3 is row 1, column
    // 1, for which FileRows gives "size1". Headers are a part of their own with their own
    // numbering.
    const Case cases[] = {
        {Node::Application(), role::Application, program_invocation_short_name},
        {Node::Of(form_.Handle()), role::Dialog, "Form"},
        {ControlNode(kOwner), role::Text, "Owner:"},
        {ControlNode(kYear), role::Text, "Year:"},
        {ControlNode(kFlash), role::CheckBox, "Flash"},
        {ControlNode(kOne), role::RadioButton, "One"},
        {ControlNode(kPush), role::PushButton, "Push"},
        {ControlNode(kMode), role::ComboBox, "Mode:"},
        {{ControlNode(kMode).window, Node::Part::List, 0}, role::List, ""},
        {{ControlNode(kMode).window, Node::Part::Item, 1}, role::ListItem, "Manual"},
        {ControlNode(kSlots), role::List, ""},  // no label of its own: the combo's is not its
        {{ControlNode(kSlots).window, Node::Part::Item, 2}, role::ListItem, "PC3"},
        {ControlNode(kFiles), role::Table, ""},
        {{ControlNode(kFiles).window, Node::Part::Header, 1}, role::TableColumnHeader, "Size"},
        {{ControlNode(kFiles).window, Node::Part::Item, 3}, role::TableCell, "size1"},
        {ControlNode(kLevel), role::Slider, "Level:"},
        // Labels laid out before their controls name the control on their row.
        {ControlNode(kLow), role::Slider, "Low:"},
        {ControlNode(kHigh), role::Slider, "High:"},
        {tabs, role::PageTabList, ""},
        {{tabs.window, Node::Part::Item, 1}, role::PageTab, "Second"},
        {Node::Of(form_.pages[1].Handle()), role::Panel, ""},
        {ControlNode(kOtherPageBox), role::Text, "Field:"},
    };
    for (const Case& c : cases) {
      // The rows share the two checks below, so the trace is what tells which object failed.
      SCOPED_TRACE(PathOf(c.node));
      EXPECT_EQ(Role(c.node), c.role);
      EXPECT_EQ(Name(c.node), c.name);
    }
    // A group box without a caption is named by the function's box on its edge,
    // and holds the controls inside it.
    const std::vector<std::string> top = Children(Node::Of(form_.Handle()));
    // Fatal, because top[4] would read past the end of a shorter list.
    ASSERT_GE(top.size(), 5u);
    // The group box is found by its place as the form's fifth child, so moving controls in the
    // template can make this another object. NodeOfPath turns the path back into a node and gives
    // nothing when it cannot.
    const std::optional<Node> box = NodeOfPath(top[4]);
    ASSERT_TRUE(box);
    EXPECT_EQ(Role(*box), role::Panel);
    EXPECT_EQ(Name(*box), "Flash");
    // The check box that names the group is also its first child, so it is counted inside the box
    // and not among the form's own children.
    EXPECT_EQ(Children(*box),
              (std::vector<std::string>{PathOf(ControlNode(kFlash)), PathOf(ControlNode(kOne)),
                                        PathOf(ControlNode(kTwo))}));
    // Each tab holds its page.
    EXPECT_EQ(Children({tabs.window, Node::Part::Item, 0}),
              std::vector<std::string>{PathOf(Node::Of(form_.pages[0].Handle()))});
  });
}

TEST_F(ObjectTreeTest, LabelsAndFieldsNameEachOther) {
  InForm([&] {
    const Node owner = ControlNode(kOwner);
    // Kept in a variable because the readers below go through the message that this answer owns.
    Answer relations = Call(owner, kAccessible, "GetRelationSet");
    // An array of relations, each a type number followed by an array of targets, and each target a
    // bus name with a path.
    EXPECT_EQ(relations.Signature(), "a(ua(so))");
    Reader r = relations.Args();
    Reader set(*f_, nullptr), relation(*f_, nullptr), targets(*f_, nullptr), ref(*f_, nullptr);
    // Every Enter goes one container deeper: the set, its first relation, then, after the type
    // number has been read, the targets and the first of them. The steps are fatal because each
    // reads from the reader that the one before filled.
    ASSERT_TRUE(r.Enter(DBUS_TYPE_ARRAY, set));
    ASSERT_TRUE(set.Enter(DBUS_TYPE_STRUCT, relation));
    uint32_t type = 0;
    std::string_view bus, labelPath;
    ASSERT_TRUE(relation.UInt32(type));
    EXPECT_EQ(type, relation::LabelledBy);
    ASSERT_TRUE(relation.Enter(DBUS_TYPE_ARRAY, targets));
    ASSERT_TRUE(targets.Enter(DBUS_TYPE_STRUCT, ref));
    ASSERT_TRUE(ref.String(bus) && ref.String(labelPath));
    const std::optional<Node> label = NodeOfPath(labelPath);
    ASSERT_TRUE(label);
    EXPECT_EQ(Name(*label), "Owner:");
    // The way back is asked of RelationsOf directly: the label's first relation has the field as
    // its one target. Since at() throws on an empty list, a label without relations fails the test
    // instead of reading past the end.
    EXPECT_EQ(RelationsOf(*label).at(0).type, relation::LabelFor);
    EXPECT_EQ(RelationsOf(*label).at(0).targets, std::vector<Node>{owner});
  });
}

TEST_F(ObjectTreeTest, StatesFollowTheControls) {
  InForm([&] {
    auto* flash = static_cast<Button*>(ControlWindow(kFlash));
    // The tab control starts on its first tab, so the second page and the field on it are the
    // hidden ones.
    const Node page1 = Node::Of(form_.pages[1].Handle());
    const Node hiddenField = ControlNode(kOtherPageBox);
    const Node tabs = ControlNode(kTabs);
    // Made a three-state box first, so that the indeterminate value set next is one its kind
    // provides for.
    static_cast<Button*>(ControlWindow(kFlash))->SetKind(ButtonKind::AutoThreeState);
    flash->SetCheck(CheckState::Indeterminate);
    ControlWindow(kPush)->Enable(false);
    SetFocus(ControlWindow(kOwner));
    struct Case {
      Node node;
      int state;
      bool expected;
    };
    // All changes are made above and the rows only read, so their order is free. Rows expecting
    // false have counterparts expecting true: the disabled push button is not sensitive but the
    // year field is, so a bridge that left a state out altogether would not pass.
    const Case cases[] = {
        {Node::Of(form_.Handle()), state::Active, true},
        {Node::Of(form_.Handle()), state::Modal, true},
        {ControlNode(kOwner), state::Focused, true},
        {ControlNode(kOwner), state::Editable, true},
        {ControlNode(kOwner), state::SingleLine, true},
        {ControlNode(kFlash), state::Indeterminate, true},
        {ControlNode(kFlash), state::Checked, false},
        {ControlNode(kPush), state::Sensitive, false},
        {ControlNode(kPush), state::Enabled, false},
        {ControlNode(kYear), state::Sensitive, true},
        {{tabs.window, Node::Part::Item, 0}, state::Selected, true},
        {{tabs.window, Node::Part::Item, 1}, state::Selected, false},
        // A hidden page's controls are not showing, though visible themselves.
        {page1, state::Showing, false},
        {hiddenField, state::Visible, true},
        {hiddenField, state::Showing, false},
        {ControlNode(kPageField), state::Showing, true},
        // The drop-down list shows only while it is open.
        {{ControlNode(kMode).window, Node::Part::List, 0}, state::Showing, false},
        {{ControlNode(kMode).window, Node::Part::Item, 0}, state::Selected, true},
        {ControlNode(kFiles), state::ManagesDescendants, true},
    };
    for (const Case& c : cases) {
      // States are plain numbers here, so the trace adds the number to the path to tell the rows
      // of one object apart.
      SCOPED_TRACE(testing::Message() << PathOf(c.node) << " state " << c.state);
      EXPECT_EQ(Has(c.node, c.state), c.expected);
    }
  });
}

// Calls a client may make wrongly or too late get an error, never a crash.
TEST_F(ObjectTreeTest, WrongCallsGetErrors) {
  InForm([&] {
    const Node owner = ControlNode(kOwner);
    // Taken as text while the window exists, so that the same path can be called again once the
    // window is destroyed. Until then it names a living object, and the rows using it test wrong
    // members and arguments, not a wrong path.
    const std::string gone = PathOf(owner);
    struct Case {
      std::string path;
      const char* interface;
      const char* member;
      std::function<void(Writer&)> args;
      const char* error;
    };
    const std::string combo = PathOf(ControlNode(kMode));
    // The list has three items, so item 3 is one past the last. Arguments of the wrong type get
    // the same error as an unknown method, as with a string for GetChildAtIndex or an unsigned
    // number for DoAction. The Table interface exists for other objects but not for a text field,
    // which gives the unknown interface error.
    const Case cases[] = {
        {"/org/a11y/atspi/accessible/0123", kAccessible, "GetRole", {}, DBUS_ERROR_UNKNOWN_OBJECT},
        {"/org/a11y/atspi/accessible/99999999",
         kAccessible,
         "GetRole",
         {},
         DBUS_ERROR_UNKNOWN_OBJECT},
        {"/somewhere/else", kAccessible, "GetRole", {}, DBUS_ERROR_UNKNOWN_OBJECT},
        {PathOf({ControlNode(kSlots).window, Node::Part::Item, 3}),
         kAccessible,
         "GetRole",
         {},
         DBUS_ERROR_UNKNOWN_OBJECT},
        {gone, kAccessible, "NoSuchMethod", {}, DBUS_ERROR_UNKNOWN_METHOD},
        {gone, kAccessible, "GetChildAtIndex", [](Writer& w) { w.String("one"); },
         DBUS_ERROR_UNKNOWN_METHOD},
        {gone, "org.a11y.atspi.Table", "GetNRows", {}, DBUS_ERROR_UNKNOWN_INTERFACE},
        {gone, "org.freedesktop.DBus.Properties", "Get",
         [](Writer& w) {
           w.String(kAccessible);
           w.String("Colour");
         },
         DBUS_ERROR_UNKNOWN_PROPERTY},
        {gone, "org.freedesktop.DBus.Properties", "Set",
         [](Writer& w) {
           w.String(kAccessible);
           w.String("Name");
           // A complete value of the right type, so that the refusal can come only from the
           // property being read-only.
           w.Variant("s", [](Writer& v) { v.String("x"); });
         },
         DBUS_ERROR_PROPERTY_READ_ONLY},
        {combo, "org.a11y.atspi.Action", "DoAction", [](Writer& w) { w.UInt32(0); },
         DBUS_ERROR_UNKNOWN_METHOD},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path + " " + c.member);
      // A method return has no error name, so a call that wrongly succeeds fails here as well.
      EXPECT_EQ(Call(c.path, c.interface, c.member, c.args).Error(), c.error);
    }
    // An object whose window has gone.
    DestroyWindow(owner.window);
    EXPECT_EQ(Call(gone, kAccessible, "GetRole").Error(), DBUS_ERROR_UNKNOWN_OBJECT);
    // Out-of-range indexes answer the null object, not an error.
    EXPECT_EQ(Call(Node::Of(form_.Handle()), kAccessible, "GetChildAtIndex",
                   [](Writer& w) { w.Int32(INT_MAX); })
                  .Paths(),
              std::vector<std::string>{kNullPath});
  });
}

TEST_F(ObjectTreeTest, TextIsReadInCharactersAndAnyRangeIsCut) {
  InForm([&] {
    const Node owner = ControlNode(kOwner);
    // Eight characters in nine bytes, as é takes two, so from offset 4 on a count of bytes and a
    // count of characters differ.
    ControlWindow(kOwner)->SetText("Jos\xC3\xA9 Doe");
    auto text = [&](int start, int end) {
      return Call(owner, "org.a11y.atspi.Text", "GetText",
                  [&](Writer& w) {
                    w.Int32(start);
                    w.Int32(end);
                  })
          .String();
    };
    // An end of -1 means the end of the text.
    EXPECT_EQ(text(0, -1), "Jos\xC3\xA9 Doe");
    EXPECT_EQ(text(INT_MIN, INT_MAX), "Jos\xC3\xA9 Doe");
    // Character 3 is é and comes back with both its bytes; a cut by bytes would return half of it.
    EXPECT_EQ(text(3, 4), "\xC3\xA9");
    EXPECT_EQ(Get(owner, "org.a11y.atspi.Text", "CharacterCount").VariantString(), "8");
    // SetText leaves the caret at the end, which is 8 in characters and would be 9 in bytes.
    EXPECT_EQ(Get(owner, "org.a11y.atspi.Text", "CaretOffset").VariantString(), "8");
  });
}

}  // namespace
}  // namespace csu::ui::a11y
