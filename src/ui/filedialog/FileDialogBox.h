#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/controls/ImageList.h"
#include "ui/core/Timer.h"
#include "ui/dialog/Dialog.h"
#include "ui/filedialog/FileDialog.h"
#include "ui/filedialog/FileDialogLayout.h"
#include "ui/filedialog/FileMessageBox.h"
#include "ui/filedialog/FileTypes.h"
#include "ui/filedialog/FolderListing.h"
#include "ui/filedialog/FolderMemory.h"
#include "ui/filedialog/Places.h"

namespace csu::ui {

class Edit;
class FolderWatch;
class ListView;
class NewFolderBox;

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

  LResult HandleMessage(const Message& m) override;

 protected:
  bool OnInitDialog() override;
  void OnTimer(uint32_t timerId) override;
  void OnDestroy() override;
  bool OnShortcut(Window& focus, Key key, Modifiers mods) override;
  void OnSize(Size client) override;

 private:
  // Handlers.
  void Accept();
  void LookInChosen();
  void PlaceChosen();
  void UpOneLevel();
  void RowSelected();
  void RowActivated();
  void TypeChosen();
  void NameEdited();
  void HeaderClicked(const NotifyEvent& e);
  void CreateNewFolder();

  // Steps.
  std::string StartFolder();
  std::string RememberedFolder() const;
  bool ShowFolder(const std::string& folder, bool remember = true);
  void ShowNearestFolder(const std::string& from);
  void Refresh();
  // Reads the folder shown again, keeping the selection, the view and the
  // name field; quietly (a change seen on disk) or as F5 does.
  void Reload(bool quietly);
  void RefreshControls();
  void FillLookIn();
  void FillPlaces();
  void ApplyFilter();
  void SortBy(int column, bool ascending);
  void ToggleHidden();
  void GoBack();
  void GoForward();
  void Complete();
  void ActivateRow(int row);
  void AcceptTyped(const std::string& text);
  void AcceptPattern(const std::string& text);
  void Choose(std::string path, bool typed);
  bool MaySaveIn(const std::string& folder);
  bool NeedsExtension(const std::string& path) const;
  void Finish(const std::string& path);
  void SetNameField(const std::string& text);
  void CheckFolderStillThere();
  void RestoreSize();
  void Remember(LResult result);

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
  // A folder named in the name field ("sub/na"), listed for completing there.
  FolderListing completionListing_;
  std::unique_ptr<ImageList> icons_;
  std::string folder_;
  std::string home_;
  std::vector<std::string> lookInPaths_;
  PlaceSources sources_;
  std::vector<Place> places_;
  std::unique_ptr<FolderWatch> watch_;
  FileDialogLayout layout_;
  int listWidth_ = 0;  // the list's width the columns were laid out for
  // Folders shown before and, after going back, after this one.
  std::vector<std::string> back_;
  std::vector<std::string> forward_;
  // What is remembered for this kind of file, and the window's size at the end.
  std::string kind_;
  RememberedPlace remembered_;
  Size closingSize_;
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
  // A character is being typed into the name field (completion follows), or
  // the completion itself is being put there.
  bool typing_ = false;
  bool completing_ = false;
  FileMessageBox* messageBox_ = nullptr;
  NewFolderBox* newFolderBox_ = nullptr;
  Timer fillTimer_;
  bool fillStarted_ = false;
  std::string path_;
  bool readOnly_ = false;
  int typeIndex_ = 0;
};

}  // namespace csu::ui
