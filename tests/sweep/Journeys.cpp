// The journeys of the sweep: every dialog of every model kind, its buttons,
// and the files it loads and saves.
#include <algorithm>
#include <array>
#include <cstring>

#include "Journey.h"
#include "camera/ByteOrder.h"
#include "maindialogs/MainDialogIds.h"
#include "parameters/ParameterIds.h"
#include "parameters/model/ParameterSetFile.h"
#include "personal/FunctionPageIds.h"
#include "personal/PersonalFunctionDialogIds.h"
#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionFile.h"
#include "personal/model/PersonalFunctionRecord.h"
#include "sim/VirtualCamera.h"
#include "ui/filedialog/FileDialogIds.h"
#include "whitebalance/WhiteBalanceIds.h"

namespace csu::sweep {
namespace {

namespace fd = ui::filedialogids;
namespace pf = pfdialog;
using ui::Key;
using Bytes = std::vector<uint8_t>;

// Titles are compared with the active window's title, and a step whose window is not active is
// skipped without a failure. A misspelt title here therefore drops its steps silently instead of
// stopping the run.
constexpr const char* kMain = "Camera Settings";
constexpr const char* kPersonal = "Personal Function Settings";
constexpr const char* kParameters = "Parameters Settings";
constexpr const char* kDeveloping = "Developing Parameter Settings";
constexpr const char* kCurve = "User-Defined Tone Curve";
constexpr const char* kWhiteBalance = "Personal White Balance Settings";
// Button ids for the message boxes the dialogs open, such as "Warning" and "Error". The question
// the file dialog asks is answered with fd::kYes instead.
constexpr int kYes = 6;
constexpr int kBoxOk = 1;

// Returns the state by value, so it outlives the local camera and can be edited freely by the
// caller.
sim::CameraState Profile(const char* name) {
  sim::VirtualCamera camera;
  camera.Load(sim::VirtualCamera::BuiltInProfile(name));
  return camera.State();
}

// P.Fn-25's value `k` (kind 1: value number; kind 4: the function's value k).
void SetClearSetting(sim::CameraState& s, unsigned kindOneValue, unsigned kindFourValue,
                     uint16_t code) {
  // The form is chosen by what the state holds, not by the profile's name: non-empty data takes
  // kindFourValue, empty data falls through to the record and kindOneValue. Callers pass both ids
  // and only one is used.
  if (!s.personalFunctionData.empty()) {
    PersonalFunctionData data = PersonalFunctionData::MakeData(s.personalFunctionData);
    data.setValue(25, kindFourValue, code);
    s.personalFunctionData.assign(data.bytes().begin(), data.bytes().end());
    return;
  }
  // The record starts zeroed and the copy stops at the shorter of the two lengths, so a short or
  // empty state leaves zeros behind and a long one cannot overrun the record.
  PersonalFunctionRecord record{};
  std::copy_n(s.personalFunctions.begin(), std::min(s.personalFunctions.size(), record.size()),
              record.begin());
  PersonalFunctionValues values = UnpackRecord(record);
  values.value(kindOneValue) = code;
  record = PackRecord(values);
  // Writes back the whole record, so the state ends up with the full record length even if it held
  // fewer bytes before.
  s.personalFunctions.assign(record.begin(), record.end());
}

// White-balance slot k set on the camera with this caption.
void SetWhiteBalanceSlot(sim::CameraState& s, uint32_t k, const char* caption) {
  // Offsets: k at 0, the word 1 at 4, the caption from 8, and 24 two-byte values from 40, the last
  // at 40 + 2 * 23 = 86, which ends exactly at byte 88.
  std::array<uint8_t, 88> r{};
  bytes::StoreU32LE(r, 0, k);
  bytes::StoreU32LE(r, 4, 1);
  // Copies no terminator; the zeroed array supplies it. "Tungsten" fills bytes 8 to 15 and byte 16
  // stays zero. A caption must stay under 32 bytes, because the values written next start at 40
  // and would overwrite its end.
  std::memcpy(r.data() + 8, caption, std::strlen(caption));
  for (size_t i = 0; i < 24; ++i) bytes::StoreU16LE(r, 40 + 2 * i, static_cast<uint16_t>(900 + i));
  // k is both the index and the number stored in the record, so the two agree.
  s.whiteBalance[k] = r;
}

// A personal-function file of the profile's kind with P.Fn-02 checked.
Bytes PersonalFile(const char* profile) {
  // Starting from the profile's own state gives the file the same form as the camera that will
  // open it, with the other functions as the profile has them.
  const sim::CameraState s = Profile(profile);
  if (!s.personalFunctionData.empty()) {
    PersonalFunctionData data = PersonalFunctionData::MakeData(s.personalFunctionData);
    data.setState(2, FunctionState::Checked);
    return EncodeDataFile(data).image;
  }
  PersonalFunctionRecord record{};
  // Same bounded copy as in SetClearSetting: missing bytes stay zero, surplus bytes are dropped.
  std::copy_n(s.personalFunctions.begin(), std::min(s.personalFunctions.size(), record.size()),
              record.begin());
  PersonalFunctionValues values = UnpackRecord(record);
  values.setState(2, FunctionState::Checked);
  const auto image = EncodeValuesFile(values);
  return {image.begin(), image.end()};
}

// A curve file of one leading word and 24 points, all big-endian 32-bit: 4 + 24 * 4 = 100 bytes.
// Both kinds with a tone-curve dialog open it as "curve.tcd".
Bytes CurveFile() {
  static constexpr uint32_t kPoints[24] = {3000, 14000, 10000, 16000, 25000, 52000, 50000, 58000,
                                           3000, 2000,  10000, 30000, 25000, 34000, 50000, 62000,
                                           2000, 8000,  8000,  8000,  30000, 24000, 52000, 48000};
  // Parentheses matter: this makes 100 zero bytes, while braces would make a single byte of value
  // 100.
  Bytes b(100);
  bytes::StoreU32BE(b, 0, 1);
  for (size_t i = 0; i < 24; ++i) bytes::StoreU32BE(b, 4 + 4 * i, kPoints[i]);
  return b;
}

// Builds a file of exactly the given size, so that one function makes both the good file and the
// one that is a byte short.
Bytes WhiteBalanceFile(size_t size) {
  Bytes b(size);
  if (size >= 4) bytes::StoreU32BE(b, 0, 1);
  // A value is written only if all four of its bytes fit. At size 100 the last one, i = 23, needs
  // 8 + 92 = 100 and fits; at 99 it does not, so 23 values are written and bytes 96 to 98 stay
  // zero.
  for (size_t i = 0; i < 24 && 8 + 4 * i <= size; ++i)
    bytes::StoreU32BE(b, 4 + 4 * i, static_cast<uint32_t>(0x300 + i));
  return b;
}

// The content of "seed.cps", which DevelopingSteps loads after saving its own file. The three
// settings differ from one another, so a mix-up between them would show.
Bytes DevelopingFile() {
  const auto image = EncodeParameterSetFile({.contrast = 1, .sharpness = -1, .colorSaturation = 0});
  return {image.begin(), image.end()};
}

// The name typed into the file dialog's name field, and Enter.
Step ChooseFile(const char* dialog, const char* name) {
  // The newline is the Enter that closes the dialog, so no separate Press step follows.
  // DiskFolderTest looks for a "Save As" step whose text is exactly the name plus this newline in
  // order to swap in a long name; changing the form here would leave that name unreplaced.
  return Retype(dialog, fd::kFileName, std::string(name) + "\n");
}

// Joins the parts in the order given. It lets a script start with the shared OpenDetailed steps
// and go on with its own list.
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The basic page: owner, date from the PC, Apply, help, OK.
std::vector<Step> BasicSteps(bool tabbed) {
  using namespace mainids;
  // The hour is retyped after Apply, so OK is clicked with an edit made since the last Apply.
  std::vector<Step> steps = {
      Retype(kMain, kOwnerName, "Jane Doe"),
      Click(kMain, kFromPc),
      Click(kMain, kApply),
      Retype(kMain, kHourField, "11"),
  };
  // Only for the kinds whose main window has tabs. The script goes to the second tab and back, so
  // OK is clicked from the page it started on.
  if (tabbed) {
    steps.push_back(Click(kMain, kHelp));
    steps.push_back(Choose(kMain, kTabControl, 1));
    steps.push_back(Choose(kMain, kTabControl, 0));
  }
  steps.push_back(Click(kMain, kOk));
  return steps;
}

// Formatting: the slot choice (two slots), the confirmation, the worker, the
// outcome; then a second format cancelled at the confirmation.
std::vector<Step> FormatSteps(bool twoCards) {
  using namespace mainids;
  std::vector<Step> steps = {Click(kMain, kFormat)};
  if (twoCards) steps.push_back(Click("Select Slot", kSlotOk));
  // Worker waits in real time for the format to return, and only then does Tick move the virtual
  // clock; the other way round, the clock could move while the worker is still busy. "Format*"
  // also matches "Formatting", so the outcome is read whichever title starting with "Format" the
  // window then has.
  steps.insert(steps.end(), {
                                Click("Confirm", kBoxOk),
                                Worker("Formatting"),
                                Tick("Formatting", 1000),
                                Read("Format*", kFormatText),
                                Click("Format*", kFormatOk),
                                Click(kMain, kFormat),
                            });
  // The second format was already started by the last step above, so the slot choice is open here.
  // It is cancelled once, then the format is started again to reach the confirmation.
  if (twoCards) {
    steps.insert(steps.end(), {Click("Select Slot", kSlotCancel), Click(kMain, kFormat),
                               Click("Select Slot", kSlotOk)});
  }
  steps.insert(steps.end(), {Click("Confirm", 2), Press(kMain, Key::Escape)});
  return steps;
}

// Both cards present, or a camera with one slot.
void TwoCards(sim::CameraState& s) {
  // OneCard sets the same flag, so the two setups differ only in their volumes. The list is
  // assigned, not extended, so the profile's own volumes are gone.
  s.flags |= 0x40000;
  s.volumes = {{1, 0, 4096, 2048, "CF"}, {2, 0, 8192, 1024, "SD"}};
}
void OneCard(sim::CameraState& s) {
  s.flags |= 0x40000;
  s.volumes = {{1, 0, 4096, 2048, "CF"}};
}

// Item numbers count from 0, so 1 is the second tab. The launcher buttons must be visible to be
// clicked, which is why the tab is chosen first. DevelopingSteps does not use this, since its kind
// has no tabs.
std::vector<Step> OpenDetailed(int launcher) {
  return {Choose(kMain, mainids::kTabControl, 1), Click(kMain, launcher)};
}

// The personal-function dialog: a change, Apply, the files of the
// combination page, Reset, Load Settings, help, OK.
std::vector<Step> PersonalSteps() {
  using namespace pfpageids;
  // Click works only on a visible control, so the script returns to tab 0 for kFn02 and to tab 8
  // for the file buttons each time. Save has no file-dialog step after it and so relies on the
  // name given to Save As. The names "mine" and "seed.pfd" are also tied to DiskFolderTest and to
  // MakeJourneys.
  return Join({OpenDetailed(mainids::kPersonalFunctions),
               {
                   Click(kPersonal, kFn02),
                   Choose(kPersonal, pf::kTabControl, 1),
                   Click(kPersonal, kFn03),
                   Click(kPersonal, pf::kApply),
                   Choose(kPersonal, pf::kTabControl, 8),
                   Click(kPersonal, pf::kSaveAs),
                   ChooseFile("Save As", "mine"),
                   Click("Save As", fd::kYes),
                   Choose(kPersonal, pf::kTabControl, 0),
                   Click(kPersonal, kFn02),
                   Choose(kPersonal, pf::kTabControl, 8),
                   Click(kPersonal, pf::kSave),
                   Click(kPersonal, pf::kOpen),
                   ChooseFile("Open", "seed.pfd"),
                   Read(kPersonal, pf::kSummary),
                   Click(kPersonal, pf::kReset),
                   Click(kPersonal, pf::kLoadSettings),
                   Click(kPersonal, pf::kHelp),
                   Choose(kPersonal, pf::kTabControl, 0),
                   Click(kPersonal, kFn02),
                   Click(kPersonal, pf::kOk),
                   Press(kMain, Key::Escape),
               }});
}

// Kind 1: add set 2, change and apply it, a curve by name, delete set 1
// (which P.Fn-25 selects), the tone-curve dialog with a file, close.
std::vector<Step> ParametersSteps() {
  using namespace paramids;
  // The first deletion is answered in a "Warning" box because MakeJourneys sets P.Fn-25 to use
  // that set; the second one gets the ordinary confirmation. The intensity is changed just before
  // Close, so that closing has an unapplied change to ask about.
  return Join({OpenDetailed(mainids::kParameterSets),
               {
                   Click(kParameters, kAddParameterSet),
                   Choose(kParameters, kObjectList, 2),
                   Click(kParameters, kApplySet),
                   Click("Confirm Settings", kConfirmApply),
                   Choose(kParameters, kToneCurveList, 1),
                   Choose(kParameters, kSetTabs, 0),
                   Click(kParameters, kDeleteParameterSet),
                   Click("Warning", kYes),
                   Choose(kParameters, kSetTabs, 1),
                   Click(kParameters, kDeleteParameterSet),
                   Click("Set Deletion Confirmation", kYes),
                   Click(kParameters, kAddParameterSet),
                   DoubleClick("Select Set to Add", kSetList, 0),
                   Click(kParameters, kToneCurveButton),
                   Click(kCurve, kOpenCurveFile),
                   ChooseFile("Open", "curve.tcd"),
                   Choose(kCurve, kChannelList, 2),
                   Click(kCurve, kApplyCurve),
                   Click(kParameters, kToneCurveButton),
                   Click(kCurve, kOpenCurveFile),
                   ChooseFile("Open", "curve.tcd"),
                   Click(kCurve, kClose),
                   Click("Confirm", kYes),  // the file opened here is not applied
                   Click(kParameters, kHelp),
                   Choose(kParameters, kSetTabs, 0),
                   Choose(kParameters, kIntensityList, 0),
                   Click(kParameters, kClose),
                   Click("Confirmation", kBoxOk),
                   Press(kMain, Key::Escape),
               }});
}

// Kind 4: the three fixed sets, one changed and applied, the third set's own
// curve with a file, close.
std::vector<Step> FixedSetsSteps() {
  using namespace paramids;
  // The fine quality is changed after the curve is applied, so that Close still finds something to
  // confirm.
  return Join({OpenDetailed(mainids::kParameterSets),
               {
                   Choose(kParameters, kObjectList, 0),
                   Click(kParameters, kApplySet),
                   Click("Confirm Settings", kConfirmApply),
                   Choose(kParameters, kSetTabs, 2),
                   Choose(kParameters, kToneCurveList, 1),
                   Click("Warning", kBoxOk),  // the third curve is not on the camera
                   Click(kParameters, kToneCurveButton),
                   Click(kCurve, kOpenCurveFile),
                   ChooseFile("Open", "curve.tcd"),
                   Click(kCurve, kApplyCurve),
                   Choose(kParameters, kFineQualityList, 0),
                   Click(kParameters, kClose),
                   Click("Confirmation", kBoxOk),
                   Press(kMain, Key::Escape),
               }});
}

// White balance: a file into an empty slot with a caption, applied; a bad
// file; a slot that P.Fn-25 uses deleted after the question; help, close.
std::vector<Step> WhiteBalanceSteps() {
  using namespace wbids;
  // Item 2 is the slot MakeJourneys fills as number 3 and points P.Fn-25 at, hence the warning on
  // deletion. Retyping the caption of item 0 leaves an edit there, and moving on to item 2 brings
  // up the "Confirm*" question.
  return Join({OpenDetailed(mainids::kPersonalWhiteBalance),
               {
                   Choose(kWhiteBalance, kSlotList, 1),
                   Click(kWhiteBalance, kBrowse),
                   Press("Open", Key::Escape),
                   Click(kWhiteBalance, kBrowse),
                   ChooseFile("Open", "good.wbd"),
                   Retype(kWhiteBalance, kCaption, "Window"),
                   Click(kWhiteBalance, kApply),
                   Choose(kWhiteBalance, kSlotList, 0),
                   Click(kWhiteBalance, kBrowse),
                   ChooseFile("Open", "short.wbd"),
                   Click("Error", kBoxOk),
                   Retype(kWhiteBalance, kCaption, "Flash"),
                   Choose(kWhiteBalance, kSlotList, 2),
                   Click("Confirm*", kYes),
                   Click(kWhiteBalance, kDelete),
                   Click("Warning", kYes),
                   Click(kWhiteBalance, kHelp),
                   Click(kWhiteBalance, kClose),
                   Press(kMain, Key::Escape),
               }});
}

// Developing parameters (kind 2): add set 2, apply it, a slider, save and
// load a file, apply, delete, close.
std::vector<Step> DevelopingSteps() {
  using namespace paramids;
  // Press names no control and goes to whatever has the focus, so each slider is focused before
  // its key. The sharpness change near the end is left unapplied, which gives Close its
  // confirmation.
  return {
      Click(kMain, mainids::kParameters),
      Click(kDeveloping, kAddSet),
      Click(kDeveloping, kApplyToCamera),
      Click("Confirm Settings", kConfirmApply),
      Choose(kDeveloping, kSetTabs, 0),
      Focus(kDeveloping, kContrastSlider),
      Press(kDeveloping, Key::Home),
      Click(kDeveloping, kSaveSettings),
      ChooseFile("Save As", "dev"),
      Click("Save As", fd::kYes),
      Click(kDeveloping, kLoadSettings),
      ChooseFile("Open", "seed.cps"),
      Click(kDeveloping, kApplyToCamera),
      Click("Confirm Settings", kConfirmApply),
      Choose(kDeveloping, kSetTabs, 2),
      Click(kDeveloping, kDeleteSet),
      Click("Set Deletion Confirmation", kYes),
      Choose(kDeveloping, kSetTabs, 0),
      Click(kDeveloping, kDeleteSet),
      Click("Set Deletion Confirmation", kYes),
      Click(kDeveloping, kAddSet),
      DoubleClick("Select Set to Add", kSetList, 1),
      Focus(kDeveloping, kSharpnessSlider),
      Press(kDeveloping, Key::End),
      Click(kDeveloping, kCloseDeveloping),
      Click("Confirmation", kBoxOk),
      Click(kMain, mainids::kOk),
  };
}

// Names are the profile plus a suffix. DiskFolderTest looks up "alpha_personal", "beta_developing"
// and "delta_personal" by name, so renaming a journey here makes its tests fail.
std::vector<Journey> MakeJourneys() {
  std::vector<Journey> all;
  struct Kind {
    const char* profile;
    // Written by hand rather than read from the camera, so it must be kept in step with the
    // profile: it decides which scripts the profile gets.
    int kind;  // the model kind the profile's name gives
  };
  for (const Kind& k :
       {Kind{"other", 0}, Kind{"alpha", 1}, Kind{"beta", 2}, Kind{"gamma", 3}, Kind{"delta", 4}}) {
    const bool tabbed = k.kind == 1 || k.kind == 4;
    const std::string p = k.profile;
    all.push_back({p + "_basic", p, nullptr, {}, BasicSteps(tabbed)});
    // One camera has a single card, and so no slot to choose.
    const bool twoCards = k.kind != 3;
    // The camera setup and the script take the same flag, so the slot dialog is scripted only
    // where there are two volumes.
    all.push_back({p + "_format", p, twoCards ? TwoCards : OneCard, {}, FormatSteps(twoCards)});
    if (k.kind == 2) {
      all.push_back(
          {p + "_developing", p, nullptr, {{"seed.cps", DevelopingFile()}}, DevelopingSteps()});
    }
    // Kinds 0, 2 and 3 are done here; the rest needs the second tab. A journey for an untabbed
    // kind has to be added above this line.
    if (!tabbed) continue;
    all.push_back(
        {p + "_personal", p, nullptr, {{"seed.pfd", PersonalFile(k.profile)}}, PersonalSteps()});
    if (k.kind == 1) {
      all.push_back({p + "_parameters",
                     p,
                     [](sim::CameraState& s) {
                       SetClearSetting(s, pfvalue::kClearParameters, pfdata::kClearParameters, 2);
                     },
                     {{"curve.tcd", CurveFile()}},
                     ParametersSteps()});
    } else {
      all.push_back(
          {p + "_parameters", p, nullptr, {{"curve.tcd", CurveFile()}}, FixedSetsSteps()});
    }
    all.push_back({p + "_whitebalance",
                   p,
                   [](sim::CameraState& s) {
                     // This setup serves both tabbed kinds, so both value ids are passed and
                     // SetClearSetting picks the one that fits the state.
                     SetWhiteBalanceSlot(s, 3, "Tungsten");
                     SetClearSetting(s, pfvalue::kClearWhiteBalance, pfdata::kClearWhiteBalance,
                                     12);
                   },
                   {{"good.wbd", WhiteBalanceFile(100)}, {"short.wbd", WhiteBalanceFile(99)}},
                   WhiteBalanceSteps()});
  }
  return all;
}

}  // namespace

// Built once, on the first call, and kept until the program ends, so the span and references to
// its journeys stay valid. A test that wants to alter a journey has to copy it first.
std::span<const Journey> Journeys() {
  static const std::vector<Journey> journeys = MakeJourneys();
  return journeys;
}

}  // namespace csu::sweep
