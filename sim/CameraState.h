#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace csu::sim {

struct Volume {
  uint16_t a = 0;
  uint16_t b = 0;
  uint32_t totalSize = 0;
  uint32_t freeSize = 0;
  std::string name;
};

// A notification the camera posts to the current notify window at a time
// (milliseconds after the session started).
struct ScheduledNotification {
  int64_t atMs = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// Everything the virtual camera holds. Records are kept as the camera sends
// them (little-endian words or bytes).
struct CameraState {
  int kind = 0;  // the model kind the profile was written for
  std::string modelName;
  uint32_t deviceInfoWord = 0;
  std::string ownerName;
  int32_t cameraTime = 0;  // seconds since 1970 UTC
  std::string firmwareVersion;
  uint32_t flags = 0;
  uint32_t bodyId = 0;
  uint32_t batteryState = 6;
  std::vector<uint32_t> extendedInfo;  // the words; their count is the size
  std::vector<Volume> volumes;
  // When set, GetVolumeList writes these bytes instead of the volumes.
  std::vector<uint8_t> rawVolumeList;
  std::vector<uint8_t> personalFunctions;                      // 114-byte record, may be empty
  std::vector<uint8_t> personalFunctionData;                   // variable-length data, may be empty
  std::map<uint32_t, std::array<uint32_t, 7>> parameterSets;   // index 0-3
  std::map<uint32_t, std::array<uint32_t, 11>> developParams;  // set 1-3
  std::map<uint32_t, std::array<uint32_t, 14>> toneCurves;     // by curve number
  std::map<uint32_t, std::array<uint8_t, 88>> whiteBalance;    // slot 1-3
  std::vector<ScheduledNotification> notifications;
};

// Reads a profile; throws nlohmann::json::exception or std::invalid_argument
// on a malformed one.
CameraState StateFromJson(const nlohmann::json& profile);
nlohmann::json StateToJson(const CameraState& state);

// The longest start of text that fits in maxBytes and ends between two
// UTF-8 characters.
std::string Utf8Prefix(const std::string& text, size_t maxBytes);

// Scheduled notifications lie within a week of the session's start.
inline constexpr int64_t kMaxNotificationMs = int64_t{7} * 24 * 60 * 60 * 1000;

std::vector<uint8_t> BytesFromHex(const std::string& hex);
std::string HexFromBytes(const std::vector<uint8_t>& bytes);

}  // namespace csu::sim
