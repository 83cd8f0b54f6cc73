/*
 * Decides call by call whether an operation is made to fail. Tests store one plan per kind in a
 * process-wide object; ShouldFail counts the call, then uses up that plan's skips before its
 * failures.
 */
#include "ui/core/Faults.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "ui/core/ProcessResources.h"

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
  std::array<std::atomic<int>, kKinds> checks{};
  // Whether any plan may still fail a call (written under the mutex): while
  // none does, which is always outside tests, a check takes no lock.
  std::atomic<bool> armed{false};

  // The caller must hold the mutex, because this reads every plan.
  void UpdateArmed() {
    armed.store(std::ranges::any_of(plans, [](const Plan& p) { return p.count != 0; }),
                std::memory_order_release);
  }
};

Faults& TheFaults() {
  static Faults* f = KeptForProcess<Faults>();
  return *f;
}

}  // namespace

void InjectFault(Fault fault, int skip, int count) {
  auto& f = TheFaults();
  std::lock_guard lock(f.mutex);
  // Replaces the kind's earlier plan instead of adding to it; a count of 0 cancels it.
  f.plans[static_cast<std::size_t>(fault)] = {skip < 0 ? 0 : skip, count};
  f.UpdateArmed();
}

void ClearFaults() {
  auto& f = TheFaults();
  std::lock_guard lock(f.mutex);
  f.plans.fill({});
  for (auto& c : f.checks) c.store(0, std::memory_order_relaxed);
  f.UpdateArmed();
}

bool ShouldFail(Fault fault) {
  auto& f = TheFaults();
  const auto kind = static_cast<std::size_t>(fault);
  // Counted before the early return, so calls are tallied even with no plan armed.
  f.checks[kind].fetch_add(1, std::memory_order_relaxed);
  if (!f.armed.load(std::memory_order_acquire)) return false;
  std::lock_guard lock(f.mutex);
  Plan& p = f.plans[kind];
  if (p.count == 0) return false;
  if (p.skip > 0) {
    --p.skip;
    return false;
  }
  // With skip 1 and count 2, one call passes, two fail, and the plan is spent. A negative count is
  // never decremented.
  if (p.count > 0 && --p.count == 0) f.UpdateArmed();
  return true;
}

int FaultChecks(Fault fault) {
  return TheFaults().checks[static_cast<std::size_t>(fault)].load(std::memory_order_relaxed);
}

}  // namespace csu::ui
