#pragma once

#include <array>

#include "dialogs/StandardModalDialog.h"

namespace csu {

class CameraPort;

// "Select Set to Add": lists the parameter sets that are not present and lets
// the user choose one. Used by the parameters and developing-parameter
// dialogs when more than one set could be added.
class SelectSetDialog : public StandardModalDialog {
 public:
  SelectSetDialog();

  // present[k]: set k + 1 is present (so not offered). Ok, Cancel or
  // EndedByMessage.
  DialogResult Run(const std::array<bool, 3>& present, CameraPort* port);
  // The chosen set's index (its number minus 1), or -1 after Cancel.
  int Chosen() const { return chosen_; }

 protected:
  bool OnInitDialog() override;

 private:
  void Choose();

  std::array<bool, 3> present_{};
  std::array<int, 3> setAt_{};  // the set index each list position stands for
  int chosen_ = -1;
};

}  // namespace csu
