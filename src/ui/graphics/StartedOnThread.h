#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace csu::ui {

// A value made on a thread of its own while the caller goes on, then waited
// for at most a limit: work that reads files (which may sit on a folder that
// never answers) must not hold up the caller for good. A value that comes
// too late is destroyed on its thread when it comes.
template <class T>
class StartedOnThread {
 public:
  explicit StartedOnThread(std::function<T()> make) : state_(std::make_shared<State>()) {
    try {
      std::thread([state = state_, make = std::move(make)]() mutable {
        T value = make();
        std::lock_guard lock(state->mutex);
        if (state->abandoned) return;  // value is destroyed here, on this thread
        state->value = std::move(value);
        state->ready.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      deferred_ = std::move(make);  // no thread to spare: made when taken
    }
  }
  StartedOnThread(const StartedOnThread&) = delete;
  StartedOnThread& operator=(const StartedOnThread&) = delete;
  ~StartedOnThread() { Abandon(); }

  // The value when it is made within `limit`, else nothing (and the value is
  // dropped when it comes). Once only: afterwards always nothing.
  std::optional<T> Take(std::chrono::steady_clock::duration limit) {
    if (deferred_) {
      std::optional<T> value(deferred_());
      deferred_ = nullptr;
      taken_ = true;
      return value;
    }
    if (taken_) return std::nullopt;
    taken_ = true;
    std::unique_lock lock(state_->mutex);
    state_->ready.wait_for(lock, limit, [&] { return state_->value.has_value(); });
    std::optional<T> value = std::move(state_->value);
    state_->value.reset();
    state_->abandoned = true;
    return value;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<T> value;
    bool abandoned = false;
  };
  void Abandon() {
    std::lock_guard lock(state_->mutex);
    state_->abandoned = true;
    state_->value.reset();
  }

  std::shared_ptr<State> state_;
  std::function<T()> deferred_;
  bool taken_ = false;
};

}  // namespace csu::ui
