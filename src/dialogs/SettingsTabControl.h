#pragma once

#include <string_view>

#include "ui/Forward.h"
#include "ui/core/Types.h"

namespace csu {

// The tab control of every tabbed dialog. Each tab carries a title and a page,
// a modeless child dialog of the control created from its own template. One
// page shows at a time; pages sit below the tab row, and the control grows so
// that the largest page fits.
//
// The owning dialog forwards the control's two selection notifications: it
// may veto SelectionChanging (answer 1) and otherwise calls
// SelectionChanging() and, on SelectionChanged, SelectionChanged().
class SettingsTabControl {
 public:
  // The tab control of the owner's template; null once its window is gone.
  void Attach(ui::TabControl* control);
  ui::TabControl* Control() const;

  bool AddPage(std::string_view title, ui::Dialog& page, int templateId);
  bool InsertPage(int index, std::string_view title, ui::Dialog& page, int templateId);
  bool RemovePage(int index);
  // index -1: the selected page. Null when there is none.
  ui::Dialog* GetPage(int index) const;
  bool SelectPage(int index);
  void DestroyAllPages();
  // Destroys every page, then the control itself.
  void Destroy();

  // Forwarded notifications of a change by the user.
  void SelectionChanging();
  void SelectionChanged();

 private:
  bool CreatePage(ui::Dialog& page, int templateId);
  void PlacePage(ui::Dialog& page);
  void GrowToFit(int width, int height);
  ui::Point PageOrigin() const;

  ui::WindowHandle control_ = 0;
};

}  // namespace csu
