/*
 * Gives the settings dialogs one set of numbers by which the templates, the strings and the page
 * code mean the same item. Templates, controls and strings are looked up separately, so a value
 * may recur between these groups, but two controls of one template must differ for a lookup by id
 * to tell them apart. The string table repeats its numbers as literals, so a changed kStr value
 * has to be changed there too.
 */
#pragma once

// Template, control, string and help ids of the camera-settings dialogs.
namespace csu::mainids {

// Templates.
inline constexpr int kTabbedDialog = 1000;
inline constexpr int kBasicPage = 1001;
inline constexpr int kDetailedPage = 1003;
// Equal to kFirmware, as 1055 and 1056 below equal kDateFrame and kTimeFrame; these are templates
// and those are controls, so they don't clash.
inline constexpr int kFormatProgress = 1054;
inline constexpr int kSelectSlot = 1055;
inline constexpr int kSinglePageDialog = 1056;

// Main dialogs.
inline constexpr int kTabControl = 1049;
inline constexpr int kOk = 1305;
inline constexpr int kCancel = 1048;
inline constexpr int kApply = 1060;
inline constexpr int kHelp = 1222;
inline constexpr int kPageFrame = 1244;

// Basic page: identity and owner.
inline constexpr int kModelLabel = 1240;
inline constexpr int kBodyIdLabel = 1241;
inline constexpr int kFirmwareLabel = 1242;
inline constexpr int kModelName = 1051;
inline constexpr int kBodyId = 1053;
inline constexpr int kFirmware = 1054;
inline constexpr int kOwnerName = 1050;
// Date and time.
inline constexpr int kDateFrame = 1055;
// Numbered by position, since the user's date order decides which of the three holds the year,
// month or day.
inline constexpr int kDateField1 = 1164;
inline constexpr int kDateField2 = 1165;
inline constexpr int kDateField3 = 1166;
inline constexpr int kDateSeparator1 = 1309;
inline constexpr int kDateSeparator2 = 1310;
inline constexpr int kDateSpin = 1057;
inline constexpr int kTimeFrame = 1056;
inline constexpr int kHourField = 1167;
inline constexpr int kMinuteField = 1168;
inline constexpr int kTimeSeparator = 1311;
// Breaks the run after 1167 and 1168, so the six fields can't be reached by counting up from
// kDateField1.
inline constexpr int kAmPmField = 1170;
inline constexpr int kTimeSpin = 1058;
inline constexpr int kFromPc = 1059;
inline constexpr int kParametersLine = 1294;
inline constexpr int kParameters = 1253;
// Battery and memory cards.
inline constexpr int kBatteryIcon = 1063;
inline constexpr int kFormat = 1062;
inline constexpr int kSlot1Heading = 1251;
inline constexpr int kSlot2Heading = 1252;
inline constexpr int kSlot1State = 1064;
inline constexpr int kSlot2State = 1246;
inline constexpr int kSlot1Free = 1065;
inline constexpr int kSlot2Free = 1247;
inline constexpr int kSlot1FreeUnit = 1230;
inline constexpr int kSlot2FreeUnit = 1248;
inline constexpr int kSlot1Total = 1066;
inline constexpr int kSlot2Total = 1249;
inline constexpr int kSlot1TotalUnit = 1231;
inline constexpr int kSlot2TotalUnit = 1250;

// Detailed page launchers.
inline constexpr int kPersonalFunctions = 1071;
inline constexpr int kCustomFunctions = 1072;
inline constexpr int kParameterSets = 1073;
inline constexpr int kPersonalWhiteBalance = 1074;
inline constexpr int kIptc = 1075;

// Select slot and format progress.
inline constexpr int kSlotRadio1 = 1238;
inline constexpr int kSlotRadio2 = 1239;
inline constexpr int kSlotOk = 1;
// The progress dialog tests for this same number, as a literal 2, when it ignores Escape during a
// format.
inline constexpr int kSlotCancel = 2;
inline constexpr int kFormatText = 1234;
inline constexpr int kFormatOk = 1236;
// Not a control: the command the format worker posts to the basic page when
// its camera call has returned.
inline constexpr int kFormatCallReturned = 1999;

// Strings.
inline constexpr int kStrBasicSettings = 1100;
inline constexpr int kStrConfirm = 1101;
inline constexpr int kStrFormatOne = 1102;
// Its text has two %s places, both for the slot.
inline constexpr int kStrFormatSlot = 1103;
inline constexpr int kStrAm = 1104;
inline constexpr int kStrPm = 1105;
// The text is the number 255 in digits, so it must be converted before it can serve as a number.
inline constexpr int kStrOwnerLimit = 1109;
inline constexpr int kStrCameraSettings = 1110;
inline constexpr int kStrCameraYearRange = 1111;
inline constexpr int kStrPcYearRange = 1112;
inline constexpr int kStrInstalled = 1114;
inline constexpr int kStrNotInstalled = 1115;
inline constexpr int kStrDetailedSettings = 1300;
// An outcome takes two strings, caption and message: 8000 with 8001 on success, 8002 with 8006 on
// failure.
inline constexpr int kStrFormatComplete = 8000;
inline constexpr int kStrFormatFinished = 8001;
inline constexpr int kStrFormatFailed = 8002;
inline constexpr int kStrFormatUnable = 8006;

// Help context numbers of the two tabs.
inline constexpr int kHelpBasicTab = 2;
inline constexpr int kHelpDetailedTab = 3;

}  // namespace csu::mainids
