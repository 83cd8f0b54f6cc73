/*
 * Opens a form holding many kinds of control, runs a test body inside its modal loop, and asks the
 * accessibility object server about it. Requests are real libdbus messages handed straight to the
 * server, and the replies are wrapped so that tests can read strings, numbers, booleans, object
 * paths and state bits from them. The form's handlers write to a shared log, which shows what an
 * action set off and in which order. Control lookups need the form's window, so they belong inside
 * the body.
 */
#include "BridgeTestSupport.h"

#include <cstdlib>

#include "ui/controls/Button.h"
#include "ui/controls/Static.h"
#include "ui/core/Style.h"

namespace csu::ui::a11y::testsupport {

namespace {

constexpr uint32_t kTab = style::Visible | style::TabStop;

DialogTemplate PageTemplate(int fieldId, const char* label) {
  return {0,
          "",
          {0, 0, 90, 30},
          0,
          {
              {ControlClass::Static, -1, label, {2, 2, 40, 8}, style::Visible},
              {ControlClass::Edit, fieldId, "", {2, 12, 60, 12}, kTab | style::Border},
          }};
}

}  // namespace

// Order and position both matter here. Most labels come right before their control, but "Low:" and
// "High:" precede both sliders, so only the positions pair them: the label at y 170 goes with the
// slider at 168, the one at 182 with the slider at 180. The Group style on kOne and again on kPush
// bounds the two radio buttons.
DialogTemplate FormTemplate() {
  using namespace style;
  return {1,
          "Form",
          {0, 0, 240, 215},
          Caption | CloseBox,
          {
              {ControlClass::Static, -1, "Owner:", {5, 5, 40, 8}, Visible},
              {ControlClass::Edit, kOwner, "", {50, 5, 80, 12}, kTab | Border},
              {ControlClass::Static, -1, "Year:", {5, 20, 40, 8}, Visible},
              {ControlClass::Edit, kYear, "", {50, 20, 30, 12}, kTab | EditDigitsOnly},
              {ControlClass::Button, -1, "", {5, 38, 200, 44}, ButtonGroupBox | Visible},
              {ControlClass::Button, kFlash, "Flash", {11, 37, 60, 10}, ButtonAutoCheckBox | kTab},
              {ControlClass::Button, kOne, "One", {20, 52, 50, 10}, ButtonAutoRadio | kTab | Group},
              {ControlClass::Button, kTwo, "Two", {20, 64, 50, 10}, ButtonAutoRadio | Visible},
              {ControlClass::Button, kPush, "Push", {5, 88, 50, 14}, kTab | Group},
              {ControlClass::Static, -1, "Mode:", {60, 90, 30, 8}, Visible},
              {ControlClass::ComboBox, kMode, "", {95, 88, 60, 12}, kTab},
              {ControlClass::ListBox, kSlots, "", {5, 108, 60, 40}, kTab | ListNotify | Border},
              {ControlClass::ListView, kFiles, "", {70, 108, 100, 40}, kTab | Border},
              {ControlClass::Static, -1, "Level:", {5, 152, 30, 8}, Visible},
              {ControlClass::Trackbar, kLevel, "", {40, 150, 80, 16}, kTab},
              {ControlClass::TabControl, kTabs, "", {130, 150, 100, 60}, kTab},
              // Labels first, then the sliders they stand beside.
              {ControlClass::Static, -1, "Low:", {5, 170, 30, 8}, Visible},
              {ControlClass::Static, -1, "High:", {5, 182, 30, 8}, Visible},
              {ControlClass::Trackbar, kLow, "", {40, 168, 80, 12}, kTab},
              {ControlClass::Trackbar, kHigh, "", {40, 180, 80, 12}, kTab},
              {ControlClass::Button, 1, "OK", {5, 195, 50, 14}, kTab | ButtonDefaultPush},
              {ControlClass::Button, 2, "Cancel", {60, 195, 50, 14}, kTab},
          }};
}

FormDialog::FormDialog() {
  On(kPush, Notification::Clicked, [this](const NotifyEvent&) -> LResult {
    log.push_back("push");
    return 0;
  });
  On(kFlash, Notification::Clicked, [this](const NotifyEvent&) -> LResult {
    log.push_back("flash");
    return 0;
  });
  On(kOwner, Notification::FocusLost, [this](const NotifyEvent& e) -> LResult {
    // Losing the focus to no window at all, where related is 0, is let through; only a move to
    // another window is sent back.
    if (sendFocusBack && e.related != 0) SetFocus(Control(kOwner));
    return 0;
  });
  // As the date fields: a year past 2030 is undone at once.
  On(kYear, Notification::EditChanged, [this](const NotifyEvent&) -> LResult {
    auto* year = ControlAs<Edit>(kYear);
    log.push_back("year:" + year->Text());
    // Undo changes the text and so enters this handler again before it returns: typing 2099 logs
    // "year:2099" and then "year:209". The nested call stops there because 209 is not above 2030.
    if (std::atoi(year->Text().c_str()) > 2030) {
      year->Undo();
      year->SelectAll();
    }
    return 0;
  });
  On(kMode, Notification::SelectionChanged, [this](const NotifyEvent&) -> LResult {
    log.push_back("mode:" + std::to_string(ControlAs<ComboBox>(kMode)->Selection()));
    return 0;
  });
  On(kFiles, Notification::DoubleClicked, [this](const NotifyEvent&) -> LResult {
    log.push_back("open:" + std::to_string(ControlAs<ListView>(kFiles)->Selection()));
    return 0;
  });
  // A result of 1 keeps the current tab; 0 lets the change go on to SelectionChanged, which swaps
  // the pages.
  On(kTabs, Notification::SelectionChanging,
     [this](const NotifyEvent&) -> LResult { return vetoTabs ? 1 : 0; });
  On(kTabs, Notification::SelectionChanged, [this](const NotifyEvent&) -> LResult {
    const int shown = ControlAs<TabControl>(kTabs)->Selection();
    // Relies on page i belonging to tab i, the order in which OnInitDialog adds them.
    for (int i = 0; i < 2; ++i) pages[i].GetWindow()->Show(i == shown);
    log.push_back("tab:" + std::to_string(shown));
    return 0;
  });
}

bool FormDialog::OnInitDialog() {
  ControlAs<Edit>(kYear)->SetLimit(4);
  auto* mode = ControlAs<ComboBox>(kMode);
  mode->AddItem("Auto");
  mode->AddItem("Manual");
  mode->SetSelection(0);
  auto* slots = ControlAs<ListBox>(kSlots);
  for (const char* s : {"PC1", "PC2", "PC3"}) slots->AddItem(s);
  auto* files = ControlAs<ListView>(kFiles);
  files->SetColumns({{"Name", 60}, {"Size", 40}});
  files->SetSource(&rows);
  files->SetRowCount(3);
  ControlAs<Trackbar>(kLevel)->SetRange(0, 10);
  auto* tabs = ControlAs<TabControl>(kTabs);
  const char* titles[] = {"First", "Second"};
  for (int i = 0; i < 2; ++i) {
    // Each page is created as a child of the tab control before its tab is added, so a tab never
    // refers to a page that failed to open.
    if (!pages[i].CreateModeless(PageTemplate(i == 0 ? kPageField : kOtherPageBox, "Field:"),
                                 tabs->Handle())) {
      return false;
    }
    tabs->SetItemPage(tabs->AddItem(titles[i]), pages[i].Handle());
  }
  tabs->SetSelection(0);
  // Selecting by program does not reach the SelectionChanged handler, so the first page has to be
  // shown here. For the same reason the log is still empty when a test body starts.
  pages[0].GetWindow()->Show(true);
  return true;
}

std::string Answer::Error() const {
  if (!m_ || f_->dbus_message_get_type(m_.get()) != DBUS_MESSAGE_TYPE_ERROR) return "";
  return f_->dbus_message_get_error_name(m_.get());
}

std::string Answer::Signature() const {
  return m_ ? f_->dbus_message_get_signature(m_.get()) : "";
}

std::string Answer::String() const {
  std::string_view s;
  Args().String(s);
  return std::string(s);
}

int32_t Answer::Int() const {
  // Stays as the result if no integer is read, so a wrong reply does not pass for an index such as
  // 0 or -1.
  int32_t v = -12345;
  Args().Int32(v);
  return v;
}

bool Answer::Bool() const {
  bool v = false;
  // Records a failure when the reply holds no boolean, so an error reply cannot satisfy a test
  // that expects false.
  EXPECT_TRUE(Args().Boolean(v)) << "no boolean in a reply of signature " << Signature();
  return v;
}

// Accepts either an array of (bus name, path) structs or a single such struct, and keeps only the
// paths.
std::vector<std::string> Answer::Paths() const {
  std::vector<std::string> out;
  Reader r = Args();
  auto one = [&](Reader& ref) {
    Reader s(*f_, nullptr);
    std::string_view bus, path;
    if (ref.Enter(DBUS_TYPE_STRUCT, s) && s.String(bus) && s.String(path)) out.emplace_back(path);
  };
  if (r.Type() == DBUS_TYPE_ARRAY) {
    Reader a(*f_, nullptr);
    r.Enter(DBUS_TYPE_ARRAY, a);
    while (a.Type() == DBUS_TYPE_STRUCT) one(a);
  } else {
    one(r);
  }
  return out;
}

// Tries string, int32, double and object reference in turn, each attempt relying on a failed one
// leaving the reader in place. Doubles lose their fraction, so 9.75 gives "9"; "?" means that
// nothing matched.
std::string Answer::VariantString() const {
  Reader r = Args();
  Reader v(*f_, nullptr);
  std::string_view s;
  if (r.Enter(DBUS_TYPE_VARIANT, v)) {
    if (v.String(s)) return std::string(s);
    int32_t i = 0;
    if (v.Int32(i)) return std::to_string(i);
    double d = 0;
    if (v.Double(d)) return std::to_string(static_cast<long long>(d));
    Reader ref(*f_, nullptr);
    std::string_view bus, path;
    if (v.Enter(DBUS_TYPE_STRUCT, ref) && ref.String(bus) && ref.String(path)) {
      return std::string(path);
    }
  }
  return "?";
}

void BridgeTest::SetUp() {
  f_ = LoadDBus();
  // Skipping leaves SetUp before the server exists. The test body is then not run, but TearDown
  // still is, so it must not use server_ or f_.
  if (!f_) GTEST_SKIP() << "libdbus-1 cannot be opened";
  server_ = std::make_unique<ObjectServer>(*f_, ":1.7");
}

void BridgeTest::TearDown() {
  for (Window* w : TopLevelWindows()) DestroyWindow(w->Handle());
  EventLoop::RunUntilIdle();
}

// RunModal blocks until the posted task calls End. A failed ASSERT inside the body only returns
// from the body, so the form still closes; the ran flag catches a form that closed without running
// it.
void BridgeTest::InForm(const std::function<void()>& body) {
  bool ran = false;
  // The body runs inside the form's own loop, as the bridge's calls do.
  EventLoop::PostTask([&] {
    body();
    ran = true;
    form_.End(0);
  });
  EXPECT_EQ(form_.RunModal(FormTemplate()), 0);
  EXPECT_TRUE(ran);
}

Answer BridgeTest::Call(const std::string& path, const char* interface, const char* member,
                        const std::function<void(Writer&)>& args) {
  MessagePtr call(*f_, f_->dbus_message_new_method_call(":1.9", path.c_str(), interface, member));
  // A serial is normally assigned on sending, and this message is never sent. The reply must name
  // a nonzero serial, so one is set by hand.
  f_->dbus_message_set_serial(call.get(), ++serial_);
  if (args) {
    Writer w(*f_, call.get());
    args(w);
    EXPECT_TRUE(w.Ok());
  }
  return Answer(*f_, server_->Answer(call.get()));
}

Answer BridgeTest::Get(const Node& node, const char* interface, const char* property) {
  return Call(node, "org.freedesktop.DBus.Properties", "Get", [&](Writer& w) {
    w.String(interface);
    w.String(property);
  });
}

// An error reply has no array to enter and gives an empty list, which Has reads as the state not
// being set.
std::vector<uint32_t> BridgeTest::States(const Node& node) {
  Answer a = Call(node, "org.a11y.atspi.Accessible", "GetState");
  std::vector<uint32_t> words;
  Reader r = a.Args();
  Reader arr(*f_, nullptr);
  if (!r.Enter(DBUS_TYPE_ARRAY, arr)) return words;
  uint32_t v = 0;
  while (arr.UInt32(v)) words.push_back(v);
  return words;
}

bool BridgeTest::Has(const Node& node, int state) {
  const std::vector<uint32_t> words = States(node);
  // States are packed 32 to a word: state 37 is bit 5 of word 1. A word beyond the reply counts as
  // not set.
  const std::size_t word = static_cast<std::size_t>(state / 32);
  return word < words.size() && ((words[word] >> (state % 32)) & 1u) != 0;
}

// Searches the form's direct children first, then the pages that have a window. Labels share the
// id -1, so looking that up finds just the first of them.
Window* BridgeTest::ControlWindow(int id) const {
  for (Window* w : form_.GetWindow()->Children()) {
    if (w->Id() == id) return w;
  }
  for (const Page& p : form_.pages) {
    if (p.GetWindow()) {
      if (Window* w = p.Control(id)) return w;
    }
  }
  return nullptr;
}

Node BridgeTest::ControlNode(int id) const {
  Window* w = ControlWindow(id);
  return w ? Node::Of(w->Handle()) : Node::None();
}

}  // namespace csu::ui::a11y::testsupport
