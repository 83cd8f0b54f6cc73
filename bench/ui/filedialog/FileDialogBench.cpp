// The file dialog on a folder of 10,000 files: from Run to its first painted
// frame, from a key typed in the name field or the list to the repainted
// frame, and the memory its listing takes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <string>

#include "ui/controls/Edit.h"
#include "ui/core/Backend.h"
#include "ui/core/Clock.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Input.h"
#include "ui/core/WindowTable.h"
#include "ui/filedialog/FileDialog.h"
#include "ui/filedialog/FileDialogIds.h"
#include "ui/filedialog/FolderListing.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/TextMetrics.h"
#include "ui/render/Renderer.h"
#include "ui/system/FileSystem.h"
#include "ui/system/Services.h"
#include "ui/system/StateStore.h"

// Bytes allocated and not yet freed, for the memory figures. The replaced
// operators allocate with malloc, which the compiler cannot see when it
// pairs them up.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<long long> liveBytes{0};
}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (!p) throw std::bad_alloc();
  liveBytes += static_cast<long long>(malloc_usable_size(p));
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  liveBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}

namespace csu::ui {
namespace {

using Steady = std::chrono::steady_clock;

constexpr int kFiles = 10000;

// A folder of 10,000 files (and a few folders), made once and removed at exit.
struct BigFolder {
  BigFolder() {
    path =
        (std::filesystem::temp_directory_path() / ("csu_bench_files_" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(path);
    for (const char* folder : {"Archive", "Exports", "Raw"})
      std::filesystem::create_directories(path + "/" + folder);
    ::close(::open((path + "/zz last.cps").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    char name[64];
    for (int i = 0; i < kFiles; ++i) {
      std::snprintf(name, sizeof name, "/IMG_%05d settings.cps", (i * 7919) % kFiles);
      const int fd = ::open((path + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
    }
  }
  ~BigFolder() {
    std::filesystem::remove_all(path);
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                ("csu_bench_state_" + std::to_string(getpid())));
  }
  std::string path;
};

const std::string& Folder() {
  static BigFolder folder;
  return folder.path;
}

// Paints every frame as a screen would and tells who waits for it.
class FramePresenter final : public Backend {
 public:
  void Wait(std::optional<Milliseconds> timeout, std::span<pollfd> loopFds) override {
    poll(loopFds.data(), loopFds.size(), timeout ? static_cast<int>(timeout->count()) : -1);
  }
  void PumpInput() override {}
  void Paint(WindowHandle topLevel, const DamageRegion& damage) override {
    if (Window* w = FromHandle(topLevel)) {
      DamageRegion painted = damage;
      Kept& kept = frames_[topLevel];
      render::PaintTopLevel(*w, kept.frame, painted, kept.memory);
    }
    ++frames;
    if (onFrame) onFrame(topLevel);
  }
  void OnWindowEvent(WindowHandle, WindowEvent) override {}

  int frames = 0;
  std::function<void(WindowHandle)> onFrame;

 private:
  struct Kept {
    Bitmap frame;
    render::FrameMemory memory;
  };
  std::map<WindowHandle, Kept> frames_;
};

// The frames, the dialog font, and a memory of folders of the benchmark's own.
struct Installed {
  Installed() : previous(InstallBackend(&presenter)) { InstallTextMetrics(&Font::Dialog()); }
  ~Installed() {
    InstallBackend(previous);
    InstallTextMetrics(nullptr);
  }
  FramePresenter presenter;
  Backend* previous;
  UserStateStore state{
      (std::filesystem::temp_directory_path() / ("csu_bench_state_" + std::to_string(getpid())))
          .string()};
  ScopedServices services{{.state = &state}};
};

FileDialogOptions Options() {
  return {FileDialogMode::Open,
          "cps",
          "",
          Folder(),
          "ParamSetFiles (*.cps)|*.cps|All Files (*.*)|*.*||",
          FileDialogFlags::FileMustExist | FileDialogFlags::PathMustExist |
              FileDialogFlags::HideReadOnly};
}

void BM_OpenToFirstFrame(benchmark::State& state) {
  Folder();
  Installed installed;
  long long listingBytes = 0;
  for (auto _ : state) {
    FileDialog dialog(Options());
    const long long before = liveBytes;
    const Steady::time_point start = Steady::now();
    Steady::time_point painted;
    installed.presenter.onFrame = [&](WindowHandle h) {
      if (h != dialog.Handle() || !dialog.IsRunning()) return;
      painted = Steady::now();
      listingBytes = liveBytes - before;
      dialog.End(FileDialog::kCancel);
    };
    dialog.Run();
    state.SetIterationTime(std::chrono::duration<double>(painted - start).count());
  }
  installed.presenter.onFrame = nullptr;
  state.counters["dialog_KiB"] = static_cast<double>(listingBytes) / 1024.0;
}
BENCHMARK(BM_OpenToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// Runs `measure` inside the running dialog, once its first frame is painted
// and every row's size and date has been filled in.
void InsideDialog(Installed& installed, VirtualClock& clock,
                  const std::function<void(FileDialog&)>& measure) {
  FileDialog dialog(Options());
  bool started = false;
  installed.presenter.onFrame = [&](WindowHandle h) {
    if (started || h != dialog.Handle()) return;
    started = true;
    EventLoop::PostTask([&] {
      for (int i = 0; i < 1000; ++i) {
        clock.Advance(Milliseconds(5));
        while (EventLoop::ProcessOne()) {
        }
      }
      measure(dialog);
      dialog.End(FileDialog::kCancel);
    });
  };
  dialog.Run();
  installed.presenter.onFrame = nullptr;
}

// Queues one input event and handles everything up to the frame it leads to.
double TimeToFrame(FramePresenter& presenter, const InputEvent& e) {
  const int before = presenter.frames;
  const Steady::time_point start = Steady::now();
  QueueInput(e);
  while (presenter.frames == before && EventLoop::ProcessOne()) {
  }
  return std::chrono::duration<double>(Steady::now() - start).count();
}

InputEvent CharFor(WindowHandle top, char32_t c) {
  InputEvent e;
  e.kind = InputKind::Char;
  e.window = top;
  e.codepoint = c;
  return e;
}

void BM_KeyInNameFieldToFrame(benchmark::State& state) {
  Folder();
  Installed installed;
  VirtualClock clock;
  ScopedClock scoped(clock);
  InsideDialog(installed, clock, [&](FileDialog& dialog) {
    InputEvent backspace;
    backspace.kind = InputKind::KeyDown;
    backspace.window = dialog.Handle();
    backspace.key = Key::Backspace;
    bool type = true;
    for (auto _ : state) {
      state.SetIterationTime(
          TimeToFrame(installed.presenter, type ? CharFor(dialog.Handle(), U'x') : backspace));
      type = !type;
    }
  });
}
BENCHMARK(BM_KeyInNameFieldToFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A letter typed into the empty name field, completed from the folder's
// 10,000 names, to its repainted frame.
void BM_KeyWithCompletionToFrame(benchmark::State& state) {
  Folder();
  Installed installed;
  VirtualClock clock;
  ScopedClock scoped(clock);
  InsideDialog(installed, clock, [&](FileDialog& dialog) {
    auto* field =
        dynamic_cast<Edit*>(FromHandle(dialog.Handle())->ChildById(filedialogids::kFileName));
    bool completed = false;
    for (auto _ : state) {
      state.PauseTiming();
      field->SetTextSilently("");
      while (EventLoop::ProcessOne()) {
      }
      state.ResumeTiming();
      state.SetIterationTime(TimeToFrame(installed.presenter, CharFor(dialog.Handle(), U'i')));
      completed = field->Text().size() > 1;
    }
    if (!completed) state.SkipWithError("the name was not completed");
  });
}
BENCHMARK(BM_KeyWithCompletionToFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A letter typed in the list: the selection jumps between the first file and
// the last one, the search passing over every name in the folder on the way.
void BM_KeyInListToFrame(benchmark::State& state) {
  Folder();
  Installed installed;
  VirtualClock clock;
  ScopedClock scoped(clock);
  InsideDialog(installed, clock, [&](FileDialog& dialog) {
    SetFocus(FromHandle(dialog.Handle())->ChildById(filedialogids::kFileList));
    bool first = true;
    for (auto _ : state) {
      clock.Advance(std::chrono::seconds(2));  // each key starts a new prefix
      state.SetIterationTime(
          TimeToFrame(installed.presenter, CharFor(dialog.Handle(), first ? U'z' : U'i')));
      first = !first;
    }
  });
}
BENCHMARK(BM_KeyInListToFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The listing alone: reading, sorting and filtering the folder, and its heap.
void BM_ReadAndSortFolder(benchmark::State& state) {
  Folder();
  RealFileSystem files;
  long long bytes = 0;
  for (auto _ : state) {
    FolderListing listing;
    const long long before = liveBytes;
    int error = 0;
    if (!listing.Load(files, Folder(), error)) state.SkipWithError("cannot read the folder");
    listing.SetPatterns({"*.cps"});
    bytes = liveBytes - before;
    benchmark::DoNotOptimize(listing.Count());
  }
  state.counters["listing_KiB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_ReadAndSortFolder)->Unit(benchmark::kMillisecond);

// A click on "Size": the 10,000 files ordered by size, rising and falling by
// turns, once their sizes are known (as after the dialog filled them in).
void BM_SortBySize(benchmark::State& state) {
  Folder();
  RealFileSystem files;
  FolderListing listing;
  int error = 0;
  if (!listing.Load(files, Folder(), error)) state.SkipWithError("cannot read the folder");
  while (listing.FillSome(1 << 20)) {
  }
  bool ascending = false;
  for (auto _ : state) {
    listing.Sort(FolderListing::kSize, ascending);
    ascending = !ascending;
    benchmark::DoNotOptimize(listing.At(0));
  }
}
BENCHMARK(BM_SortBySize)->Unit(benchmark::kMillisecond);

// The same click at once after the folder was read, before the sizes are
// known: the sort looks up those its reader has not yet (the dialog's
// listing reads ahead).
void BM_SortBySizeLookingUpEverySize(benchmark::State& state) {
  Folder();
  RealFileSystem files;
  for (auto _ : state) {
    state.PauseTiming();
    FolderListing listing;
    listing.SetReadAhead(true);
    int error = 0;
    if (!listing.Load(files, Folder(), error)) state.SkipWithError("cannot read the folder");
    state.ResumeTiming();
    listing.Sort(FolderListing::kSize, true);
    benchmark::DoNotOptimize(listing.At(0));
  }
}
BENCHMARK(BM_SortBySizeLookingUpEverySize)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace csu::ui
