#include "ui/filedialog/FileDialogTemplates.h"

#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Static.h"
#include "ui/core/Style.h"
#include "ui/filedialog/FileDialog.h"
#include "ui/filedialog/FileDialogIds.h"

namespace csu::ui {

using namespace style;
using namespace filedialogids;

namespace {

constexpr uint32_t kLabel = StaticLeft | StaticNoWrap | Visible;
constexpr uint32_t kTab = TabStop | Visible;
constexpr uint32_t kDialogStyle = Caption | CloseBox | DialogCentered;
constexpr uint32_t kMessageStyle = kDialogStyle | DialogAlert;

}  // namespace

// The left column (folder, list, name, type, read-only box) comes first in
// the Tab order, then the two buttons.
DialogTemplate FileDialogTemplate(FileDialogMode mode) {
  const bool save = mode == FileDialogMode::Save;
  return DialogTemplate{
      .id = save ? kSaveTemplate : kOpenTemplate,
      .title = save ? "Save As" : "Open",
      .rect = {0, 0, 300, 180},
      .style = kDialogStyle,
      .controls = {
          {ControlClass::Static,
           kLookInLabel,
           save ? "Save in:" : "Look in:",
           {7, 9, 44, 8},
           kLabel},
          {ControlClass::ComboBox, kLookIn, "", {54, 7, 168, 12}, kTab | Group},
          {ControlClass::Button, kUpOneLevel, "Up one level", {228, 6, 65, 14}, ButtonPush | kTab},
          {ControlClass::ListView, kFileList, "", {7, 25, 286, 102}, Border | kTab},
          {ControlClass::Static, kFileNameLabel, "File name:", {7, 136, 52, 8}, kLabel},
          {ControlClass::Edit, kFileName, "", {62, 134, 166, 12}, EditAutoHScroll | Border | kTab},
          {ControlClass::Static, kFileTypeLabel, "Files of type:", {7, 153, 52, 8}, kLabel},
          {ControlClass::ComboBox, kFileType, "", {62, 151, 166, 12}, kTab},
          {ControlClass::Button,
           kReadOnly,
           "Open as read-only",
           {62, 166, 100, 10},
           ButtonAutoCheckBox | kTab},
          {ControlClass::Button,
           kOpen,
           save ? "Save" : "Open",
           {243, 133, 50, 14},
           ButtonDefaultPush | kTab},
          {ControlClass::Button, kCancel, "Cancel", {243, 150, 50, 14}, ButtonPush | kTab},
      }};
}

DialogTemplate FileQuestionTemplate() {
  return DialogTemplate{
      .id = kQuestionTemplate,
      .title = "",
      .rect = {0, 0, 250, 74},
      .style = kMessageStyle,
      .controls = {
          {ControlClass::Static, kIcon, "", {10, 10, 21, 20}, StaticIcon | Visible},
          {ControlClass::Static, kText, "", {41, 10, 202, 36}, StaticLeft | Visible},
          {ControlClass::Button, kYes, "Yes", {70, 53, 50, 14}, ButtonPush | kTab | Group},
          {ControlClass::Button, kNo, "No", {130, 53, 50, 14}, ButtonDefaultPush | kTab},
      }};
}

DialogTemplate FileNoticeTemplate() {
  return DialogTemplate{
      .id = kNoticeTemplate,
      .title = "",
      .rect = {0, 0, 250, 74},
      .style = kMessageStyle,
      .controls = {
          {ControlClass::Static, kIcon, "", {10, 10, 21, 20}, StaticIcon | Visible},
          {ControlClass::Static, kText, "", {41, 10, 202, 36}, StaticLeft | Visible},
          {ControlClass::Button, kOk, "OK", {100, 53, 50, 14}, ButtonDefaultPush | kTab | Group},
      }};
}

std::vector<DialogTemplate> FileDialogTemplates() {
  return {FileDialogTemplate(FileDialogMode::Open), FileDialogTemplate(FileDialogMode::Save),
          FileQuestionTemplate(), FileNoticeTemplate()};
}

}  // namespace csu::ui
