#include "DialogGeometry.h"

#include <map>
#include <memory>

#include "ui/controls/TabControl.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/DialogUnits.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/TextMetrics.h"

namespace csu::e2e {
namespace {

// The template rectangles the test uses, in dialog units.
const ui::UnitRect kDialog{0, 0, 253, 269};
const ui::UnitRect kTab{7, 7, 238, 236};
const std::map<int, ui::UnitRect> kDialogControls = {
    {1305, {28, 248, 50, 14}}, {1048, {84, 248, 50, 14}}, {1222, {196, 248, 50, 14}}};
const std::map<int, ui::UnitRect> kPageControls = {
    {1050, {10, 50, 167, 12}},
    {1059, {182, 78, 47, 14}},
    {1062, {102, 128, 72, 14}},
    {1071, {18, 17, 21, 24}}};  // "Personal Functions" on the detailed page

ui::Point Centre(const ui::Rect& r) {
  return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace

DialogGeometry::DialogGeometry() {
  const ui::DialogUnits units;
  const ui::Rect tab = units.ToPixels(kTab);
  // The tab row's height comes from the tab control itself, measuring with
  // the dialog font as the library does; pages start two pixels inside it,
  // below the rows.
  ui::InstallTextMetrics(&ui::Font::Dialog());
  auto* control = ui::CreateWindowAs(std::make_unique<ui::TabControl>(), nullptr);
  int below = 0;
  if (control != nullptr) {
    control->SetBounds({0, 0, tab.width, tab.height});
    control->AddItem("Basic Settings");
    control->AddItem("Detailed Settings");
    below = control->ItemRect(0).Bottom() * control->RowCount();
    tabs_[0] = control->ItemRect(0);
    tabs_[1] = control->ItemRect(1);
    ui::DestroyWindow(control->Handle());
  }
  ui::InstallTextMetrics(nullptr);
  pageOrigin_ = {tab.x + 2, tab.y + below + 2};
  tabOrigin_ = tab.Origin();
}

ui::Size DialogGeometry::DialogSize() const {
  return ui::DialogUnits().ToPixels(kDialog).Extent();
}

ui::Point DialogGeometry::DialogControlCentre(int id) const {
  return Centre(ui::DialogUnits().ToPixels(kDialogControls.at(id)));
}

ui::Point DialogGeometry::PageControlCentre(int id) const {
  const ui::Point c = Centre(ui::DialogUnits().ToPixels(kPageControls.at(id)));
  return {pageOrigin_.x + c.x, pageOrigin_.y + c.y};
}

ui::Rect DialogGeometry::PageArea(const ui::UnitRect& area) const {
  const ui::Rect r = ui::DialogUnits().ToPixels(area);
  return {pageOrigin_.x + r.x, pageOrigin_.y + r.y, r.width, r.height};
}

ui::Point DialogGeometry::TabCentre(int index) const {
  const ui::Point c = Centre(tabs_[index]);
  return {tabOrigin_.x + c.x, tabOrigin_.y + c.y};
}

}  // namespace csu::e2e
