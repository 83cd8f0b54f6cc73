#include "SweepRun.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <thread>

#include "camsetui/camsetui.h"
#include "dialogs/MessageBoxIds.h"
#include "maindialogs/FormatJob.h"
#include "ui/core/WindowTable.h"
#include "ui/filedialog/FileDialogIds.h"
#include "ui/system/FileSystem.h"
#include "ui/system/HelpService.h"
#include "ui/system/LocalTime.h"
#include "ui/system/Locale.h"
#include "ui/system/Services.h"
#include "ui/testing/Driver.h"
#include "ui/testing/FakeLocalTime.h"
#include "ui/testing/FakeLocale.h"
#include "ui/testing/MemoryFileSystem.h"
#include "ui/testing/RecordingHelpService.h"

namespace csu::sweep {
namespace {

namespace fd = ui::filedialogids;
using ui::testing::Driver;

constexpr const char* kMainTitle = "Camera Settings";
// A wait longer than this is a hang: the driver records it and ends every
// modal loop, so that the run still returns. CAMSETUI_SWEEP_HANG_SECONDS
// stretches it for slow runs (under Valgrind).
std::chrono::seconds HangTimeout() {
  const char* seconds = std::getenv("CAMSETUI_SWEEP_HANG_SECONDS");
  const int n = seconds ? std::atoi(seconds) : 0;
  return std::chrono::seconds(n > 0 ? n : 5);
}

FaultCounts CurrentChecks() {
  FaultCounts counts{};
  for (int k = 0; k < ui::kFaultKinds; ++k) counts[k] = ui::FaultChecks(static_cast<ui::Fault>(k));
  return counts;
}

bool TitleMatches(const std::string& pattern, const std::string& title) {
  if (!pattern.empty() && pattern.back() == '*') {
    return title.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  }
  return title == pattern;
}

// CAMSETUI_SWEEP_TRACE=1 prints what the script sees and does.
bool Tracing() {
  static const bool on = std::getenv("CAMSETUI_SWEEP_TRACE") != nullptr;
  return on;
}

void WaitForFormatWorkers() {
  for (int i = 0; i < 2000 && FormatJob::WorkersInFlight() != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

using Contents = std::map<std::string, std::vector<uint8_t>>;

Contents FolderContents(const ui::MemoryFileSystem& files) {
  std::map<std::string, std::vector<uint8_t>> contents;
  std::vector<ui::DirectoryEntry> entries;
  int error = 0;
  files.ListDirectory(kFolder, entries, error);
  for (const ui::DirectoryEntry& e : entries) {
    contents[e.name] =
        files.Content(std::string(kFolder) + "/" + e.name).value_or(std::vector<uint8_t>{});
  }
  return contents;
}

// The same of a folder on the real file system, its subfolders included.
Contents DiskContents(const std::filesystem::path& folder) {
  Contents contents;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string name = it->path().lexically_relative(folder).string();
    std::vector<uint8_t>& content = contents[name];
    auto text = [&](const std::string& t) { content.assign(t.begin(), t.end()); };
    if (it->is_symlink()) {
      text("-> " + std::filesystem::read_symlink(it->path()).string());
    } else if (it->is_directory()) {
      text("folder");
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      content.assign(std::istreambuf_iterator<char>(in), {});
    }
  }
  return contents;
}

// A control of the active window (pages included), as the driver finds it
// there: visible ones first.
struct ControlState {
  bool found = false;
  bool visible = false;
  bool enabled = false;
};

ui::Window* FindIn(ui::Window& w, int id, bool visibleOnly) {
  for (ui::Window* c : w.Children()) {
    if (c->Id() == id && (!visibleOnly || c->IsVisibleInTree())) return c;
    if (ui::Window* found = FindIn(*c, id, visibleOnly)) return found;
  }
  return nullptr;
}

ControlState InActiveWindow(Driver& d, int id) {
  ControlState state;
  d.OnUiThread([&] {
    ui::Window* active = ui::ActiveWindow();
    if (!active) return;
    ui::Window* c = FindIn(*active, id, true);
    if (!c) c = FindIn(*active, id, false);
    if (!c) return;
    state = {true, c->IsVisibleInTree(), c->IsEnabledInTree()};
  });
  return state;
}

// The script thread's side of a run.
class Script {
 public:
  Script(const Journey& journey, const Plan& plan, sim::VirtualCamera& camera,
         std::function<Contents()> files, const std::atomic<bool>& returned, Outcome& out)
      : journey_(journey),
        plan_(plan),
        camera_(camera),
        files_(std::move(files)),
        returned_(returned),
        out_(out) {}

  void Run(Driver& d) {
    const size_t n = journey_.steps.size();
    out_.stepDone.assign(n, false);
    out_.callsBefore.assign(n, 0);
    out_.checksBefore.assign(n, FaultCounts{});
    // ShowCamSetUI may return before it shows anything (the model could not
    // be read): this first wait may see it return, the later ones find the
    // user-interface thread idle in a dialog, or returned.
    d.WaitForWindowGone("\n");
    for (size_t s = 0; s < n && !returned_; ++s) {
      out_.callsBefore[s] = camera_.CallCount();
      out_.checksBefore[s] = CurrentChecks();
      const Step& step = journey_.steps[s];
      if (!Reach(d, step, s)) continue;
      const bool ends =
          plan_.kind == Plan::Kind::Disconnect || plan_.kind == Plan::Kind::BadBattery;
      if (plan_.step == s && ends) {
        // While the user waits for a format, its call was made before the
        // notification whatever the threads' timing: it is let reach the
        // camera first, so that only what the dialogs do afterwards counts.
        if (step.act == Act::Worker) WaitForFormatWorkers();
        out_.callsAtNotification = camera_.CallCount();
        out_.notificationPosted =
            (plan_.kind == Plan::Kind::Disconnect ? camera_.PostDisconnect()
                                                  : camera_.PostBatteryChange(5)) != 0;
        d.WaitForWindowGone(kMainTitle);
        WaitForReturn(HangTimeout());
        out_.endedBySelf = returned_;
        return;
      }
      if (plan_.step == s && plan_.kind == Plan::Kind::Battery) {
        out_.callsAtNotification = camera_.CallCount();
        out_.notificationPosted = camera_.PostNotification(4, CSU_NOTIFY_BATTERY | 1) != 0;
        if (!Reach(d, step, s)) continue;
      }
      out_.stepDone[s] = Do(d, step);
      NoteFiles(d);
      if (Tracing()) std::fprintf(stderr, "  step %zu in %s\n", s, step.window.c_str());
    }
    // A message that the last step brought up is still the journey's.
    for (int i = 0; i < 8 && !returned_ && AnswerBox(d, n); ++i) {
    }
    out_.endedBySelf = returned_;
    CleanUp(d);
  }

 private:
  // Brings the run to the step's window: message boxes that the journey
  // does not expect are noted and answered. False when the step's window is
  // not there, and the step is skipped.
  bool Reach(Driver& d, const Step& step, size_t s) {
    for (int i = 0; i < 8 && !returned_; ++i) {
      const std::string title = d.ActiveTitle();
      if (returned_) return false;
      if (TitleMatches(step.window, title) && Present(d, step)) {
        NoteBox(d, s);
        return true;
      }
      if (!AnswerBox(d, s)) {
        if (Tracing()) std::fprintf(stderr, "  step %zu skipped in \"%s\"\n", s, title.c_str());
        return false;
      }
    }
    return false;
  }

  // Whether the control the step acts on can be used.
  static bool Present(Driver& d, const Step& step) {
    const ControlState c = InActiveWindow(d, step.id);
    switch (step.act) {
      case Act::Choose:
      case Act::DoubleClick:
        return c.visible && c.enabled && d.ItemCount(step.id) > step.number;
      case Act::Click:
      case Act::Retype:
      case Act::Focus:
        return c.visible && c.enabled;
      case Act::Read:
        return c.found;
      default:
        return true;
    }
  }

  bool Do(Driver& d, const Step& step) {
    switch (step.act) {
      case Act::Click:
        return d.Click(step.id);
      case Act::Choose:
        return d.ChooseItem(step.id, step.number);
      case Act::DoubleClick:
        return d.ChooseItem(step.id, step.number, 2);
      case Act::Retype:
        d.Focus(step.id);
        d.PressKey(ui::Key::Delete);
        return step.text.empty() || d.Type(step.text);
      case Act::Focus:
        return d.Focus(step.id);
      case Act::Type:
        return d.Type(step.text);
      case Act::Press:
        return d.PressKey(step.key);
      case Act::Tick:
        return d.AdvanceClock(std::chrono::milliseconds(step.number));
      case Act::Worker:
        WaitForFormatWorkers();
        return true;
      case Act::Read:
        out_.reads.push_back(step.window + " " + std::to_string(step.id) + ": " + d.Text(step.id));
        return true;
    }
    return false;
  }

  // Notes what the files hold now (on the UI thread, which owns them).
  void NoteFiles(Driver& d) {
    if (returned_) return;
    d.OnUiThread([&] {
      for (auto& [name, content] : files_()) {
        auto& versions = out_.fileVersions[name];
        if (std::find(versions.begin(), versions.end(), content) == versions.end())
          versions.push_back(content);
      }
    });
  }

  // Notes the message box on screen once, whoever answers it.
  void NoteBox(Driver& d, size_t s) {
    const bool ours = InActiveWindow(d, mbox::kTextId).found;
    if (!ours && !InActiveWindow(d, fd::kText).found) return;
    const ui::WindowHandle box = d.ActiveWindowHandle();
    if (box == lastBox_) return;
    lastBox_ = box;
    std::string text = d.Text(ours ? mbox::kTextId : fd::kText);
    if (!ours) text = "[file dialog] " + text;
    Shown shown{text, camera_.CallCount(), CurrentChecks(), s};
    shown.fileDialog = !ours;
    for (int button : {mbox::kCancelId, mbox::kYesId, mbox::kNoId})
      shown.question = shown.question || InActiveWindow(d, button).visible;
    out_.shown.push_back(std::move(shown));
    if (Tracing()) std::fprintf(stderr, "  box: %s\n", text.c_str());
  }

  // Answers a message box the journey did not expect: Cancel, else No,
  // else OK. False when no box is on screen.
  bool AnswerBox(Driver& d, size_t s) {
    const bool ours = InActiveWindow(d, mbox::kTextId).found;
    if (!ours && !InActiveWindow(d, fd::kText).found) return false;
    NoteBox(d, s);
    if (!out_.shown.empty()) out_.shown.back().answered = true;
    static constexpr int kBoxButtons[] = {mbox::kCancelId, mbox::kNoId, mbox::kOkId};
    static constexpr int kFileBoxButtons[] = {fd::kNo, fd::kOk};
    for (int button :
         ours ? std::span<const int>(kBoxButtons) : std::span<const int>(kFileBoxButtons)) {
      if (InActiveWindow(d, button).visible) {
        d.Click(button);
        return true;
      }
    }
    d.PressKey(ui::Key::Escape);
    return true;
  }

  // After the journey: whatever is still open is closed without applying,
  // the innermost window first.
  void CleanUp(Driver& d) {
    for (int i = 0; i < 16 && !returned_; ++i) {
      const std::string title = d.ActiveTitle();
      if (returned_) break;
      if (Tracing()) std::fprintf(stderr, "  clean-up in \"%s\"\n", title.c_str());
      if (AnswerBox(d, journey_.steps.size())) continue;
      if (title.rfind("Format", 0) == 0) {
        WaitForFormatWorkers();
        d.AdvanceClock(std::chrono::seconds(1));
        if (!returned_ && InActiveWindow(d, 1236).enabled) d.Click(1236);
        continue;
      }
      d.PressKey(ui::Key::Escape);
    }
    WaitForReturn(std::chrono::milliseconds(500));
  }

  // ShowCamSetUI returns on the UI thread once its last window has gone;
  // the script's driver calls come back once the UI thread is idle or has
  // returned, so only work from other threads needs this wait.
  void WaitForReturn(std::chrono::milliseconds atMost) {
    const auto until = std::chrono::steady_clock::now() + atMost;
    while (!returned_ && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  const Journey& journey_;
  const Plan& plan_;
  sim::VirtualCamera& camera_;
  std::function<Contents()> files_;
  const std::atomic<bool>& returned_;
  Outcome& out_;
  ui::WindowHandle lastBox_ = 0;
};

}  // namespace

bool IsWrite(int slot) {
  switch (slot) {
    case CSU_SLOT_SET_PROPERTY:
    case CSU_SLOT_FORMAT_VOLUME:
    case CSU_SLOT_SET_DEVELOP_PARAMS:
    case CSU_SLOT_SET_PARAMETER_SET:
    case CSU_SLOT_SET_TONE_CURVE:
    case CSU_SLOT_SET_WHITE_BALANCE_DATA:
    case CSU_SLOT_SET_PERSONAL_FUNCTIONS:
    case CSU_SLOT_SET_PERSONAL_FUNCTION_DATA:
      return true;
    default:
      return false;
  }
}

Outcome RunJourney(const Journey& journey, const Plan& plan, const Folder& folder) {
  Outcome out;
  Driver driver(HangTimeout());  // first: the fake local time follows its clock
  sim::VirtualCamera camera;
  camera.Load(sim::VirtualCamera::BuiltInProfile(journey.profile));
  if (journey.camera) camera.Modify(journey.camera);
  ui::MemoryFileSystem memory;
  ui::RealFileSystem real;
  std::filesystem::path disk;
  const std::string startedIn = real.CurrentDirectory();
  std::function<Contents()> contents;
  if (folder.onDisk) {
    static int runs = 0;
    disk = std::filesystem::temp_directory_path() /
           ("csu_sweep_" + std::to_string(getpid()) + "_" + std::to_string(++runs));
    std::filesystem::remove_all(disk);
    std::filesystem::create_directories(disk);
    for (const SeedFile& f : journey.files) {
      std::ofstream(disk / f.name, std::ios::binary)
          .write(reinterpret_cast<const char*>(f.content.data()),
                 static_cast<std::streamsize>(f.content.size()));
    }
    if (folder.prepare) folder.prepare(disk.string());
    real.SetCurrentDirectory(disk.string());
    contents = [&] { return DiskContents(disk); };
  } else {
    memory.AddFolder(kFolder);
    memory.SetCurrentDirectory(kFolder);
    for (const SeedFile& f : journey.files)
      memory.AddFile(std::string(kFolder) + "/" + f.name, f.content);
    contents = [&] { return FolderContents(memory); };
  }
  ui::FakeLocalTime localTime(0);
  localTime.SetNow(ui::DateTime{2026, 5, 14, 10, 20, 45});
  ui::FakeLocale locale(ui::DateOrder::MonthDayYear, true);
  ui::RecordingHelpService help;
  ui::FileSystem& files = folder.onDisk ? static_cast<ui::FileSystem&>(real) : memory;
  ui::ScopedServices services(
      {.localTime = &localTime, .locale = &locale, .files = &files, .help = &help});

  if (plan.kind == Plan::Kind::FailCall) camera.FailCall(plan.call);
  ui::ClearFaults();
  if (plan.kind == Plan::Kind::Fault) ui::InjectFault(plan.fault, plan.point, 1);

  std::atomic<bool> returned = false;
  Script script(journey, plan, camera, contents, returned, out);
  driver.RunScenario(
      [&] {
        out.result = ShowCamSetUI(camera.Handle(), camera.Table(), camera.NotifyCallback());
        returned = true;
      },
      [&](Driver& d) { script.Run(d); });
  out.checks = CurrentChecks();
  ui::ClearFaults();

  // A worker still in a host call is let go before the camera is.
  camera.ReleaseFormat();
  WaitForFormatWorkers();

  out.driverFailures = driver.Failures();
  // A run that returns before its first window can do so just as the
  // script's first wait starts; the driver notes that wait as a failure.
  if (std::none_of(out.stepDone.begin(), out.stepDone.end(), [](bool done) { return done; })) {
    std::erase(out.driverFailures,
               std::string("the UI code had returned before: wait for a window to close"));
  }
  out.calls = camera.Calls();
  out.files = contents();
  if (folder.onDisk) {
    std::error_code error;
    if (!std::filesystem::equivalent(real.CurrentDirectory(), disk, error))
      out.driverFailures.push_back("the current folder was not put back");
    real.SetCurrentDirectory(startedIn);
    if (folder.restore) folder.restore(disk.string());
    std::filesystem::remove_all(disk);
  }
  return out;
}

std::string Describe(const Outcome& o) {
  std::ostringstream s;
  s << "result " << o.result << ", ended by itself " << o.endedBySelf << "\n";
  for (const std::string& f : o.driverFailures) s << "  driver: " << f << "\n";
  for (const Shown& m : o.shown)
    s << "  box at call " << m.calls << ", step " << m.step << ": " << m.text << "\n";
  for (const std::string& r : o.reads) s << "  read " << r << "\n";
  for (const auto& [name, content] : o.files)
    s << "  file " << name << ": " << content.size() << " bytes\n";
  s << "  steps done:";
  for (size_t i = 0; i < o.stepDone.size(); ++i) s << (o.stepDone[i] ? " +" : " -") << i;
  s << "\n  calls:";
  for (size_t i = 0; i < o.calls.size(); ++i) {
    s << " " << i + 1 << ":" << o.calls[i].slot;
    if (!o.calls[i].args.empty()) s << "/" << o.calls[i].args[0];
    if (o.calls[i].result != 0) s << "!";
  }
  s << "\n";
  return s.str();
}

}  // namespace csu::sweep
