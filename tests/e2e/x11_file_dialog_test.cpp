// The file dialog on a real (virtual) X server, typed into with XTest as a
// user would: run by run-e2e.sh, which starts the server and sets DISPLAY.

// The UI layer's and GoogleTest's headers come before Xlib's, whose macros
// (None) would clash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "ui/core/EventLoop.h"
#include "ui/filedialog/FileDialog.h"

// The presenter brings Xlib's headers with it.
#include "ui/display/x11/X11Presenter.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace csu::ui {
namespace {

using namespace std::chrono_literals;

int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

// The viewable top-level window with this title, or 0.
::Window FindTitled(Display* d, const std::string& title) {
  ::Window root = 0, parent = 0, *kids = nullptr;
  unsigned int count = 0;
  ::Window found = 0;
  XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &count);
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
    char* name = nullptr;
    if (XFetchName(d, kids[i], &name) && name != nullptr && title == name) found = kids[i];
    if (name != nullptr) XFree(name);
  }
  if (kids != nullptr) XFree(kids);
  return found;
}

// Taps a key (with Shift when asked) as a user would, and lets it arrive.
void Tap(Display* d, KeySym sym, bool shift = false) {
  const KeyCode shiftKey = XKeysymToKeycode(d, XK_Shift_L);
  if (shift) XTestFakeKeyEvent(d, shiftKey, True, CurrentTime);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), True, CurrentTime);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), False, CurrentTime);
  if (shift) XTestFakeKeyEvent(d, shiftKey, False, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(20ms);
}

// Runs the dialog on the server while `user` acts on its window, found by
// title, from a client of its own; a dialog that does not end in time is
// ended. Whether the window appeared, and the dialog's result.
struct Outcome {
  bool shown = false;
  LResult result = -1;
};
Outcome RunOnServer(FileDialog& dialog, const std::string& title,
                    const std::function<void(Display*, ::Window)>& user) {
  Outcome outcome;
  XSetErrorHandler(&IgnoreError);
  auto connection = x11::XConnection::Open();
  if (!connection) {
    ADD_FAILURE() << "no X server: run through run-e2e.sh";
    return outcome;
  }
  x11::X11Presenter presenter(std::move(connection));
  Backend* previous = InstallBackend(&presenter);
  std::thread script([&] {
    Display* d = XOpenDisplay(nullptr);
    ::Window w = 0;
    for (int i = 0; i < 300 && w == 0; ++i) {
      w = FindTitled(d, title);
      if (w == 0) std::this_thread::sleep_for(10ms);
    }
    outcome.shown = w != 0;
    if (w != 0) {
      std::this_thread::sleep_for(100ms);
      user(d, w);
    }
    XCloseDisplay(d);
  });
  std::atomic<bool> finished{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !finished; ++i) std::this_thread::sleep_for(50ms);
    if (!finished) EventLoop::EndAll();
  });
  outcome.result = dialog.Run();
  finished = true;
  script.join();
  watchdog.join();
  EventLoop::ClearEndAll();
  EventLoop::RunUntilIdle();
  InstallBackend(previous);
  return outcome;
}

TEST(X11FileDialog, TypedFolderAndNameChooseAFile) {
  const auto root =
      std::filesystem::temp_directory_path() / ("csu_e2e_files_" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "sub");
  std::ofstream(root / "sub" / "inner.wbd") << "settings";
  FileDialog dialog({FileDialogMode::Open, "wbd", "", root.string(),
                     "WBD Files (*.wbd)|*.wbd|All Files (*.*)|*.*||",
                     FileDialogFlags::FileMustExist | FileDialogFlags::PathMustExist |
                         FileDialogFlags::HideReadOnly});
  const Outcome outcome = RunOnServer(dialog, "Open", [](Display* d, ::Window) {
    // The name field has the focus: a folder, Enter, a name, Enter.
    for (KeySym k : {XK_s, XK_u, XK_b, XK_Return}) Tap(d, k);
    std::this_thread::sleep_for(100ms);
    for (KeySym k : {XK_i, XK_n, XK_n, XK_e, XK_r, XK_Return}) Tap(d, k);
  });
  std::filesystem::remove_all(root);

  EXPECT_TRUE(outcome.shown) << "the dialog appeared titled \"Open\"";
  EXPECT_EQ(outcome.result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), (root / "sub" / "inner.wbd").string());
}

// Save As on the server: the window resized through X as a window manager
// would (larger stays, smaller comes back to the template's size), then a
// folder typed in part and completed, and the file saved in it.
TEST(X11FileDialog, ResizedWindowAndACompletedFolderSaveTheFile) {
  const auto root =
      std::filesystem::temp_directory_path() / ("csu_e2e_save_" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "Exports");
  std::ofstream(root / "Export list.pfd") << "not this one";
  unsigned grownWidth = 0, shrunkWidth = 0, firstWidth = 0;
  FileDialog dialog({FileDialogMode::Save, "pfd", "", root.string(),
                     "PFD Files (*.pfd)|*.pfd|All Files (*.*)|*.*||",
                     FileDialogFlags::OverwritePrompt | FileDialogFlags::HideReadOnly |
                         FileDialogFlags::CreatePrompt});
  const Outcome outcome = RunOnServer(dialog, "Save As", [&](Display* d, ::Window w) {
    auto width = [&] {
      ::Window rootWindow = 0;
      int x = 0, y = 0;
      unsigned wd = 0, h = 0, border = 0, depth = 0;
      XGetGeometry(d, w, &rootWindow, &x, &y, &wd, &h, &border, &depth);
      return wd;
    };
    firstWidth = width();
    XResizeWindow(d, w, firstWidth + 150, 500);
    XSync(d, False);
    std::this_thread::sleep_for(200ms);
    grownWidth = width();
    XResizeWindow(d, w, 100, 100);
    XSync(d, False);
    std::this_thread::sleep_for(200ms);
    shrunkWidth = width();
    // "Ex" completes to the folder "Exports/"; End takes it, "shot" follows.
    Tap(d, XK_e, true);
    Tap(d, XK_x);
    Tap(d, XK_End);
    for (KeySym k : {XK_s, XK_h, XK_o, XK_t, XK_Return}) Tap(d, k);
    std::this_thread::sleep_for(150ms);
    Tap(d, XK_Return);  // "Do you want to create it?": Yes is the default
  });
  std::filesystem::remove_all(root);

  EXPECT_TRUE(outcome.shown) << "the dialog appeared titled \"Save As\"";
  EXPECT_EQ(grownWidth, firstWidth + 150) << "a larger size is kept";
  EXPECT_EQ(shrunkWidth, firstWidth) << "never smaller than the template";
  EXPECT_EQ(outcome.result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), (root / "Exports" / "shot.pfd").string());
}

}  // namespace
}  // namespace csu::ui
