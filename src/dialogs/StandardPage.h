#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "dialogs/CameraDialog.h"
#include "dialogs/FunctionDialog.h"

namespace csu {

// Base of the pages (child dialogs inside the tab control or the frame of a
// main dialog or a function dialog). Camera events follow the standard
// procedure of pages (EventChain::Page): end messages are posted to the
// dialog that holds the page (its grandparent) and end the page with
// EndedByMessage; battery changes are sent on to it. Commands 1 and 2
// (Enter, Escape) reach that dialog through the dialog layer's page rules.
//
// A page opens its function dialogs through Launch: the button runs the
// dialog its model's profile makes, the page keeps it and ends it when the
// page goes.
class StandardPage : public CameraDialog {
 protected:
  explicit StandardPage(OriginCode origin, EventChain chain = EventChain::Page)
      : CameraDialog(origin, chain) {}
  ~StandardPage() override;

  // Makes a click on buttonId run the dialog that `make` makes, with the
  // page's port: made at the first click and kept, owned by the page
  // (CameraDialog::Own). A dialog that could not be shown is reported; a
  // null maker leaves the click without effect. Called again for the same
  // button, the newer maker counts.
  void Launch(int buttonId, MakeFunctionDialog make);

 private:
  struct Launched {
    int buttonId;
    MakeFunctionDialog make;
    std::unique_ptr<FunctionDialog> dialog;
  };
  void RunLaunched(size_t index);

  std::vector<Launched> launched_;
};

}  // namespace csu
