#pragma once

#include <cstdint>

#include "dialogs/MessageBoxDialog.h"
#include "dialogs/StandardPage.h"
#include "parameters/ParameterSetConfirmDialog.h"
#include "parameters/model/ParameterSetSequences.h"

namespace csu {

class CameraPort;

// The page of one parameter set inside the parameters dialog of model kind 1:
// the set's five values as drop-down lists and "Apply to Camera...", which is
// enabled exactly while the lists differ from the set as the camera holds it
// (a set that is not on the camera yet always differs).
//
// The page keeps the set twice: the camera copy (as last read or written) and
// the working copy (the lists' values, with onCamera 1).
class ParameterSetPage : public StandardPage {
 public:
  ParameterSetPage() : ParameterSetPage(EventChain::Page) {}

  // Before the page is created: the port and the set as the camera holds it,
  // or a new set (onCamera 0). The working copy is zeroed until the page
  // shows the set.
  void SetData(CameraPort* port, const ParameterSetRecord& record);

  // The working copy equals the camera copy in all seven words.
  bool IsApplied() const { return !copies_.NeedsApply(); }
  const ParameterSetRecord& CameraCopy() const { return copies_.camera; }
  const ParameterSetRecord& WorkingCopy() const { return copies_.working; }
  uint32_t SetNumber() const { return copies_.camera.setNumber; }

 protected:
  explicit ParameterSetPage(EventChain chain);
  bool OnInitDialog() override;

  // The camera's curve that "User Defined" stands for; 0 for none.
  virtual uint32_t CurveNumber() const { return 1; }
  // Ends the dialogs this page has open with a portion end.
  void EndOpenDialogs();

  void ReportFailure(EndClass endClass, ErrorNumber number);
  // A portion end for a dialog of this page that is open.
  static void EndIfOpen(CameraDialog& dialog);

 private:
  void ToneCurveChosen();
  void UpdateApply();
  void ReadLists();
  void Apply();

  ParameterSetCopies copies_;
  ParameterSetConfirmDialog confirm_;
  MessageBoxDialog warning_;
};

}  // namespace csu
