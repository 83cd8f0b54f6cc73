#include "personal/PersonalFunctionDialogBase.h"

#include <utility>

#include "camera/ByteOrder.h"
#include "camera/CameraPort.h"
#include "dialogs/ContextHelp.h"
#include "dialogs/MessageBoxDialog.h"
#include "dialogs/ReportError.h"
#include "files/SettingsFileIo.h"
#include "personal/PersonalFunctionDialogIds.h"
#include "personal/model/PersonalFunctionCamera.h"
#include "personal/model/PersonalFunctionCatalogue.h"
#include "personal/model/PersonalFunctionDefaults.h"
#include "personal/model/PersonalFunctionFile.h"
#include "resources/ResourceStrings.h"
#include "ui/controls/TabControl.h"
#include "ui/system/Services.h"

namespace csu {
namespace {

using namespace pfdialog;

constexpr unsigned kAperture = 5;  // P.Fn-05: maximum and minimum ApertureCode
constexpr size_t kTitleSize = 512;
constexpr size_t kFunctionPageCount = 8;

// Only the low byte of an aperture value holds its code; the high byte is
// carried. A pair is valid when the maximum's code lies above the minimum's.
bool AperturePairValid(const FunctionSet& set) {
  const std::optional<uint32_t> maximum = set.Value(kAperture, 1);
  const std::optional<uint32_t> minimum = set.Value(kAperture, 2);
  if (!maximum || !minimum) return true;
  return (*maximum & 0xFFu) > (*minimum & 0xFFu);
}

// A set as another one, but with the default aperture codes in the low
// bytes of the P.Fn-05 pair: what is put back when the pair kept from
// before a change was itself invalid.
class DefaultApertureSet final : public FunctionSet {
 public:
  explicit DefaultApertureSet(const FunctionSet& base) : base_(base) {}

  ModelKind Kind() const override { return base_.Kind(); }
  bool Has(unsigned number) const override { return base_.Has(number); }
  FunctionState State(unsigned number) const override { return base_.State(number); }
  bool SetState(unsigned, FunctionState) override { return false; }
  std::optional<uint32_t> Value(unsigned number, unsigned k) const override {
    std::optional<uint32_t> v = base_.Value(number, k);
    if (!v || number != kAperture || (k != 1 && k != 2)) return v;
    const uint32_t code = k == 1 ? pfdefault::kMaxAperture : pfdefault::kMinAperture;
    return (*v & ~0xFFu) | code;
  }
  bool SetValue(unsigned, unsigned, uint32_t) override { return false; }

 private:
  const FunctionSet& base_;
};

}  // namespace

PersonalFunctionDialogBase::PersonalFunctionDialogBase(ModelKind kind, int templateId)
    : StandardModalDialog(OriginCode::PersonalFunctions),
      kind_(kind),
      templateId_(templateId),
      working_(kind),
      combination_(kind, *this) {
  On(kLoadSettings, ui::Notification::Clicked, &PersonalFunctionDialogBase::LoadSettings);
  On(kReset, ui::Notification::Clicked, &PersonalFunctionDialogBase::ResetToDefaults);
  On(kApply, ui::Notification::Clicked, &PersonalFunctionDialogBase::Apply);
  On(kOk, ui::Notification::Clicked, &PersonalFunctionDialogBase::Accept);
  On(kHelp, ui::Notification::Clicked, &PersonalFunctionDialogBase::ShowHelp);
  On(kTabControl, ui::Notification::SelectionChanging, &PersonalFunctionDialogBase::TabChanging);
  On(kTabControl, ui::Notification::SelectionChanged,
     [this](const ui::NotifyEvent&) -> ui::LResult {
       tabs_.SelectionChanged();
       return 0;
     });
}

PersonalFunctionDialogBase::~PersonalFunctionDialogBase() = default;

DialogResult PersonalFunctionDialogBase::Run(CameraPort* port) {
  endCode_ = EndCode(OriginCode::PersonalFunctions);
  const DialogResult result = RunTemplate(templateId_, port);
  pages_.clear();  // their windows went with the dialog's
  return result;
}

bool PersonalFunctionDialogBase::OnInitDialog() {
  liveUpdate_ = true;
  batchDepth_ = 0;
  restoringAperture_ = false;
  endCode_ = EndCode(OriginCode::PersonalFunctions);
  // A page may report a change before the first read: the working copy
  // starts as zeroed words, or (kind 4) as an empty holder.
  working_.Clear();
  if (kind_ != ModelKind::Kind4) working_.Take(PersonalFunctionValues{});
  BeginBatch();
  if (!BuildTabs()) {
    ReportError(Handle(), endCode_, Port());
    return true;
  }
  if (!ReadCamera()) {
    ReportError(Handle(), endCode_, Port());
    return true;
  }
  EndBatch();
  EnableApply(false);
  return true;
}

void PersonalFunctionDialogBase::OnDestroy() {
  tabs_.Destroy();
  working_.Clear();
}

void PersonalFunctionDialogBase::Fail(ErrorNumber number) {
  endCode_.SetCompulsory(number);
}

// What the camera holds for the P.Fn-25 lists, then the nine tabs.
bool PersonalFunctionDialogBase::BuildTabs() {
  CameraPort* port = Port();
  if (!port) {
    Fail(ErrorNumber::Communication);
    return false;
  }
  pwbList_ = 0;
  for (uint32_t slot = 1; slot <= 3; ++slot) {
    pwbList_ <<= 8;
    WhiteBalanceBytes record{};
    if (!port->GetWhiteBalanceData(slot, record)) {
      Fail(ErrorNumber::Communication);
      return false;
    }
    if (bytes::LoadU32LE(record, 4) == 1) pwbList_ |= 9 + slot;
  }
  parameterSetMask_ = 0;
  for (uint32_t set = 1; set <= 3; ++set) {
    ParameterSetWords record{};
    if (!port->GetParameterSet(set, record)) {
      Fail(ErrorNumber::Communication);
      return false;
    }
    if (record[1] == 1) parameterSetMask_ |= 1u << set;
  }

  tabs_.Attach(ControlAs<ui::TabControl>(kTabControl));
  pages_ = MakeFunctionPages(*this);
  combination_.Init(port);
  if (pages_.size() != kFunctionPageCount) {
    Fail(ErrorNumber::Internal);
    return false;
  }
  for (size_t tab = 0; tab < std::size(kTabTitles); ++tab) {
    char title[kTitleSize];
    if (!LoadResourceString(kTabTitles[tab], title, sizeof title)) {
      Fail(ErrorNumber::Internal);
      return false;
    }
    const bool added = tab < kFunctionPageCount
                           ? tabs_.AddPage(title, *pages_[tab], pages_[tab]->TemplateId())
                           : tabs_.AddPage(title, combination_, combination_.TemplateId());
    if (!added) {
      Fail(ErrorNumber::Internal);
      return false;
    }
  }
  if (!tabs_.SelectPage(0)) {
    Fail(ErrorNumber::Internal);
    return false;
  }
  return true;
}

FunctionPage* PersonalFunctionDialogBase::PageFor(unsigned number) const {
  for (const auto& page : pages_)
    if (page->Carries(number)) return page.get();
  return nullptr;
}

void PersonalFunctionDialogBase::EnableApply(bool enable) {
  if (ui::Window* apply = Control(kApply)) apply->Enable(enable);
}

void PersonalFunctionDialogBase::BeginBatch() {
  liveUpdate_ = false;
  ++batchDepth_;
}

void PersonalFunctionDialogBase::EndBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  liveUpdate_ = true;
  if (combination_.Rebuild(working_)) EnableApply(true);
}

// Every function of the kind, in increasing number, on its page. withStates
// false shows every function as not registered (the defaults).
void PersonalFunctionDialogBase::ShowEvery(const FunctionSet& values, bool withStates) {
  for (const PersonalFunctionInfo& info : PersonalFunctionCatalogue()) {
    if (!HasPersonalFunction(kind_, info.number)) continue;
    FunctionPage* page = PageFor(info.number);
    if (!page) continue;
    const FunctionState state = withStates ? values.State(info.number) : FunctionState::Empty;
    page->ShowFunction(info.number, state, &values);
  }
}

void PersonalFunctionDialogBase::ShowAll(const PersonalFunctionCopy& values) {
  BeginBatch();
  if (kind_ == ModelKind::Kind4) {
    // Each page writes back only the function it was just shown.
    ShowEvery(values.Set(), true);
  } else {
    // The pages' write-backs change the working copy, which may be `values`.
    PersonalFunctionCopy walk(kind_);
    walk.Assign(values);
    ShowEvery(walk.Set(), true);
  }
  EndBatch();
}

void PersonalFunctionDialogBase::ResetToDefaults() {
  BeginBatch();
  if (kind_ == ModelKind::Kind4) {
    working_.Data().ApplyDefaults();
    ShowEvery(working_.Set(), true);
  } else {
    // The pages store what they show, so the defaults reach the working
    // copy through the controls.
    PersonalFunctionCopy defaults(kind_);
    MakeDefaults(defaults);
    ShowEvery(defaults.Set(), false);
  }
  EndBatch();
  combination_.Rebuild(working_);
  EnableApply(true);
}

// The working copy with every function at its default, for the entries it
// holds; false when memory runs out.
bool PersonalFunctionDialogBase::MakeDefaults(PersonalFunctionCopy& defaults) const {
  if (!defaults.Assign(working_)) return false;
  if (kind_ == ModelKind::Kind4) {
    defaults.Data().ApplyDefaults();
  } else {
    ApplyDefaults(defaults.Values());
  }
  return true;
}

std::optional<uint32_t> PersonalFunctionDialogBase::DefaultValue(unsigned number,
                                                                 unsigned k) const {
  PersonalFunctionCopy defaults(kind_);
  if (!MakeDefaults(defaults)) return std::nullopt;
  return defaults.Set().Value(number, k);
}

bool PersonalFunctionDialogBase::FunctionChanged(unsigned number) {
  FunctionPage* page = PageFor(number);
  if (!page) return false;
  // Without the copy the change could not be checked and would be lost
  // without a word: memory that runs out ends every dialog.
  PersonalFunctionCopy kept(kind_);
  if (!kept.Assign(working_)) {
    Fail(ErrorNumber::Internal);
    ReportError(Handle(), endCode_, Port());
    return false;
  }
  if (!page->ReadFunction(number, working_.Set())) return false;
  if (number == kAperture && !AperturePairValid(working_.Set())) RefuseAperturePair(*page, kept);
  if (liveUpdate_) {
    combination_.Rebuild(working_);
    EnableApply(true);
  }
  if (!working_.Identical(kept)) {
    EnableApply(true);
    combination_.EnableSave(true);
  }
  return true;
}

// The page shows the pair kept from before the change and reports it
// again, which stores it. A kept pair that is itself invalid (as the camera
// or a file may hold it) would be refused again without end: the default
// pair goes back instead, once.
void PersonalFunctionDialogBase::RefuseAperturePair(FunctionPage& page,
                                                    const PersonalFunctionCopy& kept) {
  if (restoringAperture_) return;
  MessageBoxDialog box;
  box.Run(kStrApertureText, kStrApertureCaption, mbstyle::kIconStop | mbstyle::kOk, Port());
  if (!kept.Set().Has(kAperture)) return;
  restoringAperture_ = true;
  const FunctionState state = kept.Set().State(kAperture);
  if (AperturePairValid(kept.Set())) {
    page.ShowFunction(kAperture, state, &kept.Set());
  } else {
    const DefaultApertureSet defaults(kept.Set());
    page.ShowFunction(kAperture, state, &defaults);
  }
  restoringAperture_ = false;
}

bool PersonalFunctionDialogBase::DescribeFunction(unsigned number, std::string& line) {
  line.clear();
  // A function that kind-4 data lacks has no line.
  if (!working_.Set().Has(number)) return false;
  FunctionPage* page = PageFor(number);
  return page && page->DescribeFunction(number, line);
}

bool PersonalFunctionDialogBase::ReadCamera() {
  CameraPort* port = Port();
  if (!port) {
    Fail(ErrorNumber::Communication);
    return false;
  }
  if (kind_ == ModelKind::Kind4) {
    PersonalFunctionData data;
    const ErrorNumber error = ReadPersonalFunctionData(*port, data);
    if (error != ErrorNumber::None) {
      Fail(error);
      return false;
    }
    working_.Take(std::move(data));
  } else {
    PersonalFunctionValues values;
    if (!ReadPersonalFunctions(*port, values)) {
      Fail(ErrorNumber::Communication);
      return false;
    }
    working_.Take(values);
  }
  ShowAll(working_);
  if (!combination_.SetCameraCopy(working_)) {
    Fail(ErrorNumber::Internal);
    return false;
  }
  // The summary rebuilt by ShowAll compared with the camera copy from
  // before the read; outside a batch it is made true at once.
  if (liveUpdate_) combination_.Rebuild(working_);
  return true;
}

PersonalFunctionDialogBase::Written PersonalFunctionDialogBase::WriteCamera() {
  // A range check that fails shows its message and puts the last valid
  // number back; nothing is written then, and its tab is shown.
  for (size_t tab = 0; tab < pages_.size(); ++tab) {
    if (pages_[tab]->CheckRanges()) continue;
    tabs_.SelectPage(static_cast<int>(tab));
    return Written::Refused;
  }
  CameraPort* port = Port();
  if (!port) return Written::Refused;
  const bool written = kind_ == ModelKind::Kind4 ? WritePersonalFunctionData(*port, working_.Data())
                                                 : WritePersonalFunctions(*port, working_.Values());
  if (!written) {
    Fail(ErrorNumber::Communication);
    return Written::Failed;
  }
  if (!combination_.SetCameraCopy(working_)) {
    Fail(ErrorNumber::Internal);
    return Written::Failed;
  }
  combination_.Rebuild(working_);
  return Written::Yes;
}

void PersonalFunctionDialogBase::LoadSettings() {
  if (ReadCamera()) {
    EnableApply(false);
  } else {
    ReportError(Handle(), endCode_, Port());
  }
}

void PersonalFunctionDialogBase::Apply() {
  const Written written = WriteCamera();
  if (written == Written::Yes) EnableApply(false);
  if (written == Written::Failed) ReportError(Handle(), endCode_, Port());
}

// OK, clicked, or Enter outside the pages (on the tab control): the pages
// keep their own Enter.
void PersonalFunctionDialogBase::Accept() {
  const Written written = WriteCamera();
  if (written == Written::Yes) End(DialogResult::Ok);
  if (written == Written::Failed) ReportError(Handle(), endCode_, Port());
}

void PersonalFunctionDialogBase::ShowHelp() {
  ShowContextHelp(Handle(), kHelpContext);
}

void PersonalFunctionDialogBase::OnHelp(ui::WindowHandle, int) {
  ShowHelp();
}

// Leaving the drive tab with a frame limit out of range keeps the tab.
ui::LResult PersonalFunctionDialogBase::TabChanging(const ui::NotifyEvent&) {
  ui::TabControl* control = tabs_.Control();
  if (control && control->Selection() == kDriveTab &&
      static_cast<size_t>(kDriveTab) < pages_.size() && !pages_[kDriveTab]->CheckRanges()) {
    return 1;
  }
  tabs_.SelectionChanging();
  return 0;
}

void PersonalFunctionDialogBase::ReportFileError(ErrorNumber number) {
  endCode_.Set(EndClass::Error, static_cast<uint32_t>(number));
  ReportError(Handle(), endCode_, Port());
}

bool PersonalFunctionDialogBase::LoadFile(const std::string& path, PersonalFunctionCopy& fileCopy) {
  ui::FileSystem& files = *ui::Services().files;
  if (kind_ == ModelKind::Kind4) {
    DataFileResult file = LoadDataFile(files, path);
    if (file.error != ErrorNumber::None) {
      ReportFileError(file.error);
      return false;
    }
    // The file copy first: when it cannot be had, both copies stay as they were.
    PersonalFunctionCopy loaded(kind_);
    loaded.Take(PersonalFunctionData::MakeData(std::move(file.data)));
    if (!fileCopy.Assign(loaded)) {
      ReportFileError(ErrorNumber::Internal);
      return false;
    }
    working_.Take(std::move(loaded.Data()));
  } else {
    FileBytes file = ReadFilePrefix(files, path, kValuesFileSize);
    if (file.error != ErrorNumber::None) {
      ReportFileError(ErrorNumber::FileLoad);
      return false;
    }
    // A file of the other kind is refused as such, whatever its length.
    if (file.bytes.size() >= kDataFileHeaderSize &&
        (bytes::LoadU32BE(file.bytes, 0) != 0 || bytes::LoadU32BE(file.bytes, 4) != 1)) {
      ReportFileError(ErrorNumber::UnsupportedVersion);
      return false;
    }
    const ValuesFileResult decoded = DecodeValuesFile(file.bytes);
    if (decoded.error != ErrorNumber::None) {
      ReportFileError(decoded.error);
      return false;
    }
    working_.Take(decoded.values);
    fileCopy.Take(decoded.values);
  }
  ShowAll(working_);
  combination_.Rebuild(working_);
  EnableApply(true);
  return true;
}

bool PersonalFunctionDialogBase::SaveFile(const std::string& path, PersonalFunctionCopy& fileCopy) {
  ui::FileSystem& files = *ui::Services().files;
  const ErrorNumber error = kind_ == ModelKind::Kind4
                                ? SaveDataFile(files, path, working_.Data())
                                : SaveValuesFile(files, path, working_.Values());
  if (error != ErrorNumber::None) {
    ReportFileError(error);
    return false;
  }
  // The file is complete; only a copy that cannot be had is left to fail.
  if (!fileCopy.Assign(working_)) {
    ReportFileError(ErrorNumber::Internal);
    return false;
  }
  combination_.Rebuild(working_);
  return true;
}

}  // namespace csu
