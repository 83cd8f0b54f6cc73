// What the UI layer asks of any presenter: the clipboard, popups, the host's
// window and the choice of the display.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/core/Backend.h"
#include "ui/core/Clipboard.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Popup.h"
#include "ui/core/WindowTable.h"
#include "ui/display/Display.h"

namespace csu::ui {
namespace {

// A display whose clipboard answers only when the test says so, as another
// program owning the clipboard does, and which records popup changes.
class FakeDisplay final : public Backend {
 public:
  class Board final : public Clipboard {
   public:
    void Offer(std::string utf8) override { offered.push_back(std::move(utf8)); }
    void Request(Done done) override { pending = std::move(done); }
    std::vector<std::string> offered;
    Done pending;
  };
  void Wait(std::optional<Milliseconds>, std::span<pollfd>) override {}
  void PumpInput() override {}
  void Paint(WindowHandle, const DamageRegion&) override {}
  void OnWindowEvent(WindowHandle, WindowEvent) override {}
  void OnPopupChanged(WindowHandle topLevel) override { popupChanges.push_back(topLevel); }
  Clipboard* SystemClipboard() override { return &board; }
  Board board;
  std::vector<WindowHandle> popupChanges;
};

class PresenterSeamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = InstallBackend(&display_);
    top_ = testsupport::MakeTopLevel();
    top_->SetBounds({0, 0, 300, 200});
    top_->Show(true);
  }
  void TearDown() override {
    DestroyWindow(top_->Handle());
    EventLoop::RunUntilIdle();
    InstallBackend(previous_);
  }
  template <class T>
  T* Add(int id, Rect r, uint32_t style = 0) {
    auto c = std::make_unique<T>();
    c->SetId(id);
    c->SetStyle(style);
    c->Show(true);
    c->SetBounds(r);
    return CreateWindowAs(std::move(c), top_);
  }
  void Key(Window* focus, char letter) {
    SetFocus(focus);
    InputEvent e;
    e.kind = InputKind::KeyDown;
    e.window = top_->Handle();
    e.key = LetterKey(letter);
    e.modifiers = Modifiers::Control;
    QueueInput(e);
    EventLoop::RunUntilIdle();
  }

  FakeDisplay display_;
  Backend* previous_ = nullptr;
  testsupport::RecordingWindow* top_ = nullptr;
};

TEST_F(PresenterSeamTest, EditsCopyCutAndPasteThroughTheDisplaysClipboard) {
  Edit* text = Add<Edit>(10, {0, 0, 100, 20});
  Edit* digits = Add<Edit>(11, {0, 30, 100, 20}, style::EditDigitsOnly);
  Edit* fixed = Add<Edit>(12, {0, 60, 100, 20}, style::EditReadOnly);
  text->SetText("12ab");
  text->SetSelection(0, 2);
  Key(text, 'C');
  Key(text, 'X');
  EXPECT_EQ(display_.board.offered, (std::vector<std::string>{"12", "12"}));
  EXPECT_EQ(text->Text(), "ab") << "cut";
  Key(text, 'C');  // nothing selected: nothing offered
  EXPECT_EQ(display_.board.offered.size(), 2u);

  fixed->SetText("fixed");
  fixed->SelectAll();
  Key(fixed, 'X');
  EXPECT_EQ(display_.board.offered.back(), "fixed") << "a read-only edit copies";
  EXPECT_EQ(fixed->Text(), "fixed") << "and keeps its text";
  Key(fixed, 'V');
  EXPECT_FALSE(display_.board.pending) << "nothing is asked for a read-only edit";

  // The answer comes later; it goes to the edit if it still has the focus,
  // through the edit's own paste rules.
  Key(digits, 'V');
  ASSERT_TRUE(display_.board.pending);
  std::exchange(display_.board.pending, nullptr)(std::string("2a6"));
  EXPECT_EQ(digits->Text(), "") << "digits only";
  Key(digits, 'V');
  std::exchange(display_.board.pending, nullptr)(std::string("2026"));
  EXPECT_EQ(digits->Text(), "2026");
  Key(text, 'V');
  SetFocus(digits);
  std::exchange(display_.board.pending, nullptr)(std::string("late"));
  EXPECT_EQ(text->Text(), "ab") << "the focus left before the answer came";
  Key(text, 'V');
  const WindowHandle gone = text->Handle();
  DestroyWindow(gone);
  std::exchange(display_.board.pending, nullptr)(std::string("late"));  // harmless
  Key(digits, 'V');
  std::exchange(display_.board.pending, nullptr)(std::nullopt);  // no text on the clipboard
  EXPECT_EQ(digits->Text(), "2026");
}

TEST_F(PresenterSeamTest, WithoutADisplayClipboardTheProcessKeepsOne) {
  InstallBackend(nullptr);
  Edit* from = Add<Edit>(10, {0, 0, 100, 20});
  Edit* to = Add<Edit>(11, {0, 30, 100, 20});
  from->SetText("Grüße");
  from->SelectAll();
  Key(from, 'C');
  Key(to, 'V');
  EXPECT_EQ(to->Text(), "Grüße");
  InstallBackend(&display_);
}

TEST_F(PresenterSeamTest, DropDownListIsAPopupThatTheDisplayMayDismiss) {
  auto* combo = Add<ComboBox>(30, {20, 40, 90, 20});
  for (const char* item : {"One", "Two", "Three"}) combo->AddItem(item);
  int closeUps = 0;
  top_->answer = [&](const Message& m) -> LResult {
    if (m.id == msg::Notify &&
        reinterpret_cast<const NotifyEvent*>(m.lParam)->code == Notification::CloseUp)
      ++closeUps;
    return 0;
  };
  combo->ShowDropDown(true);
  EXPECT_EQ(OpenPopupSource(), combo);
  const Rect area = OpenPopupArea(*top_);
  EXPECT_EQ(area.Origin(), (Point{20, 60})) << "below the box, in the top-level's coordinates";
  EXPECT_EQ(area.width, 90);
  EXPECT_EQ(display_.popupChanges, std::vector<WindowHandle>{top_->Handle()});

  // A click outside every window of ours, as the display reports it.
  InputEvent dismiss;
  dismiss.kind = InputKind::DismissPopup;
  QueueInput(dismiss);
  EventLoop::RunUntilIdle();
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(closeUps, 1);
  EXPECT_EQ(OpenPopupSource(), nullptr);
  EXPECT_EQ(display_.popupChanges.size(), 2u);

  // A list whose control goes closes its popup with it.
  combo->ShowDropDown(true);
  DestroyWindow(combo->Handle());
  EXPECT_EQ(OpenPopupSource(), nullptr);
  EXPECT_EQ(display_.popupChanges.size(), 4u);
}

TEST(HostParent, KeptAsTheSystemAndItsHandle) {
  SetHostWindow(0x1a00007);
  EXPECT_EQ(HostParent(), "x11:1a00007");
  EXPECT_EQ(HostWindow(), 0x1a00007u);
  SetHostParent("wayland:3c5f-handle");
  EXPECT_EQ(HostParentOf("wayland"), "3c5f-handle");
  EXPECT_EQ(HostParentOf("x11"), "") << "one host window at a time";
  EXPECT_EQ(HostWindow(), 0u);
  SetHostWindow(0);
  EXPECT_EQ(HostParent(), "");
}

// The display is chosen by the session's variables; each case sets them all.
TEST(DisplayChoice, FollowsTheSessionAndTheOverride) {
  struct Case {
    const char* override;
    const char* wayland;
    const char* x11;
    const char* expected;  // the presenter's name, or null
  };
  // No server answers at these names, so every real display fails to open.
  const Case cases[] = {
      {"headless", "camsetui-none", ":999", "headless"},
      {nullptr, nullptr, nullptr, nullptr},
      {nullptr, "camsetui-none", ":999", nullptr},  // Wayland fails, X11 too: result 3
      {"x11", nullptr, nullptr, nullptr},           // the override alone is tried
      {"wayland", nullptr, ":999", nullptr},
      {"bogus", nullptr, nullptr, nullptr},  // an unknown override: the automatic choice
  };
  auto set = [](const char* name, const char* value) {
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  const std::string keep = std::getenv("CAMSETUI_DISPLAY") ? std::getenv("CAMSETUI_DISPLAY") : "";
  for (const Case& c : cases) {
    set("CAMSETUI_DISPLAY", c.override);
    set("WAYLAND_DISPLAY", c.wayland);
    set("DISPLAY", c.x11);
    std::unique_ptr<Presenter> p = OpenPresenter();
    const std::string label = std::string(c.override ? c.override : "-") + " " +
                              (c.wayland ? c.wayland : "-") + " " + (c.x11 ? c.x11 : "-");
    if (c.expected == nullptr) {
      EXPECT_EQ(p, nullptr) << label;
    } else {
      ASSERT_NE(p, nullptr) << label;
      EXPECT_EQ(p->Name(), c.expected) << label;
    }
  }
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("DISPLAY");
  setenv("CAMSETUI_DISPLAY", keep.c_str(), 1);
}

}  // namespace
}  // namespace csu::ui
