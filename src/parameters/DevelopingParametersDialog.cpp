#include "parameters/DevelopingParametersDialog.h"

#include <string>
#include <string_view>

#include "dialogs/CNotifyFileDialog.h"
#include "dialogs/MessageBoxDialog.h"
#include "dialogs/ReportError.h"
#include "filekinds/SettingsFileKinds.h"
#include "files/SettingsFileIo.h"
#include "parameters/ParameterIds.h"
#include "parameters/model/LevelText.h"
#include "parameters/model/ParameterSetFile.h"
#include "resources/ResourceStrings.h"
#include "resources/icons/IconResources.h"
#include "ui/controls/ImageList.h"
#include "ui/controls/TabControl.h"
#include "ui/controls/Trackbar.h"
#include "ui/core/DisplayScale.h"
#include "ui/system/FileSystem.h"
#include "ui/system/Services.h"

namespace csu {

using namespace paramids;

namespace {

constexpr int kSliders[] = {kContrastSlider, kSharpnessSlider, kSaturationSlider};
// What a missing set leaves disabled: everything that works on the shown set.
constexpr int kValueControls[] = {
    kContrastLabel,    kSharpnessLabel, kSaturationLabel, kContrastSlider,  kSharpnessSlider,
    kSaturationSlider, kContrastValue,  kSharpnessValue,  kSaturationValue, kLoadSettings,
    kSaveSettings,     kApplyToCamera,  kDeleteSet};

// The help text of a control; the dialog's own text for anything else.
int HelpStringOf(int controlId) {
  switch (controlId) {
    case kCloseDeveloping:
      return 10008;
    case kSetTabs:
      return 10001;
    case kContrastSlider:
    case kContrastLabel:
    case kContrastValue:
      return 10002;
    case kSharpnessSlider:
    case kSharpnessLabel:
    case kSharpnessValue:
      return 10003;
    case kSaturationSlider:
    case kSaturationLabel:
    case kSaturationValue:
      return 10004;
    case kLoadSettings:
      return 10005;
    case kSaveSettings:
      return 10006;
    case kApplyToCamera:
      return 10007;
    case kAddSet:
      return 10009;
    case kDeleteSet:
      return 10010;
    default:
      return kStrHelpDialog;
  }
}

constexpr int kHoverControls[] = {
    kCloseDeveloping, kSetTabs,        kContrastLabel,   kSharpnessLabel,
    kSaturationLabel, kContrastSlider, kSharpnessSlider, kSaturationSlider,
    kContrastValue,   kSharpnessValue, kSaturationValue, kLoadSettings,
    kSaveSettings,    kApplyToCamera,  kAddSet,          kDeleteSet};

// Loading and saving leave the process's current directory as they found it,
// whatever happens in between: the guard sets it back when it goes.
class KeptCurrentDirectory {
 public:
  explicit KeptCurrentDirectory(ui::FileSystem& files)
      : files_(files), directory_(files.CurrentDirectory()) {}
  ~KeptCurrentDirectory() {
    // An empty string means the directory could not be remembered, so nothing is set back.
    if (!directory_.empty()) files_.SetCurrentDirectory(directory_);
  }
  // A copy would set the directory back a second time, when the copy itself goes.
  KeptCurrentDirectory(const KeptCurrentDirectory&) = delete;
  KeptCurrentDirectory& operator=(const KeptCurrentDirectory&) = delete;
  const std::string& Directory() const { return directory_; }

 private:
  ui::FileSystem& files_;
  std::string directory_;
};

}  // namespace

DevelopingParametersDialog::DevelopingParametersDialog()
    : FunctionDialog(OriginCode::DevelopingParameters) {
  // Open sub-dialogs get a portion end when this dialog's window goes.
  Own(selectSet_);
  Own(confirm_);
  for (int id : kSliders) {
    On(id, ui::Notification::Scrolled, [this, id](const ui::NotifyEvent& e) -> ui::LResult {
      SliderMoved(id, e.position);
      return 0;
    });
  }
  On(kSetTabs, ui::Notification::SelectionChanged, &DevelopingParametersDialog::TabChosen);
  On(kAddSet, ui::Notification::Clicked, &DevelopingParametersDialog::AddSet);
  On(kDeleteSet, ui::Notification::Clicked, &DevelopingParametersDialog::DeleteSet);
  On(kApplyToCamera, ui::Notification::Clicked, &DevelopingParametersDialog::ApplyToCamera);
  On(kLoadSettings, ui::Notification::Clicked, &DevelopingParametersDialog::LoadSettings);
  On(kSaveSettings, ui::Notification::Clicked, &DevelopingParametersDialog::SaveSettings);
  On(kCloseDeveloping, ui::Notification::Clicked, &DevelopingParametersDialog::Close);
  for (int id : kHoverControls) {
    On(id, ui::Notification::MouseMoved, [this, id](const ui::NotifyEvent&) -> ui::LResult {
      ShowHelp(id);
      return 0;
    });
  }
}

DevelopingParametersDialog::~DevelopingParametersDialog() = default;

DialogResult DevelopingParametersDialog::Run(CameraPort* port) {
  endCode_.Reset();
  return RunTemplate(kDevelopingDialog, port);
}

bool DevelopingParametersDialog::OnInitDialog() {
  endCode_.Reset();
  for (int id : kSliders) {
    if (auto* slider = ControlAs<ui::Trackbar>(id)) slider->SetRange(0, kDevelopSliderMax);
  }
  CameraPort* port = Port();
  sets_ = {};
  if (port) sets_ = ReadDevelopSets(*port);

  auto* tabs = ControlAs<ui::TabControl>(kSetTabs);
  // Without the picture the tabs show their names alone.
  tabImages_ = ui::ImageList::FromScaledStrips(
      [](int scale) { return LoadIconBitmap(icon::kParameterSetTab, scale); }, {12, 12},
      icon::kParameterSetTabTransparent, ui::DisplayScale());
  if (tabs) tabs->SetImageList(tabImages_.get());

  current_ = 0;
  for (int n = 1; n <= 3; ++n) {
    if (Set(n).present) InsertTab(n);
  }
  current_ = LowestPresentSet();
  Refresh();
  ShowHelp(kDevelopingDialog);
  // A screen reader gives the same help as the field does when the mouse is over a control.
  for (int id : kHoverControls) {
    if (ui::Window* control = Control(id))
      control->SetDescription(LoadResourceString(HelpStringOf(id)));
  }
  return true;
}

int DevelopingParametersDialog::PresentCount() const {
  int count = 0;
  for (const DevelopSetCopies& set : sets_) count += set.present ? 1 : 0;
  return count;
}

int DevelopingParametersDialog::LowestPresentSet() const {
  for (int n = 1; n <= 3; ++n) {
    if (sets_[static_cast<size_t>(n - 1)].present) return n;
  }
  return 0;
}

// The tabs stand for the present sets in number order.
int DevelopingParametersDialog::TabOf(int setNumber) const {
  int position = 0;
  // Adds one for each present set with a lower number. With sets 1 and 3 present, set 3 gets
  // position 1; the set itself need not be present.
  for (int n = 1; n < setNumber; ++n) position += sets_[static_cast<size_t>(n - 1)].present;
  return position;
}

void DevelopingParametersDialog::InsertTab(int setNumber) {
  DevelopSetCopies& set = Set(setNumber);
  set.present = true;
  set.working.onCamera = 1;
  current_ = setNumber;
  if (auto* tabs = ControlAs<ui::TabControl>(kSetTabs)) {
    const int position = TabOf(setNumber);
    // Each tab carries its set number as the item value, because positions shift when sets come
    // and go. TabChosen and DeleteSet identify sets by this value.
    tabs->InsertItem(position, LoadResourceString(SetNameString(setNumber)),
                     static_cast<uintptr_t>(setNumber), 0);
    tabs->SetSelection(position);
  }
  // Refresh disables these controls when no set is shown but does not enable the whole group
  // again, so that has to happen here.
  EnableValueControls(true);
}

void DevelopingParametersDialog::EnableValueControls(bool enabled) {
  for (int id : kValueControls) {
    if (ui::Window* w = Control(id)) w->Enable(enabled);
  }
}

void DevelopingParametersDialog::Refresh() {
  // The Add button is not among the value controls, so it keeps its state and a first set can
  // still be added.
  if (current_ == 0 || !Set(current_).present) {
    EnableValueControls(false);
    return;
  }
  if (auto* tabs = ControlAs<ui::TabControl>(kSetTabs)) tabs->SetSelection(TabOf(current_));
  const DevelopParamsRecord& working = Set(current_).working;
  const DevelopParamsRecord& camera = Set(current_).camera;
  const struct {
    int slider;
    int text;
    int32_t value;
    int level;
  } rows[] = {
      {kContrastSlider, kContrastValue, working.contrast, ContrastLevel(working.contrast)},
      {kSharpnessSlider, kSharpnessValue, working.sharpness, SharpnessLevel(working.sharpness)},
      {kSaturationSlider, kSaturationValue, working.colorSaturation,
       SaturationLevel(working.colorSaturation)},
  };
  for (const auto& row : rows) {
    if (auto* slider = ControlAs<ui::Trackbar>(row.slider))
      slider->SetPosition(SliderPosition(row.value));
    if (ui::Window* text = Control(row.text)) {
      std::string level = LevelText(row.level);
      // Refresh runs at every slider step, so an unchanged text is left alone to spare a redraw.
      if (text->Text() != level) text->SetText(level);
    }
  }
  // Equal values are not enough: a set that the camera does not hold can still be applied, even
  // when both copies agree.
  const bool applied = DevelopValuesOf(working) == DevelopValuesOf(camera) && camera.onCamera == 1;
  if (ui::Window* apply = Control(kApplyToCamera)) apply->Enable(!applied);
  if (ui::Window* add = Control(kAddSet)) add->Enable(PresentCount() < 3);
  if (ui::Window* remove = Control(kDeleteSet)) remove->Enable(true);
}

void DevelopingParametersDialog::ShowHelp(int controlId) {
  ui::Window* help = Control(kHelpText);
  if (!help) return;
  const std::string text = LoadResourceString(HelpStringOf(controlId));
  if (help->Text() != text) help->SetText(text);
}

// Over the dialog itself, which includes a disabled control: "Apply to
// Camera" still explains itself when disabled.
void DevelopingParametersDialog::OnMouseMove(ui::Point position) {
  ui::Window* apply = Control(kApplyToCamera);
  // Bounds and visibility are tested by hand because a disabled control gets no mouse input of its
  // own; the move arrives at the dialog instead.
  const bool overApply = apply && apply->IsVisible() && apply->Bounds().Contains(position);
  ShowHelp(overApply ? kApplyToCamera : kDevelopingDialog);
}

void DevelopingParametersDialog::SliderMoved(int sliderId, int position) {
  if (current_ == 0) return;
  DevelopParamsRecord& working = Set(current_).working;
  // Positions 0, 1 and 2 become the values -1, 0 and +1.
  const int32_t value = ValueOfSliderPosition(position);
  if (sliderId == kContrastSlider) working.contrast = value;
  if (sliderId == kSharpnessSlider) working.sharpness = value;
  if (sliderId == kSaturationSlider) working.colorSaturation = value;
  Refresh();
}

void DevelopingParametersDialog::TabChosen() {
  auto* tabs = ControlAs<ui::TabControl>(kSetTabs);
  const ui::TabControl::Item* item = tabs ? tabs->ItemAt(tabs->Selection()) : nullptr;
  // With no control or no selected tab, current_ stays as it was.
  if (!item) return;
  current_ = static_cast<int>(item->value);
  Refresh();
}

void DevelopingParametersDialog::AddSet() {
  int setNumber = 0;
  if (PresentCount() >= 3) return;
  // With two sets present only one number is free, so the user is not asked. If 1 and 3 exist, the
  // loop stops at 2.
  if (PresentCount() == 2) {
    for (int n = 1; n <= 3 && setNumber == 0; ++n) {
      if (!Set(n).present) setNumber = n;
    }
  } else {
    const std::array<bool, 3> present = {sets_[0].present, sets_[1].present, sets_[2].present};
    const DialogResult chosen = selectSet_.Run(present, Port());
    // The dialog may have been told to end while the selection was open, so IsEnding is checked
    // before any set is touched.
    if (ReportIfNotShown(chosen) || chosen != DialogResult::Ok || IsEnding()) return;
    // Chosen counts from 0 and set numbers from 1. The check that follows keeps an existing set
    // from being overwritten by a new one.
    setNumber = selectSet_.Chosen() + 1;
    if (setNumber < 1 || setNumber > 3 || Set(setNumber).present) return;
  }
  // Nothing reaches the camera: the new set, every value normal, exists only
  // here until it is applied.
  Set(setNumber) = CreateDevelopSet(static_cast<uint32_t>(setNumber));
  InsertTab(setNumber);
  Refresh();
}

void DevelopingParametersDialog::DeleteSet() {
  const int n = current_;
  if (n == 0) return;
  DevelopSetCopies& set = Set(n);
  // Only a set that the camera holds is worth a question; one that exists just in this dialog goes
  // without asking.
  if (set.camera.onCamera == 1) {
    std::string question = LoadResourceString(kStrDeleteQuestion);
    const std::string name = LoadResourceString(SetNameString(n));
    // The name replaces the first "%s" by plain text substitution, and 2 is the length of that
    // mark. A question without the mark is shown unchanged.
    if (const size_t at = question.find("%s"); at != std::string::npos)
      question.replace(at, 2, name);
    MessageBoxDialog box;
    const DialogResult answer = box.Run(question, LoadResourceString(kStrDeleteCaption),
                                        mbstyle::kYesNo | mbstyle::kIconExclamation, Port());
    if (ReportIfNotShown(answer) || answer != DialogResult::Yes) return;
  }
  // The camera is told also about a set it never held.
  CameraPort* port = Port();
  if (!port) return;
  // The tab is removed only after the camera call succeeds, so a failure leaves the set on
  // display.
  if (!DeleteDevelopSet(*port, static_cast<uint32_t>(n), set)) {
    ShowSetError();
    Refresh();
    return;
  }
  if (auto* tabs = ControlAs<ui::TabControl>(kSetTabs)) {
    for (int i = 0; i < tabs->Count(); ++i) {
      // Removing an item shifts those behind it, so the loop stops at the first match.
      if (tabs->ItemAt(i)->value == static_cast<uintptr_t>(n)) {
        tabs->RemoveItem(i);
        break;
      }
    }
  }
  // DeleteDevelopSet must have cleared the present flag by now, or the deleted set could be chosen
  // again. When no set is left, current_ becomes 0 and Refresh disables the value controls.
  current_ = LowestPresentSet();
  Refresh();
}

void DevelopingParametersDialog::ApplyToCamera() {
  const int n = current_;
  if (n == 0) return;
  // The confirmation shows the working copy, which holds the values about to be written.
  const DialogResult answer = confirm_.Run(Set(n).working, Port());
  if (ReportIfNotShown(answer)) return;
  if (answer == DialogResult::Ok) {
    CameraPort* port = Port();
    if (!port) return;
    if (!ApplyDevelopSet(*port, static_cast<uint32_t>(n), Set(n))) ShowSetError();
  }
  // Runs after success, failure and Cancel alike, so the Apply button again reflects how the two
  // copies compare.
  Refresh();
}

void DevelopingParametersDialog::ShowSetError() {
  MessageBoxDialog box;
  box.Run(kStrSetError, kStrSetErrorCaption, mbstyle::kOk | mbstyle::kIconStop, Port());
}

// Replaces the shown set's three values with a file's; its number, flag and
// carried words stay. A file that cannot be read is reported and changes
// nothing.
void DevelopingParametersDialog::LoadSettings() {
  const int n = current_;
  if (n == 0) return;
  ui::FileSystem& files = *ui::Services().files;
  KeptCurrentDirectory kept(files);
  const SettingsFileKind& kind = SettingsFileKindOf(FileKind::DevelopParameters);
  const std::string extension(kind.extension);
  CNotifyFileDialog dialog(ui::FileDialogMode::Open, extension, "*." + extension,
                           CNotifyFileDialog::kOpenPatternOptions, std::string(kind.filter), *this);
  // A file dialog that cannot be shown is reported like a file that cannot
  // be read: the message, and the dialog stays.
  const DialogResult chosen = dialog.Run(Port());
  if (ReportIfNotShown(chosen, EndClass::Error) || chosen != DialogResult::Ok || IsEnding()) return;
  const ParameterSetFileResult file = LoadParameterSetFile(files, dialog.PathName());
  if (file.error != ErrorNumber::None) {
    const ErrorNumber number = file.error == ErrorNumber::UnsupportedVersion
                                   ? ErrorNumber::UnsupportedVersion
                                   : ErrorNumber::FileLoad;
    endCode_.Set(EndClass::Error, static_cast<uint32_t>(number));
    ReportError(Handle(), endCode_, Port());
    return;
  }
  SetDevelopValues(Set(n).working, file.values);
  Refresh();
}

// Writes the shown set's working values. The file is written beside the old
// one and renamed over it, so a failed save leaves the old file as it was.
void DevelopingParametersDialog::SaveSettings() {
  const int n = current_;
  if (n == 0) return;
  ui::FileSystem& files = *ui::Services().files;
  KeptCurrentDirectory kept(files);
  const SettingsFileKind& kind = SettingsFileKindOf(FileKind::DevelopParameters);
  const std::string extension(kind.extension);
  const std::string name =
      ProposedSaveName(files, kept.Directory(), extension).value_or(std::string());
  CNotifyFileDialog dialog(ui::FileDialogMode::Save, extension, name,
                           CNotifyFileDialog::kSaveOptions, std::string(kind.filter), *this,
                           kept.Directory());
  const DialogResult chosen = dialog.Run(Port());
  if (ReportIfNotShown(chosen, EndClass::Error) || chosen != DialogResult::Ok || IsEnding()) return;
  if (SaveParameterSetFile(files, dialog.PathName(), DevelopValuesOf(Set(n).working))) return;
  EndCode failed(OriginCode::DevelopingParameters);
  failed.Set(EndClass::Error, static_cast<uint32_t>(ErrorNumber::FileSave));
  int textId = 0;
  int captionId = 0;
  if (!ErrorMessageIds(failed, textId, captionId)) return;
  MessageBoxDialog box;
  box.Run(textId, captionId, mbstyle::kOk | mbstyle::kIconStop, Port());
}

void DevelopingParametersDialog::Close() {
  bool changed = false;
  // All three sets count, not just the shown one, since edits on another tab would be lost as
  // well.
  for (const DevelopSetCopies& set : sets_) changed = changed || set.NeedsApply();
  if (changed) {
    MessageBoxDialog box;
    const DialogResult answer = box.Run(kStrCloseQuestion, kStrCloseCaption,
                                        mbstyle::kOkCancel | mbstyle::kIconExclamation, Port());
    // Any answer but OK, including a question box that could not be shown, keeps the dialog open
    // with its edits.
    if (ReportIfNotShown(answer) || answer != DialogResult::Ok) return;
  }
  ReleaseTabImages();
  End(DialogResult::Ok);
}

void DevelopingParametersDialog::ReleaseTabImages() {
  // The tab control holds only a plain pointer to the image list, so it must let go before the
  // list is freed. A second call, as when OnDestroy follows Close, finds nothing left to free.
  if (auto* tabs = ControlAs<ui::TabControl>(kSetTabs)) tabs->SetImageList(nullptr);
  tabImages_.reset();
}

// Whichever way the dialog ends (Close, the close box, an end message).
void DevelopingParametersDialog::OnDestroy() {
  ReleaseTabImages();
}

}  // namespace csu
