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

TEST(X11FileDialog, TypedFolderAndNameChooseAFile) {
  XSetErrorHandler(&IgnoreError);
  auto connection = x11::XConnection::Open();
  ASSERT_NE(connection, nullptr) << "no X server: run through run-e2e.sh";
  x11::X11Presenter presenter(std::move(connection));
  Backend* previous = InstallBackend(&presenter);

  const auto root =
      std::filesystem::temp_directory_path() / ("csu_e2e_files_" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "sub");
  std::ofstream(root / "sub" / "inner.wbd") << "settings";

  bool shown = false;
  std::thread script([&] {
    Display* d = XOpenDisplay(nullptr);
    ::Window w = 0;
    for (int i = 0; i < 300 && w == 0; ++i) {
      w = FindTitled(d, "Open");
      if (w == 0) std::this_thread::sleep_for(10ms);
    }
    shown = w != 0;
    if (w != 0) {
      std::this_thread::sleep_for(100ms);
      // The name field has the focus: a folder, Enter, a name, Enter.
      auto tap = [&](KeySym sym) {
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), True, CurrentTime);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), False, CurrentTime);
        XSync(d, False);
        std::this_thread::sleep_for(20ms);
      };
      for (KeySym k : {XK_s, XK_u, XK_b, XK_Return}) tap(k);
      std::this_thread::sleep_for(100ms);
      for (KeySym k : {XK_i, XK_n, XK_n, XK_e, XK_r, XK_Return}) tap(k);
    }
    XCloseDisplay(d);
  });
  std::atomic<bool> finished{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !finished; ++i) std::this_thread::sleep_for(50ms);
    if (!finished) EventLoop::EndAll();
  });
  FileDialog dialog({FileDialogMode::Open, "wbd", "", root.string(),
                     "WBD Files (*.wbd)|*.wbd|All Files (*.*)|*.*||",
                     FileDialogFlags::FileMustExist | FileDialogFlags::PathMustExist |
                         FileDialogFlags::HideReadOnly});
  const LResult result = dialog.Run();
  finished = true;
  script.join();
  watchdog.join();
  EventLoop::ClearEndAll();
  EventLoop::RunUntilIdle();
  InstallBackend(previous);
  std::filesystem::remove_all(root);

  EXPECT_TRUE(shown) << "the dialog appeared titled \"Open\"";
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), (root / "sub" / "inner.wbd").string());
}

}  // namespace
}  // namespace csu::ui
