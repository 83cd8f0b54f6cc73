#include "ui/filedialog/FileDialogTemplates.h"

#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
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

// The folder row first, then the places and the list, the name, the type
// and the read-only box, then the two buttons: the Tab order. The window may
// be made larger (never smaller): the list grows both ways, the fields and
// the folder row sideways, and the buttons keep to the right and bottom edges.
DialogTemplate FileDialogTemplate(FileDialogMode mode) {
  const bool save = mode == FileDialogMode::Save;
  DialogTemplate t{
      .id = save ? kSaveTemplate : kOpenTemplate,
      .title = save ? "Save As" : "Open",
      .rect = {0, 0, 370, 180},
      .style = kDialogStyle | Sizable,
      .controls = {
          {ControlClass::Static,
           kLookInLabel,
           save ? "Save in:" : "Look in:",
           {7, 9, 44, 8},
           kLabel},
          {ControlClass::ComboBox, kLookIn, "", {54, 7, save ? 154 : 239, 12}, kTab | Group},
          {ControlClass::Button,
           kUpOneLevel,
           "Up one level",
           {save ? 213 : 298, 6, 65, 14},
           ButtonPush | kTab},
      }};
  if (save) {
    t.controls.push_back({ControlClass::Button,
                          kNewFolder,
                          "Create New Folder",
                          {283, 6, 80, 14},
                          ButtonPush | kTab});
  }
  const std::vector<ControlTemplate> rest = {
      {ControlClass::ListBox, kPlaces, "", {7, 25, 68, 148}, Border | kTab | ListNotify},
      {ControlClass::ListView, kFileList, "", {80, 25, 283, 102}, Border | kTab},
      {ControlClass::Static, kFileNameLabel, "File name:", {80, 136, 52, 8}, kLabel},
      {ControlClass::Edit, kFileName, "", {135, 134, 173, 12}, EditAutoHScroll | Border | kTab},
      {ControlClass::Static, kFileTypeLabel, "Files of type:", {80, 153, 52, 8}, kLabel},
      {ControlClass::ComboBox, kFileType, "", {135, 151, 173, 12}, kTab},
      {ControlClass::Button,
       kReadOnly,
       "Open as read-only",
       {135, 166, 100, 10},
       ButtonAutoCheckBox | kTab},
      {ControlClass::Button,
       kOpen,
       save ? "Save" : "Open",
       {313, 133, 50, 14},
       ButtonDefaultPush | kTab},
      {ControlClass::Button, kCancel, "Cancel", {313, 150, 50, 14}, ButtonPush | kTab},
  };
  t.controls.insert(t.controls.end(), rest.begin(), rest.end());
  return t;
}

// The name of a folder to create in the folder shown.
DialogTemplate NewFolderTemplate() {
  return DialogTemplate{
      .id = kNewFolderTemplate,
      .title = "Create New Folder",
      .rect = {0, 0, 220, 62},
      .style = kDialogStyle,
      .controls = {
          {ControlClass::Static, kNewFolderLabel, "Folder name:", {7, 9, 52, 8}, kLabel},
          {ControlClass::Edit,
           kNewFolderName,
           "",
           {62, 7, 151, 12},
           EditAutoHScroll | Border | kTab | Group},
          {ControlClass::Button, kOk, "OK", {103, 41, 50, 14}, ButtonDefaultPush | kTab},
          {ControlClass::Button, kCancel, "Cancel", {163, 41, 50, 14}, ButtonPush | kTab},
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
          FileQuestionTemplate(), FileNoticeTemplate(), NewFolderTemplate()};
}

}  // namespace csu::ui
