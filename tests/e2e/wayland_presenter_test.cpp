// The Wayland presenter on a real compositor (run-wayland.sh starts a
// headless sway): what sway shows, and a dialog used with a virtual keyboard
// and pointer as a user would.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "StderrCapture.h"
#include "SwayTree.h"
#include "WaylandInput.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/core/Backend.h"
#include "ui/core/EventLoop.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/Dialog.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/display/wayland/WaylandPresenter.h"
#include "ui/filedialog/FileDialog.h"
#include "ui/filedialog/FileDialogIds.h"

namespace csu::ui {
namespace {

using namespace std::chrono_literals;
using wayland::WaylandPresenter;

using e2e::ClientArea;

std::optional<nlohmann::json> WaitForView(const std::string& title) {
  return e2e::WaitForView(title, 3s);
}

Point ClientOrigin(const nlohmann::json& view) {
  return ClientArea(view).Origin();
}

class ScreenDialog : public Dialog {
 public:
  ScreenDialog() { On(20, Notification::Clicked, &ScreenDialog::Pressed); }
  int presses = 0;
  std::string typed, pasted;
  int chosen = -1;
  std::atomic<int> itemHeight{0};

 protected:
  bool OnInitDialog() override {
    auto* digits = ControlAs<Edit>(11);
    digits->SetDigitsOnly(true);
    digits->SetLimit(4);
    auto* combo = ControlAs<ComboBox>(30);
    for (const char* item : {"One", "Two", "Three"}) combo->AddItem(item);
    itemHeight = combo->ItemHeight();
    return true;
  }
  void OnDestroy() override {
    typed = ControlAs<Edit>(10)->Text();
    pasted = ControlAs<Edit>(11)->Text();
    chosen = ControlAs<ComboBox>(30)->Selection();
  }

 private:
  void Pressed() { ++presses; }
};

DialogTemplate ScreenTemplate(const std::string& title) {
  const uint32_t tab = style::Visible | style::TabStop;
  return DialogTemplate{.id = 1,
                        .title = title,
                        .rect = {0, 0, 160, 100},
                        .style = style::Caption | style::CloseBox,
                        .controls = {
                            {ControlClass::Edit, 10, "", {10, 10, 60, 12}, tab},
                            {ControlClass::Edit, 11, "", {80, 10, 60, 12}, tab},
                            {ControlClass::ComboBox, 30, "", {10, 30, 60, 12}, tab},
                            {ControlClass::Button, 20, "Press", {10, 80, 50, 14}, tab},
                        }};
}

class WaylandPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    presenter_ = WaylandPresenter::Open();
    ASSERT_NE(presenter_, nullptr) << "no compositor: run through run-wayland.sh";
    previous_ = InstallBackend(presenter_.get());
  }
  void TearDown() override {
    EventLoop::RunUntilIdle();
    InstallBackend(previous_);
    presenter_.reset();
  }
  // Runs the dialog while script drives it from a thread of its own; a
  // watchdog ends every loop after 15 s.
  LResult RunScripted(Dialog& dialog, const std::string& title,
                      const std::function<void()>& script) {
    return RunScripted(dialog, ScreenTemplate(title), script);
  }
  LResult RunScripted(Dialog& dialog, const DialogTemplate& t,
                      const std::function<void()>& script) {
    std::thread driver(script);
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
      for (int i = 0; i < 300 && !finished; ++i) std::this_thread::sleep_for(50ms);
      if (!finished) EventLoop::EndAll();
    });
    const LResult result = dialog.RunModal(t);
    finished = true;
    driver.join();
    watchdog.join();
    EventLoop::ClearEndAll();
    return result;
  }

  std::unique_ptr<WaylandPresenter> presenter_;
  Backend* previous_ = nullptr;
};

TEST_F(WaylandPresenterTest, DialogIsAnXdgToplevelWithTitleAppIdAndFixedSize) {
  ScreenDialog dialog;
  nlohmann::json view;
  const LResult result = RunScripted(dialog, "On Wayland", [&] {
    if (auto v = WaitForView("On Wayland")) view = *v;
    testing::WaylandInput input;
    input.Tap(XKB_KEY_Escape);
  });
  EXPECT_EQ(result, 2) << "Escape ends it";
  ASSERT_TRUE(view.is_object()) << "sway shows the dialog";
  EXPECT_EQ(view.value("shell", ""), "xdg_shell") << "not through X";
  EXPECT_EQ(view.value("app_id", ""), "camsetui");
  EXPECT_EQ(view["window_rect"]["width"].get<int>(), 240) << "160 dialog units";
  EXPECT_EQ(view["window_rect"]["height"].get<int>(), 163) << "100 dialog units";
  EXPECT_EQ(view.value("type", ""), "floating_con") << "a fixed size floats";
  EXPECT_TRUE(presenter_->Facts().serverDecorations) << "sway draws the title bar";
}

TEST_F(WaylandPresenterTest, DialogIsUsableWithMouseAndKeyboard) {
  ScreenDialog dialog;
  const LResult result = RunScripted(dialog, "On Screen", [&] {
    const auto view = WaitForView("On Screen");
    testing::WaylandInput input;
    ASSERT_TRUE(view.has_value()) << "sway shows the dialog";
    ASSERT_TRUE(input.Ok()) << "the compositor has virtual keyboards and pointers";
    const Point at = ClientOrigin(*view);
    const int ex = at.x + 20 * 6 / 4, ey = at.y + 16 * 13 / 8;
    input.Click(ex, ey);  // the first edit
    input.Type("123456");
    input.Tap(XKB_KEY_Home, true);      // select all of it
    input.Tap(XKB_KEY_c, false, true);  // copy
    input.Tap(XKB_KEY_Tab);             // the digits-only edit, limit 4
    input.Tap(XKB_KEY_v, false, true);  // paste through the compositor: cut to the limit
    std::this_thread::sleep_for(200ms);
    // The drop-down list opens as a popup; pick the third item.
    const int comboY = at.y + 36 * 13 / 8;
    input.Click(ex, comboY);
    std::this_thread::sleep_for(100ms);
    const int listTop = at.y + 42 * 13 / 8;
    input.Click(ex, listTop + dialog.itemHeight * 2 + dialog.itemHeight / 2);
    // A compose sequence: the compose key, then ' and e.
    input.Click(ex, ey);
    input.Tap(XKB_KEY_End);
    input.Tap(XKB_KEY_Multi_key);
    input.Tap(XKB_KEY_apostrophe);
    input.Tap(XKB_KEY_e);
    input.Click(at.x + 35 * 6 / 4, at.y + 87 * 13 / 8);  // the button
    input.Tap(XKB_KEY_Escape);
  });
  EXPECT_EQ(result, 2) << "Escape ends the dialog";
  EXPECT_EQ(dialog.typed, "123456\u00E9");
  EXPECT_EQ(dialog.pasted, "1234");
  EXPECT_EQ(dialog.chosen, 2);
  EXPECT_EQ(dialog.presses, 1);
}

// A host handle that imports nothing and a cursor theme that is nowhere:
// each is named on stderr, and the dialog opens on its own and works.
TEST_F(WaylandPresenterTest, BadHostHandleAndMissingCursorThemeAreNamed) {
  setenv("XCURSOR_THEME", "camsetui-no-such-theme", 1);
  setenv("XCURSOR_PATH", "/nonexistent", 1);
  SetHostParent("wayland:no-such-exported-handle");
  ScreenDialog dialog;
  testing::StderrCapture capture;
  const LResult result = RunScripted(dialog, "On Its Own", [&] {
    const auto view = WaitForView("On Its Own");
    testing::WaylandInput input;
    ASSERT_TRUE(view.has_value()) << "sway shows the dialog";
    const Point at = ClientOrigin(*view);
    input.Click(at.x + 35 * 6 / 4, at.y + 87 * 13 / 8);  // the button
    input.Tap(XKB_KEY_Escape);
  });
  const std::string said = capture.Stop();
  SetHostParent("");
  unsetenv("XCURSOR_THEME");
  unsetenv("XCURSOR_PATH");
  EXPECT_EQ(result, 2) << "Escape ends it";
  EXPECT_EQ(dialog.presses, 1) << "the pointer works";
  EXPECT_NE(said.find("the host's window handle does not import"), std::string::npos) << said;
  EXPECT_NE(said.find("the cursor theme \"camsetui-no-such-theme\" is not installed"),
            std::string::npos)
      << said;
}

// The file list's size when the dialog opened and when it closed.
class MeasuredFileDialog : public FileDialog {
 public:
  using FileDialog::FileDialog;
  Size opened, closed;

 protected:
  void OnOpened(Window& w) override {
    opened = w.ChildById(filedialogids::kFileList)->Bounds().Extent();
  }
  void OnClosing(Window& w) override {
    closed = w.ChildById(filedialogids::kFileList)->Bounds().Extent();
  }
};

// A dialog whose only button opens a file dialog (as the dialogs' own Open
// buttons do), so that the file dialog has an owner.
class FileOwnerDialog : public Dialog {
 public:
  explicit FileOwnerDialog(std::string folder) : folder_(std::move(folder)) {
    On(20, Notification::Clicked, &FileOwnerDialog::Open);
  }
  std::vector<Size> opened, closed;

 private:
  void Open() {
    MeasuredFileDialog files({.mode = FileDialogMode::Open,
                              .defaultExtension = "wbd",
                              .initialFolder = folder_,
                              .filter = "WBD Files (*.wbd)|*.wbd||"});
    files.Run(GetWindow()->Handle());
    opened.push_back(files.opened);
    closed.push_back(files.closed);
  }
  std::string folder_;
};

Size WindowSize(const nlohmann::json& view) {
  return {view["window_rect"]["width"].get<int>(), view["window_rect"]["height"].get<int>()};
}

// Waits until sway shows the view at another size than this; the size it shows last.
Size WaitForNewSize(const std::string& title, Size old) {
  Size shown = old;
  for (int i = 0; i < 150 && shown == old; ++i) {
    std::this_thread::sleep_for(20ms);
    if (auto v = e2e::FindView(e2e::SwayTree(), title)) shown = WindowSize(*v);
  }
  return shown;
}

// The file dialog resized through the compositor (sway's resize of a
// floating window, as a drag of its border does): its list grows with it,
// and the next one opens at the size the last one had.
TEST_F(WaylandPresenterTest, FileDialogResizedThroughTheCompositorGrowsAndKeepsItsSize) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("csu_wayland_files_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  FileOwnerDialog owner(folder.string());
  Size first, grown, reopened;
  const DialogTemplate t{
      .id = 1,
      .title = "Owns Files",
      .rect = {0, 0, 100, 40},
      .style = style::Caption | style::CloseBox,
      .controls = {
          {ControlClass::Button, 20, "Open", {10, 10, 50, 14}, style::Visible | style::TabStop}}};
  std::string type;
  const LResult result = RunScripted(owner, t, [&] {
    testing::WaylandInput input;
    if (!WaitForView("Owns Files")) return;
    input.Tap(XKB_KEY_space);
    const auto view = WaitForView("Open");
    if (!view) return;
    type = view->value("type", "");
    first = WindowSize(*view);
    // sway's size is the window's with its border (and title bar).
    const nlohmann::json& outer = (*view)["rect"];
    e2e::SwayCommand("[title=\"Open\"] resize set " +
                     std::to_string(outer["width"].get<int>() + 200) + " " +
                     std::to_string(outer["height"].get<int>() + 120));
    grown = WaitForNewSize("Open", first);
    input.Tap(XKB_KEY_Escape);
    if (!e2e::WaitForViewGone("Open", 3s)) return;
    input.Tap(XKB_KEY_space);
    if (const auto again = WaitForView("Open")) reopened = WindowSize(*again);
    input.Tap(XKB_KEY_Escape);
    e2e::WaitForViewGone("Open", 3s);
    input.Tap(XKB_KEY_Escape);
  });
  std::filesystem::remove_all(folder);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(type, "floating_con") << "a dialog's child floats";
  ASSERT_EQ(owner.closed.size(), 2u) << "the file dialog opened twice";
  EXPECT_EQ(grown.width, first.width + 200) << "the size sway gave it";
  EXPECT_GT(grown.height, first.height + 60);
  EXPECT_EQ(owner.closed[0].width - owner.opened[0].width, grown.width - first.width)
      << "the list grew with the window";
  EXPECT_EQ(owner.closed[0].height - owner.opened[0].height, grown.height - first.height);
  EXPECT_EQ(reopened, grown) << "the next one opens at the size remembered";
  EXPECT_EQ(owner.opened[1], owner.closed[0]);
}

// A dialog whose only button runs a small modal dialog over it.
class ModalOwnerDialog : public Dialog {
 public:
  ModalOwnerDialog() { On(20, Notification::Clicked, &ModalOwnerDialog::Open); }
  LResult childResult = -1;

 private:
  void Open() {
    Dialog child;
    childResult = child.RunModal(DialogTemplate{.id = 2,
                                                .title = "Modal Child",
                                                .rect = {0, 0, 80, 30},
                                                .style = style::Caption | style::CloseBox,
                                                .controls = {{ControlClass::Button,
                                                              20,
                                                              "Press",
                                                              {10, 8, 50, 14},
                                                              style::Visible | style::TabStop}}});
  }
};

// A click on the disabled owner of a modal dialog activates the modal one
// through xdg-activation (sway, told to focus what asks to be activated,
// does), so the keyboard goes on to it.
TEST_F(WaylandPresenterTest, ClickOnTheOwnerOfAModalDialogActivatesTheModalDialog) {
  ModalOwnerDialog owner;
  bool childGotItBack = false;
  const DialogTemplate t{
      .id = 1,
      .title = "Modal Owner",
      .rect = {0, 0, 300, 200},
      .style = style::Caption | style::CloseBox,
      .controls = {
          {ControlClass::Button, 20, "Open", {10, 10, 50, 14}, style::Visible | style::TabStop}}};
  auto focused = [](const std::string& title) {
    const auto v = e2e::FindView(e2e::SwayTree(), title);
    return v && v->value("focused", false);
  };
  const LResult result = RunScripted(owner, t, [&] {
    testing::WaylandInput input;
    const auto view = WaitForView("Modal Owner");
    if (!view) return;
    input.Tap(XKB_KEY_space);
    if (!WaitForView("Modal Child")) return;
    // The owner's bottom left corner, which the small child does not cover.
    const Rect area = ClientArea(*view);
    input.Click(area.x + 10, area.Bottom() - 10);
    for (int i = 0; i < 100 && !childGotItBack; ++i) {
      childGotItBack = focused("Modal Child");
      if (!childGotItBack) std::this_thread::sleep_for(20ms);
    }
    input.Tap(XKB_KEY_Escape);  // to the child, which has the keyboard
    e2e::WaitForViewGone("Modal Child", 3s);
    e2e::SwayCommand("[title=\"Modal Owner\"] focus");
    input.Tap(XKB_KEY_Escape);
  });
  EXPECT_TRUE(childGotItBack) << "sway focuses the modal dialog after the click on its owner";
  EXPECT_EQ(owner.childResult, 2) << "Escape reached the modal dialog";
  EXPECT_EQ(result, 2);
}

}  // namespace
}  // namespace csu::ui
