#pragma once

#include <optional>
#include <string>

#include "dialogs/CameraDialog.h"
#include "dialogs/DialogResult.h"
#include "dialogs/EndCode.h"
#include "dialogs/ScopedNotifyWindow.h"
#include "ui/filedialog/FileDialog.h"

namespace csu {

class CameraPort;

// The file dialog every settings-file load and save goes through: the
// standard open or save dialog, kept in the library's notification scheme
// while it is shown. A hidden child window inside it is the host's notify
// window, so that the host's camera events reach it; it relays them to the
// dialog that opened it (the opener), and an end message closes the file
// dialog at once instead of leaving it above a dialog that was told to end.
// Ending the opener (or a dialog above it) also closes it, with
// EndedByMessage.
class CNotifyFileDialog {
 public:
  // The three ways the library asks for a file.
  static constexpr ui::FileDialogFlags kOpenOptions = ui::FileDialogFlags::FileMustExist |
                                                      ui::FileDialogFlags::PathMustExist |
                                                      ui::FileDialogFlags::HideReadOnly;
  static constexpr ui::FileDialogFlags kOpenPatternOptions = ui::FileDialogFlags::HideReadOnly;
  static constexpr ui::FileDialogFlags kSaveOptions = ui::FileDialogFlags::OverwritePrompt |
                                                      ui::FileDialogFlags::HideReadOnly |
                                                      ui::FileDialogFlags::CreatePrompt;

  // mode, the default extension without its dot, the initial name (empty for
  // none), the options, the filter ("desc|pattern|...||") and the opener,
  // whose window owns the dialog and receives the relayed messages. An empty
  // initial folder starts in the process's current directory.
  CNotifyFileDialog(ui::FileDialogMode mode, std::string defaultExtension, std::string initialName,
                    ui::FileDialogFlags options, std::string filter, CameraDialog& opener,
                    std::string initialFolder = {});
  ~CNotifyFileDialog();
  CNotifyFileDialog(const CNotifyFileDialog&) = delete;
  CNotifyFileDialog& operator=(const CNotifyFileDialog&) = delete;

  // Shows the dialog modally. Ok: a file was chosen (PathName() holds its
  // full path); Cancel: the user cancelled; EndedByMessage: an end message or
  // the opener's end closed it (callers treat it as a cancel); NotCreated: it
  // could not be shown. A dialog whose opener is ending does not open.
  DialogResult Run(CameraPort* port);

  const std::string& PathName() const;
  // 0 when Run starts; a portion end's wParam after one closed the dialog.
  EndCode GetEndCode() const { return endCode_; }

 private:
  class Box;
  class Relay;
  friend class Relay;

  // The hidden child window's procedure.
  ui::LResult Relayed(const ui::Message& m, bool& handled);
  void Opened(ui::Window& dialogWindow);
  void Closing();

  CameraDialog& opener_;
  std::unique_ptr<Box> box_;
  CameraPort* port_ = nullptr;
  EndCode endCode_{0u};
  ui::WindowHandle relay_ = 0;
  std::optional<ScopedNotifyWindow> notifyWindow_;
};

}  // namespace csu
