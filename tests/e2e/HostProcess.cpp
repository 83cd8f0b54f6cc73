/*
 * Starts programs with posix_spawn, collects their exit status by polling, and reads a host's
 * output line by line through a pipe. SpawnHost hands the caller the read end of that pipe, and a
 * HostLog built on it closes it at the end. HostLog cuts the bytes into pending lines; Next and
 * During move these to the list that Saw searches. A Child keeps its pid until Wait has reaped the
 * process, which tells the destructor whether there is still something to kill.
 */
#include "HostProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace csu::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// argv needs writable strings, so it points into the copy a, which must live until posix_spawn
// returns. args needs at least the program, given as a path: PATH is not searched.
bool SpawnWith(Child& child, const std::vector<std::string>& args,
               const posix_spawn_file_actions_t* actions) {
  std::vector<std::string> a = args;
  std::vector<char*> argv;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  // Set in this process itself, since the child gets environ; it stays set afterwards.
  setenv("TZ", "UTC", 1);
  return posix_spawn(&child.pid, argv[0], actions, nullptr, argv.data(), environ) == 0;
}

// The voluntary context switches of every thread of a process: how often it
// went to sleep and woke again.
long ProcessWakeUps(pid_t pid) {
  long total = 0;
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  // With the error code, a process that is already gone gives an empty range and a total of 0, not
  // an exception.
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      // 24 is the length of the prefix with its colon. Matching at position 0 keeps out the
      // nonvoluntary_ctxt_switches line.
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::atol(line.c_str() + 24);
    }
  }
  return total;
}

}  // namespace

Child::~Child() {
  if (pid > 0) {
    // SIGKILL cannot be caught, so the blocking waitpid after it ends and leaves no zombie.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

std::optional<int> Child::Wait(std::chrono::milliseconds timeout, rusage* usage) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    int status = 0;
    rusage u{};
    const pid_t r = wait4(pid, &status, WNOHANG, &u);
    if (r == pid) {
      // Once reaped, the number may go to another process, which the destructor must not kill.
      pid = -1;
      if (usage != nullptr) *usage = u;
      return status;
    }
    std::this_thread::sleep_for(5ms);
  }
  return std::nullopt;
}

bool Spawn(Child& child, const std::vector<std::string>& args) {
  return SpawnWith(child, args, nullptr);
}

bool SpawnHost(Child& child, int& logFd, const std::vector<std::string>& args) {
  int p[2];
  // Close-on-exec keeps both ends out of the child; the copy that dup2 makes as its standard
  // output stays open.
  if (pipe2(p, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, p[1], STDOUT_FILENO);
  setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus in the tests' sessions
  const bool ok = SpawnWith(child, args, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held the write end, the log would never reach end of file after the host's
  // exit.
  close(p[1]);
  logFd = p[0];
  return ok;
}

std::string Describe(std::optional<int> status) {
  if (!status) return "did not exit";
  if (WIFSIGNALED(*status)) return "killed by signal " + std::to_string(WTERMSIG(*status));
  return "exit " + std::to_string(WEXITSTATUS(*status));
}

bool ExitedZero(std::optional<int> status) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  // Without exceptions, a missing or malformed file gives a discarded value.
  return nlohmann::json::parse(in, nullptr, false);
}

void WriteJson(const std::string& path, const nlohmann::json& j) {
  std::ofstream(path) << j.dump(2);
}

std::string WriteProfile(const std::string& profile, const std::string& path,
                         const nlohmann::json& notifications) {
  nlohmann::json p = ReadJson(profile);
  p["notifications"] = notifications;
  WriteJson(path, p);
  return path;
}

HostLog::~HostLog() {
  close(fd_);
}

std::optional<std::string> HostLog::Next(const std::string& prefix,
                                         std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    // Lines already read come first, so even a timeout of zero finds a match among them. The lines
    // after the match stay pending for the next call.
    while (!lines_.empty()) {
      std::string line = lines_.front();
      lines_.erase(lines_.begin());
      seen_.push_back(line);
      if (line.rfind(prefix, 0) == 0) return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    // End of file and a read error end the wait early, as the timeout does.
    if (left <= 0ms || !Read(left)) return std::nullopt;
  }
}

std::vector<std::string> HostLog::During(std::chrono::milliseconds time) {
  const auto end = Clock::now() + time;
  std::vector<std::string> got(lines_.begin(), lines_.end());
  lines_.clear();
  for (auto left = time; left > 0ms;
       left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now())) {
    if (!Read(left)) continue;
    got.insert(got.end(), lines_.begin(), lines_.end());
    lines_.clear();
  }
  seen_.insert(seen_.end(), got.begin(), got.end());
  return got;
}

// Lines still pending do not count: only Next and During move them to seen_.
bool HostLog::Saw(const std::string& prefix) const {
  return std::any_of(seen_.begin(), seen_.end(),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

bool HostLog::Read(std::chrono::milliseconds timeout) {
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t n = read(fd_, buffer, sizeof buffer);
  if (n <= 0) return false;
  partial_.append(buffer, static_cast<std::size_t>(n));
  // A chunk may end inside a line: of "a\nb", "a" becomes a line and "b" stays in partial_ until
  // its newline comes.
  for (std::size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
    lines_.push_back(partial_.substr(0, nl));
    partial_.erase(0, nl + 1);
  }
  return true;
}

double WakeUpsPerSecond(pid_t pid, std::chrono::milliseconds during) {
  const long before = ProcessWakeUps(pid);
  const auto start = Clock::now();
  std::this_thread::sleep_for(during);
  // Divides by the time measured, as the sleep may last longer than asked: 50 wake-ups in 2.5 s
  // are 20 per second.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return static_cast<double>(ProcessWakeUps(pid) - before) / seconds;
}

}  // namespace csu::e2e
