#include "personal/PersonalFunctionDialog.h"

#include <utility>

#include "camera/ByteOrder.h"
#include "camera/CameraPort.h"
#include "dialogs/ContextHelp.h"
#include "dialogs/MessageBoxDialog.h"
#include "dialogs/ReportError.h"
#include "files/SettingsFileIo.h"
#include "personal/PersonalFunctionDialogIds.h"
#include "personal/TableFunctionPage.h"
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

  const PersonalFunctionModel& Model() const override { return base_.Model(); }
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

PersonalFunctionDialog::PersonalFunctionDialog(const PersonalFunctionProfile& profile)
    : FunctionDialog(OriginCode::PersonalFunctions),
      profile_(profile),
      working_(profile.model),
      combination_(profile, *this) {
  On(kLoadSettings, ui::Notification::Clicked, &PersonalFunctionDialog::LoadSettings);
  On(kReset, ui::Notification::Clicked, &PersonalFunctionDialog::ResetToDefaults);
  On(kApply, ui::Notification::Clicked, &PersonalFunctionDialog::Apply);
  On(kOk, ui::Notification::Clicked, &PersonalFunctionDialog::Accept);
  On(kHelp, ui::Notification::Clicked, &PersonalFunctionDialog::ShowHelp);
  On(kTabControl, ui::Notification::SelectionChanging, &PersonalFunctionDialog::TabChanging);
  On(kTabControl, ui::Notification::SelectionChanged,
     [this](const ui::NotifyEvent&) -> ui::LResult {
       tabs_.SelectionChanged();
       return 0;
     });
}

PersonalFunctionDialog::~PersonalFunctionDialog() = default;

DialogResult PersonalFunctionDialog::Run(CameraPort* port) {
  endCode_ = EndCode(OriginCode::PersonalFunctions);
  const DialogResult result = RunTemplate(profile_.dialogTemplate, port);
  pages_.clear();  // their windows went with the dialog's
  return result;
}

bool PersonalFunctionDialog::OnInitDialog() {
  liveUpdate_ = true;
  batchDepth_ = 0;
  restoringAperture_ = false;
  endCode_ = EndCode(OriginCode::PersonalFunctions);
  // A page may report a change before the first read: the working copy
  // starts as zeroed words, or as an empty data holder.
  working_.Clear();
  if (!HoldsData()) working_.Take(PersonalFunctionValues{});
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

void PersonalFunctionDialog::OnDestroy() {
  tabs_.Destroy();
  working_.Clear();
}

void PersonalFunctionDialog::Fail(ErrorNumber number) {
  endCode_.SetCompulsory(number);
}

// What the camera holds for the P.Fn-25 lists, then the profile's tabs.
bool PersonalFunctionDialog::BuildTabs() {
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
  combination_.Init(port);
  pages_.clear();
  tabPages_.clear();
  for (const PersonalFunctionTab& tab : profile_.tabs) {
    FunctionPage* functions = nullptr;
    if (tab.functions) {
      pages_.push_back(std::make_unique<TableFunctionPage>(*this, tab));
      functions = pages_.back().get();
    }
    tabPages_.push_back(functions);
    char title[kTitleSize];
    if (!LoadResourceString(tab.titleId, title, sizeof title)) {
      Fail(ErrorNumber::Internal);
      return false;
    }
    CameraDialog& page = functions ? static_cast<CameraDialog&>(*functions) : combination_;
    if (!tabs_.AddPage(title, page, tab.templateId)) {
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

FunctionPage* PersonalFunctionDialog::PageFor(unsigned number) const {
  for (const auto& page : pages_)
    if (page->Carries(number)) return page.get();
  return nullptr;
}

void PersonalFunctionDialog::EnableApply(bool enable) {
  if (ui::Window* apply = Control(kApply)) apply->Enable(enable);
}

void PersonalFunctionDialog::BeginBatch() {
  liveUpdate_ = false;
  ++batchDepth_;
}

void PersonalFunctionDialog::EndBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  liveUpdate_ = true;
  if (combination_.Rebuild(working_)) EnableApply(true);
}

// Every function of the model, in increasing number, on its page: the values
// with their states, or with every function unregistered (the defaults).
// Unlike ShowAll it opens no batch of its own.
void PersonalFunctionDialog::ShowOnPages(const FunctionSet& values, States states) {
  for (const uint16_t number : profile_.model.functions) {
    FunctionPage* page = PageFor(number);
    if (!page) continue;
    const FunctionState state =
        states == States::AsHeld ? values.State(number) : FunctionState::Empty;
    page->ShowFunction(number, state, &values);
  }
}

void PersonalFunctionDialog::ShowAll(const PersonalFunctionCopy& values) {
  BeginBatch();
  if (HoldsData()) {
    // Each page writes back only the function it was just shown.
    ShowOnPages(values.Set(), States::AsHeld);
  } else {
    // The pages' write-backs change the working copy, which may be `values`.
    PersonalFunctionCopy walk(profile_.model);
    walk.Assign(values);
    ShowOnPages(walk.Set(), States::AsHeld);
  }
  EndBatch();
}

void PersonalFunctionDialog::ResetToDefaults() {
  BeginBatch();
  if (HoldsData()) {
    working_.Data().ApplyDefaults(profile_.model);
    ShowOnPages(working_.Set(), States::AsHeld);
  } else {
    // The pages store what they show, so the defaults reach the working
    // copy through the controls.
    PersonalFunctionCopy defaults(profile_.model);
    MakeDefaults(defaults);
    ShowOnPages(defaults.Set(), States::Unregistered);
  }
  EndBatch();
  combination_.Rebuild(working_);
  EnableApply(true);
}

// The working copy with every function at its default, for the entries it
// holds; false when memory runs out.
bool PersonalFunctionDialog::MakeDefaults(PersonalFunctionCopy& defaults) const {
  if (!defaults.Assign(working_)) return false;
  if (HoldsData()) {
    defaults.Data().ApplyDefaults(profile_.model);
  } else {
    ApplyDefaults(defaults.Values(), profile_.model);
  }
  return true;
}

std::optional<uint32_t> PersonalFunctionDialog::DefaultValue(unsigned number, unsigned k) const {
  PersonalFunctionCopy defaults(profile_.model);
  if (!MakeDefaults(defaults)) return std::nullopt;
  return defaults.Set().Value(number, k);
}

bool PersonalFunctionDialog::FunctionChanged(unsigned number) {
  FunctionPage* page = PageFor(number);
  if (!page) return false;
  // Without the copy the change could not be checked and would be lost
  // without a word: memory that runs out ends every dialog.
  PersonalFunctionCopy kept(profile_.model);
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
void PersonalFunctionDialog::RefuseAperturePair(FunctionPage& page,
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

bool PersonalFunctionDialog::DescribeFunction(unsigned number, std::string& line) {
  line.clear();
  // A function the data lacks has no line.
  if (!working_.Set().Has(number)) return false;
  FunctionPage* page = PageFor(number);
  return page && page->DescribeFunction(number, line);
}

bool PersonalFunctionDialog::ReadCamera() {
  CameraPort* port = Port();
  if (!port) {
    Fail(ErrorNumber::Communication);
    return false;
  }
  if (HoldsData()) {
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

PersonalFunctionDialog::Written PersonalFunctionDialog::WriteCamera() {
  // A range check that fails shows its message and puts the last valid
  // number back; nothing is written then, and its tab is shown.
  for (size_t tab = 0; tab < tabPages_.size(); ++tab) {
    if (!tabPages_[tab] || tabPages_[tab]->CheckRanges()) continue;
    tabs_.SelectPage(static_cast<int>(tab));
    return Written::Refused;
  }
  CameraPort* port = Port();
  if (!port) return Written::Refused;
  const bool written = HoldsData() ? WritePersonalFunctionData(*port, working_.Data())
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

void PersonalFunctionDialog::LoadSettings() {
  if (ReadCamera()) {
    EnableApply(false);
  } else {
    ReportError(Handle(), endCode_, Port());
  }
}

void PersonalFunctionDialog::Apply() {
  const Written written = WriteCamera();
  if (written == Written::Yes) EnableApply(false);
  if (written == Written::Failed) ReportError(Handle(), endCode_, Port());
}

// OK, clicked, or Enter outside the pages (on the tab control): the pages
// keep their own Enter.
void PersonalFunctionDialog::Accept() {
  const Written written = WriteCamera();
  if (written == Written::Yes) End(DialogResult::Ok);
  if (written == Written::Failed) ReportError(Handle(), endCode_, Port());
}

void PersonalFunctionDialog::ShowHelp() {
  ShowContextHelp(Handle(), kHelpContext);
}

void PersonalFunctionDialog::OnHelp(ui::WindowHandle, int) {
  ShowHelp();
}

// Leaving a tab that checks its ranges (the drive tab's frame limit) with a
// number out of range keeps the tab.
ui::LResult PersonalFunctionDialog::TabChanging(const ui::NotifyEvent&) {
  const ui::TabControl* control = tabs_.Control();
  const auto tab = static_cast<size_t>(control ? control->Selection() : -1);
  if (tab < tabPages_.size() && profile_.tabs[tab].checksOnLeave && tabPages_[tab] &&
      !tabPages_[tab]->CheckRanges()) {
    return 1;
  }
  tabs_.SelectionChanging();
  return 0;
}

void PersonalFunctionDialog::ReportFileError(ErrorNumber number) {
  endCode_.Set(EndClass::Error, static_cast<uint32_t>(number));
  ReportError(Handle(), endCode_, Port());
}

bool PersonalFunctionDialog::LoadFile(const std::string& path, PersonalFunctionCopy& fileCopy) {
  ui::FileSystem& files = *ui::Services().files;
  if (HoldsData()) {
    DataFileResult file = LoadDataFile(files, path);
    if (file.error != ErrorNumber::None) {
      ReportFileError(file.error);
      return false;
    }
    // The file copy first: when it cannot be had, both copies stay as they were.
    PersonalFunctionCopy loaded(profile_.model);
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

bool PersonalFunctionDialog::SaveFile(const std::string& path, PersonalFunctionCopy& fileCopy) {
  ui::FileSystem& files = *ui::Services().files;
  const ErrorNumber error = HoldsData() ? SaveDataFile(files, path, working_.Data())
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
