#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/FunctionDialog.h"
#include "dialogs/SettingsTabControl.h"
#include "personal/CombinationPage.h"
#include "personal/FunctionPage.h"
#include "personal/PersonalFunctionProfile.h"
#include "personal/model/PersonalFunctionCopy.h"

namespace csu {

class CameraPort;

// "Personal Function Settings": nine tabs on which the user reads the
// camera's personal functions, changes them, applies them, resets them to
// the defaults and keeps them in .pfd files. The eight function pages and
// the combination page share one working copy, which this dialog owns; the
// combination page keeps the camera copy and the file copy.
//
// Every model's dialog behaves alike; its profile gives the template, the
// tabs and the form of the copies (the 88 words of the record, or a data
// holder).
class PersonalFunctionDialog : public FunctionDialog,
                               public FunctionPageHost,
                               public CombinationHost {
 public:
  explicit PersonalFunctionDialog(const PersonalFunctionProfile& profile);
  ~PersonalFunctionDialog() override;

  DialogResult Run(CameraPort* port) override;

  // For the pages.
  const PersonalFunctionProfile& Profile() const override { return profile_; }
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
  bool OnInitDialog() override;
  void OnDestroy() override;
  void OnHelp(ui::WindowHandle named, int namedId) override;

 private:
  enum class Written { Yes, Refused, Failed };

  bool BuildTabs();
  bool ReadCamera();
  Written WriteCamera();
  // A copy's functions on the pages, in one batch.
  void ShowAll(const PersonalFunctionCopy& values);
  enum class States { AsHeld, Unregistered };
  void ShowOnPages(const FunctionSet& values, States states);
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

  bool HoldsData() const { return profile_.model.form == PersonalFunctionForm::Data; }

  const PersonalFunctionProfile& profile_;
  PersonalFunctionCopy working_;
  SettingsTabControl tabs_;
  std::vector<std::unique_ptr<FunctionPage>> pages_;
  std::vector<FunctionPage*> tabPages_;  // by tab; null for the combination page
  CombinationPage combination_;
  int batchDepth_ = 0;
  bool liveUpdate_ = true;
  bool restoringAperture_ = false;
  uint32_t pwbList_ = 0;
  uint32_t parameterSetMask_ = 0;
};

}  // namespace csu
