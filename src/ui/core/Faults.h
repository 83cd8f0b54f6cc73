#pragma once

namespace csu::ui {

// Failures that tests can inject to reach the error paths of dialogs.
enum class Fault {
  WindowCreation,
  TimerCreation,
  MessageRegistration,
  IconLoad,
  Allocation,
  ImageListCreation,
  ThreadCreation,
  BitmapCreation,
};
inline constexpr int kFaultKinds = 8;

// After `skip` more calls succeed, the next `count` calls of that kind fail
// (count < 0: all following calls). Thread-safe.
void InjectFault(Fault fault, int skip = 0, int count = 1);
// Drops every plan and sets the counts of FaultChecks back to 0.
void ClearFaults();
// Called by the code that can fail: true when this call must fail.
bool ShouldFail(Fault fault);
// How often ShouldFail(fault) was asked since the last ClearFaults(): the
// fault points a run passed, so that a sweep can fail each of them in turn.
int FaultChecks(Fault fault);

class ScopedFault {
 public:
  explicit ScopedFault(Fault fault, int skip = 0, int count = 1) {
    InjectFault(fault, skip, count);
  }
  ~ScopedFault() { ClearFaults(); }
  ScopedFault(const ScopedFault&) = delete;
  ScopedFault& operator=(const ScopedFault&) = delete;
};

}  // namespace csu::ui
