#pragma once

// Template and control ids of the parameter-set dialogs.
namespace csu::paramids {

// Select Set to Add.
inline constexpr int kSelectSet = 1049;
inline constexpr int kSetList = 1174;
inline constexpr int kSelectOk = 1;
inline constexpr int kSelectCancel = 2;

// Developing Parameter Settings.
inline constexpr int kDevelopingDialog = 1057;
inline constexpr int kHelpText = 1287;
inline constexpr int kSetTabs = 1049;
inline constexpr int kContrastLabel = 1267;
inline constexpr int kSharpnessLabel = 1268;
inline constexpr int kSaturationLabel = 1269;
inline constexpr int kContrastSlider = 1255;
inline constexpr int kSharpnessSlider = 1257;
inline constexpr int kSaturationSlider = 1259;
inline constexpr int kContrastValue = 1270;
inline constexpr int kSharpnessValue = 1271;
inline constexpr int kSaturationValue = 1272;
inline constexpr int kLoadSettings = 1261;
inline constexpr int kSaveSettings = 1262;
inline constexpr int kApplyToCamera = 1263;
inline constexpr int kAddSet = 1264;
inline constexpr int kDeleteSet = 1265;
inline constexpr int kCloseDeveloping = 1;

// Confirm Settings, before a developing set is written.
inline constexpr int kDevelopingConfirm = 1059;
inline constexpr int kConfirmSetName = 1277;
inline constexpr int kConfirmContrast = 1278;
inline constexpr int kConfirmSharpness = 1279;
inline constexpr int kConfirmSaturation = 1280;
inline constexpr int kConfirmApply = 1;
inline constexpr int kConfirmCancel = 2;

// Strings of the developing-parameter dialog.
inline constexpr int kStrDeleteCaption = 3008;    // "Set Deletion Confirmation"
inline constexpr int kStrDeleteQuestion = 3009;   // "This will delete from camera %s. ..."
inline constexpr int kStrSetErrorCaption = 3010;  // "Error"
inline constexpr int kStrSetError = 3011;         // "Error setting parameter sets"
inline constexpr int kStrCloseCaption = 3012;     // "Confirmation"
inline constexpr int kStrCloseQuestion = 3013;    // "A parameter set has not been set ..."
// Help texts shown in the help field: 10000 for the dialog, 10001-10010 by control.
inline constexpr int kStrHelpDialog = 10000;

// The names "Set1", "Set2", "Set3" of sets 1 to 3.
constexpr int SetNameString(int setNumber) {
  return 3000 + 100 * setNumber;
}

}  // namespace csu::paramids
