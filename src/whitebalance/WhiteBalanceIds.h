#pragma once

// Template, control, string and help ids of the personal white-balance dialog.
namespace csu::wbids {

inline constexpr int kTemplate = 1020;

// Controls.
inline constexpr int kSlotList = 1010;
inline constexpr int kFileName = 1109;
inline constexpr int kBrowse = 1110;
inline constexpr int kCaption = 1111;
inline constexpr int kApply = 1112;
inline constexpr int kDelete = 1113;
inline constexpr int kHelp = 1222;
inline constexpr int kClose = 1048;

// Strings: the slot names and the two forms of a list line.
inline constexpr int kSlotNameFirst = 5000;  // "PC1"; 5001 "PC2", 5002 "PC3"
inline constexpr int kLineSet = 5003;        // "%s: Already set (%s)"
inline constexpr int kLineNotSet = 5004;     // "%s: Not set"
// The question when unapplied changes would be left.
inline constexpr int kConfirmCaption = 8;
inline constexpr int kConfirmText = 9;
// The question before deleting a slot that P.Fn-25 chooses.
inline constexpr int kWarningCaption = 3014;
inline constexpr int kWarningText = 3015;

inline constexpr unsigned kHelpContext = 7;

}  // namespace csu::wbids
