#pragma once

#include <memory>
#include <string>

#include "dialogs/StandardModalDialog.h"
#include "ui/core/Timer.h"

namespace csu {

class CameraPort;
class FormatJob;

// Formats one memory card on a worker thread and polls it once a second. A
// format that has not ended after 60 seconds counts as failed; the worker is
// then left to itself (it holds everything it needs) and the port is told to
// stop waiting for its call. A camera cannot stop a format half-way, so
// Escape does nothing while it runs: the user waits for the outcome (or the
// limit), as the disabled OK button says.
class FormatProgressDialog : public StandardModalDialog {
 public:
  FormatProgressDialog();
  ~FormatProgressDialog() override;

  // Ok formatted, Cancel failed, EndedByMessage closed by an end message.
  // When the camera call returns, however late, the worker posts the command
  // kFormatCallReturned to `tell` (0: to nobody).
  DialogResult Run(CameraPort* port, const std::string& volumeName, ui::WindowHandle tell = 0);

 protected:
  bool OnInitDialog() override;
  void OnTimer(uint32_t timerId) override;
  void OnCommand(int id, ui::Notification code) override;
  void OnDestroy() override;

 private:
  void ShowOutcome(bool formatted);
  void LetWorkerGo();

  std::string volumeName_;
  ui::WindowHandle tell_ = 0;
  DialogResult result_ = DialogResult::Cancel;
  int ticks_ = 0;
  ui::Timer timer_;
  std::shared_ptr<FormatJob> job_;
};

}  // namespace csu
