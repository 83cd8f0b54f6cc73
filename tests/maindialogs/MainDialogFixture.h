#pragma once

// ShowCamSetUI on the virtual camera, driven like a user: the PC's clock and
// locale are test doubles, the camera's state comes from a built-in profile
// that each test adjusts.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "camsetui/camsetui.h"
#include "dialogs/Messages.h"
#include "maindialogs/FormatJob.h"
#include "maindialogs/MainDialogIds.h"
#include "sim/VirtualCamera.h"
#include "ui/system/HelpService.h"
#include "ui/system/LocalTime.h"
#include "ui/system/Locale.h"
#include "ui/system/Services.h"
#include "ui/testing/Driver.h"
#include "ui/testing/FakeLocalTime.h"
#include "ui/testing/FakeLocale.h"
#include "ui/testing/RecordingHelpService.h"

namespace csu::testing {

using namespace mainids;
using sim::CameraState;
using sim::VirtualCamera;
using ui::DateTime;
using ui::testing::Driver;

inline constexpr int kBoxText = 1291;  // the message box's text
inline constexpr const char* kTitle = "Camera Settings";

class MainDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Load("alpha");
    localTime_.SetNow(DateTime{2026, 5, 14, 10, 20, 45});
  }

  void TearDown() override {
    // A worker left in a host call that never returned must be let go before
    // the camera is.
    camera_.ReleaseFormat();
    for (int i = 0; i < 500 && FormatJob::WorkersInFlight() != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(FormatJob::WorkersInFlight(), 0u);
  }

  void Load(const char* profile) {
    ASSERT_TRUE(camera_.Load(VirtualCamera::BuiltInProfile(profile)));
  }
  void Change(const std::function<void(CameraState&)>& change) { camera_.Modify(change); }
  void SetCameraTime(const DateTime& t) {
    Change([&](CameraState& s) { s.cameraTime = static_cast<int32_t>(ui::UtcSecondsOf(t)); });
  }
  DateTime CameraTime() const { return ui::UtcDateTimeOf(camera_.State().cameraTime); }

  // Runs ShowCamSetUI with the script as the user; false on a driver failure.
  bool Run(const std::function<void(Driver&)>& script) {
    result_ = 99;
    const bool ok = driver_.RunScenario(
        [&] {
          result_ = ShowCamSetUI(camera_.Handle(), camera_.Table(), camera_.NotifyCallback());
        },
        script);
    EXPECT_TRUE(ok) << ::testing::PrintToString(driver_.Failures());
    return ok;
  }

  // The values written to the camera with SetProperty for this property id.
  std::vector<std::string> Writes(uint32_t propertyId) const {
    std::vector<std::string> writes;
    for (const sim::CallRecord& c : camera_.CallsOf(CSU_SLOT_SET_PROPERTY)) {
      if (c.args.empty() || c.args[0] != propertyId) continue;
      std::string value(c.in.begin(), c.in.end());
      if (!value.empty() && value.back() == '\0') value.pop_back();
      writes.push_back(value);
    }
    return writes;
  }
  size_t PropertyReads(uint32_t propertyId) const {
    size_t n = 0;
    for (const sim::CallRecord& c : camera_.CallsOf(CSU_SLOT_GET_PROPERTY)) {
      if (!c.args.empty() && c.args[0] == propertyId) ++n;
    }
    return n;
  }

  // Replaces the text of an edit as a user would: focus (selects it all), type.
  static void Retype(Driver& d, int id, const std::string& text) {
    d.Focus(id);
    d.PressKey(ui::Key::Delete);
    if (!text.empty()) d.Type(text);
  }

  // Posts a registered message to the innermost dialog, as the host does.
  int PostToNotifyWindow(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
    return CsuPostMessage(camera_.LastNotifyWindow(), message, wParam, lParam);
  }

  Driver driver_;  // first: it installs the virtual clock the fake local time follows
  VirtualCamera camera_;
  ui::FakeLocalTime localTime_{0};
  ui::FakeLocale locale_{ui::DateOrder::MonthDayYear, true};
  ui::RecordingHelpService help_;
  ui::ScopedServices services_{{.localTime = &localTime_, .locale = &locale_, .help = &help_}};
  uint32_t result_ = 99;
};

}  // namespace csu::testing
