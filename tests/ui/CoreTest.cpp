/*
 * Exercises the core of the window system: handles and their table, sent and posted messages, the
 * loop's order of work, timers, injected faults, registered message names and the display scale.
 * The fixture tests run on a clock that moves when a test advances it; they make recording
 * windows, let the loop run, then compare what those windows received or what their answer
 * functions noted. Windows, queue and faults are shared by the whole process, so the fixture
 * clears them after a test. The tests after the fixture's need no window and call the registration
 * and scale functions directly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "UiTestSupport.h"
#include "ui/core/Clock.h"
#include "ui/core/CoreState.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Faults.h"
#include "ui/core/Messaging.h"
#include "ui/core/Timer.h"

namespace csu::ui {
namespace {

using testsupport::RecordingWindow;

// The nested loop test also uses kPing + 1 as a second message, so that id must stay free for it.
constexpr uint32_t kPing = msg::FirstApplication + 1;

class CoreTest : public ::testing::Test {
 protected:
  // Windows go first, so the loop then finds their leftover messages addressed to dead handles and
  // drops them. This also runs when an ASSERT ends a test early, so tests need not destroy their
  // own windows.
  void TearDown() override {
    for (Window* w : TopLevelWindows()) DestroyWindow(w->Handle());
    EventLoop::RunUntilIdle();
    ClearFaults();
  }
  // Must stay above scopedClock_, which is built from it: members are built in order of
  // declaration and destroyed in reverse.
  VirtualClock clock_;
  ScopedClock scopedClock_{clock_};
};

// The table may grow during the first 2000 rounds; the 4000 after them must leave its size
// unchanged while still giving a new handle each time.
TEST_F(CoreTest, DeadHandlesStayDeadAndTheTableKeepsToTheWindowsAlive) {
  std::set<WindowHandle> seen;
  WindowHandle first = 0;
  std::size_t tableSize = 0;
  for (int i = 0; i < 6000; ++i) {
    // After a warm-up, making and destroying windows no longer grows the table.
    if (i == 2000) tableSize = detail::State().slots.size();
    RecordingWindow* w = testsupport::MakeTopLevel();
    ASSERT_NE(w, nullptr);
    const WindowHandle h = w->Handle();
    // insert reports false for a value already in the set, so a handle that comes back fails here,
    // even long after its window died.
    ASSERT_TRUE(seen.insert(h).second) << "handle " << h << " given twice";
    if (i == 0) first = h;
    EXPECT_TRUE(DestroyWindow(h));
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(Send(h, kPing), 0);
    EXPECT_FALSE(Post(h, kPing));
    EXPECT_FALSE(DestroyWindow(h));
    // Checked in all rounds, since a later window that takes over the first one's slot must not
    // bring the old handle back to life.
    EXPECT_FALSE(IsWindow(first));
  }
  EXPECT_EQ(detail::State().slots.size(), tableSize);
  // Handle 0 names no window: Send answers 0 and Post refuses, as with a dead handle.
  EXPECT_EQ(Send(0, kPing), 0);
  EXPECT_FALSE(Post(0, kPing));
}

TEST_F(CoreTest, SendAnswersNowAndPostQueuesUntilTheLoopRuns) {
  RecordingWindow* w = testsupport::MakeTopLevel();
  w->answer = [](const Message& m) -> LResult {
    return m.id == kPing ? static_cast<LResult>(m.wParam) * 2 : 0;
  };
  EXPECT_EQ(Send(w->Handle(), kPing, 21), 42);
  ASSERT_TRUE(Post(w->Handle(), kPing, 5, 7));
  std::size_t before = w->received.size();
  EXPECT_EQ(w->received.size(), before);
  EventLoop::RunUntilIdle();
  // Exactly one more message: the posted one, with both parameters intact.
  ASSERT_EQ(w->received.size(), before + 1);
  EXPECT_EQ(w->received.back().wParam, 5u);
  EXPECT_EQ(w->received.back().lParam, 7);
}

// The message to the second window is queued behind the one to the dead window, so it also shows
// that dropping a message doesn't stop the queue.
TEST_F(CoreTest, PostedMessageForAWindowThatDiedIsDropped) {
  RecordingWindow* w = testsupport::MakeTopLevel();
  RecordingWindow* other = testsupport::MakeTopLevel();
  ASSERT_TRUE(Post(w->Handle(), kPing));
  ASSERT_TRUE(Post(other->Handle(), kPing));
  DestroyWindow(w->Handle());
  EventLoop::RunUntilIdle();
  EXPECT_EQ(other->received.back().id, kPing);
}

TEST_F(CoreTest, DestroyingTheTreeSendsDestroyParentFirstAndKillsTimers) {
  RecordingWindow* top = testsupport::MakeTopLevel();
  auto* child = CreateWindowAs(std::make_unique<RecordingWindow>(), top);
  ASSERT_TRUE(SetTimer(child->Handle(), 1, 100));
  // Copied now because the child object must not be read once the tree is destroyed, while its
  // handle may still be asked about.
  WindowHandle ch = child->Handle();
  std::vector<std::string> order;
  top->answer = [&](const Message& m) -> LResult {
    if (m.id == msg::Destroy) order.push_back("top");
    return 0;
  };
  child->answer = [&](const Message& m) -> LResult {
    if (m.id == msg::Destroy) order.push_back("child");
    return 0;
  };
  DestroyWindow(top->Handle());
  EXPECT_EQ(order, (std::vector<std::string>{"top", "child"}));
  EXPECT_FALSE(IsWindow(ch));
  // Nothing in the test stops the child's timer; destroying its parent has to do it.
  EXPECT_FALSE(HasTimer(ch, 1));
}

TEST_F(CoreTest, AWindowMayDestroyItselfInsideItsOwnProcedure) {
  RecordingWindow* w = testsupport::MakeTopLevel();
  // The answer is read from the window after its destruction. It is above 0 because received
  // already holds at least the message being handled.
  w->answer = [w](const Message& m) -> LResult {
    if (m.id == kPing) {
      DestroyWindow(w->Handle());
      // The object is still valid until the procedure returns.
      return static_cast<LResult>(w->received.size());
    }
    return 0;
  };
  WindowHandle h = w->Handle();
  EXPECT_GT(Send(h, kPing), 0);
  EXPECT_FALSE(IsWindow(h));
  // Called here, outside any window procedure, so no running call still needs the destroyed
  // object.
  CollectDestroyedWindows();
}

TEST_F(CoreTest, PostFromAnotherThreadWakesTheLoop) {
  RecordingWindow* w = testsupport::MakeTopLevel();
  LoopFrame frame;
  w->answer = [&](const Message& m) -> LResult {
    if (m.id == kPing) frame.ended = true;
    return 0;
  };
  WindowHandle h = w->Handle();
  // The thread gets a copy of the handle, not the window. Its sleep is in real time, which the
  // virtual clock doesn't affect, and gives the loop time to start waiting.
  std::thread poster([h] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Post(h, kPing);
  });
  EventLoop::Run(frame);  // blocks until the post arrives
  poster.join();
  EXPECT_TRUE(frame.ended);
}

TEST_F(CoreTest, PostFromAnotherThreadAfterTheWindowDiedFails) {
  RecordingWindow* w = testsupport::MakeTopLevel();
  WindowHandle h = w->Handle();
  DestroyWindow(h);
  std::atomic<int> accepted{0};
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) accepted += Post(h, kPing) ? 1 : 0;
  });
  poster.join();
  EXPECT_EQ(accepted.load(), 0);
  // A result of 0 means the loop found nothing to handle: the refused posts left nothing in the
  // queue.
  EXPECT_EQ(EventLoop::RunUntilIdle(), 0);
}

// The work is made ready in another order (timer, painting, key, posted message), so the expected
// sequence can't come from the order of the calls.
TEST_F(CoreTest, LoopTakesPostedThenInputThenTimersThenPainting) {
  RecordingWindow* w = testsupport::MakeTopLevel();
  w->SetBounds({0, 0, 20, 10});
  w->Show(true);
  EventLoop::RunUntilIdle();
  // Showing the window causes messages of its own; they are handled and forgotten first so that
  // they don't count below.
  w->received.clear();
  ASSERT_TRUE(SetTimer(w->Handle(), 9, 10));
  // Moves the clock by exactly the timer's interval, which makes it due before the loop runs.
  clock_.Advance(Milliseconds(10));
  w->Invalidate();
  InputEvent key;
  key.kind = InputKind::KeyDown;
  key.window = w->Handle();
  key.key = LetterKey('A');
  QueueInput(key);
  Post(w->Handle(), kPing);
  EventLoop::RunUntilIdle();
  std::vector<uint32_t> ids;
  for (const Message& m : w->received) {
    if (m.id == kPing || m.id == msg::KeyDown || m.id == msg::Timer || m.id == msg::Paint)
      ids.push_back(m.id);
  }
  EXPECT_EQ(ids, (std::vector<uint32_t>{kPing, msg::KeyDown, msg::Timer, msg::Paint}));
}

TEST_F(CoreTest, NestedLoopStopsRightAfterTheMessageThatEndedIt) {
  RecordingWindow* outer = testsupport::MakeTopLevel();
  RecordingWindow* inner = testsupport::MakeTopLevel();
  LoopFrame innerFrame;
  LoopFrame outerFrame;
  std::vector<std::string> order;
  // The inner loop has to return as soon as this procedure does, leaving the message just posted
  // to the outer window in the queue.
  inner->answer = [&](const Message& m) -> LResult {
    if (m.id == kPing) {
      // Posted to the outer window just before this loop ends.
      Post(outer->Handle(), kPing);
      innerFrame.ended = true;
      order.push_back("inner ends");
    }
    return 0;
  };
  outer->answer = [&](const Message& m) -> LResult {
    if (m.id == kPing) {
      // Depth is 1 when just the outer loop runs. Had the inner loop taken this message, the depth
      // would be 2 and the order would show it.
      order.push_back(EventLoop::Depth() == 1 ? "outer loop handles it" : "handled too early");
      outerFrame.ended = true;
    } else if (m.id == kPing + 1) {
      Post(inner->Handle(), kPing);
      EventLoop::Run(innerFrame);
      order.push_back("inner returned");
    }
    return 0;
  };
  Post(outer->Handle(), kPing + 1);
  EventLoop::Run(outerFrame);
  EXPECT_EQ(order,
            (std::vector<std::string>{"inner ends", "inner returned", "outer loop handles it"}));
}

TEST_F(CoreTest, TimersFireOnTheVirtualClockOnlyWhenDue) {
  RecordingWindow* w = testsupport::MakeTopLevel();
  // Runs the loop and counts all timer messages received since the window was made, so the
  // expected numbers below add up.
  auto ticks = [&] {
    EventLoop::RunUntilIdle();
    return std::count_if(w->received.begin(), w->received.end(),
                         [](const Message& m) { return m.id == msg::Timer; });
  };
  Timer t;
  ASSERT_TRUE(t.Start(w->Handle(), 3, 1000));
  clock_.Advance(Milliseconds(999));
  EXPECT_EQ(ticks(), 0);
  clock_.Advance(Milliseconds(1));
  EXPECT_EQ(ticks(), 1);
  // Missed intervals fire once; the next deadline counts from then.
  clock_.Advance(Milliseconds(5000));
  // The timer fired at 1000 and, once, at 6000, though several intervals had passed. The next
  // deadline is 7000, so 999 later, at 6999, the count is still 2.
  EXPECT_EQ(ticks(), 2);
  clock_.Advance(Milliseconds(999));
  EXPECT_EQ(ticks(), 2);
  // Setting the timer again restarts it with the new interval.
  ASSERT_TRUE(t.Start(w->Handle(), 3, 100));
  clock_.Advance(Milliseconds(100));
  EXPECT_EQ(ticks(), 3);
  t.Stop();
  clock_.Advance(Milliseconds(10000));
  EXPECT_EQ(ticks(), 3);
  // An interval of 0 and a window handle of 0 are both refused.
  EXPECT_FALSE(SetTimer(w->Handle(), 4, 0));
  EXPECT_FALSE(SetTimer(0, 4, 10));
}

TEST_F(CoreTest, InjectedFaultsFailTheChosenCalls) {
  {
    // Lets one call through, then fails one: of three creations just the second gives null, and
    // the failed one still counts as a check.
    ScopedFault f(Fault::WindowCreation, 1, 1);
    EXPECT_NE(testsupport::MakeTopLevel(), nullptr);
    EXPECT_EQ(testsupport::MakeTopLevel(), nullptr);
    EXPECT_NE(testsupport::MakeTopLevel(), nullptr);
    EXPECT_EQ(FaultChecks(Fault::WindowCreation), 3) << "every creation is a fault point";
  }
  EXPECT_EQ(FaultChecks(Fault::WindowCreation), 0) << "cleared with the plan";
  RecordingWindow* w = testsupport::MakeTopLevel();
  {
    // With the default plan the first call fails and the next one succeeds.
    ScopedFault f(Fault::TimerCreation);
    EXPECT_FALSE(SetTimer(w->Handle(), 1, 10));
    EXPECT_TRUE(SetTimer(w->Handle(), 1, 10));
  }
  // Skips no call, and the -1 keeps the fault going: the same call fails twice, with id 0 as the
  // sign of failure.
  ScopedFault f(Fault::MessageRegistration, 0, -1);
  EXPECT_EQ(RegisterMessage("Any name at all"), 0u);
  EXPECT_EQ(RegisterMessage("Any name at all"), 0u);
}

TEST(RegisteredMessages, SameNameSameIdAcrossThreadsAndOwnRange) {
  constexpr int kThreads = 8;
  std::vector<uint32_t> ids(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // Each thread writes its own element, so the vector needs no lock; i is copied because the
    // loop goes on changing it. The ids are read after all threads have joined.
    threads.emplace_back([&ids, i] { ids[i] = RegisterMessage("CoreTest_SharedName"); });
  }
  for (auto& t : threads) t.join();
  for (uint32_t id : ids) EXPECT_EQ(id, ids[0]);
  EXPECT_GE(ids[0], msg::FirstRegistered);
  EXPECT_LE(ids[0], msg::LastRegistered);
  uint32_t other = RegisterMessage("CoreTest_OtherName");
  EXPECT_NE(other, ids[0]);
  EXPECT_NE(other, 0u);
  // Names are case-sensitive and compared whole.
  EXPECT_NE(RegisterMessage("coretest_sharedname"), ids[0]);
  EXPECT_EQ(RegisterMessage(""), 0u);
}

}  // namespace
}  // namespace csu::ui

namespace csu::ui {
namespace {

TEST(DisplayScaleRule, FirstVariableThatIsSetDecidesElseTheDesktopResolution) {
  // A null text is a variable that isn't set, and a dpi of 0 is an unknown resolution. The columns
  // stand in order of precedence, with the resolution last: 144 / 96 = 1.5 gives 2, and 120 / 96 =
  // 1.25 gives 1.
  struct Case {
    const char* camsetui;
    const char* gdk;
    const char* qt;
    double dpi;
    int scale;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, 0, 1},     // nothing set
      {"2", "3", "4", 288, 2},               // ours first
      {nullptr, "3", "2", 96, 3},            // then the GTK variable
      {nullptr, nullptr, "2", 96, 2},        // then the Qt one
      {nullptr, nullptr, "1.5", 0, 2},       // halves round up
      {nullptr, nullptr, "1.25", 0, 1},      // to the nearest whole factor
      {"", "abc", "0", 192, 2},              // empty, not a number, zero: unset
      {"-2", nullptr, nullptr, 0, 1},        // negative: unset
      {"9", nullptr, nullptr, 0, 4},         // at most 4
      {"0.4", nullptr, nullptr, 0, 1},       // at least 1
      {nullptr, nullptr, nullptr, 96, 1},    // the resolution / 96
      {nullptr, nullptr, nullptr, 144, 2},   //
      {nullptr, nullptr, nullptr, 120, 1},   //
      {nullptr, nullptr, nullptr, 192, 2},   //
      {nullptr, nullptr, nullptr, 1000, 4},  //
      // Every number above 4 gives 4, however large, and the resolution too.
      {"5", nullptr, nullptr, 0, 4},
      {"1e308", nullptr, nullptr, 0, 4},
      {"1e999", nullptr, nullptr, 0, 4},
      {"12345678901234567890", nullptr, nullptr, 0, 4},
      {nullptr, nullptr, nullptr, 1e308, 4},
      {"2.", nullptr, nullptr, 0, 2},
      {".5", nullptr, nullptr, 0, 1},
      {"1e-999", nullptr, nullptr, 0, 1},  // positive, however small
      // Not a plain positive number: unset, so the next one counts.
      {"0x2", "3", nullptr, 0, 3},
      {" 2", "3", nullptr, 0, 3},
      {"2 ", "3", nullptr, 0, 3},
      {"+2", "3", nullptr, 0, 3},
      {"inf", "nan", "3", 0, 3},
      {"1e", "e2", ".", 192, 2},
      {"0.0", "0e5", nullptr, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseDisplayScale(c.camsetui, c.gdk, c.qt, c.dpi), c.scale)
        << (c.camsetui ? c.camsetui : "-") << " " << (c.gdk ? c.gdk : "-") << " "
        << (c.qt ? c.qt : "-") << " " << c.dpi;
  }
}

TEST(DisplayScaleRule, DesktopResolutionCountsOnlyWithoutAVariable) {
  const char* variables[] = {"CAMSETUI_SCALE", "GDK_SCALE", "QT_SCALE_FACTOR"};
  // A variable inherited from the environment of the test run would decide the scale before the
  // resolution does.
  for (const char* v : variables) unsetenv(v);
  ResetDisplayScale();
  SetDesktopDpi(192);
  EXPECT_EQ(DisplayScale(), 2);
  setenv("GDK_SCALE", "3", 1);
  // The scale is reset before it is read again, so that the changed environment counts.
  ResetDisplayScale();
  EXPECT_EQ(DisplayScale(), 3);
  // Variable and resolution are both taken back, so tests that run later in this process find a
  // scale of 1.
  unsetenv("GDK_SCALE");
  SetDesktopDpi(0);
  ResetDisplayScale();
  EXPECT_EQ(DisplayScale(), 1);
}

}  // namespace
}  // namespace csu::ui
