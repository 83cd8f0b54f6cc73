#pragma once

// Scripted user journeys through the dialogs, written as data: each step
// names the window it expects to be active and what the user does there.
// A step whose window is not the active one (a failure closed it) is
// skipped, so that one script serves the run without faults and every run
// with one.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "sim/CameraState.h"
#include "ui/core/Input.h"

namespace csu::sweep {

enum class Act : uint8_t {
  Click,        // the control, when it is there, visible and enabled
  Choose,       // item `number` of a list, drop-down list or tab control
  DoubleClick,  // item `number` of a list, with a double click
  Retype,       // the edit's text replaced by `text`, as a user would
  Focus,        // the focus moved to the control, as Tab would
  Type,         // `text` typed into the focused window ("\n" presses Enter)
  Press,        // the key
  Tick,         // the virtual clock moved on by `number` milliseconds
  Worker,       // waits (in real time) until the format worker has returned
  Read,         // notes the control's text in the run's transcript
};

struct Step {
  // The active window's title; a trailing '*' matches every title that
  // starts with what comes before it.
  std::string window;
  Act act = Act::Click;
  int id = 0;
  int number = 0;
  std::string text;
  ui::Key key = ui::Key::None;
};

// A file in the journey's folder (kFolder) before the journey starts.
struct SeedFile {
  std::string name;
  std::vector<uint8_t> content;
};

struct Journey {
  std::string name;                               // also the test's name: letters, digits and '_'
  std::string profile;                            // the virtual camera's built-in profile
  std::function<void(sim::CameraState&)> camera;  // changes to the profile, or null
  std::vector<SeedFile> files;
  std::vector<Step> steps;
};

inline constexpr const char* kFolder = "/home/jane";

// Every journey of the sweep.
std::span<const Journey> Journeys();

// Step builders, so that a journey reads as a list of user actions.
inline Step Click(std::string window, int id) {
  return {std::move(window), Act::Click, id};
}
inline Step Choose(std::string window, int id, int item) {
  return {std::move(window), Act::Choose, id, item};
}
inline Step DoubleClick(std::string window, int id, int item) {
  return {std::move(window), Act::DoubleClick, id, item};
}
inline Step Retype(std::string window, int id, std::string text) {
  return {std::move(window), Act::Retype, id, 0, std::move(text)};
}
inline Step Focus(std::string window, int id) {
  return {std::move(window), Act::Focus, id};
}
inline Step Type(std::string window, std::string text) {
  return {std::move(window), Act::Type, 0, 0, std::move(text)};
}
inline Step Press(std::string window, ui::Key key) {
  return {std::move(window), Act::Press, 0, 0, {}, key};
}
inline Step Tick(std::string window, int milliseconds) {
  return {std::move(window), Act::Tick, 0, milliseconds};
}
inline Step Worker(std::string window) {
  return {std::move(window), Act::Worker};
}
inline Step Read(std::string window, int id) {
  return {std::move(window), Act::Read, id};
}

}  // namespace csu::sweep
