#pragma once

// The personal-function dialogs on the virtual camera, driven like a user.
// Each scenario opens the dialog of the camera's kind from a main dialog and
// hands the script the open dialog. The PC's files live in memory.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "camera/CameraPort.h"
#include "camsetui/camsetui.h"
#include "dialogs/Messages.h"
#include "dialogs/TestDialogs.h"
#include "library/testing/TestSession.h"
#include "personal/PersonalFunctionDialog.h"
#include "personal/PersonalFunctionDialogIds.h"
#include "personal/model/FunctionSet.h"
#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionRecord.h"
#include "personal/model/PersonalFunctionValues.h"
#include "sim/VirtualCamera.h"
#include "ui/system/FileSystem.h"
#include "ui/system/HelpService.h"
#include "ui/system/Services.h"
#include "ui/testing/Driver.h"
#include "ui/testing/MemoryFileSystem.h"
#include "ui/testing/RecordingHelpService.h"

namespace csu::testing {

using namespace pfdialog;
using sim::CameraState;
using sim::VirtualCamera;
using ui::Key;
using ui::testing::Driver;

inline constexpr int kBoxText = 1291;  // the message box's text
inline constexpr const char* kTitle = "Personal Function Settings";

// Stands in for the main dialog: "Open" runs the personal-function dialog of
// the camera's kind.
class Launcher : public testdialogs::TestMainDialog {
 public:
  Launcher(CameraPort* port, ModelKind kind)
      : TestMainDialog("Main", port),
        dialog_(kind == ModelKind::Kind4 ? Kind4PersonalFunctions() : Kind1PersonalFunctions()) {
    On(testdialogs::kOpenButton, ui::Notification::Clicked,
       [this](const ui::NotifyEvent&) -> ui::LResult {
         result = dialog_.Run(Port());
         return 0;
       });
    Own(dialog_);
  }
  DialogResult result = DialogResult::NotCreated;

 private:
  PersonalFunctionDialog dialog_;
};

class PersonalDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Load("alpha");
    files_.SetCurrentDirectory("/home/jane");
    files_.AddFolder("/home/jane");
  }

  void Load(const char* profile) {
    ASSERT_TRUE(camera_.Load(VirtualCamera::BuiltInProfile(profile)));
    camera_.ClearCalls();
    camera_.ClearFaults();
  }
  void Change(const std::function<void(CameraState&)>& change) { camera_.Modify(change); }

  // Opens the dialog and runs the script with it on screen; false on a
  // driver failure. The script may leave dialogs open: they are closed.
  bool Run(const std::function<void(Driver&)>& script) {
    dialogResult_ = DialogResult::NotCreated;
    uiReturned_ = false;
    const bool ok = driver_.RunScenario(
        [&] {
          testsupport::ShowCamSetUIWith(camera_.Handle(), camera_.Table(), camera_.NotifyCallback(),
                                        [&](CameraPort& port, ModelKind kind) {
                                          Launcher main(&port, kind);
                                          const int r = static_cast<int>(main.Run());
                                          dialogResult_ = main.result;
                                          return r;
                                        });
          uiReturned_ = true;
        },
        [&](Driver& d) {
          ASSERT_NE(d.WaitForWindow("Main"), 0u);
          d.Click(testdialogs::kOpenButton);
          script(d);
          for (int i = 0; i < 5 && !uiReturned_; ++i) d.PressKey(Key::Escape);
        });
    EXPECT_TRUE(ok) << ::testing::PrintToString(driver_.Failures());
    return ok;
  }

  // What the dialog wrote to the camera: kind-1 records or kind-4 data.
  std::vector<std::vector<uint8_t>> Writes() const {
    std::vector<std::vector<uint8_t>> writes;
    for (int slot : {CSU_SLOT_SET_PERSONAL_FUNCTIONS, CSU_SLOT_SET_PERSONAL_FUNCTION_DATA})
      for (const sim::CallRecord& c : camera_.CallsOf(slot)) writes.push_back(c.in);
    return writes;
  }
  PersonalFunctionValues CameraValues() const {
    PersonalFunctionRecord record{};
    const std::vector<uint8_t>& bytes = camera_.State().personalFunctions;
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    return UnpackRecord(record);
  }

  // Sets value k of a function in the camera's kind-1 record or kind-4 data.
  void SetCameraValue(unsigned number, unsigned k, uint16_t value) {
    Change([&](CameraState& s) {
      if (!s.personalFunctionData.empty()) {
        PersonalFunctionData data = PersonalFunctionData::MakeData(s.personalFunctionData);
        data.setValue(number, k, value);
        s.personalFunctionData.assign(data.bytes().begin(), data.bytes().end());
        return;
      }
      const size_t at = 66 + 2 * (Kind1ValueNumber(number, k) - 1);
      s.personalFunctions[at] = static_cast<uint8_t>(value);
      s.personalFunctions[at + 1] = static_cast<uint8_t>(value >> 8);
    });
  }
  // The state of a function in the camera's kind-1 record or kind-4 data.
  void SetCameraState(unsigned number, FunctionState state) {
    Change([&](CameraState& s) {
      if (!s.personalFunctionData.empty()) {
        PersonalFunctionData data = PersonalFunctionData::MakeData(s.personalFunctionData);
        data.setState(number, state);
        s.personalFunctionData.assign(data.bytes().begin(), data.bytes().end());
        return;
      }
      PersonalFunctionRecord record{};
      std::copy_n(s.personalFunctions.begin(), record.size(), record.begin());
      PersonalFunctionValues values = UnpackRecord(record);
      values.setState(number, state);
      record = PackRecord(values);
      s.personalFunctions.assign(record.begin(), record.end());
    });
  }
  // Value k of a function as the last write to the camera holds it.
  std::optional<uint32_t> WrittenValue(unsigned number, unsigned k) const {
    const std::vector<std::vector<uint8_t>> writes = Writes();
    if (writes.empty()) return std::nullopt;
    if (writes.back().size() == CSU_PERSONAL_FUNCTIONS_SIZE) {
      PersonalFunctionRecord record{};
      std::copy(writes.back().begin(), writes.back().end(), record.begin());
      PersonalFunctionValues values = UnpackRecord(record);
      return ValuesFunctionSet(values).Value(number, k);
    }
    PersonalFunctionData data = PersonalFunctionData::MakeData(writes.back());
    return DataFunctionSet(data).Value(number, k);
  }

  // The message box on screen: its text, after which OK closes it.
  static std::string Acknowledge(Driver& d) {
    const std::string text = d.Text(kBoxText);
    d.Click(1);
    return text;
  }

  // Replaces an edit's text as a user would.
  static void Retype(Driver& d, int id, const std::string& text) {
    d.Focus(id);
    d.PressKey(Key::Delete);
    if (!text.empty()) d.Type(text);
  }

  // Steps a drop-down list to an item with the arrow keys, as a user does
  // with an item out of the list's view.
  static void StepTo(Driver& d, int id, int index) {
    d.Focus(id);
    for (int at = d.Selection(id); at != index && d.ActiveTitle() == kTitle; at = d.Selection(id)) {
      d.PressKey(at < index ? Key::Down : Key::Up);
    }
  }

  // Chooses a file in the open or save dialog by typing its path.
  static void ChooseFile(Driver& d, const std::string& path) {
    Retype(d, 106, path + "\n");  // the file dialog's name field
  }

  Driver driver_;
  VirtualCamera camera_;
  ui::MemoryFileSystem files_;
  ui::RecordingHelpService help_;
  ui::ScopedServices services_{{.files = &files_, .help = &help_}};
  DialogResult dialogResult_ = DialogResult::NotCreated;
  std::atomic<bool> uiReturned_ = false;
};

}  // namespace csu::testing
