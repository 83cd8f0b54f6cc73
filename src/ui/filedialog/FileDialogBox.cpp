#include "ui/filedialog/FileDialogBox.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ControlMetrics.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListView.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/EventLoop.h"
#include "ui/core/WindowTable.h"
#include "ui/filedialog/FileDialogIds.h"
#include "ui/filedialog/FileDialogTemplates.h"
#include "ui/filedialog/FileIcons.h"
#include "ui/filedialog/FileMessageBox.h"
#include "ui/filedialog/FilePath.h"
#include "ui/system/FileSystem.h"
#include "ui/system/Services.h"

namespace csu::ui {

using namespace filedialogids;

namespace {

// Sizes and dates of the rows not yet shown are looked up in small batches
// on a timer, which the loop serves only when no input is waiting.
constexpr uint32_t kFillTimer = 1;
constexpr uint32_t kFillFirstDelayMs = 20;
constexpr uint32_t kFillIntervalMs = 1;
constexpr int kFillBatch = 64;

const FileSystem& Files() {
  return *Services().files;
}

std::string Shown(std::string_view path) {
  return paths::DisplayName(path);
}

std::string Reason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "Access is denied.";
    case ENOENT:
      return "It does not exist.";
    case ENOTDIR:
      return "A part of the path is not a folder.";
    case ENAMETOOLONG:
      return "The name is too long.";
    case ELOOP:
      return "It goes through too many symbolic links.";
    default:
      return std::string(std::strerror(error)) + ".";
  }
}

bool IsFolder(const std::string& path) {
  int error = 0;
  const auto status = Files().Status(path, error);
  return status && status->kind == EntryKind::Folder;
}

}  // namespace

FileDialogBox::FileDialogBox(FileDialog& owner, FileDialogOptions options)
    : owner_(owner), options_(std::move(options)) {
  On(kOpen, Notification::Clicked, &FileDialogBox::Accept);
  On(kLookIn, Notification::SelectionChanged, &FileDialogBox::LookInChosen);
  On(kUpOneLevel, Notification::Clicked, &FileDialogBox::UpOneLevel);
  On(kFileList, Notification::SelectionChanged, &FileDialogBox::RowSelected);
  On(kFileList, Notification::DoubleClicked, &FileDialogBox::RowActivated);
  On(kFileType, Notification::SelectionChanged, &FileDialogBox::TypeChosen);
  On(kFileName, Notification::EditChanged, &FileDialogBox::NameEdited);
}

FileDialogBox::~FileDialogBox() = default;

LResult FileDialogBox::Run(WindowHandle owner) {
  // A dialog object may be run again: it starts afresh.
  path_.clear();
  readOnly_ = false;
  typeIndex_ = 0;
  opened_ = false;
  folder_.clear();
  typedPattern_.clear();
  fieldFromRow_.clear();
  rowName_.clear();
  folderPicked_ = false;
  if (Window* o = FromHandle(owner)) {
    Window* top = o->TopLevel();
    if (top != ActiveWindow() && top->IsVisible() && top->IsEnabled()) Activate(top);
  }
  const LResult result = RunModal(FileDialogTemplate(options_.mode));
  listing_.Clear();
  return result;
}

bool FileDialogBox::EndWith(LResult result) {
  if (IsEnded()) return false;
  if (messageBox_) messageBox_->Close(kNo);
  return End(result);
}

Edit* FileDialogBox::NameField() const {
  return ControlAs<Edit>(kFileName);
}

ListView* FileDialogBox::List() const {
  return ControlAs<ListView>(kFileList);
}

bool FileDialogBox::OnInitDialog() {
  home_ = paths::Normalize(paths::HomeFolder());
  types_ = ParseFileTypes(options_.filter);
  if (auto* types = ControlAs<ComboBox>(kFileType)) {
    for (const FileType& t : types_) types->AddItem(t.description);
    types->SetSelection(0);
  }
  if (Window* readOnly = Control(kReadOnly))
    readOnly->Show(!IsSave() && !Has(FileDialogFlags::HideReadOnly));

  ListView* list = List();
  icons_ = MakeFileIcons(DisplayScale());
  list->SetImageList(icons_.get());
  list->SetSource(&listing_);
  const int size = MeasureText("999,999,999 KB") + ScaledPixels(16);
  const int modified = MeasureText("00/00/0000 00:00 PM") + ScaledPixels(16);
  const int room = list->Bounds().width - ScaledPixels(4 + ScrollBarGeometry::kWidth);
  list->SetColumns({{"Name", std::max(ScaledPixels(60), room - size - modified), false},
                    {"Size", size, true},
                    {"Modified", modified, false}});
  // Backspace goes up a level and F5 reads the folder again, as in a file manager.
  list->SetMessageHook([this](Window&, const Message& m) -> std::optional<LResult> {
    if (m.id != msg::KeyDown) return std::nullopt;
    const auto key = static_cast<Key>(m.wParam);
    if (key == Key::Backspace) {
      UpOneLevel();
      return 0;
    }
    if (key == Key::F5) {
      Refresh();
      return 0;
    }
    return std::nullopt;
  });

  const std::string start = StartFolder();
  if (IsPattern(NameField()->Text())) typedPattern_ = NameField()->Text();
  // A start folder that is not there gives way to the nearest one above it.
  ShowNearestFolder(start);
  SetFocus(NameField());
  NameField()->SelectAll();
  opened_ = true;
  owner_.OnOpened(*GetWindow());
  return true;
}

// Where the dialog starts, and the name field's first text: a folder part
// of the initial name wins over the initial folder, which wins over the
// current folder.
std::string FileDialogBox::StartFolder() {
  std::string base = Files().CurrentDirectory();
  if (base.empty() || base[0] != '/') base = home_;
  std::string folder =
      options_.initialFolder.empty() ? base : paths::Resolve(options_.initialFolder, base, home_);
  std::string name = options_.initialName;
  const std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) {
    const std::string part = slash == 0 ? "/" : name.substr(0, slash);
    const std::string resolved = paths::Resolve(part, folder, home_);
    if (!IsPattern(part) && IsFolder(resolved)) {
      folder = resolved;
      name = name.substr(slash + 1);
    }
  }
  NameField()->SetTextSilently(name);
  return folder;
}

bool FileDialogBox::ShowFolder(const std::string& folder) {
  int error = 0;
  const bool read = listing_.Load(Files(), folder, error);
  if (!read && (error == ENOENT || error == ENOTDIR)) {
    // Stay where we were, unless that has gone too.
    ShowNearestFolder(folder_.empty() ? folder : folder_);
    Tell(Shown(folder) + "\nThis folder does not exist.");
    return false;
  }
  folder_ = folder;
  RefreshControls();
  if (!read) Tell(Shown(folder) + "\nThis folder cannot be read. " + Reason(error));
  return true;
}

// Shows `from`, or the nearest folder above it that exists.
void FileDialogBox::ShowNearestFolder(const std::string& from) {
  std::string folder = from;
  while (folder != "/" && !IsFolder(folder)) folder = paths::Parent(folder);
  int error = 0;
  const bool read = listing_.Load(Files(), folder, error);
  folder_ = folder;
  RefreshControls();
  if (!read) Tell(Shown(folder) + "\nThis folder cannot be read. " + Reason(error));
}

void FileDialogBox::Refresh() {
  if (IsFolder(folder_)) {
    ShowFolder(folder_);
  } else {
    CheckFolderStillThere();
  }
}

// The folder shown went away (removed, renamed): say so and show the nearest
// one above it that is still there.
void FileDialogBox::CheckFolderStillThere() {
  if (IsFolder(folder_)) return;
  const std::string gone = folder_;
  ShowNearestFolder(gone);
  Tell(Shown(gone) + "\nThis folder no longer exists.");
}

void FileDialogBox::RefreshControls() {
  FillLookIn();
  ApplyFilter();
  if (Window* up = Control(kUpOneLevel)) {
    const bool canGoUp = folder_ != "/";
    if (!canGoUp && FocusedWindow() == up) SetFocus(List());
    up->Enable(canGoUp);
  }
  folderPicked_ = false;
  fieldFromRow_.clear();
  rowName_.clear();
  fillStarted_ = false;
  fillTimer_.Start(Handle(), kFillTimer, kFillFirstDelayMs);
}

// The current folder and every folder above it, and the home folder.
void FileDialogBox::FillLookIn() {
  auto* lookIn = ControlAs<ComboBox>(kLookIn);
  lookInPaths_ = paths::Ancestors(folder_);
  if (std::find(lookInPaths_.begin(), lookInPaths_.end(), home_) == lookInPaths_.end())
    lookInPaths_.push_back(home_);
  lookIn->Clear();
  for (const std::string& p : lookInPaths_) lookIn->AddItem(Shown(p));
  const auto here = std::find(lookInPaths_.begin(), lookInPaths_.end(), folder_);
  lookIn->SetSelection(static_cast<int>(here - lookInPaths_.begin()));
}

void FileDialogBox::ApplyFilter() {
  listing_.SetPatterns(typedPattern_.empty() ? types_[static_cast<std::size_t>(typeIndex_)].patterns
                                             : SplitPatterns(typedPattern_));
  List()->SetRowCount(listing_.Count());
}

void FileDialogBox::OnTimer(uint32_t timerId) {
  if (timerId != kFillTimer) return;
  if (!listing_.FillSome(kFillBatch)) {
    fillTimer_.Stop();
  } else if (!fillStarted_) {
    fillStarted_ = true;
    fillTimer_.Start(Handle(), kFillTimer, kFillIntervalMs);
  }
}

void FileDialogBox::OnDestroy() {
  fillTimer_.Stop();
  if (Window* w = GetWindow()) owner_.OnClosing(*w);
}

void FileDialogBox::LookInChosen() {
  const int i = ControlAs<ComboBox>(kLookIn)->Selection();
  if (i < 0 || i >= static_cast<int>(lookInPaths_.size())) return;
  const std::string target = lookInPaths_[static_cast<std::size_t>(i)];
  if (target != folder_) ShowFolder(target);
}

void FileDialogBox::UpOneLevel() {
  if (folder_ == "/") return;
  const std::string from = folder_;
  if (ShowFolder(paths::Parent(from))) {
    // Keep the user's place: the folder just left is selected.
    const int row = listing_.Find(paths::BaseName(from));
    if (row >= 0) List()->SetSelection(row);
  }
}

void FileDialogBox::RowSelected() {
  const int row = List()->Selection();
  if (row < 0) return;
  if (listing_.IsFolder(row)) {
    folderPicked_ = true;
    return;
  }
  folderPicked_ = false;
  const std::string& name = listing_.At(row).name;
  rowName_ = name;
  fieldFromRow_ = paths::DisplayName(name);
  SetNameField(fieldFromRow_);
}

void FileDialogBox::RowActivated() {
  const int row = List()->Selection();
  if (row >= 0) ActivateRow(row);
}

void FileDialogBox::TypeChosen() {
  const int i = ControlAs<ComboBox>(kFileType)->Selection();
  if (i < 0 || i >= static_cast<int>(types_.size())) return;
  typeIndex_ = i;
  // A pattern typed in the name field gives way to the type chosen.
  if (!typedPattern_.empty() && NameField()->Text() == typedPattern_) SetNameField("");
  typedPattern_.clear();
  ApplyFilter();
  fillTimer_.Start(Handle(), kFillTimer, kFillFirstDelayMs);
}

void FileDialogBox::NameEdited() {
  folderPicked_ = false;
}

void FileDialogBox::SetNameField(const std::string& text) {
  NameField()->SetTextSilently(text);
  NameField()->SelectAll();
}

// Open (or Save), and Enter anywhere but on a button.
void FileDialogBox::Accept() {
  if (IsEnded()) return;
  ListView* list = List();
  const int row = list->Selection();
  if (row >= 0 && (FocusedWindow() == list || (folderPicked_ && listing_.IsFolder(row)))) {
    ActivateRow(row);
    return;
  }
  AcceptTyped(NameField()->Text());
}

void FileDialogBox::ActivateRow(int row) {
  const FolderListing::Row& r = listing_.At(row);
  const std::string path = paths::Join(folder_, r.name);
  if (r.kind == EntryKind::Folder) {
    ShowFolder(path);
    return;
  }
  Choose(path, false);
}

void FileDialogBox::AcceptTyped(const std::string& text) {
  if (text.empty()) {
    const int row = List()->Selection();
    if (row >= 0 && listing_.IsFolder(row)) ActivateRow(row);
    return;
  }
  // The name a row put there: its exact name on disk.
  if (!fieldFromRow_.empty() && text == fieldFromRow_) {
    Choose(paths::Join(folder_, rowName_), false);
    return;
  }
  if (IsPattern(text)) {
    AcceptPattern(text);
    return;
  }
  const std::string path = paths::Resolve(text, folder_, home_);
  if (paths::IsTooLong(text) || paths::IsTooLong(path)) {
    Tell(Shown(paths::BaseName(text)) + "\nThe file name is too long.");
    return;
  }
  if (text.back() == '/' && !IsFolder(path)) {
    Tell(Shown(path) + "\nThis folder does not exist.");
    return;
  }
  Choose(path, true);
}

// "*.cps" or "folder/*.cps": the list shows the files that match, and the
// pattern stays in the field.
void FileDialogBox::AcceptPattern(const std::string& text) {
  const std::size_t slash = text.rfind('/');
  std::string pattern = text;
  if (slash != std::string::npos) {
    const std::string part = slash == 0 ? "/" : text.substr(0, slash);
    const std::string folder = paths::Resolve(part, folder_, home_);
    if (IsPattern(part) || !IsFolder(folder)) {
      Tell(Shown(part) + "\nThis folder does not exist.");
      return;
    }
    pattern = text.substr(slash + 1);
    typedPattern_ = pattern;
    if (folder != folder_ && !ShowFolder(folder)) return;
  }
  typedPattern_ = pattern;
  ApplyFilter();
  SetNameField(pattern);
}

bool FileDialogBox::NeedsExtension(const std::string& path) const {
  return !options_.defaultExtension.empty() && !paths::HasExtension(path) &&
         !types_[static_cast<std::size_t>(typeIndex_)].MatchesAll();
}

// The checks a chosen path goes through, with the questions the flags ask
// for. A typed name without an extension gets the default one first.
void FileDialogBox::Choose(std::string path, bool typed) {
  int error = 0;
  std::optional<FileStatus> status = Files().Status(path, error);
  const bool folder = status && status->kind == EntryKind::Folder;
  if (typed && !folder && NeedsExtension(path)) {
    path += "." + options_.defaultExtension;
    status = Files().Status(path, error);
  }
  const std::string name = Shown(paths::BaseName(path));
  if (status) {
    switch (status->kind) {
      case EntryKind::Folder:
        if (ShowFolder(path)) SetNameField(typedPattern_);
        return;
      case EntryKind::BrokenLink:
        Tell(name + "\nThis link points to a file that does not exist.");
        return;
      case EntryKind::Other:
        Tell(name + "\nThis is not a file that can be opened or saved.");
        return;
      case EntryKind::File:
        if (IsSave() && Has(FileDialogFlags::OverwritePrompt) &&
            !Ask(name + " already exists.\nDo you want to replace it?",
                 FileMessageBox::Kind::Question)) {
          return;
        }
        Finish(path);
        return;
    }
  }
  if (error != ENOENT) {
    Tell(Shown(path) + "\n" + Reason(error));
    return;
  }
  // Nothing can be saved into a folder that is not there, whatever the flags.
  const std::string parent = paths::Parent(path);
  if ((IsSave() || Has(FileDialogFlags::PathMustExist)) && !IsFolder(parent)) {
    if (parent == folder_) {
      CheckFolderStillThere();
    } else {
      Tell(Shown(parent) + "\nThis folder does not exist.\nCheck the path and try again.");
    }
    return;
  }
  if (Has(FileDialogFlags::FileMustExist)) {
    Tell(name + "\nThe file does not exist.\nCheck the file name and try again.");
    return;
  }
  if (Has(FileDialogFlags::CreatePrompt) &&
      !Ask(name + " does not exist.\nDo you want to create it?",
           FileMessageBox::Kind::QuestionYesDefault)) {
    return;
  }
  Finish(path);
}

void FileDialogBox::Finish(const std::string& path) {
  if (IsEnded()) return;
  path_ = path;
  auto* readOnly = ControlAs<Button>(kReadOnly);
  readOnly_ = readOnly && readOnly->IsVisible() && readOnly->IsChecked();
  End(FileDialog::kOk);
}

bool FileDialogBox::Ask(const std::string& text, FileMessageBox::Kind kind) {
  if (IsEnded()) return false;
  FileMessageBox box;
  messageBox_ = &box;
  const LResult answer = box.Show(kind, GetWindow()->Text(), text, StockIcon::Warning);
  messageBox_ = nullptr;
  return answer == kYes && !IsEnded();
}

void FileDialogBox::Tell(const std::string& text) {
  if (IsEnded()) return;
  if (!opened_) {
    // Not shown yet: the message comes once the dialog is on screen.
    EventLoop::PostTask([this, h = Handle(), text] {
      if (IsWindow(h)) Tell(text);
    });
    return;
  }
  FileMessageBox box;
  messageBox_ = &box;
  box.Show(FileMessageBox::Kind::Notice, GetWindow()->Text(), text, StockIcon::Warning);
  messageBox_ = nullptr;
}

}  // namespace csu::ui
