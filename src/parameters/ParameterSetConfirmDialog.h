#pragma once

#include <string>

#include "dialogs/StandardModalDialog.h"

namespace csu {

class CameraPort;

// "Confirm Settings": the values about to be written to the camera, each as
// its list shows it, with "Apply to Camera" (Ok) and "Cancel".
class ParameterSetConfirmDialog : public StandardModalDialog {
 public:
  struct Texts {
    std::string toneCurve;
    std::string intensity;
    std::string object;
    std::string fineQuality;
    std::string normalQuality;
  };

  ParameterSetConfirmDialog();

  // setNameId: the string of the set's name. Ok, Cancel or EndedByMessage.
  DialogResult Run(int setNameId, Texts texts, CameraPort* port);

 protected:
  bool OnInitDialog() override;

 private:
  int setNameId_ = 0;
  Texts texts_;
};

}  // namespace csu
