#include "dialogs/SettingsTabControl.h"

#include <algorithm>

#include "resources/DialogTemplates.h"
#include "ui/controls/TabControl.h"
#include "ui/dialog/Dialog.h"

namespace csu {
namespace {

ui::Dialog* PageOf(const ui::TabControl& control, int index) {
  const ui::TabControl::Item* item = control.ItemAt(index);
  return item ? reinterpret_cast<ui::Dialog*>(item->value) : nullptr;
}

void ShowPage(ui::Dialog* page, bool shown) {
  if (page && page->GetWindow()) page->GetWindow()->Show(shown);
}

}  // namespace

ui::Point SettingsTabControl::PageOrigin() const {
  const int rows = control_->RowCount();
  const int bottom = control_->ItemRect(0).Bottom();
  return {2, bottom * rows + 2};
}

bool SettingsTabControl::CreatePage(ui::Dialog& page, int templateId) {
  const ui::DialogTemplate* t = FindDialogTemplate(templateId);
  return control_ && t && page.CreateModeless(*t, control_->Handle());
}

void SettingsTabControl::PlacePage(ui::Dialog& page) {
  if (ui::Window* w = page.GetWindow()) {
    w->MoveTo(PageOrigin());
    w->Show(true);
  }
}

void SettingsTabControl::GrowToFit(int width, int height) {
  const ui::Rect bounds = control_->Bounds();
  const int above = control_->ItemRect(0).Bottom() * control_->RowCount() + 4;
  ui::Size size = bounds.Extent();
  if (bounds.width - 4 < width) size.width = width + 4;
  if (bounds.height - above < height) size.height = above + height;
  if (size != bounds.Extent()) control_->Resize(size);
}

bool SettingsTabControl::AddPage(std::string_view title, ui::Dialog& page, int templateId) {
  if (!CreatePage(page, templateId)) return false;
  if (control_->AddItem(title, reinterpret_cast<uintptr_t>(&page)) < 0) {
    page.Destroy();
    return false;
  }
  const ui::Point origin = PageOrigin();
  int width = 0, height = 0;
  for (int i = 0; i < control_->Count(); ++i) {
    ui::Dialog* other = PageOf(*control_, i);
    ui::Window* w = other ? other->GetWindow() : nullptr;
    if (!w) continue;
    if (other != &page) w->MoveTo(origin);
    width = std::max(width, w->Bounds().width);
    height = std::max(height, w->Bounds().height);
  }
  PlacePage(page);
  GrowToFit(width, height);
  return SelectPage(control_->Count() - 1);
}

bool SettingsTabControl::InsertPage(int index, std::string_view title, ui::Dialog& page,
                                    int templateId) {
  index = std::clamp(index, 0, control_ ? control_->Count() : 0);
  if (!CreatePage(page, templateId)) return false;
  const int at = control_->InsertItem(index, title, reinterpret_cast<uintptr_t>(&page));
  if (at < 0) {
    page.Destroy();
    return false;
  }
  PlacePage(page);
  if (ui::Window* w = page.GetWindow()) GrowToFit(w->Bounds().width, w->Bounds().height);
  return SelectPage(at);
}

bool SettingsTabControl::RemovePage(int index) {
  if (!control_ || index < 0 || index >= control_->Count()) return false;
  if (index == control_->Selection() && control_->Count() > 1) {
    const int neighbour = index == control_->Count() - 1 ? index - 1 : index + 1;
    if (!SelectPage(neighbour)) return false;
  }
  ui::Dialog* page = PageOf(*control_, index);
  ShowPage(page, false);
  if (page) page->Destroy();
  const bool removed = control_->RemoveItem(index);
  control_->Invalidate();
  return removed;
}

ui::Dialog* SettingsTabControl::GetPage(int index) const {
  if (!control_) return nullptr;
  return PageOf(*control_, index == -1 ? control_->Selection() : index);
}

bool SettingsTabControl::SelectPage(int index) {
  if (!control_ || index < 0 || index >= control_->Count()) return false;
  const int current = control_->Selection();
  if (current != index) ShowPage(PageOf(*control_, current), false);
  if (!control_->SetSelection(index)) return false;
  // Every other page is hidden, also those placed visible while they were added.
  for (int i = 0; i < control_->Count(); ++i) ShowPage(PageOf(*control_, i), i == index);
  return true;
}

void SettingsTabControl::DestroyAllPages() {
  if (!control_) return;
  for (int i = 0; i < control_->Count(); ++i) {
    if (ui::Dialog* page = PageOf(*control_, i)) page->Destroy();
  }
}

void SettingsTabControl::SelectionChanging() {
  if (control_) ShowPage(PageOf(*control_, control_->Selection()), false);
}

void SettingsTabControl::SelectionChanged() {
  if (control_) ShowPage(PageOf(*control_, control_->Selection()), true);
}

}  // namespace csu
