#pragma once

// The processes of the end-to-end tests: the demo and the example hosts
// started as a user would, their logs, their exit and their wake-ups.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace csu::e2e {

// A started program, killed when it is still running at the end.
struct Child {
  pid_t pid = -1;
  ~Child();
  // The exit status, or nullopt when it did not end in time.
  std::optional<int> Wait(std::chrono::milliseconds timeout, rusage* usage = nullptr);
};

// Starts program with its arguments, in this environment and TZ=UTC.
bool Spawn(Child& child, const std::vector<std::string>& args);
// ... with its standard output in logFd (an example host's --log).
bool SpawnHost(Child& child, int& logFd, const std::vector<std::string>& args);

std::string Describe(std::optional<int> status);
bool ExitedZero(std::optional<int> status);

nlohmann::json ReadJson(const std::string& path);
void WriteJson(const std::string& path, const nlohmann::json& j);
// A copy of the profile with these notifications, written to path.
std::string WriteProfile(const std::string& profile, const std::string& path,
                         const nlohmann::json& notifications);

// The host's log (--log), read through a pipe: one line per event.
class HostLog {
 public:
  explicit HostLog(int fd) : fd_(fd) {}
  ~HostLog();
  HostLog(const HostLog&) = delete;
  HostLog& operator=(const HostLog&) = delete;

  // The next line that starts with prefix (earlier lines are passed over), or
  // nullopt when none comes in time.
  std::optional<std::string> Next(const std::string& prefix, std::chrono::milliseconds timeout);
  // Every line that came within the time, read or not.
  std::vector<std::string> During(std::chrono::milliseconds time);
  // Whether a line that starts with prefix was read already.
  bool Saw(const std::string& prefix) const;

 private:
  bool Read(std::chrono::milliseconds timeout);

  int fd_;
  std::string partial_;
  std::vector<std::string> lines_;
  std::vector<std::string> seen_;
};

// How often the process went to sleep and woke again, per second, over the time.
double WakeUpsPerSecond(pid_t pid, std::chrono::milliseconds during);

}  // namespace csu::e2e
