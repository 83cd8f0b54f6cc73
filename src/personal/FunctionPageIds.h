#pragma once

// Template and control ids of the eight function pages of the
// personal-function dialogs.
namespace csu::pfpageids {

// Templates: kind 1, then kind 4, in tab order.
inline constexpr int kExposure1Kind1 = 1011;
inline constexpr int kExposure2Kind1 = 1012;
inline constexpr int kExposure3Kind1 = 1013;
inline constexpr int kAfKind1 = 1014;
inline constexpr int kDriveKind1 = 1015;
inline constexpr int kOther1Kind1 = 1016;
inline constexpr int kOther2Kind1 = 1082;
inline constexpr int kOther3Kind1 = 1017;
inline constexpr int kExposure1Kind4 = 1084;
inline constexpr int kExposure2Kind4 = 1085;
inline constexpr int kExposure3Kind4 = 1086;
inline constexpr int kAfKind4 = 1087;
inline constexpr int kDriveKind4 = 1088;
inline constexpr int kOther1Kind4 = 1089;
inline constexpr int kOther2Kind4 = 1090;
inline constexpr int kOther3Kind4 = 1091;

// Exposure functions 1: P.Fn-01 and its disable boxes, P.Fn-02 and its boxes.
inline constexpr int kFn01 = 1125;
inline constexpr int kDisableProgram = 1126;
inline constexpr int kDisableShutterPriority = 1127;
inline constexpr int kDisableAperturePriority = 1128;
inline constexpr int kDisableDepthOfField = 1129;
inline constexpr int kDisableBulb = 1130;
inline constexpr int kDisableManual = 1035;
inline constexpr int kFn02 = 1036;
inline constexpr int kDisableEvaluative = 1037;
inline constexpr int kDisablePartial = 1038;
inline constexpr int kDisableSpot = 1039;
inline constexpr int kDisableCenterWeighted = 1040;

// Exposure functions 2.
inline constexpr int kFn03 = 1131;
inline constexpr int kEvaluative = 1132;
inline constexpr int kPartial = 1133;
inline constexpr int kSpot = 1134;
inline constexpr int kCenterWeighted = 1044;
inline constexpr int kFn04 = 1135;
inline constexpr int kMaxShutterLabel = 1176;
inline constexpr int kMaxShutter = 1136;
inline constexpr int kMinShutterLabel = 1177;
inline constexpr int kMinShutter = 1137;
inline constexpr int kFn05 = 1138;
inline constexpr int kMaxApertureLabel = 1178;
inline constexpr int kMaxAperture = 1139;
inline constexpr int kMinApertureLabel = 1179;
inline constexpr int kMinAperture = 1140;

// Exposure functions 3.
inline constexpr int kFn06 = 1141;
inline constexpr int kFn07 = 1142;
inline constexpr int kFn08 = 1143;
inline constexpr int kShotCountLabel = 1339;
inline constexpr int kShotCount = 1144;
inline constexpr int kFn09 = 1145;
inline constexpr int kFn10 = 1146;

// AF functions.
inline constexpr int kFn13 = 1147;
inline constexpr int kFn14 = 1148;
inline constexpr int kFn15 = 1149;
inline constexpr int kFn16 = 1032;
inline constexpr int kFn17 = 1033;
inline constexpr int kFn18 = 1034;

// Drive functions.
inline constexpr int kFn19 = 1150;
inline constexpr int kHighSpeedLabel = 1181;
inline constexpr int kHighSpeed = 1153;
inline constexpr int kLowSpeedLabel = 1182;  // kind 4: the one continuous speed
inline constexpr int kLowSpeed = 1154;
inline constexpr int kFn20 = 1151;
inline constexpr int kFrameLimitLabel = 1180;
inline constexpr int kFrameLimit = 1155;
inline constexpr int kFn21 = 1152;

// Other functions 1.
inline constexpr int kFn23 = 1156;
inline constexpr int kTimer6Label = 1183;
inline constexpr int kTimer6 = 1159;
inline constexpr int kTimer16Label = 1184;
inline constexpr int kTimer16 = 1003;
inline constexpr int kPostReleaseLabel = 1185;
inline constexpr int kPostRelease = 1005;
inline constexpr int kFn24 = 1157;

// Other functions 2: P.Fn-25 and its nine rows (label, list).
inline constexpr int kFn25 = 1158;
inline constexpr int kClearLabels[9] = {1186, 1187, 1188, 1189, 1190, 1191, 1192, 1193, 1308};
inline constexpr int kClearLists[9] = {1014, 1015, 1016, 1017, 1018, 1028, 1045, 1046, 1162};

// Other functions 3.
inline constexpr int kFn27 = 1030;
inline constexpr int kMainDialOnly = 1041;
inline constexpr int kRearDialOnly = 1042;
inline constexpr int kBothDials = 1043;
inline constexpr int kFn28 = 1031;
inline constexpr int kFn30 = 1330;
inline constexpr int kFromImageCenter = 1331;
inline constexpr int kFromLastEnlarged = 1332;
inline constexpr int kFn31 = 1338;

// Buttons of the personal-function dialog that the frame-limit box lets the
// focus go to unchecked: they replace or discard the number anyway.
inline constexpr int kDialogLoadSettings = 1076;
inline constexpr int kDialogReset = 1012;
inline constexpr int kDialogCancel = 2;

}  // namespace csu::pfpageids
