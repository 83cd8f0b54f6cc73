#pragma once

#include <optional>
#include <string>
#include <vector>

#include "personal/FunctionPage.h"
#include "personal/FunctionPageTable.h"
#include "personal/PersonalFunctionProfile.h"

namespace csu {

namespace ui {
class Button;
class ComboBox;
}  // namespace ui

// A function page run from its table: the page protocol written once for all
// sixteen pages.
//  - Each FunctionCheckBox's click handling enables its controls while it is
//    not empty, applies its row's rule and ends in the host's FunctionChanged;
//    a change of one of its controls (after the keep-one rule for a disable
//    box) calls FunctionChanged too.
//  - Edit boxes with a range are checked when they lose the focus and by
//    CheckRanges; a failed check shows its message and puts back the number
//    the box held when it last got the focus, or the function's default
//    when that number is itself out of range (as the camera or a file may
//    hold it), so that the box never traps the user.
//  - A function whose entry the data lacks stays empty and disabled, and the
//    three operations leave it alone and answer false.
class TableFunctionPage final : public FunctionPage {
 public:
  TableFunctionPage(FunctionPageHost& host, const PersonalFunctionTab& tab);

  int TemplateId() const override { return tab_.templateId; }
  bool Carries(unsigned number) const override { return RowOf(number) != nullptr; }
  bool ReadFunction(unsigned number, FunctionSet& working) override;
  bool ShowFunction(unsigned number, FunctionState state, const FunctionSet* values) override;
  bool DescribeFunction(unsigned number, std::string& line) override;
  bool CheckRanges() override;

 protected:
  bool OnInitDialog() override;
  // Enter is consumed; Escape goes to the dialog as its cancel command.
  void OnCommand(int id, ui::Notification code) override;

 private:
  struct EditState {
    const FunctionControl* control;
    const EditRange* range;  // null: not checked
    unsigned number;         // the function it shows a value of
    long lastValid;
  };

  const FunctionRow* RowOf(unsigned number) const;
  bool IsPresent(const FunctionRow& row) const;
  void Wire(const FunctionRow& row, const FunctionControl& control);
  ui::Button* ButtonOf(int id) const;
  ui::ComboBox* ListOf(int id) const;

  // Opening.
  void Open(const FunctionControl& control);
  void FillList(const FunctionControl& control);
  bool HasAddedEntry(AddedEntries added, unsigned slot) const;
  std::string AddedEntryName(const FunctionControl& control, unsigned slot) const;

  // The click handling of a function's box and its rules.
  void BoxChanged(const FunctionRow& row);
  void KeepOne(const FunctionRow& row);
  void SelectFirstRadio(const FunctionRow& row);
  void ShowMissing(const FunctionRow& row);

  // Values on the controls and back.
  bool ShowValues(const FunctionRow& row, const FunctionSet& values);
  bool ShowRadios(const FunctionRow& row, uint32_t value);
  bool ShowCode(const FunctionControl& control, uint32_t value);
  bool ShowNumber(const FunctionControl& control, uint32_t value);
  void ShowEditNumber(const FunctionControl& control, uint32_t value);
  std::optional<uint32_t> CodeAt(const FunctionControl& control, int index) const;
  int FindEntry(const FunctionControl& control, uint32_t code) const;
  void ShowAddedEntryMissing(const FunctionControl& control, unsigned slot);
  std::string LabelOf(const FunctionControl& control) const;

  // The range checks.
  EditState* StateOf(const FunctionControl& control);
  const EditRange* RangeOf(const FunctionControl& control) const;
  long NumberIn(const FunctionControl& control) const;
  void EditLostFocus(const FunctionControl& control, ui::WindowHandle gainsFocus);
  bool GoesToDialogButton(ui::WindowHandle window) const;
  bool CheckEdit(EditState& state);

  FunctionPageHost& host_;
  const PersonalFunctionProfile& profile_;
  const PersonalFunctionModel& model_;
  const PersonalFunctionTab& tab_;
  const FunctionPageTable& table_;
  std::vector<bool> present_;  // per row: the data holds the function's entry
  std::vector<EditState> edits_;
  bool messageShown_ = false;  // a range message is on screen
  bool restoring_ = false;     // a failed check moves the focus back to its box
};

}  // namespace csu
