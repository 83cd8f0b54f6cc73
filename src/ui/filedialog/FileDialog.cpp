/*
 * Forwards each public call to the FileDialogBox it owns, which does the work and calls back
 * through the reference it is given here.
 */
#include "ui/filedialog/FileDialog.h"

#include "ui/filedialog/FileDialogBox.h"

namespace csu::ui {

FileDialog::FileDialog(FileDialogOptions options)
    : box_(std::make_unique<FileDialogBox>(*this, std::move(options))) {}

// Defined here, where FileDialogBox is a complete type, because unique_ptr needs that to delete
// it.
FileDialog::~FileDialog() = default;

LResult FileDialog::Run(WindowHandle owner) {
  return box_->Run(owner);
}

bool FileDialog::End(LResult result) {
  return box_->EndWith(result);
}

bool FileDialog::IsRunning() const {
  return box_->Handle() != 0 && !box_->IsEnded();
}

WindowHandle FileDialog::Handle() const {
  return box_->Handle();
}

const std::string& FileDialog::Path() const {
  return box_->Path();
}

bool FileDialog::IsReadOnlyChecked() const {
  return box_->ReadOnlyChecked();
}

int FileDialog::FileTypeIndex() const {
  return box_->TypeIndex();
}

const FileDialogOptions& FileDialog::Options() const {
  return box_->Options();
}

}  // namespace csu::ui
