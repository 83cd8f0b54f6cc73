#pragma once

#include <string>

#include "dialogs/StandardPage.h"
#include "personal/PersonalFunctionProfile.h"
#include "personal/model/PersonalFunctionCopy.h"

namespace csu {

// What the combination page needs from its personal-function dialog.
class CombinationHost {
 public:
  // The summary line of function `number` from the page that shows it;
  // false (and no line) when no page shows it or its box is empty.
  virtual bool DescribeFunction(unsigned number, std::string& line) = 0;
  // Load the file into the working copy and `fileCopy`, or save the working
  // copy to the file and take it as `fileCopy`. Each reports its own
  // failure and answers false; `fileCopy` then stays as it was.
  virtual bool LoadFile(const std::string& path, PersonalFunctionCopy& fileCopy) = 0;
  virtual bool SaveFile(const std::string& path, PersonalFunctionCopy& fileCopy) = 0;

 protected:
  ~CombinationHost() = default;
};

// The "Combination" tab: a read-only summary of every registered function of
// the working copy, whether it is what the camera holds and what a file
// holds, and "Open...", "Save" and "Save As..." for the .pfd files. It keeps
// the camera copy and the file copy.
class CombinationPage : public StandardPage {
 public:
  CombinationPage(const PersonalFunctionProfile& profile, CombinationHost& host);
  ~CombinationPage() override;

  // Before the page window is created: the port for the file dialogs.
  void Init(CameraPort* port);

  // Recomposes the summary; true when the working copy differs from the
  // camera copy. Without the page's window nothing is shown and the answer
  // is true.
  bool Rebuild(const PersonalFunctionCopy& working);
  // False when memory runs out (data); the camera copy is then unchanged.
  bool SetCameraCopy(const PersonalFunctionCopy& values);
  // Save follows `enable` once a file was opened or saved; before that it
  // stays disabled.
  void EnableSave(bool enable);

  // The name the summary gives the file: the path after its last "/",
  // without its extension.
  static std::string FileTitle(const std::string& path);

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;
  void OnCommand(int id, ui::Notification code) override;
  void OnColorRequest(ui::Window& control, ui::ControlColors& colors) override;

 private:
  bool Chosen(DialogResult result);
  void Open();
  void Save();
  void SaveAs();
  void FileDone(bool ok);
  void HookSummary(bool on);

  const PersonalFunctionModel& model_;
  CombinationHost& host_;
  PersonalFunctionCopy cameraCopy_;
  PersonalFunctionCopy fileCopy_;
  std::string path_;
  bool fileOpen_ = false;
};

}  // namespace csu
