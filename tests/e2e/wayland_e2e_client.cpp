// The outside user of the Wayland end-to-end tests (run-wayland.sh starts a
// headless sway): starts the demo or an example host on it, reads sway's
// tree and pictures of the output, and drives them with the compositor's
// virtual keyboard and pointer.
//
//   wayland_e2e_client demo DEMO SCALE WORKDIR     the demo against its headless snapshot,
//                                                 the output at that scale
//   wayland_e2e_client host EXAMPLE PROFILE WORKDIR an example host natively on Wayland
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "DialogGeometry.h"
#include "HostProcess.h"
#include "SwayTree.h"
#include "WaylandInput.h"
#include "ui/graphics/Png.h"

namespace {

using namespace std::chrono_literals;
using csu::e2e::Child;
using csu::e2e::ClientArea;
using csu::e2e::Describe;
using csu::e2e::ExitedZero;
using csu::e2e::FindView;
using csu::e2e::Grab;
using csu::e2e::SwayCommand;
using csu::e2e::SwayTree;
using csu::e2e::WaitForView;
using csu::e2e::WaitForViewGone;
using csu::testing::WaylandInput;
using csu::ui::Bitmap;
using csu::ui::Point;
using csu::ui::Rect;

constexpr const char* kTitle = "Camera Settings";
constexpr const char* kFunctionsTitle = "Personal Function Settings";

int failures = 0;
// The output's pixels to one of sway's logical units.
int pixelsPerUnit = 1;

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  std::fflush(stdout);
  if (!ok) ++failures;
}

std::string Text(const Rect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
         "+" + std::to_string(r.y);
}

// The window's client area as sway shows it is the snapshot's picture, but
// for the excluded area; the shot is kept in dir when it is not.
void CheckPicture(const Rect& client, const std::string& snapshot, const Rect& excluded,
                  const std::string& dir, const std::string& what) {
  const std::optional<Bitmap> expected = csu::ui::ReadPngFile(snapshot);
  // A unit around it: sway may draw the window a unit off from where it says.
  const int margin = pixelsPerUnit > 1 ? 1 : 0;
  const std::optional<Bitmap> shown = Grab(
      {client.x - margin, client.y - margin, client.width + 2 * margin, client.height + 2 * margin},
      pixelsPerUnit);
  if (!expected || !shown) {
    Check(false, what + ": the pictures read (" + snapshot + ")");
    return;
  }
  Point offset;
  const auto d = csu::e2e::CompareNear(*shown, *expected, excluded, offset);
  if (d.pixels != 0)
    csu::ui::WritePngFile(*shown, dir + "/shown-" + std::to_string(failures) + ".png");
  Check(d.pixels == 0, what + (d.pixels < 0 ? " (sizes differ)"
                                            : " (" + std::to_string(d.pixels) +
                                                  " pixels differ in " + Text(d.box) + ")"));
}

// A point of the window's client pixels on the output, in logical units.
Point On(const Rect& client, Point at) {
  return {client.x + at.x / pixelsPerUnit, client.y + at.y / pixelsPerUnit};
}

// Whether sway takes the window for a child of the other: while the other is
// fullscreen, sway shows only the windows that belong to it.
bool IsChildOf(const std::string& child, const std::string& parent) {
  if (!SwayCommand("[title=\"" + parent + "\"] fullscreen enable")) return false;
  std::this_thread::sleep_for(200ms);
  const auto view = FindView(SwayTree(), child);
  const bool shown = view && view->value("visible", false);
  SwayCommand("[title=\"" + parent + "\"] fullscreen disable");
  std::this_thread::sleep_for(200ms);
  return shown;
}

// The demo on sway: its main dialog is an xdg_shell window whose client area
// is the headless snapshot's picture but for the running clock; the detailed
// page's launcher opens the function dialog as a child of the main dialog.
int Demo(const std::string& demo, int scale, const std::string& dir) {
  const std::string snapshots = dir + "/snapshot";
  {
    Child snapshot;
    Check(csu::e2e::Spawn(snapshot, {demo, "--snapshot", snapshots, "--camera", "alpha", "--scale",
                                     std::to_string(scale)}) &&
              ExitedZero(snapshot.Wait(60s)),
          "the headless snapshot is made");
  }
  // The demo takes its scale from the output; this client lays out the
  // dialog at the same one.
  unsetenv("CAMSETUI_SCALE");
  Child child;
  Check(csu::e2e::Spawn(child, {demo, "--camera", "alpha", "--state", dir + "/state.json"}),
        "the demo starts");
  setenv("CAMSETUI_SCALE", std::to_string(scale).c_str(), 1);
  const csu::e2e::DialogGeometry geometry;
  pixelsPerUnit = scale;
  // The snapshot's pictures at a scale above 1 are named NAME@2x.png.
  const auto picture = [&](const std::string& name) {
    return snapshots + "/" + name + (scale > 1 ? "@" + std::to_string(scale) + "x" : "") + ".png";
  };
  const auto view = WaitForView(kTitle, 15s);
  Check(view.has_value(), "\"Camera Settings\" is on the screen");
  if (!view) return 1;
  Check(view->value("shell", "") == "xdg_shell", "it is an xdg_shell window, not an X one");
  Check(view->value("app_id", "") == "camsetui", "its app id is camsetui");
  Rect client = ClientArea(*view);
  const csu::ui::Size pixels{client.width * scale, client.height * scale};
  Check(pixels == geometry.DialogSize(), "its client area is the dialog's size (" + Text(client) +
                                             " at scale " + std::to_string(scale) + ")");

  // The date and time fields hold the camera's running clock.
  const Rect clock = geometry.PageArea({10, 78, 168, 14});
  CheckPicture(client, picture("main-dialog"), clock, dir,
               "the client area is the headless snapshot but for the clock");

  WaylandInput input;
  Check(input.Ok(), "the compositor has virtual keyboards and pointers");
  const Point tab = On(client, geometry.TabCentre(1));
  input.Click(tab.x, tab.y);
  std::this_thread::sleep_for(300ms);
  input.MoveTo(0, 0);  // sway draws the pointer into its pictures
  CheckPicture(client, picture("main-dialog-tab2"), {}, dir,
               "\"Detailed Settings\" shows the snapshot's detailed page");

  const Point launcher = On(client, geometry.PageControlCentre(1071));
  input.Click(launcher.x, launcher.y);
  const auto functions = WaitForView(kFunctionsTitle, 10s);
  Check(functions.has_value(), "\"Personal Functions\" opens \"Personal Function Settings\"");
  if (functions) {
    Check(IsChildOf(kFunctionsTitle, kTitle),
          "sway shows it over the fullscreen main dialog: it is the main dialog's child");
    input.MoveTo(0, 0);
    if (auto f = FindView(SwayTree(), kFunctionsTitle)) {
      CheckPicture(ClientArea(*f), picture("personal-functions-alpha-tab1"), {}, dir,
                   "the function dialog is the snapshot's picture");
    }
    SwayCommand("[title=\"Personal Function Settings\"] focus");
    input.Tap(XKB_KEY_Escape);
    Check(WaitForViewGone(kFunctionsTitle, 5s), "Escape closes the function dialog");
  }
  SwayCommand("[title=\"Camera Settings\"] focus");
  input.Tap(XKB_KEY_Escape);
  const auto status = child.Wait(10s);
  Check(ExitedZero(status), "Escape ends the demo (" + Describe(status) + ")");
  return failures == 0 ? 0 : 1;
}

constexpr const char* kHostTitle = "camsetui example host";

// The host's window and where its log says the button is.
struct HostView {
  Rect client;
  Point button;
};

std::optional<HostView> WaitForHost(csu::e2e::HostLog& log) {
  const auto view = WaitForView(kHostTitle, 20s);
  if (!view) return std::nullopt;
  HostView h;
  h.client = ClientArea(*view);
  // The button moves with every size sway gives the window: the last position wins.
  std::optional<std::string> line;
  while (auto next = log.Next("button ", line ? 500ms : 5s)) line = next;
  if (!line || std::sscanf(line->c_str(), "button %d %d", &h.button.x, &h.button.y) != 2)
    return std::nullopt;
  return h;
}

// The GTK example natively on Wayland: the dialogs open from its button as
// children of its window, its clock ticks meanwhile, its button is refused,
// and the call returns when they close.
int Host(const std::string& example, const std::string& profile, const std::string& dir) {
  Child child;
  int fd = -1;
  const std::string battery = csu::e2e::WriteProfile(
      profile, dir + "/battery.json", nlohmann::json::array({{{"atMs", 1500}, {"battery", 4}}}));
  Check(csu::e2e::SpawnHost(child, fd, {example, "--camera", battery, "--log"}), "the host starts");
  csu::e2e::HostLog log(fd);
  auto host = WaitForHost(log);
  Check(host.has_value(), "the host's window is on the screen with its button");
  if (!host) return 1;
  const auto hostView = FindView(SwayTree(), kHostTitle);
  Check(hostView && hostView->value("shell", "") == "xdg_shell",
        "the host runs natively on Wayland");

  WaylandInput input;
  Check(input.Ok(), "the compositor has virtual keyboards and pointers");
  const Point button = On(host->client, host->button);
  input.Click(button.x, button.y);
  const auto dialog = WaitForView(kTitle, 15s);
  Check(dialog.has_value(), "one click on the host's button opens \"Camera Settings\"");
  if (!dialog) return 1;
  Check(IsChildOf(kTitle, kHostTitle),
        "sway shows the dialog over the fullscreen host: it is a child of the host's window");

  // Above the dialog: the host's clock, which keeps ticking on the screen.
  const Rect dialogArea = ClientArea(*dialog);
  const Rect top{host->client.x, host->client.y, host->client.width,
                 dialogArea.y - host->client.y - 30};
  const auto before = Grab(top);
  std::vector<std::string> ticks;
  for (const std::string& line : log.During(2500ms)) {
    if (line.rfind("clock ", 0) == 0) ticks.push_back(line);
  }
  const auto after = Grab(top);
  Check(ticks.size() >= 2, "the host's clock ticks while the dialog is open (" +
                               std::to_string(ticks.size()) + " ticks in 2.5 s)");
  Check(before && after && !(*before == *after), "the host's window shows the new time");
  Check(log.Saw("status Battery") || log.Next("status Battery", 4s).has_value(),
        "the host's status line shows the camera's battery notification");

  // The host is insensitive while the dialogs run: its button does nothing.
  input.Click(button.x, button.y);
  Check(!log.Next("result ", 700ms).has_value(), "a click on the host's button is refused");
  Check(FindView(SwayTree(), kTitle).has_value(), "the dialog is still open");

  SwayCommand("[title=\"Camera Settings\"] focus");
  input.Tap(XKB_KEY_Escape);
  Check(log.Next("result 0", 10s).has_value(), "ShowCamSetUI returns 0 to the host");
  Check(WaitForViewGone(kTitle, 3s), "the dialog has gone");
  Check(log.Next("clock ", 3s).has_value(), "the host's clock goes on afterwards");
  SwayCommand("[title=\"camsetui example host\"] kill");
  const auto status = child.Wait(10s);
  Check(ExitedZero(status), "the host exits cleanly (" + Describe(status) + ")");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 4 && a[0] == "demo") return Demo(a[1], std::atoi(a[2].c_str()), a[3]);
  if (a.size() == 4 && a[0] == "host") return Host(a[1], a[2], a[3]);
  std::fprintf(
      stderr, "usage: wayland_e2e_client demo DEMO SCALE WORKDIR | host EXAMPLE PROFILE WORKDIR\n");
  return 2;
}
