#pragma once

#include <array>
#include <memory>

#include "dialogs/StandardPage.h"
#include "maindialogs/ModelProfile.h"
#include "ui/Forward.h"

namespace csu {

class CameraPort;

// The second tab of the tabbed dialog: icon buttons that open the function
// dialogs (personal functions, parameter sets, personal white balance).
//
// Which dialog each button opens is the model profile's, and one line of
// Init wires the button, for example
//   Launch(kPersonalWhiteBalance, profile.personalWhiteBalance);
// The page makes the dialog at the first click, runs it with its port and
// ends it when the page goes. A button without a dialog does nothing.
class DetailedSettingsPage : public StandardPage {
 public:
  DetailedSettingsPage();
  ~DetailedSettingsPage() override;

  // Before the page window is created.
  void Init(CameraPort& port, const ModelProfile& profile);

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;

 private:
  std::array<std::shared_ptr<const ui::Bitmap>, 5> icons_;
};

}  // namespace csu
