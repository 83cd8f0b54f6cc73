#pragma once

#include "dialogs/StandardModalDialog.h"
#include "parameters/model/DevelopParamsRecord.h"

namespace csu {

class CameraPort;

// "Confirm Settings": shows the set that is about to be written to the camera
// with its three values and asks before the developing dialog writes it.
class DevelopingConfirmDialog : public StandardModalDialog {
 public:
  DevelopingConfirmDialog();

  // Ok for "Apply to Camera", Cancel, or EndedByMessage.
  DialogResult Run(const DevelopParamsRecord& record, CameraPort* port);

 protected:
  bool OnInitDialog() override;

 private:
  DevelopParamsRecord record_;
};

}  // namespace csu
