// The reliability sweep: each journey once without faults, then once per
// camera call with that call failing, once per point where it waits for the
// user with the connection ended there (and with a battery event there), and
// once per internal fault point with that point failing. Every run must end,
// show the message that belongs to its failure, write nothing after a
// failure that ends the dialogs, and leave the settings files whole.
//
// The journeys with files run so once more on the real file system, in a
// temporary folder of their own: real temporary files, renames and folder
// listings.
//
// CAMSETUI_SWEEP=full runs every point; otherwise a fixed sample of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Journey.h"
#include "SweepRun.h"
#include "camera/ByteOrder.h"
#include "camsetui/camsetui.h"
#include "maindialogs/MainDialogIds.h"
#include "parameters/model/ParameterSetFile.h"
#include "personal/model/PersonalFunctionFile.h"

namespace csu::sweep {
namespace {

constexpr const char* kCommunication = "Communication error occurred.";
constexpr const char* kInternal = "Internal error occurred.";
constexpr const char* kMemory = "Insufficient memory.";

bool FullSweep() {
  const char* mode = std::getenv("CAMSETUI_SWEEP");
  return mode && std::string(mode) == "full";
}

// The sample: every point of a full sweep, else every kStride-th one, from
// an offset that moves with the journey so that the journeys together cover
// every position. The host's notifications run at every point in both (they
// are few, and they are what the thread checker must see).
constexpr size_t kStride = 5;
// CAMSETUI_SWEEP_POINT=n runs point n alone (to look at one run).
bool Sampled(size_t journey, size_t point, size_t offset = 0) {
  if (const char* only = std::getenv("CAMSETUI_SWEEP_POINT")) {
    return point == static_cast<size_t>(std::atoi(only));
  }
  return FullSweep() || (point + offset + journey) % kStride == 0;
}

bool Notified(size_t point) {
  if (const char* only = std::getenv("CAMSETUI_SWEEP_POINT")) {
    return point == static_cast<size_t>(std::atoi(only));
  }
  return true;
}

std::vector<std::string> Texts(const std::vector<Shown>& shown) {
  std::vector<std::string> texts;
  for (const Shown& m : shown) texts.push_back(m.text);
  return texts;
}

template <typename Keep>
std::vector<std::string> TextsWhere(const std::vector<Shown>& shown, Keep keep) {
  std::vector<std::string> texts;
  for (const Shown& m : shown)
    if (keep(m)) texts.push_back(m.text);
  return texts;
}

// The slots of the writes from call index `from` (0-based) on.
std::vector<int> WritesFrom(const Outcome& o, size_t from) {
  std::vector<int> writes;
  for (size_t i = from; i < o.calls.size(); ++i)
    if (IsWrite(o.calls[i].slot)) writes.push_back(o.calls[i].slot);
  return writes;
}

std::vector<std::pair<int, std::vector<uint8_t>>> Writes(const Outcome& o) {
  std::vector<std::pair<int, std::vector<uint8_t>>> writes;
  for (const sim::CallRecord& c : o.calls)
    if (IsWrite(c.slot)) writes.emplace_back(c.slot, c.in);
  return writes;
}

// A settings file that a dialog wrote whole: one its reader takes.
bool IsWholeSettingsFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const auto ends = [&](const char* ext) {
    const std::string e = ext;
    return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
  };
  if (ends(".cps")) return DecodeParameterSetFile(bytes).error == ErrorNumber::None;
  if (ends(".pfd")) {
    return DecodeValuesFile(bytes).error == ErrorNumber::None ||
           DecodeDataFile(bytes).error == ErrorNumber::None;
  }
  return false;
}

// Every file is as it was before the run or as the run without faults had
// it after one of its steps (or, where the run may go on differently, another whole file); none is
// missing and none is left over.
void ExpectFilesWhole(const Journey& j, const Outcome& baseline, const Outcome& run, bool mayDiffer,
                      const std::string& what) {
  for (const SeedFile& f : j.files) {
    EXPECT_TRUE(run.files.count(f.name)) << what << ": " << f.name << " is gone";
  }
  for (const auto& [name, content] : run.files) {
    bool whole = false;
    for (const SeedFile& f : j.files) whole = whole || (f.name == name && f.content == content);
    auto b = baseline.fileVersions.find(name);
    whole = whole || (b != baseline.fileVersions.end() &&
                      std::find(b->second.begin(), b->second.end(), content) != b->second.end());
    whole = whole || (mayDiffer && IsWholeSettingsFile(name, content));
    EXPECT_TRUE(whole) << what << ": " << name << " is damaged or was never meant to be written ("
                       << content.size() << " bytes)";
  }
}

// The step during which call number n (from 1) was made.
size_t StepOfCall(const Outcome& o, size_t n) {
  size_t step = 0;
  for (size_t s = 0; s < o.callsBefore.size(); ++s)
    if (o.callsBefore[s] < n) step = s;
  return step;
}

// What the failure of one camera call must lead to.
struct Expected {
  enum class How : uint8_t { Ends, GoesOn, NotStarted } how = How::Ends;
  std::optional<std::string> message;
  std::optional<std::string> read;  // a text one of the journey's Read steps must find
};

// `step` is the journey's step that made the call.
Expected ForFailedCall(const sim::CallRecord& c, size_t callNumber, const Step& step) {
  const uint32_t word0 = c.in.size() >= 4 ? bytes::LoadU32LE(c.in, 0) : 0xFFFFFFFFu;
  if (callNumber == 1 && c.slot == CSU_SLOT_GET_DEVICE_INFO) return {Expected::How::NotStarted};
  switch (c.slot) {
    case CSU_SLOT_GET_DEVELOP_PARAMS:  // the set counts as absent
      return {Expected::How::GoesOn};
    case CSU_SLOT_GET_PARAMETER_SET:
      // The parameters dialogs take a set that cannot be read as absent;
      // the personal-function dialog needs them all.
      if (word0 >= 1 && word0 <= 3 && step.act == Act::Click &&
          step.id == mainids::kParameterSets) {
        return {Expected::How::GoesOn};
      }
      break;
    case CSU_SLOT_SET_DEVELOP_PARAMS:
      return {Expected::How::GoesOn, "Error setting parameter sets"};
    case CSU_SLOT_FORMAT_VOLUME:
      return {Expected::How::GoesOn, std::nullopt, "Unable to format Memory card."};
    default:
      break;
  }
  return {Expected::How::Ends, kCommunication};
}

const char* FaultName(ui::Fault f) {
  static const char* names[] = {"window", "timer",      "message registration",
                                "icon",   "allocation", "image list",
                                "thread", "bitmap"};
  return names[static_cast<int>(f)];
}

// A journey, in memory or on disk.
struct SweepCase {
  size_t index;  // in the list of cases: it moves the sample's offset
  size_t journey;
  bool onDisk;
};

std::vector<SweepCase> SweepCases() {
  std::vector<SweepCase> cases;
  for (size_t j = 0; j < Journeys().size(); ++j) cases.push_back({cases.size(), j, false});
  for (size_t j = 0; j < Journeys().size(); ++j) {
    if (!Journeys()[j].files.empty()) cases.push_back({cases.size(), j, true});
  }
  return cases;
}

class Sweep : public ::testing::TestWithParam<SweepCase> {
 protected:
  const Journey& J() const { return Journeys()[GetParam().journey]; }
  std::string Name() const { return J().name + (GetParam().onDisk ? " on disk" : ""); }
  Outcome Run(const Plan& plan) const {
    return RunJourney(J(), plan, {.onDisk = GetParam().onDisk});
  }

  const Outcome& Baseline() {
    static std::map<size_t, Outcome> baselines;
    auto it = baselines.find(GetParam().index);
    if (it == baselines.end()) it = baselines.emplace(GetParam().index, Run({})).first;
    return it->second;
  }

  static void Report(const std::string& journey, const char* what, size_t runs, size_t points) {
    std::printf("[sweep] %s %s: %zu of %zu points run\n", journey.c_str(), what, runs, points);
  }
};

TEST_P(Sweep, RunsWithoutFaults) {
  const Outcome& b = Baseline();
  EXPECT_TRUE(b.driverFailures.empty()) << Describe(b);
  EXPECT_EQ(b.result, CSU_RESULT_DONE) << Describe(b);
  EXPECT_TRUE(b.endedBySelf) << "the journey's last step closes the main dialog\n" << Describe(b);
  for (size_t s = 0; s < b.stepDone.size(); ++s) {
    EXPECT_TRUE(b.stepDone[s]) << "step " << s << " (" << J().steps[s].window << ", "
                               << J().steps[s].id << ") did not run\n"
                               << Describe(b);
  }
  for (const Shown& m : b.shown) EXPECT_FALSE(m.answered) << m.text << "\n" << Describe(b);
  // The same journey again makes the same calls and passes the same fault points.
  const Outcome again = Run({});
  ASSERT_EQ(again.calls.size(), b.calls.size()) << Describe(again);
  for (size_t i = 0; i < b.calls.size(); ++i) EXPECT_EQ(again.calls[i].slot, b.calls[i].slot);
  EXPECT_EQ(again.checks, b.checks);
  if (GetParam().onDisk) {
    // On disk as in memory: the same messages, writes and texts, and the
    // same files with nothing left beside them.
    const Outcome memory = RunJourney(J(), {});
    EXPECT_EQ(Texts(b.shown), Texts(memory.shown)) << Describe(b);
    EXPECT_EQ(Writes(b), Writes(memory));
    EXPECT_EQ(b.reads, memory.reads);
    EXPECT_EQ(b.files, memory.files);
  }
  if (std::getenv("CAMSETUI_SWEEP_TRACE")) std::printf("%s", Describe(b).c_str());
  std::string points;
  for (int k = 0; k < ui::kFaultKinds; ++k)
    points += std::string(k ? ", " : "") + FaultName(static_cast<ui::Fault>(k)) + " " +
              std::to_string(b.checks[k]);
  std::printf("[sweep] %s fault points: %s\n", Name().c_str(), points.c_str());
  std::printf("[sweep] %s: %zu steps, %zu camera calls, %zu writes, %zu boxes\n", Name().c_str(),
              b.stepDone.size(), b.calls.size(), WritesFrom(b, 0).size(), b.shown.size());
}

TEST_P(Sweep, EveryCameraCallFailing) {
  const Outcome& b = Baseline();
  size_t runs = 0;
  for (size_t n = 1; n <= b.calls.size(); ++n) {
    if (!Sampled(GetParam().index, n)) continue;
    ++runs;
    Plan plan{.kind = Plan::Kind::FailCall, .call = n};
    const Outcome r = Run(plan);
    const sim::CallRecord& call = b.calls[n - 1];
    const std::string what = Name() + ", call " + std::to_string(n) + " (slot " +
                             std::to_string(call.slot) + ") failing";
    const Expected e = ForFailedCall(call, n, J().steps[StepOfCall(b, n)]);
    SCOPED_TRACE(what);
    EXPECT_TRUE(r.driverFailures.empty()) << Describe(r);
    ASSERT_GE(r.calls.size(), n) << Describe(r);
    EXPECT_EQ(r.calls[n - 1].slot, call.slot);
    EXPECT_NE(r.calls[n - 1].result, 0u);
    std::vector<std::string> expected =
        TextsWhere(b.shown, [&](const Shown& m) { return m.calls < n; });
    if (e.message) expected.push_back(*e.message);
    switch (e.how) {
      case Expected::How::NotStarted:
        EXPECT_EQ(r.result, CSU_RESULT_DEVICE_INFO_FAILED);
        EXPECT_TRUE(r.shown.empty()) << Describe(r);
        EXPECT_EQ(r.calls.size(), 1u);
        break;
      case Expected::How::Ends:
        EXPECT_EQ(r.result, CSU_RESULT_DONE);
        EXPECT_TRUE(r.endedBySelf) << Describe(r);
        EXPECT_EQ(Texts(r.shown), expected) << Describe(r);
        EXPECT_EQ(WritesFrom(r, n), std::vector<int>{}) << "written after the failure\n"
                                                        << Describe(r);
        break;
      case Expected::How::GoesOn: {
        EXPECT_EQ(r.result, CSU_RESULT_DONE);
        const std::vector<std::string> texts = Texts(r.shown);
        ASSERT_GE(texts.size(), expected.size()) << Describe(r);
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + expected.size()),
                  expected)
            << Describe(r);
        for (size_t i = expected.size(); i < texts.size(); ++i) {
          EXPECT_NE(texts[i], kCommunication) << Describe(r);
          EXPECT_NE(texts[i], kInternal) << Describe(r);
        }
        if (e.read) {
          bool found = false;
          for (const std::string& read : r.reads)
            found = found || read.find(*e.read) != std::string::npos;
          EXPECT_TRUE(found) << *e.read << "\n" << Describe(r);
        }
        break;
      }
    }
    ExpectFilesWhole(J(), b, r, e.how == Expected::How::GoesOn, what);
  }
  Report(Name(), "camera calls failing", runs, b.calls.size());
}

TEST_P(Sweep, TheConnectionEndingWhereverTheUserIsAsked) {
  const Outcome& b = Baseline();
  size_t runs = 0;
  // The connection's end, and a battery level that no dialog goes on with
  // (both end every dialog without a message).
  for (size_t point = 0; point < 2 * b.stepDone.size(); ++point) {
    const size_t s = point / 2;
    if (!Notified(s)) continue;
    ++runs;
    const bool battery = point % 2 == 1;
    const Outcome r =
        Run({.kind = battery ? Plan::Kind::BadBattery : Plan::Kind::Disconnect, .step = s});
    const std::string what = Name() + (battery ? ", battery level 5" : ", connection ended") +
                             " at step " + std::to_string(s);
    SCOPED_TRACE(what);
    EXPECT_TRUE(r.driverFailures.empty()) << Describe(r);
    EXPECT_TRUE(r.notificationPosted) << Describe(r);
    EXPECT_TRUE(r.endedBySelf) << "every dialog closes at once\n" << Describe(r);
    EXPECT_EQ(r.result, CSU_RESULT_DONE);
    // No message for the connection's end.
    EXPECT_EQ(Texts(r.shown), TextsWhere(b.shown, [&](const Shown& m) { return m.step <= s; }))
        << Describe(r);
    EXPECT_EQ(WritesFrom(r, r.callsAtNotification), std::vector<int>{})
        << "written after the notification\n"
        << Describe(r);
    ExpectFilesWhole(J(), b, r, false, what);
  }
  Report(Name(), "connection ends and battery levels that end", runs, 2 * b.stepDone.size());
}

TEST_P(Sweep, ABatteryEventWhereverTheUserIsAsked) {
  const Outcome& b = Baseline();
  size_t runs = 0;
  for (size_t s = 0; s < b.stepDone.size(); ++s) {
    if (!Notified(s)) continue;
    ++runs;
    const Outcome r = Run({.kind = Plan::Kind::Battery, .step = s});
    const std::string what = Name() + ", battery event at step " + std::to_string(s);
    SCOPED_TRACE(what);
    EXPECT_TRUE(r.driverFailures.empty()) << Describe(r);
    EXPECT_TRUE(r.notificationPosted) << Describe(r);
    EXPECT_TRUE(r.endedBySelf) << Describe(r);
    EXPECT_EQ(r.result, CSU_RESULT_DONE);
    EXPECT_EQ(Texts(r.shown), Texts(b.shown)) << Describe(r);
    EXPECT_EQ(Writes(r), Writes(b)) << "the journey goes on as without the event\n" << Describe(r);
    EXPECT_EQ(r.files, b.files);
  }
  Report(Name(), "battery events", runs, b.stepDone.size());
}

TEST_P(Sweep, EveryInternalFaultPointFailing) {
  const Outcome& b = Baseline();
  size_t runs = 0;
  size_t points = 0;
  // How the runs came out: the failure reported, absorbed (the journey went
  // on as without it), or a message lost with it.
  struct Tally {
    size_t reported = 0, absorbed = 0, lost = 0;
  } tally;
  for (int k = 0; k < ui::kFaultKinds; ++k) {
    const auto fault = static_cast<ui::Fault>(k);
    points += static_cast<size_t>(b.checks[k]);
    for (int n = 0; n < b.checks[k]; ++n) {
      if (!Sampled(GetParam().index, static_cast<size_t>(n), static_cast<size_t>(k))) continue;
      ++runs;
      const Outcome r = Run({.kind = Plan::Kind::Fault, .fault = fault, .point = n});
      size_t at = 0;  // the step that passes the point
      for (size_t st = 0; st < b.checksBefore.size(); ++st)
        if (b.checksBefore[st][k] <= n) at = st;
      const std::string what = Name() + ", " + FaultName(fault) + " fault point " +
                               std::to_string(n) + " failing (in step " + std::to_string(at) + ")";
      SCOPED_TRACE(what);
      EXPECT_TRUE(r.driverFailures.empty()) << Describe(r);
      const std::vector<std::string> before =
          TextsWhere(b.shown, [&](const Shown& m) { return m.checks[k] <= n; });
      const std::vector<std::string> texts = Texts(r.shown);
      if (fault == ui::Fault::MessageRegistration) {
        EXPECT_EQ(r.result, CSU_RESULT_REGISTRATION_FAILED);
        EXPECT_TRUE(r.shown.empty());
        continue;
      }
      EXPECT_EQ(r.result, CSU_RESULT_DONE);
      const bool absorbed = texts == Texts(b.shown) && Writes(r) == Writes(b);
      // The box that came next could not be shown. A notice is lost and the
      // journey goes on as before (as a message that ReportError cannot
      // show is lost); a question of the file dialog's own leaves the file
      // dialog open, and no file is written.
      bool lost = false;
      if (!absorbed && before.size() < b.shown.size()) {
        const Shown& next = b.shown[before.size()];
        std::vector<std::string> without = Texts(b.shown);
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(before.size()));
        if (next.fileDialog) {
          lost = texts == before;
        } else if (!next.question) {
          lost = texts == without && Writes(r) == Writes(b);
        }
      }
      const bool reported = texts.size() > before.size() &&
                            std::equal(before.begin(), before.end(), texts.begin()) &&
                            (texts[before.size()] == kInternal || texts[before.size()] == kMemory);
      EXPECT_TRUE(absorbed || reported || lost) << Describe(r);
      // Only a picture or a timer may go missing without a word (a box
      // without its icon, a file list without its icons or late sizes);
      // a window, memory, the worker or the plot's bitmap never.
      const bool mayBeAbsorbed = fault == ui::Fault::IconLoad ||
                                 fault == ui::Fault::ImageListCreation ||
                                 fault == ui::Fault::TimerCreation;
      EXPECT_TRUE(mayBeAbsorbed || !absorbed) << "failed without a word\n" << Describe(r);
      ++(reported ? tally.reported : lost ? tally.lost : tally.absorbed);
      if (reported) {
        // A failure that ends the dialogs ends the journey: nothing is
        // written after its message. One that leaves its dialog open lets
        // the journey go on (or stop, when its next steps need what failed).
        const Shown& report = r.shown[before.size()];
        bool wentOn = false;
        for (size_t st = report.step; st < r.stepDone.size(); ++st)
          wentOn = wentOn || r.stepDone[st];
        if (!wentOn && r.endedBySelf) {
          EXPECT_EQ(WritesFrom(r, report.calls), std::vector<int>{}) << Describe(r);
        }
      }
      ExpectFilesWhole(J(), b, r, !r.endedBySelf, what);
    }
  }
  Report(Name(), "internal fault points", runs, points);
  std::printf("[sweep] %s internal faults: %zu reported, %zu absorbed, %zu with a message lost\n",
              Name().c_str(), tally.reported, tally.absorbed, tally.lost);
}

std::string JourneyName(const ::testing::TestParamInfo<SweepCase>& info) {
  return Journeys()[info.param.journey].name + (info.param.onDisk ? "_on_disk" : "");
}

INSTANTIATE_TEST_SUITE_P(Journeys, Sweep, ::testing::ValuesIn(SweepCases()), JourneyName);

}  // namespace
}  // namespace csu::sweep
