#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/core/Types.h"

namespace csu::ui {

class Window;
class FileDialogBox;

enum class FileDialogMode { Open, Save };

// What the dialog insists on; combine with |.
enum class FileDialogFlags : uint32_t {
  None = 0,
  FileMustExist = 1u << 0,    // only existing files are accepted
  PathMustExist = 1u << 1,    // only names in existing folders are accepted
  HideReadOnly = 1u << 2,     // no "Open as read-only" check box
  OverwritePrompt = 1u << 3,  // Save: ask before taking a file that exists
  CreatePrompt = 1u << 4,     // ask before taking a file that does not exist yet
};
constexpr FileDialogFlags operator|(FileDialogFlags a, FileDialogFlags b) {
  return static_cast<FileDialogFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(FileDialogFlags set, FileDialogFlags flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

struct FileDialogOptions {
  FileDialogMode mode = FileDialogMode::Open;
  // Without the dot; added to an accepted name that has no extension unless
  // the chosen file type matches every file ("*.*").
  std::string defaultExtension;
  // The text the file-name field starts with: a name, a path (its folder is
  // where the dialog starts) or a pattern such as "*.cps" (the list shows
  // what matches it).
  std::string initialName;
  // Where the dialog starts; empty: the folder where a file of this kind
  // (its default extension) was last chosen, else the process's current folder.
  std::string initialFolder;
  // "description|patterns|...||", several patterns separated by ";".
  std::string filter;
  FileDialogFlags flags = FileDialogFlags::None;
};

// The standard dialog for choosing a file to open or a name to save under.
// It lists one folder at a time (folders first, then the files of the chosen
// type, sortable by name, size and date) beside the user's places, lets the
// user move among folders and type names, paths, folders or patterns (with
// completion), and asks the questions its flags call for in its own message
// box. It remembers, for each kind of file, the folder last used and its
// window's size. It never changes the process's current directory, and paths
// are used as they stand.
//
// A caller that needs more derives from it: OnOpened may put the caller's
// own (hidden) child windows into the dialog window, where messages reach
// them while the dialog runs, and End closes the whole dialog with a result
// of the caller's choosing, from such a child or from anywhere on the UI
// thread.
class FileDialog {
 public:
  static constexpr LResult kOk = 1;      // a file was chosen: Path() holds it
  static constexpr LResult kCancel = 2;  // Cancel, Escape or the close box

  explicit FileDialog(FileDialogOptions options);
  virtual ~FileDialog();
  FileDialog(const FileDialog&) = delete;
  FileDialog& operator=(const FileDialog&) = delete;

  // Shows the dialog modally, as every modal dialog: it becomes the active
  // window and its owner is disabled until it closes. The owner is the
  // top-level window of `owner`, activated first when it is not the active
  // window; 0 takes the active window. Returns kOk, kCancel, the result given
  // to End, or -1 when the dialog could not be created.
  LResult Run(WindowHandle owner = 0);
  // Closes the running dialog, and a message box it is showing, with this
  // result. False when the dialog is not running or has already ended.
  bool End(LResult result);
  bool IsRunning() const;
  // The dialog window while the dialog runs, else 0.
  WindowHandle Handle() const;

  // The chosen file's full path, valid after kOk.
  const std::string& Path() const;
  // After kOk: whether "Open as read-only" was checked, and the index of the
  // file type chosen in "Files of type:".
  bool IsReadOnlyChecked() const;
  int FileTypeIndex() const;
  const FileDialogOptions& Options() const;

 protected:
  // The dialog window and its controls exist and it is about to show. The
  // caller's own child windows go in here, with `dialogWindow` as their
  // parent; End may be called.
  virtual void OnOpened(Window& dialogWindow) { (void)dialogWindow; }
  // The dialog window is about to be destroyed, its children with it.
  virtual void OnClosing(Window& dialogWindow) { (void)dialogWindow; }

 private:
  friend class FileDialogBox;
  std::unique_ptr<FileDialogBox> box_;
};

}  // namespace csu::ui
