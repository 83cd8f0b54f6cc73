#pragma once

// One run of a journey through ShowCamSetUI on the virtual camera, with at
// most one fault planned, and what the run left behind.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Journey.h"
#include "sim/VirtualCamera.h"
#include "ui/core/Faults.h"

namespace csu::sweep {

using FaultCounts = std::array<int, ui::kFaultKinds>;

struct Plan {
  enum class Kind : uint8_t {
    None,
    FailCall,    // camera call number `call` (from 1) fails
    Disconnect,  // the host ends the connection where step `step` waits for the user
    BadBattery,  // the battery drops to a level that ends the dialogs, and the host says so there
    Battery,     // the host reports a battery event there, and the journey goes on
    Fault,       // the fault point `point` (from 0) of kind `fault` fails
  };
  Kind kind = Kind::None;
  size_t call = 0;
  size_t step = 0;
  ui::Fault fault = ui::Fault::WindowCreation;
  int point = 0;
};

// A message box as it appeared: its text, and how far the run had come
// (camera calls made, fault points passed, the step being done).
struct Shown {
  std::string text;
  size_t calls = 0;
  FaultCounts checks{};
  size_t step = 0;
  bool answered = false;    // by the sweep: no step of the journey expected it
  bool question = false;    // it offered more than OK
  bool fileDialog = false;  // one of the file dialog's own boxes
};

struct Outcome {
  uint32_t result = 99;  // ShowCamSetUI's
  std::vector<std::string> driverFailures;
  std::vector<Shown> shown;        // every message box, in order
  std::vector<std::string> reads;  // what the Read steps noted
  std::vector<sim::CallRecord> calls;
  // Per step: whether it ran, and the calls and fault points before it.
  std::vector<bool> stepDone;
  std::vector<size_t> callsBefore;
  std::vector<FaultCounts> checksBefore;
  FaultCounts checks{};  // fault points passed in the whole run
  // Whether ShowCamSetUI had returned when the script ran out of steps
  // (no key of the final clean-up was needed).
  bool endedBySelf = false;
  size_t callsAtNotification = 0;  // Disconnect and Battery: the calls before the post
  bool notificationPosted = false;
  // The journey's folder afterwards: name and content of every file; and
  // every content a file had after one of the steps. On the real file
  // system a file in a subfolder is named "sub/name", a symbolic link's
  // content is "-> " and its target, and a folder's content is "folder".
  std::map<std::string, std::vector<uint8_t>> files;
  std::map<std::string, std::vector<std::vector<uint8_t>>> fileVersions;
};

// Where the journey's folder lies: in memory (kFolder of a MemoryFileSystem),
// or on the real file system, in a temporary folder of its own that is made
// for the run (with the journey's files), handed to `prepare` (which may add
// a link, make a file or the folder read-only), to `restore` after the run,
// and removed.
struct Folder {
  bool onDisk = false;
  std::function<void(const std::string& path)> prepare;
  std::function<void(const std::string& path)> restore;
};

Outcome RunJourney(const Journey& journey, const Plan& plan, const Folder& folder = {});

// Whether a camera slot writes to the camera.
bool IsWrite(int slot);

// The run as text, for a failure message.
std::string Describe(const Outcome& outcome);

}  // namespace csu::sweep
