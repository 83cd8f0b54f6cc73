// The loop of a host program run from the layer's own loop: its descriptors
// and timers join the layer's waits, on the real clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "UiTestSupport.h"
#include "ui/core/EventLoop.h"
#include "ui/core/HostPump.h"
#include "ui/core/Messaging.h"
#include "ui/core/Timer.h"

namespace csu::ui {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
using testsupport::RecordingWindow;

constexpr uint32_t kPing = msg::FirstApplication + 7;

class FakePump : public HostPump {
 public:
  std::function<std::optional<Milliseconds>(std::vector<pollfd>&)> prepare;
  std::function<void(std::span<const pollfd>)> dispatch;
  std::optional<Milliseconds> interval;
  int prepares = 0;
  int dispatches = 0;

  std::optional<Milliseconds> Prepare(std::vector<pollfd>& fds) override {
    ++prepares;
    return prepare ? prepare(fds) : std::nullopt;
  }
  void Dispatch(std::span<const pollfd> fds) override {
    ++dispatches;
    if (dispatch) dispatch(fds);
  }
  std::optional<Milliseconds> Interval() const override { return interval; }
};

class HostPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pump_ = std::make_shared<FakePump>();
    InstallHostPump(pump_);
    window_ = testsupport::MakeTopLevel();
    window_->answer = [this](const Message& m) -> LResult {
      if (m.id == kPing) frame_.ended = true;
      return 0;
    };
  }
  void TearDown() override {
    InstallHostPump(nullptr);
    for (Window* w : TopLevelWindows()) DestroyWindow(w->Handle());
    EventLoop::RunUntilIdle();
  }

  // Runs the frame with a watchdog, so that a loop that never wakes fails
  // instead of hanging; false when the watchdog had to end it.
  bool RunFrame() {
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      const auto end = Steady::now() + 5s;
      while (!done && Steady::now() < end) std::this_thread::sleep_for(5ms);
      if (!done) EventLoop::EndAll();
    });
    EventLoop::Run(frame_);
    done = true;
    watchdog.join();
    EventLoop::ClearEndAll();
    return frame_.result != -1;
  }

  void PingLater(std::chrono::milliseconds after) {
    const WindowHandle h = window_->Handle();
    helper_ = std::thread([h, after] {
      std::this_thread::sleep_for(after);
      Post(h, kPing);
    });
  }
  void JoinHelper() {
    if (helper_.joinable()) helper_.join();
  }

  std::shared_ptr<FakePump> pump_;
  RecordingWindow* window_ = nullptr;
  LoopFrame frame_;
  std::thread helper_;
};

TEST_F(HostPumpTest, HostDescriptorJoinsTheWaitAndDispatchSeesItReady) {
  int p[2];
  ASSERT_EQ(pipe2(p, O_CLOEXEC | O_NONBLOCK), 0);
  pump_->prepare = [&](std::vector<pollfd>& fds) -> std::optional<Milliseconds> {
    fds.push_back({p[0], POLLIN, 0});
    return std::nullopt;
  };
  bool sawReadable = false;
  pump_->dispatch = [&](std::span<const pollfd> fds) {
    ASSERT_EQ(fds.size(), 1u);
    EXPECT_EQ(fds[0].fd, p[0]);
    if (fds[0].revents & POLLIN) {
      char c;
      EXPECT_EQ(read(p[0], &c, 1), 1);
      sawReadable = true;
      frame_.ended = true;
    }
  };
  std::thread writer([&] {
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(write(p[1], "x", 1), 1);
  });
  EXPECT_TRUE(RunFrame());
  writer.join();
  EXPECT_TRUE(sawReadable);
  EXPECT_EQ(pump_->prepares, pump_->dispatches);
  EXPECT_LE(pump_->dispatches, 2) << "the loop waited for the descriptor instead of polling it";
  close(p[0]);
  close(p[1]);
}

TEST_F(HostPumpTest, HostTimeoutAndIntervalEachEndAWait) {
  struct Case {
    std::optional<Milliseconds> timeout;
    std::optional<Milliseconds> interval;
  };
  for (const Case& c : {Case{40ms, std::nullopt}, Case{std::nullopt, 40ms}}) {
    pump_->prepares = pump_->dispatches = 0;
    frame_ = {};
    pump_->interval = c.interval;
    pump_->prepare = [&](std::vector<pollfd>&) { return c.timeout; };
    pump_->dispatch = [&](std::span<const pollfd>) {
      if (pump_->dispatches == 4) frame_.ended = true;
    };
    const auto start = Steady::now();
    EXPECT_TRUE(RunFrame());
    // Four turns, each after a wait of its own: no turn comes early.
    EXPECT_GE(Steady::now() - start, 110ms);
    EXPECT_EQ(pump_->prepares, 4);
  }
}

TEST_F(HostPumpTest, ClosedDescriptorIsReportedAndNotWaitedForUntilItsNumberIsOpenAgain) {
  // The loop's own descriptors first, so that none of them takes the closed number.
  ASSERT_GE(LoopDescriptor(), 0);
  int p[2];
  ASSERT_EQ(pipe2(p, O_CLOEXEC | O_NONBLOCK), 0);
  const int watched = p[0];
  close(p[0]);
  close(p[1]);
  int invalidSeen = 0;
  bool readableSeen = false;
  pump_->prepare = [&](std::vector<pollfd>& fds) -> std::optional<Milliseconds> {
    fds.push_back({watched, POLLIN, 0});
    return std::nullopt;
  };
  pump_->dispatch = [&](std::span<const pollfd> fds) {
    invalidSeen += (fds[0].revents & POLLNVAL) != 0 ? 1 : 0;
    readableSeen = readableSeen || (fds[0].revents & POLLIN) != 0;
  };
  PingLater(150ms);
  EXPECT_TRUE(RunFrame());
  JoinHelper();
  // Once when it was found closed, once more when the post ended the wait.
  EXPECT_LE(pump_->dispatches, 3) << "a closed descriptor must not end every wait at once";
  EXPECT_EQ(invalidSeen, pump_->dispatches);

  // The same number, open again, is waited for like any other.
  ASSERT_EQ(pipe2(p, O_CLOEXEC | O_NONBLOCK), 0);
  ASSERT_EQ(p[0], watched);
  frame_ = {};
  pump_->dispatches = invalidSeen = 0;
  pump_->dispatch = [&](std::span<const pollfd> fds) {
    invalidSeen += (fds[0].revents & POLLNVAL) != 0 ? 1 : 0;
    if (fds[0].revents & POLLIN) frame_.ended = true;
  };
  EXPECT_EQ(write(p[1], "x", 1), 1);
  EXPECT_TRUE(RunFrame());
  EXPECT_EQ(invalidSeen, 0);
  close(p[0]);
  close(p[1]);
}

// A host that waits in its own loop during Dispatch: the layer's work must
// still get through, at once when the host watches the loop descriptor.
TEST_F(HostPumpTest, DispatchThatWaitsLosesNothingAndTheLoopDescriptorEndsItsWait) {
  struct Case {
    const char* what;
    bool timer;            // the layer's work is a timer, not a post from another thread
    bool watchDescriptor;  // the host's wait watches LoopDescriptor()
  };
  const Case cases[] = {{"a post, watched", false, true},
                        {"a timer, watched", true, true},
                        {"a post, not watched", false, false}};
  ASSERT_GE(LoopDescriptor(), 0);
  // "Ready now": the loop hands over to the host's wait at once.
  pump_->prepare = [](std::vector<pollfd>&) { return Milliseconds(0); };
  for (const Case& c : cases) {
    frame_ = {};
    pump_->dispatches = 0;
    Steady::duration hostWait{};
    pump_->dispatch = [&](std::span<const pollfd>) {
      if (pump_->dispatches > 1) return;
      const auto start = Steady::now();
      if (c.watchDescriptor) {
        pollfd ours{LoopDescriptor(), POLLIN, 0};
        poll(&ours, 1, 3000);
      } else {
        std::this_thread::sleep_for(200ms);
      }
      hostWait = Steady::now() - start;
    };
    if (c.timer) {
      ASSERT_TRUE(SetTimer(window_->Handle(), 1, 60));
      window_->answer = [&](const Message& m) -> LResult {
        if (m.id == msg::Timer) frame_.ended = true;
        return 0;
      };
    } else {
      window_->answer = [&](const Message& m) -> LResult {
        if (m.id == kPing) frame_.ended = true;
        return 0;
      };
      PingLater(50ms);
    }
    EXPECT_TRUE(RunFrame()) << c.what;
    JoinHelper();
    KillTimer(window_->Handle(), 1);
    if (c.watchDescriptor) {
      EXPECT_LT(hostWait, 2s) << c.what;
    }
    pollfd ours{LoopDescriptor(), POLLIN, 0};
    EXPECT_EQ(poll(&ours, 1, 0), 0) << c.what << ": the descriptor is quiet once the loop ends";
  }
}

TEST_F(HostPumpTest, BusyDialogsStillGiveTheHostATurn) {
  // A window that always has more work: the loop never waits.
  window_->answer = [&](const Message& m) -> LResult {
    if (m.id == kPing) Post(window_->Handle(), kPing);
    return 0;
  };
  pump_->dispatch = [&](std::span<const pollfd>) {
    if (pump_->dispatches == 3) frame_.ended = true;
  };
  Post(window_->Handle(), kPing);
  EXPECT_TRUE(RunFrame());
  EXPECT_EQ(pump_->dispatches, 3);
}

TEST_F(HostPumpTest, PumpReplacedFromItsOwnDispatchServesFromTheNextWait) {
  auto next = std::make_shared<FakePump>();
  next->dispatch = [&](std::span<const pollfd>) { frame_.ended = true; };
  pump_->dispatch = [&](std::span<const pollfd>) { InstallHostPump(next); };
  pump_->interval = next->interval = 10ms;
  std::weak_ptr<FakePump> first = pump_;
  pump_.reset();  // the loop alone keeps it alive now
  EXPECT_TRUE(RunFrame());
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(next->dispatches, 1);
}

}  // namespace
}  // namespace csu::ui
