/*
 * Runs the page that opens and saves files of personal-function settings and shows a text summary
 * of the current ones. The host loads, saves and describes the settings, while the page keeps a
 * copy of what the camera holds and one that goes with the file. Rebuild compares the working
 * settings with both copies to word the summary. The path, the file copy and fileOpen_ belong
 * together: a failed load or save as must leave the old path in place, and Save can be enabled
 * only once a file is open.
 */
#include "personal/CombinationPage.h"

#include <optional>
#include <utility>

#include "dialogs/CNotifyFileDialog.h"
#include "filekinds/SettingsFileKinds.h"
#include "files/SettingsFileIo.h"
#include "personal/PersonalFunctionDialogIds.h"
#include "resources/ResourceStrings.h"
#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/system/FileSystem.h"
#include "ui/system/Services.h"

namespace csu {
namespace {

using namespace pfdialog;

constexpr char32_t kSelectAllCharacter = 1;  // Ctrl+A as a character

// Keeps the process's current directory, whole, and puts it back.
class KeptDirectory {
 public:
  // Open and SaveAs create this guard before their dialog. Locals are destroyed in reverse order,
  // so the directory is put back after the dialog is gone, on every way out of the function.
  KeptDirectory() : path_(ui::Services().files->CurrentDirectory()) {}
  ~KeptDirectory() {
    if (!path_.empty()) ui::Services().files->SetCurrentDirectory(path_);
  }
  // A second copy would restore the directory again at a moment of its own, so copying is ruled
  // out.
  KeptDirectory(const KeptDirectory&) = delete;
  KeptDirectory& operator=(const KeptDirectory&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Replaces only the first %s and returns a text without one unchanged. The inserted text is not
// read as a format, so a percent sign in a file name does no harm.
std::string Filled(int formatId, const std::string& text) {
  std::string format = LoadResourceString(formatId);
  const size_t at = format.find("%s");
  if (at != std::string::npos) format.replace(at, 2, text);
  return format;
}

}  // namespace

// The host is kept by reference and must outlive the page. Both copies are built for the profile's
// model, the same one whose function list Rebuild walks.
CombinationPage::CombinationPage(const PersonalFunctionProfile& profile, CombinationHost& host)
    : StandardPage(OriginCode::PersonalFunctions),
      model_(profile.model),
      host_(host),
      cameraCopy_(profile.model),
      fileCopy_(profile.model) {
  On(kOpen, ui::Notification::Clicked, &CombinationPage::Open);
  On(kSave, ui::Notification::Clicked, &CombinationPage::Save);
  On(kSaveAs, ui::Notification::Clicked, &CombinationPage::SaveAs);
}

CombinationPage::~CombinationPage() = default;

void CombinationPage::Init(CameraPort* port) {
  SetPort(port);
}

bool CombinationPage::OnInitDialog() {
  endCode_ = EndCode(OriginCode::PersonalFunctions);
  HookSummary(true);
  // Starting the dialog forgets any earlier file, so Save stays disabled until Open or SaveAs
  // succeeds.
  fileOpen_ = false;
  path_.clear();
  cameraCopy_.Clear();
  fileCopy_.Clear();
  if (ui::Window* save = Control(kSave)) save->Enable(false);
  return true;
}

void CombinationPage::OnDestroy() {
  HookSummary(false);
}

// Enter does nothing on the page; Escape reaches the dialog as Cancel.
void CombinationPage::OnCommand(int id, ui::Notification code) {
  if (id == 1 && code == ui::Notification::Clicked) return;
  StandardPage::OnCommand(id, code);
}

void CombinationPage::OnColorRequest(ui::Window& control, ui::ControlColors& colors) {
  // Other controls keep the colours they came with.
  if (control.Id() != kSummary) return;
  colors.textSet = true;
  colors.text = 0x000000;
}

// The summary box selects its whole text on Ctrl+A and is drawn again
// whole after it scrolled.
void CombinationPage::HookSummary(bool on) {
  ui::Window* box = Control(kSummary);
  if (!box) return;
  if (!on) {
    box->SetMessageHook(nullptr);
    return;
  }
  // The hook captures nothing and works on the window it is given, so it holds no pointer to the
  // page.
  box->SetMessageHook([](ui::Window& self, const ui::Message& m) -> std::optional<ui::LResult> {
    const bool ctrlA =
        (m.id == ui::msg::Char && m.wParam == kSelectAllCharacter) ||
        (m.id == ui::msg::KeyDown && static_cast<ui::Key>(m.wParam) == ui::LetterKey('A') &&
         static_cast<ui::Modifiers>(m.lParam) == ui::Modifiers::Control);
    // Ctrl+A is recognised both as a character and as a key press; the key test wants Control
    // alone, so an added Shift does not match there.
    if (ctrlA) {
      if (auto* edit = dynamic_cast<ui::Edit*>(&self)) edit->SelectAll();
      self.Invalidate();
      return 0;
    }
    if (m.id == ui::msg::Scroll) self.Invalidate();
    return std::nullopt;
  });
}

// The directory is cut off first, so a dot in a folder name does not count. Only the last
// extension goes: "a.b/Trip.v2.ext" gives "Trip.v2".
std::string CombinationPage::FileTitle(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

// Returns true when the working settings differ from the camera copy, and also when there is no
// summary box to compare for.
bool CombinationPage::Rebuild(const PersonalFunctionCopy& working) {
  auto* box = ControlAs<ui::Edit>(kSummary);
  if (!box) return true;
  std::string text;
  // The file line appears only while the working settings equal the file copy, so it goes away
  // with the first change and returns when the change is undone.
  if (working.SameSettings(fileCopy_)) text = Filled(kStrSavedInFile, FileTitle(path_));
  const bool differs = !working.SameSettings(cameraCopy_);
  text += LoadResourceString(differs ? kStrNotApplied : kStrApplied);
  std::string line;
  for (const unsigned number : model_.functions) {
    // One buffer serves all functions, so it is emptied before each description. A function the
    // host does not describe gets no line.
    line.clear();
    if (!host_.DescribeFunction(number, line)) continue;
    text += line;
    text += "\r\n";
  }
  // Text that has not changed is not set again.
  if (text != box->Text()) box->SetTextSilently(text);
  return differs;
}

bool CombinationPage::SetCameraCopy(const PersonalFunctionCopy& values) {
  return cameraCopy_.Assign(values);
}

void CombinationPage::EnableSave(bool enable) {
  // A request to enable Save has no effect while no file is open.
  if (ui::Window* save = Control(kSave)) save->Enable(enable && fileOpen_);
}

// After a successful Open or Save As the file is the page's file, and Save
// waits for the next change.
void CombinationPage::FileDone(bool ok) {
  // After a failure Save and fileOpen_ keep their state, so a file opened before remains the
  // page's file.
  if (!ok) return;
  fileOpen_ = true;
  if (ui::Window* save = Control(kSave)) save->Enable(false);
}

// A file dialog that cannot be shown is a file error like the others: the
// message, and the page stays as it was.
bool CombinationPage::Chosen(DialogResult result) {
  // The report comes first, so a dialog that could not be shown gives its message, while a
  // cancelled one just ends the command.
  return !ReportIfNotShown(result, EndClass::Error) && result == DialogResult::Ok;
}

void CombinationPage::Open() {
  KeptDirectory kept;
  const SettingsFileKind& kind = SettingsFileKindOf(PersonalFunctionFileKind(model_.form));
  CNotifyFileDialog dialog(ui::FileDialogMode::Open, std::string(kind.extension), "",
                           CNotifyFileDialog::kOpenOptions, std::string(kind.filter), *this);
  if (!Chosen(dialog.Run(Port()))) return;
  // The summary names the new file while it loads; a failed load keeps the
  // old path, so that Save never writes over a file that was not loaded.
  std::string previous = std::exchange(path_, dialog.PathName());
  const bool ok = host_.LoadFile(path_, fileCopy_);
  if (!ok) path_ = std::move(previous);
  FileDone(ok);
}

void CombinationPage::Save() {
  // The path is empty until a file has been opened or saved under a name, and then there is
  // nothing to write to.
  if (path_.empty()) return;
  host_.SaveFile(path_, fileCopy_);
}

void CombinationPage::SaveAs() {
  KeptDirectory kept;
  const SettingsFileKind& kind = SettingsFileKindOf(PersonalFunctionFileKind(model_.form));
  const std::string extension(kind.extension);
  // When no name can be proposed, the dialog starts with an empty one.
  const std::optional<std::string> proposed =
      ProposedSaveName(*ui::Services().files, kept.Path(), extension);
  CNotifyFileDialog dialog(ui::FileDialogMode::Save, extension, proposed.value_or(""),
                           CNotifyFileDialog::kSaveOptions, std::string(kind.filter), *this,
                           kept.Path());
  if (!Chosen(dialog.Run(Port()))) return;
  // The new path is in place while the host saves, as in Open. If "b" fails after "a" was open,
  // the path goes back to "a" and Save keeps writing there.
  std::string previous = std::exchange(path_, dialog.PathName());
  const bool ok = host_.SaveFile(path_, fileCopy_);
  if (!ok) path_ = std::move(previous);
  FileDone(ok);
}

}  // namespace csu
