#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "camera/ModelKind.h"
#include "dialogs/SettingsTabControl.h"
#include "dialogs/StandardModalDialog.h"
#include "personal/CombinationPage.h"
#include "personal/FunctionPage.h"
#include "personal/model/PersonalFunctionCopy.h"

namespace csu {

class CameraPort;

// "Personal Function Settings": nine tabs on which the user reads the
// camera's personal functions, changes them, applies them, resets them to
// the defaults and keeps them in .pfd files. The eight function pages and
// the combination page share one working copy, which this dialog owns; the
// combination page keeps the camera copy and the file copy.
//
// Both model kinds behave alike; PersonalFunctionDialog (kind 1, the 88
// words) and PersonalFunctionDataDialog (kind 4, the data holder) fix the
// kind and the template.
class PersonalFunctionDialogBase : public StandardModalDialog,
                                   public FunctionPageHost,
                                   public CombinationHost {
 public:
  ~PersonalFunctionDialogBase() override;

  DialogResult Run(CameraPort* port);

  // For the pages.
  ModelKind Kind() const override { return kind_; }
  CameraPort* Port() const override { return CameraDialog::Port(); }
  bool FunctionChanged(unsigned number) override;
  uint32_t PwbList() const override { return pwbList_; }
  uint32_t ParameterSetMask() const override { return parameterSetMask_; }
  std::optional<uint32_t> DefaultValue(unsigned number, unsigned k) const override;

  // For the combination page.
  bool DescribeFunction(unsigned number, std::string& line) override;
  bool LoadFile(const std::string& path, PersonalFunctionCopy& fileCopy) override;
  bool SaveFile(const std::string& path, PersonalFunctionCopy& fileCopy) override;

 protected:
  PersonalFunctionDialogBase(ModelKind kind, int templateId);

  bool OnInitDialog() override;
  void OnDestroy() override;
  void OnHelp(ui::WindowHandle named, int namedId) override;

 private:
  enum class Written { Yes, Refused, Failed };

  bool BuildTabs();
  bool ReadCamera();
  Written WriteCamera();
  void ShowAll(const PersonalFunctionCopy& values);
  void ShowEvery(const FunctionSet& values, bool withStates);
  void ResetToDefaults();
  bool MakeDefaults(PersonalFunctionCopy& defaults) const;
  void BeginBatch();
  void EndBatch();
  void RefuseAperturePair(FunctionPage& page, const PersonalFunctionCopy& kept);

  FunctionPage* PageFor(unsigned number) const;
  void EnableApply(bool enable);
  void Fail(ErrorNumber number);
  void ReportFileError(ErrorNumber number);

  void LoadSettings();
  void Apply();
  void Accept();
  void ShowHelp();
  ui::LResult TabChanging(const ui::NotifyEvent& e);

  const ModelKind kind_;
  const int templateId_;
  PersonalFunctionCopy working_;
  SettingsTabControl tabs_;
  std::vector<std::unique_ptr<FunctionPage>> pages_;
  CombinationPage combination_;
  int batchDepth_ = 0;
  bool liveUpdate_ = true;
  bool restoringAperture_ = false;
  uint32_t pwbList_ = 0;
  uint32_t parameterSetMask_ = 0;
};

}  // namespace csu
