#pragma once

// The parameter-set and tone-curve dialogs on the virtual camera, driven like
// a user: either the whole way from the detailed page's "Parameters" button,
// or one dialog run on its own by the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "camera/ByteOrder.h"
#include "camsetui/camsetui.h"
#include "dialogs/DialogResult.h"
#include "library/testing/TestSession.h"
#include "parameters/ParameterIds.h"
#include "parameters/model/ToneCurveRecord.h"
#include "sim/VirtualCamera.h"
#include "ui/controls/Static.h"
#include "ui/core/WindowTable.h"
#include "ui/graphics/Bitmap.h"
#include "ui/system/FileSystem.h"
#include "ui/system/HelpService.h"
#include "ui/system/Services.h"
#include "ui/testing/Driver.h"
#include "ui/testing/MemoryFileSystem.h"
#include "ui/testing/RecordingHelpService.h"

namespace csu::testing {

using namespace paramids;
using sim::CameraState;
using sim::VirtualCamera;
using ui::testing::Driver;

inline constexpr int kBoxText = 1291;  // the message box's text
inline constexpr int kBoxOk = 1;
inline constexpr int kBoxCancel = 2;
inline constexpr int kBoxYes = 6;
inline constexpr int kBoxNo = 7;
inline constexpr int kMainTabs = 1049;
inline constexpr int kParametersLauncher = 1073;
inline constexpr const char* kParametersTitle = "Parameters Settings";
inline constexpr const char* kCurveTitle = "User-Defined Tone Curve";

class ParameterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { Load("alpha"); }

  void Load(const char* profile) {
    ASSERT_TRUE(camera_.Load(VirtualCamera::BuiltInProfile(profile)));
  }
  void Change(const std::function<void(CameraState&)>& change) { camera_.Modify(change); }

  // ShowCamSetUI, with the script as the user; false on a driver failure.
  bool RunMain(const std::function<void(Driver&)>& script) {
    result_ = 99;
    const bool ok = driver_.RunScenario(
        [&] {
          result_ = ShowCamSetUI(camera_.Handle(), camera_.Table(), camera_.NotifyCallback());
        },
        script);
    EXPECT_TRUE(ok) << ::testing::PrintToString(driver_.Failures());
    return ok;
  }

  // The main dialog's "Parameters" button, from the main dialog's first frame.
  static bool OpenParameters(Driver& d) {
    if (!d.WaitForWindow("Camera Settings")) return false;
    d.ChooseItem(kMainTabs, 1);
    d.Click(kParametersLauncher);
    return d.ActiveTitle() == kParametersTitle;
  }

  // One dialog run by `run` in place of the main dialog; its result in dialogResult_.
  bool RunDialog(const std::function<DialogResult(CameraPort&)>& run,
                 const std::function<void(Driver&)>& script) {
    dialogResult_ = DialogResult::NotCreated;
    const bool ok = driver_.RunScenario(
        [&] {
          testsupport::ShowCamSetUIWith(camera_.Handle(), camera_.Table(), camera_.NotifyCallback(),
                                        [&](CameraPort& port, ModelKind) {
                                          dialogResult_ = run(port);
                                          return 0;
                                        });
        },
        script);
    EXPECT_TRUE(ok) << ::testing::PrintToString(driver_.Failures());
    return ok;
  }

  // The calls that reached one slot of the camera.
  std::vector<sim::CallRecord> Calls(int slot) const { return camera_.CallsOf(slot); }
  // The first word of each record passed to a slot (the set or curve number).
  std::vector<uint32_t> NumbersPassed(int slot) const {
    std::vector<uint32_t> numbers;
    for (const sim::CallRecord& c : camera_.CallsOf(slot))
      if (c.in.size() >= 4) numbers.push_back(bytes::LoadU32LE(c.in, 0));
    return numbers;
  }
  // Word `index` of a record as it was passed.
  static uint32_t WordOf(const sim::CallRecord& c, size_t index) {
    return c.in.size() >= 4 * index + 4 ? bytes::LoadU32LE(c.in, 4 * index) : 0xFFFFFFFFu;
  }

  // The picture the tone-curve dialog shows.
  static ui::Bitmap Plot(Driver& d) {
    ui::Bitmap plot;
    const ui::WindowHandle h = d.ControlHandle(kCurvePicture);
    d.OnUiThread([&] {
      auto* picture = ui::FromHandleAs<ui::Static>(h);
      if (picture && picture->Image()) plot = *picture->Image();
    });
    return plot;
  }

  // A tone-curve file: the version and the 24 points, big-endian.
  static std::vector<uint8_t> CurveFile(uint32_t version, const CurvePoints& points) {
    std::vector<uint8_t> bytes(100);
    bytes::StoreU32BE(bytes, 0, version);
    for (size_t i = 0; i < points.size(); ++i) bytes::StoreU32BE(bytes, 4 + 4 * i, points[i]);
    return bytes;
  }

  Driver driver_;
  VirtualCamera camera_;
  ui::MemoryFileSystem files_;
  ui::RecordingHelpService help_;
  ui::ScopedServices services_{{.files = &files_, .help = &help_}};
  uint32_t result_ = 99;
  DialogResult dialogResult_ = DialogResult::NotCreated;
};

}  // namespace csu::testing
