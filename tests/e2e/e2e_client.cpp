// The outside user of the end-to-end tests: starts the demo host, finds its
// windows on the X server and drives them with synthesised input.
//
//   e2e_client scenario DEMO PROFILE WORKDIR   the camera-settings session
//   e2e_client wait TITLE SECONDS              waits for a painted window
//   e2e_client shot TITLE SECONDS FILE.png     ... and saves what it shows
//   e2e_client measure DEMO PROFILE WORKDIR    start-up, click-to-frame and memory figures
//   e2e_client host EXAMPLE PROFILE WORKDIR    an example host whose own window keeps running
//   e2e_client wakeups EXAMPLE PROFILE WORKDIR the example's wake-ups with and without a dialog
//   e2e_client help DEMO PROFILE WORKDIR       Help and F1 open the tab's page in the browser

// The UI layer's headers come before Xlib's, whose macros (None) would clash.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "DialogGeometry.h"
#include "HostProcess.h"
#include "XTestClient.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using csu::e2e::Child;
using csu::e2e::Describe;
using csu::e2e::ExitedZero;
using csu::e2e::HostLog;
using csu::e2e::ReadJson;
using csu::e2e::ScreenWindow;
using csu::e2e::SpawnHost;
using csu::e2e::WakeUpsPerSecond;
using csu::e2e::WriteJson;
using csu::e2e::WriteProfile;
using csu::e2e::XTestClient;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Camera Settings";

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++failures;
}

bool Spawn(Child& child, const std::string& demo, const std::string& state) {
  return csu::e2e::Spawn(child, {demo, "--camera", "alpha", "--state", state});
}

csu::ui::Point ScreenPoint(const ScreenWindow& w, csu::ui::Point client) {
  return {w.x + client.x, w.y + client.y};
}

int Scenario(const std::string& demo, const std::string& profile, const std::string& dir) {
  XTestClient x;
  if (!x.Open()) {
    std::printf("FAILED: no X display with XTest\n");
    return 1;
  }
  const std::string state = dir + "/state.json";
  nlohmann::json initial = ReadJson(profile);
  Check(!initial.is_discarded(), "profile " + profile + " reads");
  if (initial.is_discarded()) return 1;
  WriteJson(state, initial);

  const csu::e2e::DialogGeometry geometry;
  {
    Child child;
    Check(Spawn(child, demo, state), "demo starts");
    auto w = x.WaitFor(kTitle, 15s);
    Check(w.has_value(), "\"Camera Settings\" is on the screen");
    if (!w) return 1;
    Check(w->width == geometry.DialogSize().width && w->height == geometry.DialogSize().height,
          "window is the dialog's client size " + std::to_string(w->width) + "x" +
              std::to_string(w->height));
    x.SavePng(*w, dir + "/camera-settings.png");

    const auto owner = ScreenPoint(*w, geometry.PageControlCentre(1050));
    x.Click(owner.x, owner.y);
    std::this_thread::sleep_for(100ms);
    x.Tap(XK_End);
    for (int i = 0; i < 40; ++i) x.Tap(XK_BackSpace);
    x.Type("E2E Tester");
    std::this_thread::sleep_for(100ms);
    const auto fromPc = ScreenPoint(*w, geometry.PageControlCentre(1059));
    x.Click(fromPc.x, fromPc.y);
    std::this_thread::sleep_for(200ms);
    x.SavePng(*w, dir + "/after-from-pc.png");
    const auto ok = ScreenPoint(*w, geometry.DialogControlCentre(1305));
    x.Click(ok.x, ok.y);

    const auto status = child.Wait(15s);
    Check(ExitedZero(status), "demo ends after OK (" + Describe(status) + ")");
    Check(x.WaitGone(kTitle, 2s), "the window has gone");
  }
  nlohmann::json saved = ReadJson(state);
  Check(!saved.is_discarded(), "the state file was saved");
  if (saved.is_discarded()) return 1;
  Check(saved.value("ownerName", std::string()) == "E2E Tester",
        "owner's name saved: \"" + saved.value("ownerName", std::string()) + "\"");
  const long long cameraTime = saved.value("cameraTime", 0LL);
  const long long now = static_cast<long long>(std::time(nullptr));
  Check(std::llabs(cameraTime - now) <= 300,
        "camera time is the PC's: " + std::to_string(cameraTime) + " vs " + std::to_string(now));

  // Second session: the host reports the camera's disconnection while the
  // dialog is open; every window closes and the host's call returns.
  saved["notifications"] = nlohmann::json::array({{{"atMs", 4000}, {"disconnect", true}}});
  WriteJson(state, saved);
  {
    Child child;
    const auto started = Clock::now();
    Check(Spawn(child, demo, state), "demo starts again");
    auto w = x.WaitFor(kTitle, 15s);
    Check(w.has_value(), "\"Camera Settings\" is on the screen again");
    Check(Clock::now() - started < 4000ms, "it showed before the disconnection");
    const auto status = child.Wait(15s);
    Check(ExitedZero(status), "demo ends after the disconnection (" + Describe(status) + ")");
    Check(x.CountTitled() == 0, "no window is left");
  }
  return failures == 0 ? 0 : 1;
}

int WaitTitle(const std::string& title, int seconds, const std::string& png = {}) {
  XTestClient x;
  if (!x.Open()) return 2;
  auto w = x.WaitFor(title, std::chrono::seconds(seconds));
  if (!w) return 1;
  return png.empty() || x.SavePng(*w, png) ? 0 : 1;
}

// Milliseconds since start.
double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Grabs the area until it differs from before; the time it took, or -1.
double TimeToChange(XTestClient& x, const ScreenWindow& area, const std::string& before,
                    Clock::time_point start) {
  std::string now;
  while (Since(start) < 2000) {
    if (x.Grab(area, now) && now != before) return Since(start);
  }
  return -1;
}

int Measure(const std::string& demo, const std::string& profile, const std::string& dir) {
  XTestClient x;
  if (!x.Open()) return 2;
  const std::string state = dir + "/measure-state.json";
  WriteJson(state, ReadJson(profile));
  const csu::e2e::DialogGeometry geometry;

  Child child;
  const auto cancel = geometry.DialogControlCentre(1048);
  const auto start = Clock::now();
  if (!Spawn(child, demo, state)) return 2;
  // The first frame: the window is looked for every 0.2 ms, and once it is
  // on the screen a small area holding text (around "Cancel") is read until
  // it shows more than one colour. Reading the whole window at each look, 5 ms
  // apart, would add up to 8 ms of its own to the figure.
  std::optional<ScreenWindow> w;
  double firstFrame = -1;
  while (firstFrame < 0 && Since(start) < 15000) {
    if (!w) w = x.Find(kTitle);
    std::string rgb;
    if (w && x.Grab({w->id, w->x + cancel.x - 20, w->y + cancel.y - 8, 40, 16}, rgb) &&
        rgb.find_first_not_of(rgb.substr(0, 4)) != std::string::npos) {
      firstFrame = Since(start);
    } else {
      std::this_thread::sleep_for(200us);
    }
  }
  if (firstFrame < 0) return 1;

  // Press and release "Cancel" with the pointer moved off it in between: two
  // repaints (pressed, released) and no click.
  ScreenWindow button{w->id, w->x + cancel.x - 20, w->y + cancel.y - 8, 40, 16};
  std::vector<double> samples;
  for (int i = 0; i < 20; ++i) {
    std::string before;
    x.Grab(button, before);
    XTestFakeMotionEvent(x.Dpy(), -1, w->x + cancel.x, w->y + cancel.y, CurrentTime);
    auto t = Clock::now();
    XTestFakeButtonEvent(x.Dpy(), Button1, True, CurrentTime);
    XFlush(x.Dpy());
    samples.push_back(TimeToChange(x, button, before, t));
    x.Grab(button, before);
    XTestFakeMotionEvent(x.Dpy(), -1, w->x + 2, w->y + 2, CurrentTime);
    t = Clock::now();
    XFlush(x.Dpy());
    samples.push_back(TimeToChange(x, button, before, t));
    XTestFakeButtonEvent(x.Dpy(), Button1, False, CurrentTime);
    XSync(x.Dpy(), False);
    std::this_thread::sleep_for(20ms);
  }
  std::sort(samples.begin(), samples.end());
  x.Tap(XK_Escape);
  rusage usage{};
  const auto status = child.Wait(10s, &usage);
  std::printf("first frame after start: %.1f ms\n", firstFrame);
  std::printf("input to repainted frame: median %.2f ms, max %.2f ms (%zu samples)\n",
              samples[samples.size() / 2], samples.back(), samples.size());
  std::printf("peak memory (max RSS): %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::printf("demo: %s\n", Describe(status).c_str());
  return ExitedZero(status) && samples.front() >= 0 ? 0 : 1;
}

// ---- An example host: a program with an event loop of its own -------------

constexpr const char* kHostTitle = "camsetui example host";

// The host's window as its log gives it: the X window and the button's centre.
struct HostWindow {
  ::Window id = 0;
  csu::ui::Point button;
  ScreenWindow screen;
};

std::optional<HostWindow> WaitForHost(XTestClient& x, HostLog& log) {
  HostWindow h;
  const auto window = log.Next("window ", 20s);
  const auto button = log.Next("button ", 5s);
  if (!window || !button) return std::nullopt;
  h.id = std::strtoul(window->c_str() + 7, nullptr, 16);
  if (std::sscanf(button->c_str(), "button %d %d", &h.button.x, &h.button.y) != 2)
    return std::nullopt;
  auto screen = x.WaitFor(kHostTitle, 10s);
  if (!screen) return std::nullopt;
  h.screen = *screen;
  return h;
}

void CloseHostWindow(XTestClient& x, ::Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(x.Dpy(), "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x.Dpy(), "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(x.Dpy(), window, False, NoEventMask, &e);
  XSync(x.Dpy(), False);
}

// Covers part of the screen with a window of one colour for a moment, as
// another program's window would, and takes it away again.
void CoverBriefly(XTestClient& x, const ScreenWindow& area) {
  Display* d = x.Dpy();
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = 0xFF00FF;
  const ::Window cover =
      XCreateWindow(d, DefaultRootWindow(d), area.x, area.y, static_cast<unsigned>(area.width),
                    static_cast<unsigned>(area.height), 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(d, cover);
  XSync(d, False);
  std::this_thread::sleep_for(300ms);
  XDestroyWindow(d, cover);
  XSync(d, False);
}

bool WaitForPixels(XTestClient& x, const ScreenWindow& area, const std::string& wanted,
                   std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  std::string now;
  while (Clock::now() < end) {
    if (x.Grab(area, now) && now == wanted) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// The dialogs open from the host's button and run modal to its window, which
// keeps ticking, repainting and taking the camera's notifications; then the
// host closes cleanly.
void HostSession(XTestClient& x, const std::string& example, const std::string& profile) {
  Child child;
  int fd = -1;
  Check(SpawnHost(child, fd, {example, "--camera", profile, "--log"}), "the host starts");
  HostLog log(fd);
  auto host = WaitForHost(x, log);
  Check(host.has_value(), "the host's window is on the screen");
  if (!host) return;
  const ScreenWindow& hw = host->screen;
  x.Click(hw.x + host->button.x, hw.y + host->button.y);
  auto dialog = x.WaitFor(kTitle, 15s);
  Check(dialog.has_value(), "\"Camera Settings\" opens from the host's button");
  if (!dialog) return;

  ::Window transient = 0;
  Check(XGetTransientForHint(x.Dpy(), dialog->id, &transient) && transient == host->id,
        "the dialog is transient for the host's window");
  const int dx = (dialog->x + dialog->width / 2) - (hw.x + hw.width / 2);
  const int dy = (dialog->y + dialog->height / 2) - (hw.y + hw.height / 2);
  Check(
      std::abs(dx) <= 1 && std::abs(dy) <= 1,
      "the dialog is centred on the host (" + std::to_string(dx) + ", " + std::to_string(dy) + ")");

  // Above the dialog: the host's clock, which must keep ticking on the screen.
  const ScreenWindow top{hw.id, hw.x, hw.y, hw.width, dialog->y - hw.y};
  std::string before, after;
  x.Grab(top, before);
  std::vector<std::string> ticks;
  for (const std::string& line : log.During(2500ms)) {
    if (line.rfind("clock ", 0) == 0) ticks.push_back(line);
  }
  x.Grab(top, after);
  Check(ticks.size() >= 2, "the host's clock ticks while the dialog is open (" +
                               std::to_string(ticks.size()) + " ticks in 2.5 s)");
  Check(!before.empty() && before != after, "the host's window shows the new time");
  Check(log.Saw("status Battery") || log.Next("status Battery", 4s).has_value(),
        "the host's status line shows the camera's battery notification");

  // The host's button is visible but refused: no second call, the dialog stays in front.
  x.Click(hw.x + host->button.x, hw.y + host->button.y);
  Check(!log.Next("result ", 700ms).has_value(), "a click on the host's button is refused");
  Check(x.Find(kTitle).has_value(), "the dialog is still open");

  // Below the dialog: the host's status line, covered and uncovered.
  const int dialogBottom = dialog->y + dialog->height;
  const ScreenWindow bottom{hw.id, hw.x, dialogBottom, hw.width, hw.y + hw.height - dialogBottom};
  std::this_thread::sleep_for(300ms);
  std::string shown;
  x.Grab(bottom, shown);
  CoverBriefly(x, bottom);
  Check(WaitForPixels(x, bottom, shown, 3s), "the host repaints its exposed window");

  x.Tap(XK_Escape);
  Check(log.Next("result 0", 10s).has_value(), "ShowCamSetUI returns 0 to the host");
  Check(x.WaitGone(kTitle, 3s), "the dialog has gone");
  Check(log.Next("clock ", 3s).has_value(), "the host's clock goes on afterwards");
  CloseHostWindow(x, host->id);
  const auto status = child.Wait(10s);
  Check(ExitedZero(status), "the host exits cleanly (" + Describe(status) + ")");
}

// The connection ends while the host's own loop is busy, with a second dialog
// open: when the host's loop comes back, every dialog closes.
void BusyHostSession(XTestClient& x, const std::string& example, const std::string& profile) {
  const csu::e2e::DialogGeometry geometry;
  Child child;
  int fd = -1;
  Check(
      SpawnHost(child, fd,
                {example, "--camera", profile, "--log", "--busy-at", "2000", "--busy-for", "3000"}),
      "the host starts again");
  HostLog log(fd);
  auto host = WaitForHost(x, log);
  Check(host.has_value(), "the host's window is on the screen again");
  if (!host) return;
  x.Click(host->screen.x + host->button.x, host->screen.y + host->button.y);
  auto dialog = x.WaitFor(kTitle, 15s);
  Check(dialog.has_value(), "\"Camera Settings\" opens again");
  if (!dialog) return;
  const auto format = ScreenPoint(*dialog, geometry.PageControlCentre(1062));
  x.Click(format.x, format.y);
  bool second = false;
  for (int i = 0; i < 150 && !second; ++i) {
    second = x.CountTitled() == 3;
    std::this_thread::sleep_for(20ms);
  }
  Check(second, "a second dialog opens from \"Format...\"");
  Check(log.Next("busy for", 5s).has_value(), "the host's loop is busy");
  Check(log.Next("busy no more", 6s).has_value(), "the host's loop comes back");
  Check(log.Next("result 0", 5s).has_value(), "ShowCamSetUI returns 0 after the disconnection");
  Check(x.CountTitled() == 1, "every dialog has closed; the host's window stays");
  CloseHostWindow(x, host->id);
  const auto status = child.Wait(10s);
  Check(ExitedZero(status),
        "the host exits cleanly after the disconnection (" + Describe(status) + ")");
}

int Host(const std::string& example, const std::string& profile, const std::string& dir) {
  XTestClient x;
  if (!x.Open()) {
    std::printf("FAILED: no X display with XTest\n");
    return 1;
  }
  HostSession(x, example,
              WriteProfile(profile, dir + "/battery.json",
                           nlohmann::json::array({{{"atMs", 1500}, {"battery", 4}}})));
  BusyHostSession(x, example,
                  WriteProfile(profile, dir + "/disconnect.json",
                               nlohmann::json::array({{{"atMs", 3000}, {"disconnect", true}}})));
  return failures == 0 ? 0 : 1;
}

// The example host idle on its own, then with the main dialog open and idle:
// the difference is what the dialog costs beyond the host's own timers.
int WakeUps(const std::string& example, const std::string& profile, const std::string& dir) {
  XTestClient x;
  if (!x.Open()) return 2;
  Child child;
  int fd = -1;
  const std::string quiet = WriteProfile(profile, dir + "/quiet.json", nlohmann::json::array());
  if (!SpawnHost(child, fd, {example, "--camera", quiet, "--log"})) return 2;
  HostLog log(fd);
  auto host = WaitForHost(x, log);
  if (!host) return 1;
  // The log is read as it comes, so that the pipe never fills.
  std::thread reader([&] { log.During(14s); });
  std::this_thread::sleep_for(1s);
  const double alone = WakeUpsPerSecond(child.pid, 5s);
  x.Click(host->screen.x + host->button.x, host->screen.y + host->button.y);
  if (!x.WaitFor(kTitle, 10s)) return 1;
  std::this_thread::sleep_for(1s);
  const double withDialog = WakeUpsPerSecond(child.pid, 5s);
  reader.join();
  x.Tap(XK_Escape);
  std::this_thread::sleep_for(500ms);
  CloseHostWindow(x, host->id);
  const auto status = child.Wait(10s);
  std::printf("%s alone: %.1f wake-ups/s\n", example.c_str(), alone);
  std::printf("%s with the dialog open and idle: %.1f wake-ups/s (%+.1f)\n", example.c_str(),
              withDialog, withDialog - alone);
  return ExitedZero(status) ? 0 : 1;
}

// The lines the browser was started with so far (the run's BROWSER appends
// each address it is given to DIR/opened), once there are `count` of them or
// the wait has run out.
std::vector<std::string> WaitForOpened(const std::string& dir, size_t count) {
  std::vector<std::string> lines;
  for (const auto end = Clock::now() + 10s; Clock::now() < end; std::this_thread::sleep_for(20ms)) {
    lines.clear();
    std::ifstream in(dir + "/opened");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() >= count) break;
  }
  return lines;
}

// The address shows the page of the context, and the page is there.
void CheckPage(const std::vector<std::string>& opened, size_t i, int context,
               const std::string& how) {
  const std::string page = "/CAMSETUI/context-" + std::to_string(context) + ".html";
  const std::string url = i < opened.size() ? opened[i] : std::string();
  Check(url.starts_with("file://") && url.ends_with(page) &&
            std::filesystem::is_regular_file(url.substr(7)),
        how + " opens " + page + " (" + url + ")");
}

// Help and F1 on each tab of the main dialog open the tab's page in the
// desktop's browser, from wherever the demo and its library are installed.
int Help(const std::string& demo, const std::string& profile, const std::string& dir) {
  XTestClient x;
  if (!x.Open()) {
    std::printf("FAILED: no X display with XTest\n");
    return 1;
  }
  const std::string state = dir + "/state.json";
  WriteJson(state, ReadJson(profile));
  Child child;
  Check(Spawn(child, demo, state), "demo starts");
  const auto w = x.WaitFor(kTitle, 15s);
  Check(w.has_value(), "\"Camera Settings\" is on the screen");
  if (!w) return 1;
  const csu::e2e::DialogGeometry geometry;
  const auto help = ScreenPoint(*w, geometry.DialogControlCentre(1222));
  x.Click(help.x, help.y);
  CheckPage(WaitForOpened(dir, 1), 0, 2, "Help on Basic Settings");
  x.Tap(XK_F1);
  CheckPage(WaitForOpened(dir, 2), 1, 2, "F1 on Basic Settings");
  x.Tap(XK_Tab, false, true);
  std::this_thread::sleep_for(200ms);
  x.Tap(XK_F1);
  CheckPage(WaitForOpened(dir, 3), 2, 3, "F1 on Detailed Settings");
  x.Click(help.x, help.y);
  CheckPage(WaitForOpened(dir, 4), 3, 3, "Help on Detailed Settings");
  Check(x.Find(kTitle).has_value(), "the dialog stays open");
  x.Tap(XK_Escape);
  const auto status = child.Wait(15s);
  Check(ExitedZero(status), "demo ends after Escape (" + Describe(status) + ")");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 4 && a[0] == "scenario") return Scenario(a[1], a[2], a[3]);
  if (a.size() == 3 && a[0] == "wait") return WaitTitle(a[1], std::atoi(a[2].c_str()));
  if (a.size() == 4 && a[0] == "shot") return WaitTitle(a[1], std::atoi(a[2].c_str()), a[3]);
  if (a.size() == 4 && a[0] == "measure") return Measure(a[1], a[2], a[3]);
  if (a.size() == 4 && a[0] == "host") return Host(a[1], a[2], a[3]);
  if (a.size() == 4 && a[0] == "wakeups") return WakeUps(a[1], a[2], a[3]);
  if (a.size() == 4 && a[0] == "help") return Help(a[1], a[2], a[3]);
  std::fprintf(stderr,
               "usage: e2e_client scenario|measure|host|wakeups|help DEMO PROFILE WORKDIR | wait "
               "TITLE SECONDS | "
               "shot TITLE SECONDS FILE\n");
  return 2;
}
