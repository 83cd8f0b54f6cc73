#pragma once

// Template and control ids of the file dialog and its message boxes.
namespace csu::ui::filedialogids {

inline constexpr int kOpenTemplate = 9001;
inline constexpr int kSaveTemplate = 9002;
inline constexpr int kQuestionTemplate = 9003;
inline constexpr int kNoticeTemplate = 9004;
inline constexpr int kNewFolderTemplate = 9005;

// The file dialog. Open (or Save) is the dialog's command 1, so that Enter
// anywhere but on a button means it; Cancel is command 2, as Escape.
inline constexpr int kOpen = 1;
inline constexpr int kCancel = 2;
inline constexpr int kLookInLabel = 101;
inline constexpr int kLookIn = 102;
inline constexpr int kUpOneLevel = 103;
inline constexpr int kFileList = 104;
inline constexpr int kFileNameLabel = 105;
inline constexpr int kFileName = 106;
inline constexpr int kFileTypeLabel = 107;
inline constexpr int kFileType = 108;
inline constexpr int kReadOnly = 109;
inline constexpr int kNewFolder = 110;  // Save As only
inline constexpr int kPlaces = 111;

// The message boxes: Yes and No, or OK alone.
inline constexpr int kOk = 1;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
inline constexpr int kIcon = 201;
inline constexpr int kText = 202;

// The new folder's name: its label and field, with OK (1) and Cancel (2).
inline constexpr int kNewFolderLabel = 203;
inline constexpr int kNewFolderName = 204;

}  // namespace csu::ui::filedialogids
