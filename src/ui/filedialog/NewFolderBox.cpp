/*
 * Asks for a folder name in a modal box. Ask stores the suggestion and runs the box, OnInitDialog
 * puts it in the field, and Accept copies the field's text before ending with kOk. Any other
 * result makes Ask return nothing.
 */
#include "ui/filedialog/NewFolderBox.h"

#include "ui/controls/Edit.h"
#include "ui/core/WindowTable.h"
#include "ui/filedialog/FileDialogIds.h"
#include "ui/filedialog/FileDialogTemplates.h"

namespace csu::ui {

using namespace filedialogids;

NewFolderBox::NewFolderBox() {
  On(kOk, Notification::Clicked, [this](const NotifyEvent&) -> LResult {
    Accept();
    return 0;
  });
}

NewFolderBox::~NewFolderBox() = default;

std::optional<std::string> NewFolderBox::Ask(const std::string& suggestion) {
  suggestion_ = suggestion;
  // Cleared so that a name from an earlier Ask cannot be returned again.
  name_.clear();
  if (RunModal(NewFolderTemplate()) != kOk) return std::nullopt;
  return name_;
}

bool NewFolderBox::OnInitDialog() {
  auto* field = ControlAs<Edit>(kNewFolderName);
  if (!field) return true;
  field->SetTextSilently(suggestion_);
  SetFocus(field);
  field->SelectAll();
  return true;
}

void NewFolderBox::Accept() {
  if (auto* field = ControlAs<Edit>(kNewFolderName)) name_ = field->Text();
  End(kOk);
}

}  // namespace csu::ui
