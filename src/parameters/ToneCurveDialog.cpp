/*
 * Shows one tone curve of the camera, lets a file replace it on screen, and writes the points
 * shown back under the same curve number. Run stores the number, OnInitDialog reads the curve and
 * builds the plot, and OpenFile swaps in the points of a file. Redraw turns points_, loaded_ and
 * the selected channel into the kept bitmap, so it has to follow each change of these. A non-empty
 * fileName_ marks that a file was opened in this run, which is what CloseAsked goes by.
 */
#include "parameters/ToneCurveDialog.h"

#include <new>

#include "dialogs/CNotifyFileDialog.h"
#include "dialogs/ContextHelp.h"
#include "dialogs/ReportError.h"
#include "filekinds/SettingsFileKinds.h"
#include "parameters/ParameterIds.h"
#include "parameters/model/ParameterSetSequences.h"
#include "parameters/model/ToneCurveFile.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Static.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/Faults.h"
#include "ui/system/Services.h"

namespace csu {
namespace {

using namespace paramids;

// Redraw casts the list position straight to PlotChannel, so the order of these items has to match
// that enumeration.
constexpr const char* kChannelItems[] = {"RGB", "R", "G", "B"};

// The name and extension of a path, without its folder.
std::string FileNameOf(const std::string& path) {
  // For "a/b.tcd" the slash is at 1 and "b.tcd" remains; a path without a slash is returned whole.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ToneCurveDialog::ToneCurveDialog() : StandardModalDialog(OriginCode::ToneCurve) {
  Own(question_);
  On(kOpenCurveFile, ui::Notification::Clicked, &ToneCurveDialog::ChooseFile);
  On(kApplyCurve, ui::Notification::Clicked, &ToneCurveDialog::Apply);
  On(kClose, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    CloseAsked(DialogResult::Ok);
    return 0;
  });
  On(kHelp, ui::Notification::Clicked, &ToneCurveDialog::ShowHelp);
  On(kChannelList, ui::Notification::SelectionChanged,
     [this](const ui::NotifyEvent&) -> ui::LResult {
       Redraw();
       return 0;
     });
}

ToneCurveDialog::~ToneCurveDialog() = default;

DialogResult ToneCurveDialog::Run(CameraPort* port, uint32_t curveNumber) {
  curveNumber_ = curveNumber;
  endCode_ = EndCode(OriginCode::ToneCurve);
  return RunTemplate(kToneCurveDialog, port);
}

bool ToneCurveDialog::OnInitDialog() {
  endCode_ = EndCode(OriginCode::ToneCurve);
  // The members outlive a run, so they are cleared here; a leftover file name would make
  // CloseAsked ask about a file not opened this time.
  loaded_ = false;
  points_ = {};
  fileName_.clear();
  if (ui::Window* apply = Control(kApplyCurve)) apply->Enable(false);
  if (ui::Window* name = Control(kCurveFileName)) name->SetText("");

  // The planes and the picture live from here until the window goes.
  try {
    // A simulated allocation failure takes the same path as a real one.
    if (ui::ShouldFail(ui::Fault::Allocation)) throw std::bad_alloc();
    plot_ = std::make_unique<ToneCurvePlot>();
  } catch (const std::bad_alloc&) {
    ReportFailure(ErrorNumber::InsufficientMemory);
    return true;
  }
  if (!plot_->HasBitmap()) {
    // Without a plot, Redraw returns at once, so later channel changes do no harm.
    plot_.reset();
    ReportFailure(ErrorNumber::Internal);
    return true;
  }
  auto* picture = ControlAs<ui::Static>(kCurvePicture);
  auto* channels = ControlAs<ui::ComboBox>(kChannelList);
  if (!picture || !channels) {
    ReportFailure(ErrorNumber::Internal);
    return true;
  }
  // Centred across the dialog, as the plot shows at the display scale.
  const int shown = ToneCurvePlot::kSize * ui::DisplayScale();
  // Half of the space left over goes to the left: a dialog 400 wide with a plot shown 300 wide
  // puts the picture at 50. The vertical position stays.
  picture->MoveTo({(GetWindow()->Bounds().width - shown) / 2, picture->Bounds().y});

  ToneCurveRecord record;
  CameraPort* port = Port();
  if (!port || !ReadToneCurve(*port, curveNumber_, record)) {
    ReportFailure(ErrorNumber::Communication);
    return true;
  }
  // When no curve is registered, the points stay zero and loaded_ stays false, which Redraw passes
  // on to the plot.
  if (record.registered != 0) {
    points_ = record.points;
    loaded_ = true;
  }

  channels->Clear();
  for (const char* item : kChannelItems) channels->AddItem(item);
  // Selected before Redraw, which reads the channel from this list; the picture then receives a
  // bitmap that has already been drawn.
  channels->SetSelection(static_cast<int>(PlotChannel::Rgb));
  Redraw();
  picture->SetImage(plot_->Picture());
  return true;
}

void ToneCurveDialog::OnDestroy() {
  plot_.reset();
}

// The plot is drawn when what it shows changes (the points or the channel)
// and kept: the picture control paints the kept bitmap, also when the
// window is painted for a hover or a change of focus.
void ToneCurveDialog::Redraw() {
  if (!plot_) return;
  const auto* channels = ControlAs<ui::ComboBox>(kChannelList);
  const int selected = channels ? channels->Selection() : 0;
  // A missing selection (a negative index) or one above 3 falls back to RGB, so the cast stays
  // within the four listed channels.
  const PlotChannel channel =
      selected >= 0 && selected <= 3 ? static_cast<PlotChannel>(selected) : PlotChannel::Rgb;
  plot_->Redraw(points_, loaded_, channel);
  if (ui::Window* picture = Control(kCurvePicture)) picture->Invalidate();
}

void ToneCurveDialog::ChooseFile() {
  const SettingsFileKind& kind = SettingsFileKindOf(FileKind::ToneCurve);
  CNotifyFileDialog files(ui::FileDialogMode::Open, std::string(kind.extension), "",
                          CNotifyFileDialog::kOpenOptions, std::string(kind.filter), *this);
  // A file dialog that cannot be shown is reported like a file that cannot
  // be read: the message, and the dialog stays.
  const DialogResult chosen = files.Run(Port());
  if (ReportIfNotShown(chosen, EndClass::Error) || chosen != DialogResult::Ok) return;
  OpenFile(files.PathName());
}

bool ToneCurveDialog::OpenFile(const std::string& path) {
  const ToneCurveFileResult file = LoadToneCurveFile(*ui::Services().files, path);
  // No member that describes the curve changes before this test, so a file that fails to load
  // leaves the earlier points, name and button state in place.
  if (file.error != ErrorNumber::None) {
    endCode_.Set(EndClass::Error, static_cast<uint32_t>(file.error));
    ReportError(Handle(), endCode_, Port());
    return false;
  }
  points_ = file.points;
  loaded_ = true;
  fileName_ = FileNameOf(path);
  if (ui::Window* apply = Control(kApplyCurve)) apply->Enable(true);
  if (ui::Window* name = Control(kCurveFileName)) name->SetText(fileName_);
  if (auto* channels = ControlAs<ui::ComboBox>(kChannelList))
    channels->SetSelection(static_cast<int>(PlotChannel::Rgb));
  Redraw();
  return true;
}

void ToneCurveDialog::Apply() {
  CameraPort* port = Port();
  if (!port) return;
  // A failed write keeps the dialog and its points, so the user can apply again. A successful one
  // ends the dialog directly, without the question CloseAsked would put.
  if (!WriteToneCurve(*port, curveNumber_, points_)) {
    ReportFailure(ErrorNumber::Communication);
    return;
  }
  End(DialogResult::Ok);
}

// Close and the close box ask first when a file was opened here.
void ToneCurveDialog::CloseAsked(DialogResult result) {
  if (fileName_.empty()) {
    End(result);
    return;
  }
  const DialogResult answer = question_.Run(kStrModifiedText, kStrModifiedCaption,
                                            mbstyle::kYesNo | mbstyle::kIconExclamation, Port());
  if (ReportIfNotShown(answer)) return;
  // Yes ends with the result of the control used, Ok for Close and Cancel for the close box. No
  // matches neither branch, so the dialog stays.
  if (answer == DialogResult::Yes) {
    End(result);
  } else if (answer == DialogResult::EndedByMessage) {
    // Takes over the end code of the question, so that this dialog carries the reason it was ended
    // by a message.
    endCode_ = question_.GetEndCode();
  }
}

void ToneCurveDialog::OnClose() {
  CloseAsked(DialogResult::Cancel);
}

void ToneCurveDialog::ShowHelp() {
  ShowContextHelp(Handle(), kHelpToneCurve);
}

void ToneCurveDialog::OnHelp(ui::WindowHandle, int) {
  ShowHelp();
}

void ToneCurveDialog::ReportFailure(ErrorNumber number) {
  endCode_.SetCompulsory(number);
  ReportError(Handle(), endCode_, Port());
}

}  // namespace csu
