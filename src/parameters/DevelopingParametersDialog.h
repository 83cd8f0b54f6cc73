#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "dialogs/FunctionDialog.h"
#include "parameters/DevelopingConfirmDialog.h"
#include "parameters/SelectSetDialog.h"
#include "parameters/model/ParameterSetSequences.h"
#include "ui/Forward.h"

namespace csu {

class CameraPort;

// "Developing Parameter Settings" (model kind 2): the camera's developing
// sets 1 to 3 as tabs, one shown at a time with its contrast, sharpness and
// colour saturation on three sliders. Sets can be added, deleted, loaded
// from and saved to a parameter-set file, and written to the camera after a
// confirmation. A help field at the top explains the control under the mouse.
//
// Each set is held twice: as the camera holds it and as the user edits it.
// Nothing reaches the camera until a set is applied or deleted.
class DevelopingParametersDialog : public FunctionDialog {
 public:
  DevelopingParametersDialog();
  ~DevelopingParametersDialog() override;

  // Ok after Close, Cancel after the close box or Escape, EndedByMessage
  // when an end message closed it.
  DialogResult Run(CameraPort* port) override;

 protected:
  bool OnInitDialog() override;
  void OnMouseMove(ui::Point position) override;
  void OnDestroy() override;

 private:
  DevelopSetCopies& Set(int setNumber) { return sets_[static_cast<size_t>(setNumber - 1)]; }
  int PresentCount() const;
  int LowestPresentSet() const;
  int TabOf(int setNumber) const;

  void InsertTab(int setNumber);
  void EnableValueControls(bool enabled);
  void Refresh();
  void ShowHelp(int controlId);

  void SliderMoved(int sliderId, int position);
  void TabChosen();
  void AddSet();
  void DeleteSet();
  void ApplyToCamera();
  void LoadSettings();
  void SaveSettings();
  void Close();
  void ReleaseTabImages();
  void ShowSetError();

  std::array<DevelopSetCopies, 3> sets_{};
  int current_ = 0;  // the set shown, 0 for none
  std::unique_ptr<ui::ImageList> tabImages_;
  SelectSetDialog selectSet_;
  DevelopingConfirmDialog confirm_;
};

}  // namespace csu
