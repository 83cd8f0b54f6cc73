#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dialogs/EndCode.h"
#include "dialogs/StandardPage.h"
#include "maindialogs/BatteryAndCards.h"
#include "maindialogs/DateTimeFields.h"
#include "maindialogs/DateTimeState.h"
#include "maindialogs/ModelProfile.h"
#include "ui/core/Timer.h"

namespace csu {

class CameraPort;

// The page every camera model shows: identity, owner's name, the camera's
// date and time with its running clock, battery and memory cards. A child
// dialog of a main dialog (inside its tab control or its frame).
class BasicSettingsPage : public StandardPage {
 public:
  BasicSettingsPage();
  ~BasicSettingsPage() override;

  // Before the page window is created.
  void Init(CameraPort& port, const ModelProfile& profile);
  // Writes the date and time (when the user set them) and the owner's name.
  bool Apply();
  // Validation when a date or time field is left; the tabbed dialog calls it
  // with no control before a tab change. False: invalid, the message was shown.
  bool CheckDateOnLeave(ui::WindowHandle nextControl = 0);
  bool RefreshBattery() { return cards_.RefreshBattery(); }
  bool RefreshMemoryCards() { return cards_.RefreshMemoryCards(); }

 protected:
  bool OnInitDialog() override;
  void OnTimer(uint32_t timerId) override;
  void OnColorRequest(ui::Window& control, ui::ControlColors& colors) override;
  void OnDestroy() override;

 private:
  enum class PcTime { Taken, OutOfRange, ClockFailed };

  bool LoadCameraData();
  bool ReadCameraTime();
  PcTime TakePcTime();
  void FromPc();
  void ShowTime(const ui::DateTime& time);
  FieldTexts Texts() const;
  // Shows a live time from `second` on: false (an internal failure in the
  // EndCode) when the timer cannot start.
  bool StartClock(DateTimeState::Shown live, int second);
  void StopClock();
  void ClockTick();
  void FieldChanged(size_t index);
  void FieldFocused(size_t index);
  void FieldLeft(size_t index, const ui::NotifyEvent& e);
  bool CheckLeaving(int index, ui::WindowHandle nextControl);
  bool Validate(int fieldToRefocus, bool skipNextCheck);
  ui::LResult DateSpin(const ui::NotifyEvent& e);
  ui::LResult TimeSpin(const ui::NotifyEvent& e);
  void StepField(int fieldId, int delta);
  void OwnerNameChanged();
  void Report();
  void SendToMainDialog(uint32_t message);
  void EnableFromPc(bool enabled);

  const ModelProfile* profile_ = &ProfileOf(ModelKind::Other);
  DateFieldLayout layout_;
  std::string am_ = "AM";
  std::string pm_ = "PM";
  std::string cameraOwnerName_;
  std::string modelName_;
  int ownerCharacterLimit_ = 255;
  bool ownerInputMethod_ = true;
  bool ownerInputMethodChanged_ = false;

  DateTimeState state_;
  ui::Timer clock_;

  BatteryAndCards cards_;
};

}  // namespace csu
