#pragma once

#include <cstdint>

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

// Parameters Settings: the sets as tabs (the tab control is kSetTabs), for
// model kind 1 (with Add Set and Delete Set) and for model kind 4 (the sets
// the camera holds).
inline constexpr int kParametersDialog = 1004;
inline constexpr int kParametersFixedSets = 1093;
inline constexpr int kNoSetText = 1237;
inline constexpr int kToneCurveButton = 1117;  // also on the pages of kind 4
inline constexpr int kAddParameterSet = 1114;
inline constexpr int kDeleteParameterSet = 1115;
inline constexpr int kClose = 1048;
inline constexpr int kHelp = 1222;

// The page of one set: 1005 for kind 1, 1094 with its own curve button for kind 4.
inline constexpr int kSetPage = 1005;
inline constexpr int kSetPageWithCurve = 1094;
inline constexpr int kToneCurveList = 1116;
inline constexpr int kIntensityList = 1118;
inline constexpr int kObjectList = 1119;
inline constexpr int kFineQualityList = 1120;
inline constexpr int kNormalQualityList = 1121;
inline constexpr int kApplySet = 1175;

// Confirm Settings, shown before a set is written (with the set name and the
// buttons of the developing dialog's confirmation below).
inline constexpr int kConfirmSettings = 1060;
inline constexpr int kConfirmToneCurve = 1281;
inline constexpr int kConfirmIntensity = 1282;
inline constexpr int kConfirmObject = 1283;
inline constexpr int kConfirmFineQuality = 1284;
inline constexpr int kConfirmNormalQuality = 1285;

// User-Defined Tone Curve.
inline constexpr int kToneCurveDialog = 1006;
inline constexpr int kCurveFileName = 1002;
inline constexpr int kOpenCurveFile = 1110;
inline constexpr int kChannelList = 1162;
inline constexpr int kCurvePicture = 1219;
inline constexpr int kApplyCurve = 1221;

// Strings of the parameter-set and tone-curve dialogs (and those of the
// developing dialog below: the deletion and closing questions). 3014 and 3015,
// the question about P.Fn-25, come with the white-balance dialog's strings.
inline constexpr int kStrNoSet = 3000;
inline constexpr int kStrCurveNotRegistered = 3001;
inline constexpr int kStrCurveWarningCaption = 3002;
inline constexpr int kStrPersonalFunctionCaption = 3014;
inline constexpr int kStrPersonalFunctionText = 3015;
inline constexpr int kStrModifiedCaption = 10;
inline constexpr int kStrModifiedText = 11;

// Help contexts.
inline constexpr uint32_t kHelpParameters = 5;
inline constexpr uint32_t kHelpToneCurve = 6;

// The names "Set1", "Set2", "Set3" of sets 1 to 3.
constexpr int SetNameString(int setNumber) {
  return 3000 + 100 * setNumber;
}

}  // namespace csu::paramids
