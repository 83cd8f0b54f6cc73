#pragma once

#include "ui/core/Types.h"
#include "ui/dialog/DialogUnits.h"

namespace csu::e2e {

// Where the controls of the camera-settings dialog lie, computed from its
// templates the way the dialog lays them out: dialog units to pixels at the
// scale in force, the basic page below the tab row of the tab control.
class DialogGeometry {
 public:
  DialogGeometry();
  ui::Size DialogSize() const;
  // Centre of a control of the dialog itself, in its client coordinates.
  ui::Point DialogControlCentre(int id) const;
  // Centre of a control of the basic settings page, in the dialog's client coordinates.
  ui::Point PageControlCentre(int id) const;
  // An area of a page in dialog units, in the dialog's client coordinates.
  ui::Rect PageArea(const ui::UnitRect& area) const;
  // Centre of a tab of the tab control, in the dialog's client coordinates.
  ui::Point TabCentre(int index) const;

 private:
  ui::Point pageOrigin_;
  ui::Point tabOrigin_;
  ui::Rect tabs_[2];
};

}  // namespace csu::e2e
