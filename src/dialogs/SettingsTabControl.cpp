/*
 * Keeps page dialogs behind the tabs of a tab control and shows the selected one. A tab's item
 * value is the address of its page object, so the control itself is the only list of pages; it is
 * looked up again by handle on each use. Adding or inserting creates the page's window, ties it to
 * a tab, places it below the tab rows, grows the control and ends in SelectPage, which hides the
 * other pages. A change by the user comes as two notifications instead: the first hides the old
 * page, the second shows the new one.
 */
#include "dialogs/SettingsTabControl.h"

#include <algorithm>

#include "resources/DialogTemplates.h"
#include "ui/controls/ControlMetrics.h"
#include "ui/controls/TabControl.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/Dialog.h"

namespace csu {
namespace {

// The item holds a plain address, so a page object must stay alive and in place as long as its tab
// exists. Null when there is no such item.
ui::Dialog* PageOf(const ui::TabControl& control, int index) {
  const ui::TabControl::Item* item = control.ItemAt(index);
  return item ? reinterpret_cast<ui::Dialog*>(item->value) : nullptr;
}

void ShowPage(ui::Dialog* page, bool shown) {
  if (page && page->GetWindow()) page->GetWindow()->Show(shown);
}

}  // namespace

void SettingsTabControl::Attach(ui::TabControl* control) {
  control_ = control ? control->Handle() : 0;
}

ui::TabControl* SettingsTabControl::Control() const {
  return ui::FromHandleAs<ui::TabControl>(control_);
}

// The margins of 2 and 4 pixels around the pages are the control's frame at
// scale 1; they grow with the frame, so that no page covers a line of it.
ui::Point SettingsTabControl::PageOrigin() const {
  // Rows are taken to be as high as the first item's bottom edge: at scale 1, two rows with a
  // bottom of 20 put the pages at y = 20 * 2 + 2 = 42.
  const int rows = Control()->RowCount();
  const int bottom = Control()->ItemRect(0).Bottom();
  return {ui::ScaledPixels(2), bottom * rows + ui::ScaledPixels(2)};
}

bool SettingsTabControl::CreatePage(ui::Dialog& page, int templateId) {
  const ui::DialogTemplate* t = FindDialogTemplate(templateId);
  return Control() && t && page.CreateModeless(*t, Control()->Handle());
}

void SettingsTabControl::PlacePage(ui::Dialog& page) {
  if (ui::Window* w = page.GetWindow()) {
    w->MoveTo(PageOrigin());
    w->Show(true);
  }
}

// Only grows, each direction by itself. At scale 1, with one tab row ending at 20, `above` is 24:
// a control of 200 x 150 asked to fit 210 x 120 becomes 214 wide and stays 150 high.
void SettingsTabControl::GrowToFit(int width, int height) {
  const ui::Rect bounds = Control()->Bounds();
  const int margin = ui::ScaledPixels(4);
  const int above = Control()->ItemRect(0).Bottom() * Control()->RowCount() + margin;
  ui::Size size = bounds.Extent();
  if (bounds.width - margin < width) size.width = width + margin;
  if (bounds.height - above < height) size.height = above + height;
  if (size != bounds.Extent()) Control()->Resize(size);
}

bool SettingsTabControl::AddPage(std::string_view title, ui::Dialog& page, int templateId) {
  if (!CreatePage(page, templateId)) return false;
  const int at = Control()->AddItem(title, reinterpret_cast<uintptr_t>(&page));
  // The page's window exists by now, but without a tab nothing here would find it again, so it is
  // destroyed.
  if (at < 0) {
    page.Destroy();
    return false;
  }
  Control()->SetItemPage(at, page.Handle());
  // With several rows of tabs, the rows sit as they will once the new page
  // is selected: the first item's row then lies above the selected one.
  Control()->SetSelection(at);
  // The new tab may have started another row, which lowers the origin, so the pages placed earlier
  // move too.
  const ui::Point origin = PageOrigin();
  int width = 0, height = 0;
  for (int i = 0; i < Control()->Count(); ++i) {
    ui::Dialog* other = PageOf(*Control(), i);
    ui::Window* w = other ? other->GetWindow() : nullptr;
    if (!w) continue;
    if (other != &page) w->MoveTo(origin);
    width = std::max(width, w->Bounds().width);
    height = std::max(height, w->Bounds().height);
  }
  PlacePage(page);
  GrowToFit(width, height);
  return SelectPage(Control()->Count() - 1);
}

bool SettingsTabControl::InsertPage(int index, std::string_view title, ui::Dialog& page,
                                    int templateId) {
  // Out-of-range positions are pulled in: with three tabs, 7 appends at 3 and -2 inserts at 0.
  index = std::clamp(index, 0, Control() ? Control()->Count() : 0);
  if (!CreatePage(page, templateId)) return false;
  const int at = Control()->InsertItem(index, title, reinterpret_cast<uintptr_t>(&page));
  if (at < 0) {
    page.Destroy();
    return false;
  }
  Control()->SetItemPage(at, page.Handle());
  Control()->SetSelection(at);
  PlacePage(page);
  if (ui::Window* w = page.GetWindow()) GrowToFit(w->Bounds().width, w->Bounds().height);
  return SelectPage(at);
}

bool SettingsTabControl::RemovePage(int index) {
  if (!Control() || index < 0 || index >= Control()->Count()) return false;
  if (index == Control()->Selection() && Control()->Count() > 1) {
    // The right neighbour takes over, or the left one for the last tab: of three tabs, removing 0
    // or 2 selects 1.
    const int neighbour = index == Control()->Count() - 1 ? index - 1 : index + 1;
    if (!SelectPage(neighbour)) return false;
  }
  // Fetched before RemoveItem drops the item that holds the address. Only the dialog is destroyed;
  // the page object is not deleted here.
  ui::Dialog* page = PageOf(*Control(), index);
  ShowPage(page, false);
  if (page) page->Destroy();
  const bool removed = Control()->RemoveItem(index);
  Control()->Invalidate();
  return removed;
}

ui::Dialog* SettingsTabControl::GetPage(int index) const {
  if (!Control()) return nullptr;
  return PageOf(*Control(), index == -1 ? Control()->Selection() : index);
}

bool SettingsTabControl::SelectPage(int index) {
  if (!Control() || index < 0 || index >= Control()->Count()) return false;
  const int current = Control()->Selection();
  if (current != index) ShowPage(PageOf(*Control(), current), false);
  if (!Control()->SetSelection(index)) return false;
  // Every other page is hidden, also those placed visible while they were added.
  for (int i = 0; i < Control()->Count(); ++i) ShowPage(PageOf(*Control(), i), i == index);
  return true;
}

void SettingsTabControl::DestroyAllPages() {
  if (!Control()) return;
  for (int i = 0; i < Control()->Count(); ++i) {
    if (ui::Dialog* page = PageOf(*Control(), i)) page->Destroy();
  }
}

void SettingsTabControl::Destroy() {
  // The pages are children of the control, so they go first.
  DestroyAllPages();
  if (control_) ui::DestroyWindow(control_);
  control_ = 0;
}

void SettingsTabControl::SelectionChanging() {
  if (Control()) ShowPage(PageOf(*Control(), Control()->Selection()), false);
}

void SettingsTabControl::SelectionChanged() {
  if (Control()) ShowPage(PageOf(*Control(), Control()->Selection()), true);
}

}  // namespace csu
