// The accessibility bridge's answers to whatever a client sends. Each input
// is a run of method calls, built from it (any object of a form that has a
// control of every kind, a part of one past its end or a path of no object;
// any member of the bridge's interfaces or one it does not know; any
// arguments, of the right types or not), or a whole message as libdbus reads
// it off the bus. What the calls ask the dialogs to do runs as the event loop
// runs it, and the events the changes raise are built as for the bus. Every
// call must get its answer, and nothing may crash, hang or leak; the form's
// windows all go at the end.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "ui/accessibility/DBusLibrary.h"
#include "ui/accessibility/Events.h"
#include "ui/accessibility/ObjectServer.h"
#include "ui/accessibility/ObjectTree.h"
#include "ui/accessibility/Wire.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/ListView.h"
#include "ui/controls/Static.h"
#include "ui/controls/TabControl.h"
#include "ui/controls/Trackbar.h"
#include "ui/controls/UpDown.h"
#include "ui/core/EventLoop.h"
#include "ui/core/WindowObserver.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/Dialog.h"

namespace {

using namespace csu::ui;
using namespace csu::ui::a11y;

// Filled by LoadDBus on the first input that gets it and kept for later ones. The helpers use it
// without a check, so they may run only after the entry point has tested it. One input flows like
// this: a task posted ahead of the modal form collects the accessible objects, the input's bytes
// become calls on them, and the replies as well as the events the form raises end in Marshal.
const DBusFunctions* f = nullptr;

// One callable method. The signature is a string of D-Bus type letters, which WriteArgs reads one
// at a time: "isi" means an integer, a string and an integer.
struct Member {
  const char* interface;
  const char* member;
  const char* signature;
};

// Every member the bridge answers, with the arguments it takes.
constexpr Member kMembers[] = {
    {"org.a11y.atspi.Accessible", "GetChildAtIndex", "i"},
    {"org.a11y.atspi.Accessible", "GetChildren", ""},
    {"org.a11y.atspi.Accessible", "GetIndexInParent", ""},
    {"org.a11y.atspi.Accessible", "GetRelationSet", ""},
    {"org.a11y.atspi.Accessible", "GetRole", ""},
    {"org.a11y.atspi.Accessible", "GetRoleName", ""},
    {"org.a11y.atspi.Accessible", "GetState", ""},
    {"org.a11y.atspi.Accessible", "GetAttributes", ""},
    {"org.a11y.atspi.Accessible", "GetApplication", ""},
    {"org.a11y.atspi.Accessible", "GetInterfaces", ""},
    {"org.a11y.atspi.Application", "GetLocale", "u"},
    {"org.a11y.atspi.Component", "Contains", "iiu"},
    {"org.a11y.atspi.Component", "GetAccessibleAtPoint", "iiu"},
    {"org.a11y.atspi.Component", "GetExtents", "u"},
    {"org.a11y.atspi.Component", "GetPosition", "u"},
    {"org.a11y.atspi.Component", "GetSize", ""},
    {"org.a11y.atspi.Component", "GetLayer", ""},
    {"org.a11y.atspi.Component", "GrabFocus", ""},
    {"org.a11y.atspi.Component", "ScrollTo", "u"},
    {"org.a11y.atspi.Action", "GetActions", ""},
    {"org.a11y.atspi.Action", "GetName", "i"},
    {"org.a11y.atspi.Action", "DoAction", "i"},
    {"org.a11y.atspi.Text", "GetText", "ii"},
    {"org.a11y.atspi.Text", "GetTextAtOffset", "iu"},
    {"org.a11y.atspi.Text", "GetTextBeforeOffset", "iu"},
    {"org.a11y.atspi.Text", "GetTextAfterOffset", "iu"},
    {"org.a11y.atspi.Text", "GetStringAtOffset", "iu"},
    {"org.a11y.atspi.Text", "GetCharacterAtOffset", "i"},
    {"org.a11y.atspi.Text", "SetCaretOffset", "i"},
    {"org.a11y.atspi.Text", "GetSelection", "i"},
    {"org.a11y.atspi.Text", "SetSelection", "iii"},
    {"org.a11y.atspi.Text", "AddSelection", "ii"},
    {"org.a11y.atspi.Text", "RemoveSelection", "i"},
    {"org.a11y.atspi.Text", "GetCharacterExtents", "iu"},
    {"org.a11y.atspi.Text", "GetRangeExtents", "iiu"},
    {"org.a11y.atspi.Text", "GetOffsetAtPoint", "iiu"},
    {"org.a11y.atspi.EditableText", "SetTextContents", "s"},
    {"org.a11y.atspi.EditableText", "InsertText", "isi"},
    {"org.a11y.atspi.EditableText", "DeleteText", "ii"},
    {"org.a11y.atspi.EditableText", "CutText", "ii"},
    {"org.a11y.atspi.EditableText", "CopyText", "ii"},
    {"org.a11y.atspi.EditableText", "PasteText", "i"},
    {"org.a11y.atspi.Selection", "GetSelectedChild", "i"},
    {"org.a11y.atspi.Selection", "SelectChild", "i"},
    {"org.a11y.atspi.Selection", "IsChildSelected", "i"},
    {"org.a11y.atspi.Table", "GetAccessibleAt", "ii"},
    {"org.a11y.atspi.Table", "GetIndexAt", "ii"},
    {"org.a11y.atspi.Table", "GetRowAtIndex", "i"},
    {"org.a11y.atspi.Table", "GetColumnHeader", "i"},
    {"org.a11y.atspi.Table", "AddRowSelection", "i"},
    {"org.a11y.atspi.Table", "GetRowColumnExtentsAtIndex", "i"},
    {"org.a11y.atspi.TableCell", "GetRowColumnSpan", ""},
    {"org.freedesktop.DBus.Properties", "Get", "ss"},
    {"org.freedesktop.DBus.Properties", "GetAll", "s"},
    {"org.freedesktop.DBus.Properties", "Set", "ssv"},
    {"org.freedesktop.DBus.Introspectable", "Introspect", ""},
    {"org.freedesktop.DBus.Peer", "Ping", ""},
    {"org.a11y.atspi.Cache", "GetItems", ""},
};

// Used in two ways: as the replacement interface in OneCall and as ready-made string arguments in
// WriteArgs. Value has no method in kMembers, so it is reached through Properties calls that name
// it.
constexpr const char* kInterfaces[] = {
    "org.a11y.atspi.Accessible", "org.a11y.atspi.Application", "org.a11y.atspi.Action",
    "org.a11y.atspi.Text",       "org.a11y.atspi.Value",       "org.a11y.atspi.Table",
    "org.a11y.atspi.Selection",  "org.a11y.atspi.Component",   "org.a11y.atspi.TableCell",
};
// The two strings of a Properties Get are drawn independently, so an interface is also asked for
// properties that belong to another.
constexpr const char* kProperties[] = {
    "Name",         "Description",    "Parent",
    "ChildCount",   "AccessibleId",   "CurrentValue",
    "NActions",     "CharacterCount", "CaretOffset",
    "NRows",        "NSelectedRows",  "Position",
    "Id",           "ToolkitName",    "NSelectedChildren",
    "MinimumValue", "Table",          "Caption",
    "Locale",       "Nope",
};

class Rows : public ListViewSource {
 public:
  // Row 30 gives 1110 % 1000, so "picture 110" in the first column and "110" in the others. As 37
  // and 1000 share no factor, the form's 1000 rows all get different numbers.
  std::string CellText(int row, int column) override {
    return (column == 0 ? "picture " : "") + std::to_string(row * 37 % 1000);
  }
};

// Has no behaviour of its own: its single edit field comes from the template that
// Form::OnInitDialog builds.
class Page : public Dialog {};

// A form with a control of every kind; OK and Cancel end it, as in any dialog.
class Form : public Dialog {
 public:
  // The handlers are keyed by the control ids in FormTemplate, so an id changed there has to
  // change here and in OnInitDialog too. They capture this, so the form must outlive its windows.
  Form() {
    On(1, Notification::Clicked, [this](const NotifyEvent&) -> LResult {
      End(1);
      return 0;
    });
    // A year past 2030 is undone at once, as the date fields do.
    On(102, Notification::EditChanged, [this](const NotifyEvent&) -> LResult {
      auto* year = ControlAs<Edit>(102);
      // "2030" stands and "2031" is undone. The undo happens inside the change notification, so a
      // client's edit can be reverted before its own call has returned.
      if (year && std::atoi(year->Text().c_str()) > 2030) year->Undo();
      return 0;
    });
    On(111, Notification::SelectionChanged, [this](const NotifyEvent&) -> LResult {
      const int shown = ControlAs<TabControl>(111)->Selection();
      for (int i = 0; i < 2; ++i) {
        // Shows the selected page and hides the other; a selection of -1 would hide both. A page
        // has no window until OnInitDialog creates it, and is then passed over.
        if (pages[i].GetWindow()) pages[i].GetWindow()->Show(i == shown);
      }
      return 0;
    });
  }
  // The pages and the row source are members because the tab control and the list view refer to
  // them for as long as the form's windows exist.
  Page pages[2];
  Rows rows;

 protected:
  // Fills the controls once they exist. The lookups are used unchecked, so each id here must be in
  // FormTemplate with the matching control class.
  bool OnInitDialog() override {
    ControlAs<Edit>(102)->SetLimit(4);
    // 3013 bytes but 3012 characters, since the accented letter takes two bytes in UTF-8: behind
    // it, byte and character offsets differ by one. The space after \xA9 also ends the hex escape.
    ControlAs<Edit>(113)->SetText(std::string(3000, 'x') + "\r\nend \xC3\xA9 line");
    for (const char* item : {"Auto", "Manual", "Night"}) ControlAs<ComboBox>(107)->AddItem(item);
    for (const char* item : {"PC1", "PC2", "PC3"}) ControlAs<ListBox>(108)->AddItem(item);
    auto* view = ControlAs<ListView>(109);
    view->SetColumns({{"Name", 60}, {"Size", 40}, {"Modified", 40}});
    view->SetSource(&rows);
    view->SetRowCount(1000);
    // The range crosses zero, so negative values are covered as well.
    ControlAs<Trackbar>(110)->SetRange(-5, 5);
    auto* spin = ControlAs<UpDown>(112);
    spin->SetRange(0, 59);
    spin->SetBuddy(ControlHandle(114));
    auto* tabs = ControlAs<TabControl>(111);
    for (int i = 0; i < 2; ++i) {
      // The edit fields get ids 120 and 121, clear of the ids the form itself uses.
      const DialogTemplate page{
          0,
          "",
          {0, 0, 60, 20},
          0,
          {{ControlClass::Edit, 120 + i, "", {2, 2, 50, 12}, style::Visible | style::TabStop}}};
      if (!pages[i].CreateModeless(page, tabs->Handle())) return false;
      tabs->SetItemPage(tabs->AddItem(i == 0 ? "First" : "Second"), pages[i].Handle());
    }
    // Matches the handler of control 111, which from then on swaps the pages when the selection
    // changes.
    pages[0].GetWindow()->Show(true);
    return true;
  }
};

// Controls with id -1 are not looked up by the code; the others are reached by their number, so
// the numbers must stay unique.
DialogTemplate FormTemplate() {
  using namespace style;
  constexpr uint32_t kTab = Visible | TabStop;
  return {
      1,
      "Form",
      {0, 0, 240, 220},
      Caption | CloseBox,
      {
          {ControlClass::Static, -1, "Owner:", {5, 5, 40, 8}, Visible},
          {ControlClass::Edit, 101, "", {50, 5, 80, 12}, kTab | Border},
          {ControlClass::Static, -1, "Year:", {5, 20, 40, 8}, Visible},
          {ControlClass::Edit, 102, "", {50, 20, 30, 12}, kTab | EditDigitsOnly},
          {ControlClass::Edit, 114, "12", {85, 20, 20, 12}, kTab | EditDigitsOnly},
          {ControlClass::UpDown, 112, "", {105, 20, 10, 12}, Visible | UpDownArrowKeys},
          {ControlClass::Button, -1, "", {5, 38, 200, 44}, ButtonGroupBox | Visible},
          {ControlClass::Button, 103, "Flash", {11, 37, 60, 10}, ButtonAutoThreeState | kTab},
          {ControlClass::Button, 104, "One", {20, 52, 50, 10}, ButtonAutoRadio | kTab | Group},
          {ControlClass::Button, 105, "Two", {20, 64, 50, 10}, ButtonAutoRadio | Visible},
          {ControlClass::Button, 106, "Push", {5, 88, 50, 14}, kTab | Group},
          {ControlClass::Static, -1, "Mode:", {60, 90, 30, 8}, Visible},
          {ControlClass::ComboBox, 107, "", {95, 88, 60, 12}, kTab},
          {ControlClass::ListBox, 108, "", {5, 108, 60, 40}, kTab | ListNotify | Border},
          {ControlClass::ListView, 109, "", {70, 108, 100, 40}, kTab | Border},
          {ControlClass::Trackbar, 110, "", {40, 150, 80, 16}, kTab},
          {ControlClass::TabControl, 111, "", {130, 150, 100, 40}, kTab},
          {ControlClass::Edit, 113, "", {5, 170, 120, 20}, Visible | EditMultiLine | EditReadOnly},
          {ControlClass::Static, 115, "", {180, 5, 21, 20}, StaticIcon | Visible},
          {ControlClass::Static, 116, "", {5, 192, 200, 1}, StaticEtchedLine | Visible},
          {ControlClass::Button, 1, "OK", {5, 200, 50, 14}, kTab | ButtonDefaultPush},
          {ControlClass::Button, 2, "Cancel", {60, 200, 50, 14}, kTab},
      }};
}

// Walks the tree parent first. A node is added before the limits are tested, so the list is never
// empty, which OneCall relies on. The limits stop the descent, not the loops already running: a
// long list's remaining items are still added after the count has passed 400.
void CollectNodes(const Node& node, std::vector<Node>& out, int depth = 0) {
  out.push_back(node);
  if (depth > 8 || out.size() > 400) return;
  for (const Node& child : ChildrenOf(node)) CollectNodes(child, out, depth + 1);
}

// Half the draws are the extremes or -1, a sixth are small enough to fall inside short texts and
// lists, and a third are arbitrary. With the input used up the provider returns the lower bound,
// so the result is then INT32_MIN.
int32_t Number(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
      return INT32_MIN;
    case 1:
      return INT32_MAX;
    case 2:
      return -1;
    case 3:
      return in.ConsumeIntegralInRange(0, 40);
    default:
      return in.ConsumeIntegral<int32_t>();
  }
}

// Arguments of a signature of basic types (a variant holds one of them).
void WriteArgs(Writer& w, std::string_view signature, FuzzedDataProvider& in) {
  for (char type : signature) {
    switch (type) {
      case 'i':
        w.Int32(Number(in));
        break;
      case 'u':
        // The negative draws wrap to large unsigned values: -1 becomes 4294967295.
        w.UInt32(static_cast<uint32_t>(Number(in)));
        break;
      case 'b':
        w.Boolean(in.ConsumeBool());
        break;
      case 'd':
        w.Double(in.ConsumeFloatingPoint<double>());
        break;
      case 'n':
        w.Int16(in.ConsumeIntegral<int16_t>());
        break;
      case 's':
        // Half the strings are real names, because random bytes would hardly ever spell an
        // interface or a property.
        if (in.ConsumeBool()) {
          w.String(in.ConsumeBool() ? in.PickValueInArray(kInterfaces)
                                    : in.PickValueInArray(kProperties));
        } else {
          w.String(in.ConsumeRandomLengthString(48));
        }
        break;
      case 'v': {
        static constexpr const char* kTypes[] = {"i", "d", "s", "b", "u"};
        // The list holds no "v", so the recursion goes one level deep and ends.
        const char* inner = in.PickValueInArray(kTypes);
        w.Variant(inner, [&](Writer& v) { WriteArgs(v, inner, in); });
        break;
      }
      default:
        // A letter not handled above writes no argument.
        break;
    }
  }
}

std::vector<uint8_t> sink;

// Each answer and event is written out as for the bus, then dropped.
void Marshal(DBusMessage* m) {
  char* data = nullptr;
  int length = 0;
  // On success the buffer belongs to the caller and must go back through dbus_free. A failed
  // marshal leaves nothing to free.
  if (f->dbus_message_marshal(m, &data, &length)) {
    FUZZ_CHECK(length > 0);
    sink.assign(data, data + length);
    f->dbus_free(data);
  }
}

uint32_t serial = 0;

void OneCall(FuzzedDataProvider& in, ObjectServer& server, const std::vector<Node>& nodes) {
  std::string path;
  // One path in ten is made up from numbers, one is the cache object, and the other eight come
  // from the collected nodes.
  switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0:
      path = "/org/a11y/atspi/accessible/" + std::to_string(in.ConsumeIntegral<uint32_t>()) +
             (in.ConsumeBool() ? "/" + std::to_string(in.ConsumeIntegral<uint16_t>()) : "");
      break;
    case 1:
      path = kCachePath;
      break;
    default: {
      Node n = nodes[in.ConsumeIntegralInRange<std::size_t>(0, nodes.size() - 1)];
      // The node is a copy, so the shared list keeps its indexes. Adding 5 to index 2 gives 7,
      // past the end of a three-item list.
      if (in.ConsumeBool() && n.part == Node::Part::Item) n.index += in.ConsumeIntegral<uint8_t>();
      path = PathOf(n);
    }
  }
  const Member& m = in.PickValueInArray(kMembers);
  // Now and then another interface, or the signature of another member.
  const char* interface = m.interface;
  if (in.ConsumeIntegralInRange(0, 15) == 0) interface = in.PickValueInArray(kInterfaces);
  // D-Bus lets a method call leave out its interface. This draw comes second and so overrides a
  // replacement made just above.
  if (in.ConsumeIntegralInRange(0, 31) == 0) interface = nullptr;
  std::string_view signature = m.signature;
  // The arguments then follow another member's signature while the member name stays, which gives
  // wrong types or a wrong count.
  if (in.ConsumeIntegralInRange(0, 15) == 0) signature = in.PickValueInArray(kMembers).signature;
  MessagePtr call(*f, f->dbus_message_new_method_call(":1.9", path.c_str(), interface, m.member));
  if (!call) return;
  // A message normally gets its serial when it is sent, and this one never is. A reply refers to
  // that serial and zero is not valid, hence the increment before use.
  f->dbus_message_set_serial(call.get(), ++serial);
  Writer w(*f, call.get());
  WriteArgs(w, signature, in);
  if (!w.Ok()) return;
  MessagePtr reply = server.Answer(call.get());
  FUZZ_CHECK(reply);  // every call is answered
  const int type = f->dbus_message_get_type(reply.get());
  // An error reply counts as an answer; a signal or another call does not.
  FUZZ_CHECK(type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR);
  Marshal(reply.get());
}

// A message as the bus would hand it over, whatever it holds.
void RawMessage(FuzzedDataProvider& in, ObjectServer& server) {
  const std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(1, 512));
  // The provider hands out no more than is left, so the result can be empty even though at least
  // one byte was asked for.
  if (bytes.empty()) return;
  DBusError error;
  f->dbus_error_init(&error);
  DBusMessage* m = f->dbus_message_demarshal(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<int>(bytes.size()), &error);
  // Malformed bytes are the usual case here. The error owns its text, so it is freed before the
  // early return, or each such input would leak.
  if (f->dbus_error_is_set(&error)) f->dbus_error_free(&error);
  if (!m) return;
  // Takes over the reference from demarshal, so the message is released on return.
  MessagePtr held(*f, m);
  // Unlike in OneCall, a missing reply is accepted: the bytes may form a signal or a reply, which
  // calls for no answer.
  if (MessagePtr reply = server.Answer(m)) Marshal(reply.get());
}

}  // namespace

// Runs one input from start to end, leaving no window behind for the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!f) f = LoadDBus();
  if (!f) return 0;
  FuzzedDataProvider in(data, size);
  ObjectServer server(*f, ":1.5");
  EventEmitter events(server, [](MessagePtr m) { Marshal(m.get()); });
  // Installed before the form opens, so the events of its creation are built too.
  WindowObserver* previous = InstallWindowObserver(&events);
  Form form;
  // RunModal blocks until the form ends, so the calls are posted first and run inside its loop,
  // when the controls exist. The captured locals all live until this function returns.
  EventLoop::PostTask([&] {
    std::vector<Node> nodes;
    CollectNodes(Node::Application(), nodes);
    // At most 24 calls are made, fewer when the bytes run out.
    for (int call = 0; call < 24 && in.remaining_bytes() > 0; ++call) {
      if (in.ConsumeIntegralInRange(0, 7) == 0) {
        RawMessage(in, server);
      } else {
        OneCall(in, server, nodes);
      }
      // What the calls posted runs as the loop would run it next.
      EventLoop::RunUntilIdle();
    }
    // Nobody is there to press a button, so without this RunModal would keep waiting.
    form.End(0);
  });
  form.RunModal(FormTemplate());
  EventLoop::RunUntilIdle();
  // Restored while the emitter is still alive, and before the clean-up below, whose destroyed
  // windows are thus not reported to it.
  InstallWindowObserver(previous);
  for (Window* w : TopLevelWindows()) DestroyWindow(w->Handle());
  // Runs what the destruction posted before the windows are counted.
  EventLoop::RunUntilIdle();
  FUZZ_CHECK(WindowCount() == 0);
  return 0;
}
