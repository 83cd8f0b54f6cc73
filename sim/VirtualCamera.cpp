/*
 * Runs virtual cameras that live in one process-wide registry and answer slot calls from state
 * held in memory. A call turns its handle into a counted CameraRef and goes through Dispatch,
 * which logs the input, waits out any delay, looks for a fault, runs the slot's work on the state
 * and completes the log entry. One mutex per camera guards state, log and faults; waits release
 * it, so other calls can run meanwhile. Scheduled notifications reach the latest notify window
 * through AdvanceTo. The destructor unregisters the camera, ends the waits and returns only when
 * no call is under way.
 */
#include "sim/VirtualCamera.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

namespace csu::sim {

const CsuCameraFunction* SlotTable();                     // SlotTable.cpp
std::string_view EmbeddedProfile(std::string_view name);  // generated from sim/profiles

namespace {

constexpr size_t kMaxCameras = 16;
// A handle is this base plus the index plus 1, so index 0 gives 0x56430001 and the base itself is
// never a handle.
constexpr uint32_t kHandleBase = 0x56430000;

std::mutex registryMutex;
// Pointers are not owned: a camera enters itself when constructed and removes itself when
// destroyed. Null marks a free index.
std::array<VirtualCamera*, kMaxCameras> registry{};

// The registered camera, marked busy under the registry's lock so that its
// destructor cannot pass it by.
CameraRef CameraAt(size_t index) {
  std::lock_guard lock(registryMutex);
  VirtualCamera* camera = registry[index];
  if (camera) camera->BeginCall();
  return CameraRef(camera);
}

// The callback receives just a window, nothing that tells which camera it is for. One function per
// index, made from this template, supplies that.
template <size_t I>
void NotifyTrampoline(CsuWindow window) {
  if (CameraRef camera = CameraAt(I)) camera->OnNotifyWindow(window);
}

template <size_t... I>
constexpr std::array<CsuNotifyWindowCallback, kMaxCameras> MakeTrampolines(
    std::index_sequence<I...>) {
  return {&NotifyTrampoline<I>...};
}

constexpr auto kTrampolines = MakeTrampolines(std::make_index_sequence<kMaxCameras>{});

}  // namespace

CameraRef CameraByHandle(uint32_t handle) {
  // Unsigned arithmetic turns a handle at the base or below into a huge index: 0x56430000 gives
  // 0xFFFFFFFF, which the one comparison refuses.
  const uint32_t index = handle - kHandleBase - 1;
  return index < kMaxCameras ? CameraAt(index) : CameraRef(nullptr);
}

VirtualCamera::VirtualCamera() {
  std::lock_guard lock(registryMutex);
  for (size_t i = 0; i < kMaxCameras; ++i) {
    if (!registry[i]) {
      registry[i] = this;
      handle_ = kHandleBase + static_cast<uint32_t>(i) + 1;
      notifyCallback_ = kTrampolines[i];
      return;
    }
  }
  std::abort();  // more cameras at once than any test needs
}

VirtualCamera::~VirtualCamera() {
  {
    // No call finds the camera from now on.
    std::lock_guard lock(registryMutex);
    registry[handle_ - kHandleBase - 1] = nullptr;
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    formatReleased_ = true;
  }
  wake_.notify_all();
  // Joined without holding mutex_, which the thread needs in order to see stopping_ and return.
  if (notifier_.joinable()) notifier_.join();
  // A call still under way (a released format, a sleeping latency) returns
  // before the state goes.
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return activeCalls_.load(std::memory_order_relaxed) == 0; });
}

void VirtualCamera::EndCall() {
  // Signalled under the lock: once the lock is released, the destructor may
  // see no call under way and destroy the condition before a later signal.
  std::lock_guard lock(mutex_);
  activeCalls_.fetch_sub(1, std::memory_order_relaxed);
  wake_.notify_all();
}

std::string VirtualCamera::BuiltInProfile(std::string_view name) {
  return std::string(EmbeddedProfile(name));
}

bool VirtualCamera::Load(std::string_view profileJson, std::string* error) {
  try {
    // Parsed before the lock and the assignment, so a malformed profile leaves the old state in
    // place.
    CameraState state = StateFromJson(nlohmann::json::parse(profileJson));
    std::lock_guard lock(mutex_);
    state_ = std::move(state);
    notificationsPosted_ = 0;
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

namespace {

// The whole of a regular file. The open does not block, so that a FIFO named
// as a profile is refused instead of waiting for a writer.
bool ReadRegularFile(const std::string& path, std::string& text, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  const int status = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "cannot open " + path + ": not a regular file";
    return false;
  }
  bool ok = status >= 0 && fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
  char chunk[4096];
  for (ssize_t n; ok && (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (ok) text.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) error = "cannot read " + path + ": " + std::strerror(errno);
  return ok;
}

// Writes text to a new file beside path and renames it over path, so that
// path holds the old or the new state, never a part. A target that is no
// regular file or that may not be written is refused and left as it was.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& error) {
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  // access alone would let root write a file without any write permission, so the mode bits are
  // tested too.
  if (exists && (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                 ::access(path.c_str(), W_OK) != 0)) {
    error = path + " is not a regular file that may be written";
    return false;
  }
  // The new file must be in the same directory because rename cannot cross file systems.
  std::string name = path + ".XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    error = "cannot create a file beside " + path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp creates the file for its owner only, so the target's mode is copied, or 0644 used for
  // a new file.
  fchmod(fd, exists ? (st.st_mode & 07777) : 0644);
  bool ok = true;
  // write may take fewer bytes than asked, so done moves on by what was taken. A result of 0
  // counts as a failure, which keeps the loop from spinning.
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(name.c_str(), path.c_str()) == 0;
  if (!ok) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    ::unlink(name.c_str());
  }
  return ok;
}

}  // namespace

bool VirtualCamera::LoadFile(const std::string& path, std::string* error) {
  std::string text, reason;
  if (!ReadRegularFile(path, text, reason)) {
    if (error) *error = reason;
    return false;
  }
  return Load(text, error);
}

std::string VirtualCamera::SaveJson() const {
  std::lock_guard lock(mutex_);
  return StateToJson(state_).dump(2) + "\n";
}

bool VirtualCamera::SaveFile(const std::string& path, std::string* error) const {
  std::string text, reason;
  try {
    // dump throws on text that is not valid UTF-8. The target file has not been touched at this
    // point.
    text = SaveJson();
  } catch (const std::exception& e) {
    if (error) *error = std::string("the state cannot be written as JSON: ") + e.what();
    return false;
  }
  if (!ReplaceFile(path, text, reason)) {
    if (error) *error = reason;
    return false;
  }
  return true;
}

const CsuCameraFunction* VirtualCamera::Table() const {
  return SlotTable();
}

CameraState VirtualCamera::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::vector<CallRecord> VirtualCamera::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<CallRecord> VirtualCamera::CallsOf(int slot) const {
  std::lock_guard lock(mutex_);
  std::vector<CallRecord> found;
  for (const CallRecord& c : calls_) {
    if (c.slot == slot) found.push_back(c);
  }
  return found;
}

size_t VirtualCamera::CallCount() const {
  std::lock_guard lock(mutex_);
  return calls_.size();
}

void VirtualCamera::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  // Tells a Dispatch still waiting that its entry is gone. Call numbers start at 1 again.
  ++logGeneration_;
}

std::vector<CsuWindow> VirtualCamera::NotifyWindows() const {
  std::lock_guard lock(mutex_);
  return notifyWindows_;
}

CsuWindow VirtualCamera::LastNotifyWindow() const {
  std::lock_guard lock(mutex_);
  return notifyWindows_.empty() ? 0 : notifyWindows_.back();
}

void VirtualCamera::OnNotifyWindow(CsuWindow window) {
  std::lock_guard lock(mutex_);
  notifyWindows_.push_back(window);
}

void VirtualCamera::FailCall(size_t callNumber, uint32_t error) {
  std::lock_guard lock(mutex_);
  // callNumber counts from 1 since the log was last cleared. The fault stays after it strikes,
  // until ClearFaults.
  failCalls_[callNumber] = error;
}

void VirtualCamera::FailSlot(int slot, uint32_t error) {
  std::lock_guard lock(mutex_);
  failSlots_[slot] = error;
}

void VirtualCamera::FailProperty(uint32_t propertyId, uint32_t error) {
  std::lock_guard lock(mutex_);
  failProperties_[propertyId] = error;
}

void VirtualCamera::ClearFaults() {
  std::lock_guard lock(mutex_);
  failCalls_.clear();
  failSlots_.clear();
  failProperties_.clear();
}

void VirtualCamera::SetLatency(std::chrono::microseconds perCall) {
  std::lock_guard lock(mutex_);
  latency_ = perCall;
}

void VirtualCamera::SetSlotLatency(int slot, std::chrono::microseconds latency) {
  std::lock_guard lock(mutex_);
  slotLatency_[slot] = latency;
}

void VirtualCamera::SetFormatDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  formatDelay_ = delay;
}

void VirtualCamera::SetFormatHangs(bool hangs) {
  std::lock_guard lock(mutex_);
  formatHangs_ = hangs;
  // A release given before this call does not count for the next hang; one given after it lets
  // later formats through until this is called again.
  formatReleased_ = false;
}

void VirtualCamera::ReleaseFormat() {
  {
    std::lock_guard lock(mutex_);
    formatReleased_ = true;
  }
  wake_.notify_all();
}

bool VirtualCamera::FormatInProgress() const {
  std::lock_guard lock(mutex_);
  return formatRunning_;
}

std::optional<uint32_t> VirtualCamera::FaultFor(int slot, const std::vector<uint64_t>& args,
                                                size_t callNumber) {
  // Dispatch calls this with mutex_ held. A fault for the call number wins over one for the slot,
  // and that over one for the property id, which is the first argument of both property slots.
  if (auto it = failCalls_.find(callNumber); it != failCalls_.end()) return it->second;
  if (auto it = failSlots_.find(slot); it != failSlots_.end()) return it->second;
  if ((slot == CSU_SLOT_GET_PROPERTY || slot == CSU_SLOT_SET_PROPERTY) && !args.empty()) {
    if (auto it = failProperties_.find(static_cast<uint32_t>(args[0]));
        it != failProperties_.end()) {
      return it->second;
    }
  }
  return std::nullopt;
}

void VirtualCamera::Sleep(std::chrono::microseconds d, std::unique_lock<std::mutex>& lock) {
  // The wait releases the lock. The predicate keeps the signals sent by other calls as they end
  // from cutting the delay short.
  if (d.count() > 0) wake_.wait_for(lock, d, [this] { return stopping_; });
}

uint32_t VirtualCamera::Dispatch(int slot, std::vector<uint64_t> args, const void* data,
                                 size_t inSize, size_t outSize, const Work& work) {
  std::unique_lock lock(mutex_);
  CallRecord record;
  record.slot = slot;
  record.args = std::move(args);
  if (data && inSize > 0) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    record.in.assign(bytes, bytes + inSize);
  }
  // Logged before any wait, so the log follows the order of arrival and shows calls still running.
  // The third call gets number 3 and later completes calls_[2].
  calls_.push_back(record);
  const size_t number = calls_.size();
  const uint64_t generation = logGeneration_;

  auto latency = latency_;
  if (auto it = slotLatency_.find(slot); it != slotLatency_.end()) latency += it->second;
  Sleep(latency, lock);

  uint32_t result;
  // A fault replaces the work, so the state stays unchanged and a format neither waits nor hangs.
  if (auto fault = FaultFor(slot, record.args, number)) {
    result = *fault;
  } else {
    if (slot == CSU_SLOT_FORMAT_VOLUME) {
      formatRunning_ = true;
      if (formatHangs_) {
        wake_.wait(lock, [this] { return formatReleased_; });
      } else {
        Sleep(formatDelay_, lock);
      }
      formatRunning_ = false;
    }
    // The work runs with mutex_ held, so it must not call a method that locks it.
    result = work(state_, record);
  }
  // Work that wrote record.out itself keeps it. Otherwise the buffer is logged as it now stands,
  // after a failure too.
  if (data && outSize > 0 && record.out.empty()) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    record.out.assign(bytes, bytes + outSize);
  }
  record.result = result;
  // The log may have been cleared while this call slept or hung.
  if (generation == logGeneration_) calls_[number - 1] = std::move(record);
  return result;
}

int VirtualCamera::PostNotification(uintptr_t wParam, intptr_t lParam) {
  // LastNotifyWindow locks mutex_, so callers must not hold it. With no window known, nothing is
  // posted and the result is 0.
  const CsuWindow window = LastNotifyWindow();
  if (window == 0) return 0;
  const uint32_t message = CsuRegisterWindowMessage(CSU_CAMERA_NOTIFICATION_MESSAGE);
  if (message == 0) return 0;
  return CsuPostMessage(window, message, wParam, lParam);
}

int VirtualCamera::PostBatteryChange(uint32_t level) {
  // The state changes first, so that a receiver asking for the battery state on the message gets
  // the new level.
  Modify([level](CameraState& s) { s.batteryState = level; });
  return PostNotification(level, CSU_NOTIFY_BATTERY | 1);
}

int VirtualCamera::PostDisconnect() {
  return PostNotification(0, CSU_NOTIFY_DISCONNECT);
}

void VirtualCamera::AdvanceTo(int64_t nowMs) {
  for (;;) {
    ScheduledNotification due;
    {
      std::lock_guard lock(mutex_);
      if (notificationsPosted_ >= state_.notifications.size()) return;
      due = state_.notifications[notificationsPosted_];
      // Stops at the first entry not yet due, so entries must be in order of time. With entries at
      // 100, 200 and 900 and nowMs 500, two are posted.
      if (due.atMs > nowMs) return;
      // Counted under the lock before posting, so that two threads cannot post the same entry.
      ++notificationsPosted_;
      if (due.lParam & CSU_NOTIFY_BATTERY) state_.batteryState = static_cast<uint32_t>(due.wParam);
    }
    PostNotification(due.wParam, due.lParam);
  }
}

void VirtualCamera::StartRealTimeNotifications() {
  // A thread that has run to its end stays joinable, so a second start has no effect.
  if (notifier_.joinable()) return;
  notifier_ = std::thread([this] {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    while (!stopping_ && notificationsPosted_ < state_.notifications.size()) {
      const auto at =
          start + std::chrono::milliseconds(state_.notifications[notificationsPosted_].atMs);
      if (wake_.wait_until(lock, at, [this] { return stopping_; })) break;
      // AdvanceTo takes mutex_ itself. It also checks the times again, so a schedule replaced by
      // Load during the wait posts only what is due.
      lock.unlock();
      AdvanceTo(std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start)
                    .count());
      lock.lock();
    }
  });
}

}  // namespace csu::sim
