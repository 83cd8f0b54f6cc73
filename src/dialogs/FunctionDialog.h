#pragma once

#include <memory>

#include "dialogs/DialogResult.h"
#include "dialogs/StandardModalDialog.h"

namespace csu {

class CameraPort;

// A modal dialog that a page opens with its port alone: the function dialogs
// of the detailed page and the developing-parameters dialog of the basic
// page. Which one a page opens is its model's (a maker in the model
// profile), so that the page holds no variant of its own.
class FunctionDialog : public StandardModalDialog {
 public:
  // Runs the dialog; NotCreated when it could not be shown, with the reason
  // in its EndCode.
  virtual DialogResult Run(CameraPort* port) = 0;

 protected:
  using StandardModalDialog::StandardModalDialog;
};

// Makes the function dialog a launcher button opens.
using MakeFunctionDialog = std::unique_ptr<FunctionDialog> (*)();

}  // namespace csu
