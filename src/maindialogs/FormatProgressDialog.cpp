#include "maindialogs/FormatProgressDialog.h"

#include "camera/CameraPort.h"
#include "dialogs/ReportError.h"
#include "maindialogs/FormatJob.h"
#include "maindialogs/MainDialogIds.h"
#include "resources/ResourceStrings.h"
#include "ui/core/Message.h"
#include "ui/core/WindowTable.h"

namespace csu {
namespace {

constexpr uint32_t kTickTimer = 1;
// The limit is tested with >, so a format unfinished at tick 60 is given up at tick 61.
constexpr int kLastTick = 60;

}  // namespace

FormatProgressDialog::FormatProgressDialog() : StandardModalDialog(OriginCode::FormatProgress) {
  On(mainids::kFormatOk, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    End(result_);
    return 0;
  });
}

FormatProgressDialog::~FormatProgressDialog() {
  LetWorkerGo();
}

DialogResult FormatProgressDialog::Run(CameraPort* port, const std::string& volumeName,
                                       ui::WindowHandle tell) {
  volumeName_ = volumeName.substr(0, 511);
  tell_ = tell;
  endCode_ = EndCode(OriginCode::FormatProgress);
  return RunTemplate(mainids::kFormatProgress, port);
}

bool FormatProgressDialog::OnInitDialog() {
  result_ = DialogResult::Cancel;
  endCode_ = EndCode(OriginCode::FormatProgress);
  if (ui::Window* ok = Control(mainids::kFormatOk)) ok->Enable(false);
  ticks_ = 0;
  job_.reset();
  // The timer comes first because only its ticks notice the end of the job; a worker without them
  // would leave OK disabled.
  if (Port() && timer_.Start(Handle(), kTickTimer, 1000)) {
    job_ = FormatJob::Start(Port()->PrepareFormatVolume(volumeName_), tell_,
                            ui::CommandMessage(mainids::kFormatCallReturned));
    if (!job_) timer_.Stop();
  }
  if (!job_) {
    ShowOutcome(false);
    endCode_.SetCompulsory(ErrorNumber::Internal);
    ReportError(Handle(), endCode_, Port());
  }
  // Also true after a failed start: the window stays with the failure text, and OK ends it with
  // Cancel.
  return true;
}

void FormatProgressDialog::OnTimer(uint32_t timerId) {
  if (timerId != kTickTimer || !job_) return;
  ++ticks_;
  // Tested before the limit, so a format found finished at tick 61 still counts by its result.
  if (job_->IsFinished()) {
    timer_.Stop();
    result_ = job_->Result() == 1 ? DialogResult::Ok : DialogResult::Cancel;
    job_.reset();
    ShowOutcome(result_ == DialogResult::Ok);
  } else if (ticks_ > kLastTick) {
    timer_.Stop();
    LetWorkerGo();
    ShowOutcome(false);
  }
}

void FormatProgressDialog::OnCommand(int id, ui::Notification code) {
  if (id == 2 && job_) return;  // still formatting
  StandardModalDialog::OnCommand(id, code);
}

void FormatProgressDialog::OnDestroy() {
  timer_.Stop();
  LetWorkerGo();
}

void FormatProgressDialog::LetWorkerGo() {
  // Nobody waits for a format that may never end: the dialogs put off what
  // they can until its call returns, and the rest fails at once.
  if (job_ && !job_->IsFinished() && HandedPort()) HandedPort()->StopWaitingForDetachedCall();
  // With job_ null a second call does nothing, so the timeout, OnDestroy and the destructor may
  // all come here.
  job_.reset();
}

void FormatProgressDialog::ShowOutcome(bool formatted) {
  ui::Window* window = GetWindow();
  if (!window) return;
  window->SetText(
      LoadResourceString(formatted ? mainids::kStrFormatComplete : mainids::kStrFormatFailed));
  if (ui::Window* text = Control(mainids::kFormatText)) {
    text->SetText(
        LoadResourceString(formatted ? mainids::kStrFormatFinished : mainids::kStrFormatUnable));
  }
  if (ui::Window* ok = Control(mainids::kFormatOk)) {
    ok->Enable(true);
    // Only after enabling, since a disabled button can't take the focus.
    ui::SetFocus(ok);
  }
  window->Invalidate();
}

}  // namespace csu
