#include "ui/filedialog/FileDialogBox.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ControlMetrics.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/ListView.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/EventLoop.h"
#include "ui/core/WindowTable.h"
#include "ui/filedialog/FileDialogIds.h"
#include "ui/filedialog/FileDialogTemplates.h"
#include "ui/filedialog/FileIcons.h"
#include "ui/filedialog/FileMessageBox.h"
#include "ui/filedialog/FilePath.h"
#include "ui/filedialog/FolderWatch.h"
#include "ui/filedialog/NewFolderBox.h"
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
constexpr std::size_t kMaxHistory = 64;

constexpr const char* kNoPermission = "You do not have permission to save in this folder.";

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
    case EEXIST:
      return "Something of that name is there already.";
    case EROFS:
      return "The disk is read-only.";
    case ENOSPC:
      return "The disk is full.";
    default:
      return std::string(std::strerror(error)) + ".";
  }
}

// Also false when the status cannot be read, so a folder that cannot be reached counts as not
// there.
bool IsFolder(const std::string& path) {
  int error = 0;
  const auto status = Files().Status(path, error);
  return status && status->kind == EntryKind::Folder;
}

bool StartsWithFileScheme(std::string_view text) {
  return text.size() >= 5 && (text[0] | 0x20) == 'f' && (text[1] | 0x20) == 'i' &&
         (text[2] | 0x20) == 'l' && (text[3] | 0x20) == 'e' && text[4] == ':';
}

}  // namespace

FileDialogBox::FileDialogBox(FileDialog& owner, FileDialogOptions options)
    : owner_(owner), options_(std::move(options)) {
  // Sizes and dates are looked up from the start, for a sort by them.
  listing_.SetReadAhead(true);
  On(kOpen, Notification::Clicked, &FileDialogBox::Accept);
  On(kLookIn, Notification::SelectionChanged, &FileDialogBox::LookInChosen);
  On(kPlaces, Notification::SelectionChanged, &FileDialogBox::PlaceChosen);
  On(kUpOneLevel, Notification::Clicked, &FileDialogBox::UpOneLevel);
  On(kNewFolder, Notification::Clicked, &FileDialogBox::CreateNewFolder);
  On(kFileList, Notification::SelectionChanged, &FileDialogBox::RowSelected);
  On(kFileList, Notification::DoubleClicked, &FileDialogBox::RowActivated);
  On(kFileList, Notification::HeaderClicked, &FileDialogBox::HeaderClicked);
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
  back_.clear();
  forward_.clear();
  closingSize_ = {};
  // What this kind of file remembers, read afresh for every dialog.
  kind_ = FolderMemory::KindOf(options_.defaultExtension);
  remembered_ = FolderMemory::Recall(*Services().state, kind_).value_or(RememberedPlace{});
  listing_.Sort(static_cast<FolderListing::Column>(remembered_.sortColumn), remembered_.ascending);
  listing_.SetShowHidden(remembered_.showHidden);
  if (Window* o = FromHandle(owner)) {
    Window* top = o->TopLevel();
    if (top != ActiveWindow() && top->IsVisible() && top->IsEnabled()) Activate(top);
  }
  const LResult result = RunModal(FileDialogTemplate(options_.mode));
  listing_.Clear();
  completionListing_.Clear();
  if (opened_) Remember(result);
  return result;
}

// The folder of the file chosen, the window's size and the list's order are
// kept for the next dialog of this kind; a failed write loses only that.
void FileDialogBox::Remember(LResult result) {
  RememberedPlace place = remembered_;
  if (result == FileDialog::kOk && !path_.empty()) place.folder = paths::Parent(path_);
  if (closingSize_.width > 0) place.size = closingSize_;
  place.sortColumn = static_cast<int>(listing_.SortColumn());
  place.ascending = listing_.SortAscending();
  place.showHidden = listing_.ShowsHidden();
  FolderMemory::Remember(*Services().state, kind_, place);
}

bool FileDialogBox::EndWith(LResult result) {
  if (IsEnded()) return false;
  if (messageBox_) messageBox_->Close(kNo);
  if (newFolderBox_) newFolderBox_->Close();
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
  sources_ = CurrentPlaceSources();
  types_ = ParseFileTypes(options_.filter);
  if (auto* types = ControlAs<ComboBox>(kFileType)) {
    for (const FileType& t : types_) types->AddItem(t.description);
    types->SetSelection(0);
  }
  if (Window* readOnly = Control(kReadOnly))
    readOnly->Show(!IsSave() && !Has(FileDialogFlags::HideReadOnly));
  layout_.Capture(*GetWindow());

  ListView* list = List();
  icons_ = MakeFileIcons(DisplayScale());
  list->SetImageList(icons_.get());
  list->SetSource(&listing_);
  const int size = MeasureText("999,999,999 KB") + ScaledPixels(16);
  const int modified = MeasureText("00/00/0000 00:00 PM") + ScaledPixels(16);
  listWidth_ = list->Bounds().width;
  const int room = listWidth_ - ScaledPixels(4 + ScrollBarGeometry::kWidth);
  list->SetColumns({{"Name", std::max(ScaledPixels(60), room - size - modified), false},
                    {"Size", size, true},
                    {"Modified", modified, false}});
  list->SetSortIndicator(listing_.SortColumn(), listing_.SortAscending());
  // Backspace goes up a level, as in a file manager.
  list->SetMessageHook([this](Window&, const Message& m) -> std::optional<LResult> {
    if (m.id == msg::KeyDown && static_cast<Key>(m.wParam) == Key::Backspace) {
      UpOneLevel();
      return 0;
    }
    return std::nullopt;
  });
  // A character typed into the name field is completed from the folder's
  // names once the field has taken it.
  NameField()->SetMessageHook([this](Window& field, const Message& m) -> std::optional<LResult> {
    if (m.id != msg::Char || typing_) return std::nullopt;
    typing_ = true;
    const LResult answer = field.Dispatch(m);
    typing_ = false;
    return answer;
  });

  watch_ = std::make_unique<FolderWatch>(Handle(), sources_);
  places_ = FindPlaces(sources_, Files());
  const std::string start = StartFolder();
  if (IsPattern(NameField()->Text())) typedPattern_ = NameField()->Text();
  // A start folder that is not there gives way to the nearest one above it.
  ShowNearestFolder(start);
  RestoreSize();
  SetFocus(NameField());
  NameField()->SelectAll();
  opened_ = true;
  owner_.OnOpened(*GetWindow());
  return true;
}

// The size the window had when a dialog of this kind last closed, centred
// where the template's size was.
void FileDialogBox::RestoreSize() {
  Window* w = GetWindow();
  const int scale = DisplayScale();
  const Size least = w->MinimumSize();
  const Size wanted{remembered_.size.width * scale, remembered_.size.height * scale};
  if (wanted.width <= least.width && wanted.height <= least.height) return;
  const Rect before = w->Bounds();
  const Size size{std::max(wanted.width, least.width), std::max(wanted.height, least.height)};
  w->SetBounds({before.x - (size.width - before.width) / 2,
                before.y - (size.height - before.height) / 2, size.width, size.height});
}

void FileDialogBox::OnSize(Size client) {
  layout_.Apply(*GetWindow(), client);
  // The name column takes what the list gained or lost.
  ListView* list = List();
  if (!list) return;
  const int width = list->Bounds().width;
  if (width != listWidth_ && !list->Columns().empty())
    list->SetColumnWidth(0, list->Columns()[0].width + width - listWidth_);
  listWidth_ = width;
}

// Where the dialog starts, and the name field's first text: a folder part
// of the initial name wins over the initial folder, which wins over the
// folder remembered for this kind of file, which wins over the current folder.
std::string FileDialogBox::StartFolder() {
  std::string base = Files().CurrentDirectory();
  if (base.empty() || base[0] != '/') base = home_;
  std::string folder;
  if (!options_.initialFolder.empty()) {
    folder = paths::Resolve(options_.initialFolder, base, home_);
  } else if (!remembered_.folder.empty()) {
    folder = RememberedFolder();
  } else {
    folder = base;
  }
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

// The folder remembered, or the nearest one above it that is still there (a
// card taken out), or home when only the root is left.
std::string FileDialogBox::RememberedFolder() const {
  std::string folder = paths::Normalize(remembered_.folder);
  while (folder != "/" && !IsFolder(folder)) folder = paths::Parent(folder);
  if (folder == "/" && remembered_.folder != "/" && IsFolder(home_)) return home_;
  return folder;
}

bool FileDialogBox::ShowFolder(const std::string& folder, bool remember) {
  const std::string from = folder_;
  // Watched before it is read, so that no change falls between the two.
  if (watch_) watch_->WatchFolder(folder);
  int error = 0;
  const bool read = listing_.Load(Files(), folder, error);
  if (!read && (error == ENOENT || error == ENOTDIR)) {
    // Stay where we were, unless that has gone too.
    ShowNearestFolder(folder_.empty() ? folder : folder_);
    Tell(Shown(folder) + "\nThis folder does not exist.");
    return false;
  }
  if (remember && !from.empty() && from != folder) {
    back_.push_back(from);
    if (back_.size() > kMaxHistory) back_.erase(back_.begin());
    forward_.clear();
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
  if (watch_) watch_->WatchFolder(folder);
  int error = 0;
  const bool read = listing_.Load(Files(), folder, error);
  folder_ = folder;
  RefreshControls();
  if (!read) Tell(Shown(folder) + "\nThis folder cannot be read. " + Reason(error));
}

void FileDialogBox::Refresh() {
  if (IsFolder(folder_)) {
    Reload(false);
  } else {
    CheckFolderStillThere();
  }
}

void FileDialogBox::Reload(bool quietly) {
  if (!IsFolder(folder_)) {
    // Gone (a card taken out): the nearest folder above it that is there.
    if (quietly) {
      ShowNearestFolder(folder_);
    } else {
      CheckFolderStillThere();
    }
    return;
  }
  ListView* list = List();
  const int selected = list->Selection();
  const std::string selectedName = selected >= 0 ? listing_.At(selected).name : std::string();
  const int top = list->TopIndex();
  int error = 0;
  const bool read = listing_.Load(Files(), folder_, error);
  ApplyFilter();
  if (!selectedName.empty()) list->SetSelection(listing_.Find(selectedName));
  list->SetTopIndex(top);
  fillStarted_ = false;
  fillTimer_.Start(Handle(), kFillTimer, kFillFirstDelayMs);
  if (!read && !quietly) Tell(Shown(folder_) + "\nThis folder cannot be read. " + Reason(error));
}

// The folder shown went away (removed, renamed): say so and show the nearest
// one above it that is still there.
void FileDialogBox::CheckFolderStillThere() {
  if (IsFolder(folder_)) return;
  // A copy, because ShowNearestFolder changes folder_ and the message must name the old one.
  const std::string gone = folder_;
  ShowNearestFolder(gone);
  Tell(Shown(gone) + "\nThis folder no longer exists.");
}

void FileDialogBox::RefreshControls() {
  FillLookIn();
  FillPlaces();
  ApplyFilter();
  if (Window* up = Control(kUpOneLevel)) {
    const bool canGoUp = folder_ != "/";
    if (!canGoUp && FocusedWindow() == up) SetFocus(List());
    up->Enable(canGoUp);
  }
  completionListing_.Clear();
  folderPicked_ = false;
  fieldFromRow_.clear();
  rowName_.clear();
  fillStarted_ = false;
  fillTimer_.Start(Handle(), kFillTimer, kFillFirstDelayMs);
}

// The current folder and every folder above it, then the places.
void FileDialogBox::FillLookIn() {
  auto* lookIn = ControlAs<ComboBox>(kLookIn);
  lookInPaths_ = paths::Ancestors(folder_);
  const std::size_t chain = lookInPaths_.size();
  lookIn->Clear();
  for (const std::string& p : lookInPaths_) lookIn->AddItem(Shown(p));
  for (const Place& place : places_) {
    lookInPaths_.push_back(place.path);
    lookIn->AddItem(place.name);
  }
  lookIn->SetSelection(static_cast<int>(chain) - 1);
}

// The places beside the list, the one shown selected.
void FileDialogBox::FillPlaces() {
  auto* list = ControlAs<ListBox>(kPlaces);
  if (!list) return;
  bool same = list->Count() == static_cast<int>(places_.size());
  for (int i = 0; same && i < list->Count(); ++i)
    same = list->ItemText(i) == places_[static_cast<std::size_t>(i)].name;
  if (!same) {
    list->Clear();
    for (const Place& place : places_) list->AddItem(place.name);
  }
  int here = -1;
  for (std::size_t i = 0; i < places_.size(); ++i) {
    if (places_[i].path == folder_) here = static_cast<int>(i);
  }
  list->SetSelection(here);
}

void FileDialogBox::ApplyFilter() {
  // A typed pattern wins over the chosen file type until TypeChosen clears it.
  listing_.SetPatterns(typedPattern_.empty() ? types_[static_cast<std::size_t>(typeIndex_)].patterns
                                             : SplitPatterns(typedPattern_));
  List()->SetRowCount(listing_.Count());
}

LResult FileDialogBox::HandleMessage(const Message& m) {
  if (m.id == FolderWatch::kFolderChanged) {
    if (watch_) watch_->Handled(m.id);
    if (!IsEnded() && opened_) Reload(true);
    return 0;
  }
  if (m.id == FolderWatch::kPlacesChanged) {
    if (watch_) watch_->Handled(m.id);
    if (IsEnded() || !opened_) return 0;
    std::vector<Place> places = FindPlaces(sources_, Files());
    if (places != places_) {
      places_ = std::move(places);
      FillLookIn();
      FillPlaces();
    }
    // The folder shown may have been on a card taken out.
    if (!IsFolder(folder_)) ShowNearestFolder(folder_);
    return 0;
  }
  return Dialog::HandleMessage(m);
}

void FileDialogBox::OnTimer(uint32_t timerId) {
  if (timerId != kFillTimer) return;
  // A false result means no rows are left to look up. The restart below is done once, after the
  // first batch, to change the interval.
  if (!listing_.FillSome(kFillBatch)) {
    fillTimer_.Stop();
  } else if (!fillStarted_) {
    fillStarted_ = true;
    fillTimer_.Start(Handle(), kFillTimer, kFillIntervalMs);
  }
}

void FileDialogBox::OnDestroy() {
  fillTimer_.Stop();
  watch_.reset();
  if (Window* w = GetWindow()) {
    const int scale = std::max(1, DisplayScale());
    closingSize_ = {w->Bounds().width / scale, w->Bounds().height / scale};
    owner_.OnClosing(*w);
  }
}

// The dialog's own keys, wherever the focus is.
bool FileDialogBox::OnShortcut(Window& focus, Key key, Modifiers mods) {
  const bool control = mods == Modifiers::Control;
  const bool alt = mods == Modifiers::Alt;
  // A drop-down list opens and closes with Alt+Up and Alt+Down itself.
  const bool inDropDown = dynamic_cast<ComboBox*>(&focus) != nullptr;
  if (control && key == LetterKey('L')) {
    SetFocus(NameField());
    NameField()->SelectAll();
  } else if (alt && key == Key::Up && !inDropDown) {
    UpOneLevel();
  } else if (alt && key == Key::Left) {
    GoBack();
  } else if (alt && key == Key::Right) {
    GoForward();
  } else if (control && key == LetterKey('H')) {
    ToggleHidden();
  } else if (mods == Modifiers::None && key == Key::F5) {
    Refresh();
  } else if (control && (key == LetterKey('1') || key == LetterKey('2') || key == LetterKey('3'))) {
    // The list's order from the keyboard, as a click on the column's title.
    List()->ClickHeader(static_cast<int>(key) - '1');
  } else if (IsSave() && mods == (Modifiers::Control | Modifiers::Shift) && key == LetterKey('N')) {
    CreateNewFolder();
  } else {
    return false;
  }
  return true;
}

void FileDialogBox::LookInChosen() {
  const int i = ControlAs<ComboBox>(kLookIn)->Selection();
  if (i < 0 || i >= static_cast<int>(lookInPaths_.size())) return;
  const std::string target = lookInPaths_[static_cast<std::size_t>(i)];
  if (target != folder_) {
    ShowFolder(target);
  } else {
    FillLookIn();  // a place that is the folder shown: back to the folder's own item
  }
}

void FileDialogBox::PlaceChosen() {
  const int i = ControlAs<ListBox>(kPlaces)->Selection();
  if (i < 0 || i >= static_cast<int>(places_.size())) return;
  const std::string target = places_[static_cast<std::size_t>(i)].path;
  if (target != folder_) ShowFolder(target);
}

void FileDialogBox::UpOneLevel() {
  if (folder_ == "/") return;
  const std::string from = folder_;
  if (ShowFolder(paths::Parent(from))) {
    // Keep the user's place: the folder just left is selected.
    const int row = listing_.Find(paths::BaseName(from));
    // The row can be missing, for instance when the folder was removed in the meantime.
    if (row >= 0) List()->SetSelection(row);
  }
}

void FileDialogBox::GoBack() {
  if (back_.empty()) return;
  const std::string target = back_.back();
  back_.pop_back();
  const std::string from = folder_;
  if (ShowFolder(target, false)) forward_.push_back(from);
}

void FileDialogBox::GoForward() {
  if (forward_.empty()) return;
  const std::string target = forward_.back();
  forward_.pop_back();
  const std::string from = folder_;
  if (ShowFolder(target, false)) back_.push_back(from);
}

void FileDialogBox::HeaderClicked(const NotifyEvent& e) {
  const auto column = static_cast<FolderListing::Column>(e.position);
  // The same column again turns the order round; another starts rising.
  const bool ascending = column == listing_.SortColumn() ? !listing_.SortAscending() : true;
  SortBy(e.position, ascending);
}

void FileDialogBox::SortBy(int column, bool ascending) {
  if (column < FolderListing::kName || column > FolderListing::kModified) return;
  ListView* list = List();
  const int selected = list->Selection();
  const std::string selectedName = selected >= 0 ? listing_.At(selected).name : std::string();
  listing_.Sort(static_cast<FolderListing::Column>(column), ascending);
  list->SetRowCount(listing_.Count());
  list->SetSortIndicator(column, ascending);
  if (!selectedName.empty()) list->SetSelection(listing_.Find(selectedName));
}

void FileDialogBox::ToggleHidden() {
  ListView* list = List();
  const int selected = list->Selection();
  const std::string selectedName = selected >= 0 ? listing_.At(selected).name : std::string();
  listing_.SetShowHidden(!listing_.ShowsHidden());
  list->SetRowCount(listing_.Count());
  if (!selectedName.empty()) list->SetSelection(listing_.Find(selectedName));
  completionListing_.Clear();
  fillTimer_.Start(Handle(), kFillTimer, kFillFirstDelayMs);
}

void FileDialogBox::RowSelected() {
  const int row = List()->Selection();
  if (row < 0) return;
  if (listing_.IsFolder(row)) {
    // The name field is left alone for a folder. The flag lets Accept open this row even after
    // focus has moved to the Open button.
    folderPicked_ = true;
    return;
  }
  folderPicked_ = false;
  const std::string& name = listing_.At(row).name;
  // The shown name may differ from the one on disk, so both are kept: AcceptTyped compares the
  // field with the shown one and opens the other.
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
  completionListing_.Clear();
  fillTimer_.Start(Handle(), kFillTimer, kFillFirstDelayMs);
}

void FileDialogBox::NameEdited() {
  folderPicked_ = false;
  if (typing_ && !completing_) Complete();
}

// Completes the name being typed at the end of the name field from the names
// in its folder (the folder shown, or one the field names before a '/'): the
// first that starts with it, in the list's order, with the rest selected, so
// that typing on replaces it and Enter takes it. A folder's name ends in '/'.
// Saving completes folders only, so that a new name is never turned into an
// existing file's.
void FileDialogBox::Complete() {
  Edit* field = NameField();
  const std::string text = field->Text();
  const TextSelection selection = field->Selection();
  if (text.empty() || selection.start != text.size() || selection.end != text.size()) return;
  if (IsPattern(text) || StartsWithFileScheme(text)) return;
  const std::size_t slash = text.rfind('/');
  const std::string prefix = slash == std::string::npos ? text : text.substr(slash + 1);
  if (prefix.empty()) return;
  FolderListing* names = &listing_;
  if (slash != std::string::npos) {
    const std::string part = slash == 0 ? "/" : text.substr(0, slash);
    std::string folder = paths::Resolve(paths::ExpandUserHome(part).value_or(part), folder_, home_);
    if (folder != folder_) {
      if (completionListing_.Folder() != folder) {
        int error = 0;
        completionListing_.SetShowHidden(listing_.ShowsHidden());
        if (!completionListing_.Load(Files(), folder, error)) return;
        completionListing_.SetPatterns(types_[static_cast<std::size_t>(typeIndex_)].patterns);
      }
      names = &completionListing_;
    }
  }
  const int row = names->FindStartingWith(prefix, IsSave());
  if (row < 0) return;
  const FolderListing::Row& found = names->At(row);
  if (!found.validUtf8) return;  // its name cannot be typed as it is
  std::string name = found.name;
  if (found.kind == EntryKind::Folder) name += '/';
  if (name.size() <= prefix.size()) return;
  completing_ = true;
  if (name.compare(0, prefix.size(), prefix) == 0) {
    field->ReplaceSelection(name.substr(prefix.size()));
  } else {
    // Typed in another case: the name as it is on disk.
    field->SetSelection(text.size() - prefix.size(), std::string::npos);
    field->ReplaceSelection(name);
  }
  completing_ = false;
  field->SetSelection(text.size(), std::string::npos);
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
  // A row is taken when the list has the focus, or when a folder was the last thing picked: click
  // "docs", press Open, and "docs" opens. A file row without focus goes by the field instead, as
  // the user may have changed the name since.
  if (row >= 0 && (FocusedWindow() == list || (folderPicked_ && listing_.IsFolder(row)))) {
    ActivateRow(row);
    return;
  }
  AcceptTyped(NameField()->Text());
}

void FileDialogBox::ActivateRow(int row) {
  const FolderListing::Row& r = listing_.At(row);
  // Built before ShowFolder reloads the listing, after which r must not be used.
  const std::string path = paths::Join(folder_, r.name);
  if (r.kind == EntryKind::Folder) {
    ShowFolder(path);
    return;
  }
  // Not typed, so the name is kept as it is: a listed file "readme" gets no default extension.
  Choose(path, false);
}

void FileDialogBox::AcceptTyped(const std::string& typed) {
  if (typed.empty()) {
    const int row = List()->Selection();
    if (row >= 0 && listing_.IsFolder(row)) ActivateRow(row);
    return;
  }
  // The name a row put there: its exact name on disk.
  if (!fieldFromRow_.empty() && typed == fieldFromRow_) {
    Choose(paths::Join(folder_, rowName_), false);
    return;
  }
  // A pasted line: its line break, a file URI, another user's home.
  std::string text(paths::WithoutLineBreak(typed));
  if (text.empty()) return;
  if (StartsWithFileScheme(text)) {
    const std::optional<std::string> path = paths::PathFromFileUri(text);
    if (!path || path->empty()) {
      Tell(Shown(text) + "\nThis is not the address of a file on this computer.");
      return;
    }
    text = *path;
  } else if (std::optional<std::string> expanded = paths::ExpandUserHome(text)) {
    text = *expanded;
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
    // Set before ShowFolder, whose RefreshControls already filters the new rows with it.
    typedPattern_ = pattern;
    if (folder != folder_ && !ShowFolder(folder)) return;
  }
  typedPattern_ = pattern;
  ApplyFilter();
  SetNameField(pattern);
}

bool FileDialogBox::NeedsExtension(const std::string& path) const {
  // With the default "cps", "plan" needs the extension and "plan.txt" does not; under a type that
  // matches every file, neither does.
  return !options_.defaultExtension.empty() && !paths::HasExtension(path) &&
         !types_[static_cast<std::size_t>(typeIndex_)].MatchesAll();
}

// Saving: a folder the user may not write in is refused before any question.
bool FileDialogBox::MaySaveIn(const std::string& folder) {
  int error = 0;
  if (Files().CanWriteIn(folder, error) || (error != EACCES && error != EPERM && error != EROFS))
    return true;
  Tell(kNoPermission);
  return false;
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
        if (IsSave() && !MaySaveIn(paths::Parent(path))) return;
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
  if (IsSave() && !MaySaveIn(parent)) return;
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
  // A hidden box counts as unchecked; OnInitDialog hides it when saving and under HideReadOnly.
  readOnly_ = readOnly && readOnly->IsVisible() && readOnly->IsChecked();
  End(FileDialog::kOk);
}

// "Create New Folder" (Save As): a folder in the folder shown, which is then
// shown, ready for the file.
void FileDialogBox::CreateNewFolder() {
  if (!IsSave() || IsEnded()) return;
  if (!MaySaveIn(folder_)) return;
  std::string suggestion = "New Folder";
  for (int n = 2; n < 1000 && listing_.Find(suggestion) >= 0; ++n)
    suggestion = "New Folder (" + std::to_string(n) + ")";
  NewFolderBox box;
  newFolderBox_ = &box;
  std::optional<std::string> name = box.Ask(suggestion);
  newFolderBox_ = nullptr;
  if (!name || IsEnded()) return;
  // Spaces around a name are never meant.
  while (!name->empty() && name->back() == ' ') name->pop_back();
  while (!name->empty() && name->front() == ' ') name->erase(name->begin());
  if (name->empty()) return;
  if (name->find('/') != std::string::npos || *name == "." || *name == "..") {
    Tell(Shown(*name) + "\nA folder cannot have this name.");
    return;
  }
  const std::string path = paths::Join(folder_, *name);
  if (paths::IsTooLong(*name) || paths::IsTooLong(path)) {
    Tell(Shown(*name) + "\nThe name is too long.");
    return;
  }
  int error = 0;
  if (!Services().files->CreateFolder(path, error)) {
    Tell(Shown(*name) + "\nThe folder cannot be created. " + Reason(error));
    return;
  }
  ShowFolder(path);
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
      // The dialog may be gone when the task runs, so the window handle, captured by value, is
      // tested before this object is touched.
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
