#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/controls/ImageList.h"
#include "ui/core/Timer.h"
#include "ui/dialog/Dialog.h"
#include "ui/filedialog/FileDialog.h"
#include "ui/filedialog/FileMessageBox.h"
#include "ui/filedialog/FileTypes.h"
#include "ui/filedialog/FolderListing.h"

namespace csu::ui {

class Edit;
class ListView;

// The dialog behind FileDialog: its controls, the folder shown and what the
// user's choices lead to.
class FileDialogBox final : public Dialog {
 public:
  FileDialogBox(FileDialog& owner, FileDialogOptions options);
  ~FileDialogBox() override;

  LResult Run(WindowHandle owner);
  // Ends the dialog, closing a message box it shows first.
  bool EndWith(LResult result);

  const FileDialogOptions& Options() const { return options_; }
  const std::string& Path() const { return path_; }
  bool ReadOnlyChecked() const { return readOnly_; }
  int TypeIndex() const { return typeIndex_; }

 protected:
  bool OnInitDialog() override;
  void OnTimer(uint32_t timerId) override;
  void OnDestroy() override;

 private:
  // Handlers.
  void Accept();
  void LookInChosen();
  void UpOneLevel();
  void RowSelected();
  void RowActivated();
  void TypeChosen();
  void NameEdited();

  // Steps.
  std::string StartFolder();
  bool ShowFolder(const std::string& folder);
  void ShowNearestFolder(const std::string& from);
  void Refresh();
  void RefreshControls();
  void FillLookIn();
  void ApplyFilter();
  void ActivateRow(int row);
  void AcceptTyped(const std::string& text);
  void AcceptPattern(const std::string& text);
  void Choose(std::string path, bool typed);
  bool NeedsExtension(const std::string& path) const;
  void Finish(const std::string& path);
  void SetNameField(const std::string& text);
  void CheckFolderStillThere();

  // The file dialog's message boxes, titled as the dialog.
  bool Ask(const std::string& text, FileMessageBox::Kind kind);
  void Tell(const std::string& text);

  Edit* NameField() const;
  ListView* List() const;
  bool IsSave() const { return options_.mode == FileDialogMode::Save; }
  bool Has(FileDialogFlags flag) const { return HasFlag(options_.flags, flag); }

  FileDialog& owner_;
  FileDialogOptions options_;
  std::vector<FileType> types_;
  FolderListing listing_;
  std::unique_ptr<ImageList> icons_;
  std::string folder_;
  std::string home_;
  std::vector<std::string> lookInPaths_;
  // A pattern typed in the name field: it chooses the files shown until
  // another type is chosen.
  std::string typedPattern_;
  // The name field as a list row filled it, and that row's name on disk
  // (which may not be valid UTF-8).
  std::string fieldFromRow_;
  std::string rowName_;
  // The user picked a folder in the list since the name field was typed in:
  // Open then opens that folder.
  bool folderPicked_ = false;
  bool opened_ = false;
  FileMessageBox* messageBox_ = nullptr;
  Timer fillTimer_;
  bool fillStarted_ = false;
  std::string path_;
  bool readOnly_ = false;
  int typeIndex_ = 0;
};

}  // namespace csu::ui
