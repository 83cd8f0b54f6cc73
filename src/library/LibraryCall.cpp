#include "library/LibraryCall.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "maindialogs/FormatJob.h"
#include "ui/core/ProcessResources.h"
#include "ui/graphics/StartedOnThread.h"

namespace csu {

namespace {

constinit std::atomic<int> callsUnderWay{0};
constinit std::atomic<bool> ended{false};

}  // namespace

// A call counts itself before it looks whether the library has ended, and
// the end marks itself before it counts the calls: one of the two always
// sees the other.
LibraryCall::LibraryCall() {
  callsUnderWay.fetch_add(1);
  entered_ = !ended.load();
  if (!entered_) callsUnderWay.fetch_sub(1);
}

LibraryCall::~LibraryCall() {
  if (entered_) callsUnderWay.fetch_sub(1);
}

void EndLibrary() {
  if (ended.exchange(true)) return;
  using std::chrono::steady_clock;
  const auto giveUp = steady_clock::now() + std::chrono::seconds(1);
  while (callsUnderWay.load() != 0 || FormatJob::WorkersInFlight() != 0 ||
         ui::ThreadsStillAtWork() != 0) {
    if (steady_clock::now() >= giveUp)
      return;  // still in use: kept, as for a program that never unloads
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ui::ReleaseProcessResources();
}

}  // namespace csu
