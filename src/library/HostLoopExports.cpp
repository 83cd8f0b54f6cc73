// The C interface through which a host hands the library its event loop and
// its window. No exception crosses it.
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <system_error>

#include "camsetui/camsetui.h"
#include "library/LibraryCall.h"
#include "ui/core/Backend.h"
#include "ui/core/HostPump.h"

namespace {

static_assert(sizeof(CsuPollFd) == sizeof(pollfd) &&
                  offsetof(CsuPollFd, fd) == offsetof(pollfd, fd) &&
                  offsetof(CsuPollFd, events) == offsetof(pollfd, events) &&
                  offsetof(CsuPollFd, revents) == offsetof(pollfd, revents),
              "CsuPollFd is documented to be laid out as struct pollfd");

// Exported handles are short (a toolkit's are a few dozen characters).
constexpr std::size_t kLongestHandle = 256;

// More than any loop watches; the rest of a longer list is not waited for.
constexpr int kMostDescriptors = 4096;

// The host's callbacks as the UI layer's pump.
class CallbackPump final : public csu::ui::HostPump {
 public:
  explicit CallbackPump(const CsuHostLoop& loop) : loop_(loop) {}

  std::optional<csu::ui::Milliseconds> Prepare(std::vector<pollfd>& fds) override {
    fds_ = nullptr;
    count_ = 0;
    if (loop_.Prepare == nullptr) return std::nullopt;
    CsuPollFd* given = nullptr;
    int timeout = -1;
    const int n = loop_.Prepare(loop_.user, &given, &timeout);
    if (n > 0 && given != nullptr) {
      fds_ = given;
      count_ = n;
      const int watched = std::min(n, kMostDescriptors);
      for (int i = 0; i < watched; ++i) fds.push_back({given[i].fd, given[i].events, 0});
    }
    if (timeout < 0) return std::nullopt;
    return csu::ui::Milliseconds(timeout);
  }

  void Dispatch(std::span<const pollfd> fds) override {
    // The loop may have watched fewer than the host gave (a list too long).
    const int watched = static_cast<int>(std::min<std::size_t>(fds.size(), count_));
    for (int i = 0; i < count_; ++i) fds_[i].revents = i < watched ? fds[i].revents : 0;
    loop_.Dispatch(loop_.user, fds_, count_);
  }

  std::optional<csu::ui::Milliseconds> Interval() const override {
    if (loop_.intervalMs == 0) return std::nullopt;
    return csu::ui::Milliseconds(loop_.intervalMs);
  }

 private:
  const CsuHostLoop loop_;
  CsuPollFd* fds_ = nullptr;
  int count_ = 0;
};

}  // namespace

extern "C" {

CSU_API int CsuSetHostLoop(const CsuHostLoop* loop) {
  try {
    const csu::LibraryCall call;
    if (!call) return 0;
    if (loop == nullptr) {
      csu::ui::InstallHostPump(nullptr);
      return 1;
    }
    if (loop->size < sizeof(CsuHostLoop) || loop->Dispatch == nullptr) return 0;
    csu::ui::InstallHostPump(std::make_shared<CallbackPump>(*loop));
    return 1;
  } catch (...) {
    return 0;
  }
}

CSU_API int CsuLoopDescriptor(void) {
  const csu::LibraryCall call;
  return call ? csu::ui::LoopDescriptor() : -1;
}

CSU_API void CsuSetHostWindow(unsigned long xWindow) {
  const csu::LibraryCall call;
  if (call) csu::ui::SetHostWindow(xWindow);
}

CSU_API int CsuSetHostParent(const char* parent) {
  try {
    const csu::LibraryCall call;
    if (!call) return 0;
    const std::string_view text = parent != nullptr ? parent : "";
    if (text.empty()) {
      csu::ui::SetHostParent("");
      return 1;
    }
    if (text.starts_with("x11:")) {
      const std::string_view hex = text.substr(4);
      uint64_t window = 0;
      const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), window, 16);
      // An X window id fits in 32 bits.
      if (hex.empty() || error != std::errc() || end != hex.data() + hex.size() ||
          window > 0xFFFFFFFFu)
        return 0;
      csu::ui::SetHostWindow(window);
      return 1;
    }
    if (text.starts_with("wayland:")) {
      const std::string_view handle = text.substr(8);
      if (handle.empty() || handle.size() > kLongestHandle ||
          !std::all_of(handle.begin(), handle.end(), [](char c) { return c > ' ' && c < 0x7F; }))
        return 0;
      csu::ui::SetHostParent(text);
      return 1;
    }
    return 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
