/*
 * Offers the sets that are not present and hands back the index of the one picked. Run stores the
 * presence flags before the template runs, because OnInitDialog builds the list from them. List
 * positions and set indexes differ, so OnInitDialog records the mapping that Choose later reads.
 */
#include "parameters/SelectSetDialog.h"

#include "parameters/ParameterIds.h"
#include "resources/ResourceStrings.h"
#include "ui/controls/ListBox.h"

namespace csu {

using namespace paramids;

SelectSetDialog::SelectSetDialog() : StandardModalDialog(OriginCode::Parameters) {
  On(kSelectOk, ui::Notification::Clicked, &SelectSetDialog::Choose);
  On(kSetList, ui::Notification::DoubleClicked, &SelectSetDialog::Choose);
  On(kSelectCancel, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    chosen_ = -1;
    End(DialogResult::Cancel);
    return 0;
  });
}

DialogResult SelectSetDialog::Run(const std::array<bool, 3>& present, CameraPort* port) {
  present_ = present;
  chosen_ = -1;
  return RunTemplate(kSelectSet, port);
}

bool SelectSetDialog::OnInitDialog() {
  chosen_ = -1;
  auto* list = ControlAs<ui::ListBox>(kSetList);
  if (!list) return true;
  list->Clear();
  int position = 0;
  for (int k = 0; k < 3; ++k) {
    if (present_[k]) continue;
    list->AddItem(LoadResourceString(SetNameString(k + 1)));
    // With only set 1 present, positions 0 and 1 stand for indexes 1 and 2, so picking the second
    // line yields 2, which is set 3.
    setAt_[position++] = k;
  }
  list->SetSelection(0);
  return true;
}

// OK or a double-click. With nothing selected (an empty list) OK counts as
// Cancel, so that no set index of -1 reaches the caller.
void SelectSetDialog::Choose() {
  auto* list = ControlAs<ui::ListBox>(kSetList);
  const int selected = list ? list->Selection() : -1;
  if (selected < 0 || selected >= list->Count()) {
    chosen_ = -1;
    End(DialogResult::Cancel);
    return;
  }
  chosen_ = setAt_[selected];
  End(DialogResult::Ok);
}

}  // namespace csu
