#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/MessageBoxDialog.h"
#include "dialogs/StandardModalDialog.h"
#include "parameters/model/ToneCurvePlot.h"
#include "parameters/model/ToneCurveRecord.h"

namespace csu {

class CameraPort;

// "User-Defined Tone Curve": shows the curve the camera holds under a number,
// opens a tone-curve file, plots the curves of its points and writes them to
// the camera. "Apply to Camera" is enabled once a file has been opened here.
class ToneCurveDialog : public StandardModalDialog {
 public:
  ToneCurveDialog();
  ~ToneCurveDialog() override;

  // Ok after a write or a confirmed Close, Cancel after the close box or
  // Escape, EndedByMessage after an end message.
  DialogResult Run(CameraPort* port, uint32_t curveNumber);

  // What Open... does with the chosen file: on success its points are shown
  // and may be applied; otherwise the message, and the points stay.
  bool OpenFile(const std::string& path);

 protected:
  bool OnInitDialog() override;
  void OnClose() override;
  void OnHelp(ui::WindowHandle named, int namedId) override;
  void OnDestroy() override;

 private:
  void ChooseFile();
  void Apply();
  void CloseAsked(DialogResult result);
  void ShowHelp();
  // Draws the plot into its kept bitmap and makes the picture show it.
  void Redraw();
  void ReportFailure(ErrorNumber number);

  uint32_t curveNumber_ = 0;
  bool loaded_ = false;
  CurvePoints points_{};
  std::string fileName_;
  std::unique_ptr<ToneCurvePlot> plot_;
  MessageBoxDialog question_;
};

}  // namespace csu
