// The layer's own descriptors (a service's connection) served by the event
// loop: in its waits, while it is busy, in RunUntilIdle and during a host's
// turn that waits in the host's own loop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "UiTestSupport.h"
#include "ui/core/EventLoop.h"
#include "ui/core/HostPump.h"
#include "ui/core/LoopSource.h"
#include "ui/core/Messaging.h"

namespace csu::ui {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

constexpr uint32_t kAgain = msg::FirstApplication + 9;

// A pipe whose read end is the source's descriptor; every byte read is one piece of work.
class PipeSource : public LoopSource {
 public:
  PipeSource() {
    int p[2];
    if (pipe2(p, O_CLOEXEC | O_NONBLOCK) == 0) {
      readEnd = p[0];
      writeEnd = p[1];
    }
  }
  ~PipeSource() override {
    RemoveLoopSource(this);
    close(readEnd);
    close(writeEnd);
  }
  void Poke() { EXPECT_EQ(write(writeEnd, "x", 1), 1); }

  std::optional<Milliseconds> Prepare(std::vector<pollfd>& fds) override {
    ++prepares;
    fds.push_back({readEnd, POLLIN, 0});
    return deadline;
  }
  bool Dispatch(std::span<const pollfd> fds) override {
    ++dispatches;
    EXPECT_EQ(fds.size(), 1u);
    if (fds.empty() || (fds[0].revents & POLLIN) == 0) {
      if (onIdle) onIdle();
      return false;
    }
    char c;
    while (read(readEnd, &c, 1) == 1) ++bytes;
    if (onRead) onRead();
    return true;
  }

  int readEnd = -1;
  int writeEnd = -1;
  std::optional<Milliseconds> deadline;
  int prepares = 0;
  int dispatches = 0;
  int bytes = 0;
  std::function<void()> onRead;
  std::function<void()> onIdle;
};

class LoopSourceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    InstallHostPump(nullptr);
    for (Window* w : TopLevelWindows()) DestroyWindow(w->Handle());
    EventLoop::RunUntilIdle();
  }

  // Runs the frame with a watchdog, so that a loop that never wakes fails
  // instead of hanging; false when the watchdog had to end it.
  bool RunFrame(LoopFrame& frame) {
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      const auto end = Steady::now() + 5s;
      while (!done && Steady::now() < end) std::this_thread::sleep_for(5ms);
      if (!done) EventLoop::EndAll();
    });
    EventLoop::Run(frame);
    done = true;
    watchdog.join();
    EventLoop::ClearEndAll();
    return frame.result != -1;
  }
};

TEST_F(LoopSourceTest, ReadyDescriptorEndsTheWaitAndIsDispatched) {
  PipeSource source;
  AddLoopSource(&source);
  LoopFrame frame;
  source.onRead = [&] { frame.ended = true; };
  std::thread writer([&] {
    std::this_thread::sleep_for(30ms);
    source.Poke();
  });
  EXPECT_TRUE(RunFrame(frame));
  writer.join();
  EXPECT_EQ(source.bytes, 1);
  EXPECT_EQ(source.prepares, source.dispatches);
  EXPECT_LE(source.dispatches, 2) << "the loop waited for the descriptor instead of polling it";
}

TEST_F(LoopSourceTest, DeadlineEndsTheWait) {
  PipeSource source;
  source.deadline = 40ms;
  AddLoopSource(&source);
  LoopFrame frame;
  source.onIdle = [&] {
    if (source.dispatches == 3) frame.ended = true;
  };
  const auto start = Steady::now();
  EXPECT_TRUE(RunFrame(frame));
  EXPECT_GE(Steady::now() - start, 80ms) << "a turn came before its deadline";
  EXPECT_EQ(source.bytes, 0);
}

// A window that posts to itself without end keeps the loop busy: the source
// is still served.
TEST_F(LoopSourceTest, BusyLoopStillServesTheSource) {
  PipeSource source;
  AddLoopSource(&source);
  auto* busy = testsupport::MakeTopLevel();
  LoopFrame frame;
  busy->answer = [&](const Message& m) -> LResult {
    if (m.id == kAgain) Post(busy->Handle(), kAgain);
    return 0;
  };
  Post(busy->Handle(), kAgain);
  source.Poke();
  source.onRead = [&] { frame.ended = true; };
  EXPECT_TRUE(RunFrame(frame));
  EXPECT_EQ(source.bytes, 1);
}

TEST_F(LoopSourceTest, RunUntilIdleServesReadySourcesAndRemovedOnesAreLeftAlone) {
  PipeSource source;
  AddLoopSource(&source);
  AddLoopSource(&source);  // once only
  source.Poke();
  EventLoop::RunUntilIdle();
  EXPECT_EQ(source.bytes, 1);
  EXPECT_EQ(source.prepares, source.dispatches);

  // A source that removes itself in its Dispatch, and one removed by it.
  PipeSource other;
  AddLoopSource(&other);
  source.onRead = [&] {
    RemoveLoopSource(&source);
    RemoveLoopSource(&other);
  };
  source.Poke();
  other.Poke();
  const int before = other.dispatches;
  EventLoop::RunUntilIdle();
  EXPECT_EQ(source.bytes, 2);
  EXPECT_EQ(other.dispatches, before) << "a source removed during the pass was dispatched";
  source.Poke();
  EventLoop::RunUntilIdle();
  EXPECT_EQ(source.bytes, 2);
}

// A host whose turn waits in its own loop on LoopDescriptor(): a source's
// descriptor that becomes ready ends that wait, so the bus is never kept
// waiting for the host.
TEST_F(LoopSourceTest, ReadySourceEndsAHostWaitOnTheLoopDescriptor) {
  class WaitingPump : public HostPump {
   public:
    std::optional<Milliseconds> Prepare(std::vector<pollfd>&) override { return Milliseconds(0); }
    void Dispatch(std::span<const pollfd>) override {
      if (++turns > 1) return;
      const auto start = Steady::now();
      pollfd ours{LoopDescriptor(), POLLIN, 0};
      poll(&ours, 1, 3000);
      waited = Steady::now() - start;
    }
    std::optional<Milliseconds> Interval() const override { return std::nullopt; }
    int turns = 0;
    Steady::duration waited{};
  };
  ASSERT_GE(LoopDescriptor(), 0);
  auto pump = std::make_shared<WaitingPump>();
  InstallHostPump(pump);
  PipeSource source;
  AddLoopSource(&source);
  LoopFrame frame;
  source.onRead = [&] { frame.ended = true; };
  std::thread writer([&] {
    std::this_thread::sleep_for(60ms);
    source.Poke();
  });
  EXPECT_TRUE(RunFrame(frame));
  writer.join();
  EXPECT_EQ(source.bytes, 1);
  EXPECT_LT(pump->waited, 1500ms) << "the host's wait did not see the source's descriptor";
}

}  // namespace
}  // namespace csu::ui
