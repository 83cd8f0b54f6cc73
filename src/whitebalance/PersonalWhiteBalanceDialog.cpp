#include "whitebalance/PersonalWhiteBalanceDialog.h"

#include <initializer_list>
#include <string_view>

#include "camera/CameraPort.h"
#include "dialogs/CNotifyFileDialog.h"
#include "dialogs/ContextHelp.h"
#include "dialogs/MessageBoxDialog.h"
#include "dialogs/ReportError.h"
#include "filekinds/SettingsFileKinds.h"
#include "personal/model/PersonalFunctionCamera.h"
#include "resources/ResourceStrings.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/system/FileSystem.h"
#include "ui/system/Services.h"
#include "whitebalance/WhiteBalanceIds.h"
#include "whitebalance/model/WhiteBalanceCamera.h"
#include "whitebalance/model/WhiteBalanceClearSetting.h"
#include "whitebalance/model/WhiteBalanceFile.h"

namespace csu {
namespace {

using namespace wbids;

constexpr uint32_t kQuestionStyle = mbstyle::kYesNoCancel | mbstyle::kIconExclamation;

// Puts the arguments in place of the format's "%s", in order; an argument's
// own "%s" stays as it is.
std::string FillIn(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  auto arg = args.begin();
  size_t from = 0;
  for (size_t at = format.find("%s"); at != std::string_view::npos && arg != args.end();
       at = format.find("%s", from)) {
    out.append(format.substr(from, at - from)).append(*arg++);
    from = at + 2;
  }
  out.append(format.substr(from));
  return out;
}

// The last component of a path.
std::string_view BareName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

PersonalWhiteBalanceDialog::PersonalWhiteBalanceDialog(const PersonalFunctionModel& functions)
    : FunctionDialog(OriginCode::PersonalWhiteBalance), functions_(functions) {
  On(kSlotList, ui::Notification::SelectionChanged, &PersonalWhiteBalanceDialog::ShowSelectedSlot);
  On(kCaption, ui::Notification::EditChanged, &PersonalWhiteBalanceDialog::CaptionChanged);
  On(kFileName, ui::Notification::EditChanged, &PersonalWhiteBalanceDialog::FileNameChanged);
  On(kBrowse, ui::Notification::Clicked, &PersonalWhiteBalanceDialog::Browse);
  On(kApply, ui::Notification::Clicked, &PersonalWhiteBalanceDialog::ApplyClicked);
  On(kDelete, ui::Notification::Clicked, &PersonalWhiteBalanceDialog::DeleteClicked);
  On(kClose, ui::Notification::Clicked, &PersonalWhiteBalanceDialog::CloseClicked);
  On(kHelp, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    ShowContextHelp(Handle(), kHelpContext);
    return 0;
  });
}

PersonalWhiteBalanceDialog::~PersonalWhiteBalanceDialog() = default;

DialogResult PersonalWhiteBalanceDialog::Run(CameraPort* port) {
  endCode_ = EndCode(OriginCode::PersonalWhiteBalance);
  const DialogResult result = RunTemplate(kTemplate, port);
  data_.ReleaseData();
  return result;
}

bool PersonalWhiteBalanceDialog::OnInitDialog() {
  endCode_ = EndCode(OriginCode::PersonalWhiteBalance);
  for (Slot& slot : slots_) {
    slot.fileName.clear();
    slot.camera.SetCaption("");
    slot.working.SetCaption("");
    slot.pending = false;
  }
  list_ = ControlAs<ui::ListBox>(kSlotList);
  fileField_ = ControlAs<ui::Edit>(kFileName);
  captionField_ = ControlAs<ui::Edit>(kCaption);
  if (!list_ || !fileField_ || !captionField_) {
    Fail(ErrorNumber::Internal);
    return true;
  }
  if (!ReadPersonalFunctions()) return true;
  for (uint32_t k = 1; k <= slots_.size(); ++k) {
    CameraPort* port = Port();
    if (!port || !ReadWhiteBalanceSlot(*port, k, slots_[k - 1].camera)) {
      Fail(ErrorNumber::Communication);
      return true;
    }
  }
  for (Slot& slot : slots_) {
    slot.working = slot.camera;
    if (slot.camera.onCamera != 1) slot.working.SetCaption("");
  }
  FillList();
  captionField_->SetLimit(WhiteBalanceRecord::kMaxCaptionLength);
  EnableApply(false);
  current_ = 0;
  list_->SetSelection(0);
  ShowSelectedSlot();
  return true;
}

bool PersonalWhiteBalanceDialog::ReadPersonalFunctions() {
  CameraPort* port = Port();
  ErrorNumber error = ErrorNumber::None;
  if (FunctionsInData()) {
    error = port ? ReadPersonalFunctionData(*port, data_) : ErrorNumber::Communication;
  } else if (!port || !csu::ReadPersonalFunctions(*port, values_)) {
    error = ErrorNumber::Communication;
  }
  if (error == ErrorNumber::None) return true;
  Fail(error);
  return false;
}

// Compulsory: shown, then every dialog up to the main dialog ends.
void PersonalWhiteBalanceDialog::Fail(ErrorNumber number) {
  endCode_.SetCompulsory(number);
  ReportError(Handle(), endCode_, Port());
}

void PersonalWhiteBalanceDialog::FillList() {
  // The program's selection does not notify, so refilling never runs the
  // slot change again.
  const int selected = list_->Selection();
  list_->Clear();
  for (size_t k = 0; k < slots_.size(); ++k) {
    const std::string name = LoadResourceString(kSlotNameFirst + static_cast<int>(k));
    const Slot& slot = slots_[k];
    list_->AddItem(slot.camera.onCamera == 1
                       ? FillIn(LoadResourceString(kLineSet), {name, slot.working.Caption()})
                       : FillIn(LoadResourceString(kLineNotSet), {name}));
  }
  list_->SetSelection(selected);
}

void PersonalWhiteBalanceDialog::ShowSelectedSlot() {
  const int line = list_->Selection();
  if (line < 0 || line >= static_cast<int>(slots_.size())) return;
  if (line != current_) {
    if (!ConfirmLeaving()) {
      if (!IsEnding()) list_->SetSelection(current_);
      return;
    }
    Slot& left = Current();
    left.pending = false;
    left.working = left.camera;
    left.fileName.clear();
    current_ = line;
  }
  Slot& slot = Current();
  // Setting the fields runs their change handlers, which mark the slot.
  const bool pending = slot.pending;
  if (slot.working.onCamera == 1) {
    fileField_->SetText(slot.fileName);
    captionField_->SetText(slot.working.Caption());
  } else {
    fileField_->SetText("");
    captionField_->SetText("");
  }
  slot.pending = pending;
  if (ui::Window* remove = Control(kDelete)) remove->Enable(slot.camera.onCamera == 1);
  EnableApply(slot.pending);
}

void PersonalWhiteBalanceDialog::CaptionChanged() {
  // The record holds 31 bytes and a NUL: a longer text (a file name, a
  // caption the camera sent without its NUL) is cut between characters, and
  // the field shows what is kept.
  const std::string text = captionField_->Text();
  const std::string_view kept = WhiteBalanceRecord::CaptionPrefix(text);
  if (kept.size() != text.size()) captionField_->SetTextSilently(kept);
  Slot& slot = Current();
  slot.working.SetCaption(kept);
  if (slot.working.onCamera == 1) {
    slot.pending = true;
    EnableApply(true);
  } else {
    // A caption alone cannot be applied to an empty slot.
    EnableApply(false);
  }
}

void PersonalWhiteBalanceDialog::FileNameChanged() {
  EnableApply(Current().pending);
}

void PersonalWhiteBalanceDialog::Browse() {
  ui::FileSystem& files = *ui::Services().files;
  // The file dialog may move the process's current directory; it is put back.
  const std::string saved = files.CurrentDirectory();
  std::string path;
  bool chosen = false;
  {
    const SettingsFileKind& kind = SettingsFileKindOf(FileKind::WhiteBalance);
    CNotifyFileDialog dialog(ui::FileDialogMode::Open, std::string(kind.extension), "",
                             CNotifyFileDialog::kOpenOptions, std::string(kind.filter), *this);
    // A file dialog that cannot be shown is reported like a file that
    // cannot be read: the message, and the dialog stays.
    const DialogResult result = dialog.Run(Port());
    chosen = !ReportIfNotShown(result, EndClass::Error) && result == DialogResult::Ok;
    if (chosen) path = dialog.PathName();
  }
  if (chosen && !IsEnding()) LoadFile(files, path);
  if (!saved.empty()) files.SetCurrentDirectory(saved);
}

void PersonalWhiteBalanceDialog::LoadFile(ui::FileSystem& files, const std::string& path) {
  Slot& slot = Current();
  const ErrorNumber error = LoadWhiteBalanceFile(files, path, slot.working);
  if (error != ErrorNumber::None) {
    // Shown; the dialog stays open and the slot as it was.
    endCode_.Set(EndClass::Error, static_cast<uint32_t>(error));
    ReportError(Handle(), endCode_, Port());
    return;
  }
  const std::string name(BareName(path));
  slot.fileName = name;
  slot.pending = true;
  fileField_->SetText(name);
  if (captionField_->Text().empty()) captionField_->SetText(name);
}

bool PersonalWhiteBalanceDialog::ApplyCurrent() {
  CameraPort* port = Port();
  if (!port) return false;
  Slot& slot = Current();
  WhiteBalanceRecord r = slot.working;
  r.onCamera = 1;
  // The slot being edited, whatever number the camera's record carried.
  r.slotNumber = CurrentSlotNumber();
  if (!WriteWhiteBalanceSlot(*port, r.slotNumber, r)) {
    Fail(ErrorNumber::Communication);
    return false;
  }
  slot.working = r;
  slot.camera = r;
  slot.fileName.clear();
  FillList();
  return true;
}

void PersonalWhiteBalanceDialog::ApplyClicked() {
  if (!ApplyCurrent()) return;
  ShowSelectedSlot();
  Current().pending = false;
  EnableApply(false);
}

void PersonalWhiteBalanceDialog::DeleteClicked() {
  if (!ResetClearSettingIfUsed()) return;
  CameraPort* port = Port();
  if (!port) return;
  Slot& slot = Current();
  WhiteBalanceRecord r = slot.camera;
  r.onCamera = 0;
  r.slotNumber = CurrentSlotNumber();
  if (!WriteWhiteBalanceSlot(*port, r.slotNumber, r)) {
    Fail(ErrorNumber::Communication);
    return;
  }
  r.SetCaption("");
  slot.camera = r;
  slot.working = r;
  slot.fileName.clear();
  slot.pending = false;
  FillList();
  ShowSelectedSlot();
}

// True when the delete may go on: P.Fn-25 does not choose the slot, or the
// user agreed and its choice was reset on the camera.
bool PersonalWhiteBalanceDialog::ResetClearSettingIfUsed() {
  const uint32_t slot = CurrentSlotNumber();
  const bool uses =
      FunctionsInData() ? ClearSettingUsesSlot(data_, slot) : ClearSettingUsesSlot(values_, slot);
  if (!uses) return true;
  if (Ask(kWarningText, kWarningCaption) != DialogResult::Yes) return false;
  CameraPort* port = Port();
  if (!port) return false;
  const bool reset = FunctionsInData() ? ResetClearSettingWhiteBalance(*port, data_)
                                       : ResetClearSettingWhiteBalance(*port, values_);
  if (!reset) Fail(ErrorNumber::Communication);
  return reset;
}

void PersonalWhiteBalanceDialog::CloseClicked() {
  if (!ConfirmLeaving()) return;
  Current().pending = false;
  End(DialogResult::Ok);
}

void PersonalWhiteBalanceDialog::OnClose() {
  if (ConfirmLeaving()) End(DialogResult::Cancel);
}

bool PersonalWhiteBalanceDialog::ConfirmLeaving() {
  if (!Current().pending) return true;
  switch (Ask(kConfirmText, kConfirmCaption)) {
    case DialogResult::Yes:
      return ApplyCurrent();
    case DialogResult::No:
      return true;
    default:  // Cancel, or an end message closed the question
      return false;
  }
}

// A question that cannot be shown is an internal failure: nothing it
// would have decided is done.
DialogResult PersonalWhiteBalanceDialog::Ask(int textId, int captionId) {
  MessageBoxDialog box;
  const DialogResult answer = box.Run(textId, captionId, kQuestionStyle, Port());
  ReportIfNotShown(answer);
  return answer;
}

void PersonalWhiteBalanceDialog::EnableApply(bool enabled) {
  if (ui::Window* apply = Control(kApply)) apply->Enable(enabled);
}

void PersonalWhiteBalanceDialog::OnCommand(int id, ui::Notification code) {
  // Enter's command: the dialog never closes on it.
  if (id == 1) return;
  StandardModalDialog::OnCommand(id, code);
}

void PersonalWhiteBalanceDialog::OnHelp(ui::WindowHandle, int) {
  ShowContextHelp(Handle(), kHelpContext);
}

void PersonalWhiteBalanceDialog::OnDestroy() {
  list_ = nullptr;
  fileField_ = nullptr;
  captionField_ = nullptr;
}

}  // namespace csu
