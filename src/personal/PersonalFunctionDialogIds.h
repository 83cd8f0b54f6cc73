#pragma once

// Template, control, string and help ids of the two "Personal Function
// Settings" dialogs and their combination page.
namespace csu::pfdialog {

// Templates: the dialog frames and the combination pages, kind 1 / kind 4.
inline constexpr int kKindOneDialog = 1010;
inline constexpr int kKindFourDialog = 1083;
inline constexpr int kKindOneCombination = 1018;
inline constexpr int kKindFourCombination = 1092;

// The dialog frame.
inline constexpr int kTabControl = 1049;
inline constexpr int kLoadSettings = 1076;
inline constexpr int kReset = 1012;
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kApply = 1060;
inline constexpr int kHelp = 1222;

// The combination page.
inline constexpr int kSummary = 1105;
inline constexpr int kOpen = 1106;
inline constexpr int kSave = 1107;
inline constexpr int kSaveAs = 1108;

// Strings: the P.Fn-05 message and the status lines of the summary (the tab
// titles are the tabs', PersonalFunctionProfile).
inline constexpr int kStrApertureText = 4102;
inline constexpr int kStrApertureCaption = 4101;
inline constexpr int kStrSavedInFile = 2903;
inline constexpr int kStrApplied = 2904;
inline constexpr int kStrNotApplied = 2905;

// Help context of every tab.
inline constexpr unsigned kHelpContext = 4;

}  // namespace csu::pfdialog
