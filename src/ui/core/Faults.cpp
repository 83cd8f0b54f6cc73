/*
 * Keeps, for each fault kind, a plan of calls to let through and then fail, plus a tally of
 * checks. One mutex guards both, so the functions can be called from different threads.
 */
#include "ui/core/Faults.h"

#include <array>
#include <mutex>

namespace csu::ui {

namespace {

struct Plan {
  int skip = 0;
  int count = 0;  // < 0: forever
};

constexpr std::size_t kKinds = kFaultKinds;

struct Faults {
  std::mutex mutex;
  std::array<Plan, kKinds> plans{};
  std::array<int, kKinds> checks{};
};

Faults& TheFaults() {
  static Faults* f = new Faults();
  return *f;
}

}  // namespace

void InjectFault(Fault fault, int skip, int count) {
  auto& f = TheFaults();
  std::lock_guard lock(f.mutex);
  f.plans[static_cast<std::size_t>(fault)] = {skip < 0 ? 0 : skip, count};
}

void ClearFaults() {
  auto& f = TheFaults();
  std::lock_guard lock(f.mutex);
  f.plans.fill({});
  f.checks.fill(0);
}

bool ShouldFail(Fault fault) {
  auto& f = TheFaults();
  std::lock_guard lock(f.mutex);
  ++f.checks[static_cast<std::size_t>(fault)];
  Plan& p = f.plans[static_cast<std::size_t>(fault)];
  if (p.count == 0) return false;
  // With skip 2 and count 1, two calls pass, the third fails and brings count to 0, and later
  // calls pass. A negative count is not decremented, so it keeps failing.
  if (p.skip > 0) {
    --p.skip;
    return false;
  }
  if (p.count > 0) --p.count;
  return true;
}

int FaultChecks(Fault fault) {
  auto& f = TheFaults();
  std::lock_guard lock(f.mutex);
  return f.checks[static_cast<std::size_t>(fault)];
}

}  // namespace csu::ui
