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

// Keeps the shared object that holds this code loaded: a host that unloads
// it (dlclose) while a thread of ours still runs in it leaves it mapped
// until the pin is let go. Null where nothing can be unloaded (the code is
// part of the program) or it cannot be told.
void* PinOwnLibrary();
// Lets go of a pin. Only from a call into the library, so that a host still
// holds it: the last reference never goes while its code runs.
void UnpinOwnLibrary(void* pin);

// How many of these threads are still at work: the library lets go of what
// it kept for the process (ProcessResources.h) only once none is, for they
// may use it.
int ThreadsStillAtWork();
// For StartedOnThread: a thread starts (+1) or has ended (-1).
void CountThreadAtWork(int change);

// A value made on a thread of its own while the caller goes on, then waited
// for at most a limit: work that reads files (which may sit on a folder that
// never answers) must not hold up the caller for good. A value that comes
// too late is destroyed on its thread when it comes.
//
// The thread is joined once its value was taken (Take) or it ended (Settle).
// Until then it keeps the library loaded, so that a host unloading it can
// never take the code from under it. At exit it may still run: what it
// touches is its own state on the heap and what the process keeps, which is
// not let go of while it runs.
template <class T>
class StartedOnThread {
 public:
  explicit StartedOnThread(std::function<T()> make) : state_(std::make_shared<State>()) {
    pin_ = PinOwnLibrary();
    CountThreadAtWork(+1);
    try {
      thread_ = std::thread([state = state_, make = std::move(make)]() mutable {
        {
          T value = make();
          std::lock_guard lock(state->mutex);
          if (!state->abandoned) state->value = std::move(value);
        }  // a value that came too late is destroyed here, on this thread
        {
          std::lock_guard lock(state->mutex);
          state->ended = true;
          state->changed.notify_all();
        }
        CountThreadAtWork(-1);
      });
    } catch (const std::system_error&) {
      CountThreadAtWork(-1);
      deferred_ = std::move(make);  // no thread to spare: made when taken
      UnpinOwnLibrary(std::exchange(pin_, nullptr));
    }
  }
  StartedOnThread(const StartedOnThread&) = delete;
  StartedOnThread& operator=(const StartedOnThread&) = delete;
  // Does not wait. The thread is joined when it has ended; one still at work
  // goes on alone and keeps the pin (this may run while the library is being
  // unloaded or the process exits, when letting go is not safe).
  ~StartedOnThread() {
    bool ended = false;
    {
      std::lock_guard lock(state_->mutex);
      state_->abandoned = true;
      state_->value.reset();
      ended = state_->ended;
    }
    if (!thread_.joinable()) return;
    if (ended) {
      thread_.join();
    } else {
      thread_.detach();
    }
  }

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
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::optional<T> value;
    {
      std::unique_lock lock(state_->mutex);
      state_->changed.wait_until(lock, deadline, [&] { return state_->value || state_->ended; });
      value = std::move(state_->value);
      state_->value.reset();
      state_->abandoned = true;
    }
    // Once it gave its value the thread has only to end.
    if (value) Settle(deadline - std::chrono::steady_clock::now());
    return value;
  }

  // Waits at most `limit` for the thread to end and joins it; the value, if
  // not taken, stays for Take. Whether the thread has ended.
  bool Settle(std::chrono::steady_clock::duration limit) {
    if (!thread_.joinable()) return true;
    {
      std::unique_lock lock(state_->mutex);
      if (!state_->changed.wait_for(lock, limit, [&] { return state_->ended; })) return false;
    }
    thread_.join();
    UnpinOwnLibrary(std::exchange(pin_, nullptr));
    return true;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<T> value;
    bool abandoned = false;
    bool ended = false;  // nothing of the value is left on the thread
  };

  std::shared_ptr<State> state_;
  std::thread thread_;
  void* pin_ = nullptr;
  std::function<T()> deferred_;
  bool taken_ = false;
};

}  // namespace csu::ui
