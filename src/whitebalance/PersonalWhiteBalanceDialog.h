#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dialogs/FunctionDialog.h"
#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionModel.h"
#include "personal/model/PersonalFunctionValues.h"
#include "whitebalance/model/WhiteBalanceRecord.h"

namespace csu::ui {
class Edit;
class FileSystem;
class ListBox;
}  // namespace csu::ui

namespace csu {

class CameraPort;

// The camera's three personal white-balance slots, PC1 to PC3: which are
// set, loading a .wbd file into one, naming it, writing it to the camera and
// deleting it. P.Fn-25 can choose a slot as the camera's white balance, so
// the personal functions are read on opening, and deleting a slot they
// choose asks first and resets that choice.
//
// Each slot has the copy the camera holds and the copy being edited; only
// the current slot can hold an unapplied change (pending), and leaving it
// asks whether to write it. Escape closes at once; Enter never closes.
class PersonalWhiteBalanceDialog : public FunctionDialog {
 public:
  // `functions`: the camera model's personal functions, whose P.Fn-25 may
  // choose a slot.
  explicit PersonalWhiteBalanceDialog(const PersonalFunctionModel& functions);
  ~PersonalWhiteBalanceDialog() override;

  // Ok from "Close", Cancel when closed otherwise, EndedByMessage when an end
  // message closed it, NotCreated when it could not open. Every run reads
  // the camera afresh.
  DialogResult Run(CameraPort* port) override;

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id, ui::Notification code) override;
  void OnClose() override;
  void OnHelp(ui::WindowHandle named, int namedId) override;
  void OnDestroy() override;

 private:
  struct Slot {
    WhiteBalanceRecord camera;   // as the camera holds it, last read or written
    WhiteBalanceRecord working;  // as the user edits it
    std::string fileName;        // the .wbd file loaded into the working copy
    bool pending = false;        // the working copy holds an unapplied change
  };

  Slot& Current() { return slots_[current_]; }
  uint32_t CurrentSlotNumber() const { return static_cast<uint32_t>(current_) + 1; }

  bool ReadPersonalFunctions();
  void Fail(ErrorNumber number);
  void FillList();
  void ShowSelectedSlot();
  void CaptionChanged();
  void FileNameChanged();
  void Browse();
  void LoadFile(ui::FileSystem& files, const std::string& path);
  bool ApplyCurrent();
  void ApplyClicked();
  void DeleteClicked();
  bool ResetClearSettingIfUsed();
  void CloseClicked();
  // Asks about an unapplied change; true when the dialog may go on
  // (Yes and the write succeeded, or No).
  bool ConfirmLeaving();
  DialogResult Ask(int textId, int captionId);
  void EnableApply(bool enabled);

  bool FunctionsInData() const { return functions_.form == PersonalFunctionForm::Data; }

  const PersonalFunctionModel& functions_;
  std::array<Slot, 3> slots_;
  int current_ = 0;                // list line of the current slot (slot current_ + 1)
  PersonalFunctionValues values_;  // the record's form
  PersonalFunctionData data_;      // the data form
  ui::ListBox* list_ = nullptr;
  ui::Edit* fileField_ = nullptr;
  ui::Edit* captionField_ = nullptr;
};

}  // namespace csu
