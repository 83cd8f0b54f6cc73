/*
 * Converts a simulated camera's state from JSON to the packed records its settings are held in,
 * and back again. Loading builds a fresh state and throws on malformed input, so a caller never
 * gets a half-filled one. Saving unpacks the same records at the same offsets, so a change of
 * layout on one side has to be made on the other. Small helpers shared by both directions handle
 * number formats, hex text and 16-bit halves.
 */
#include "sim/CameraState.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "camsetui/camsetui.h"

namespace csu::sim {
namespace {

using nlohmann::json;

// Numbers may be written as JSON numbers or as "0x..." strings.
int64_t Number(const json& value) {
  // Base 0 lets the prefix choose the radix: "0x10" gives 16, "16" gives 16 and "010" is octal 8.
  if (value.is_string()) return std::stoll(value.get<std::string>(), nullptr, 0);
  if (value.is_number_integer()) return value.get<int64_t>();
  // Fractions, booleans and null end up here; even 1.0 is refused, because the JSON library does
  // not count it as an integer.
  throw std::invalid_argument("not a number: " + value.dump());
}

// The fallback stands in for an absent key only; a key that is present with a null or otherwise
// unusable value still throws.
int64_t NumberOr(const json& object, const char* key, int64_t fallback) {
  return object.contains(key) ? Number(object.at(key)) : fallback;
}

std::string Hex32(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

// A list shorter than N leaves the remaining words zero, while a longer one throws. Negative
// numbers wrap to 32 bits, so -1 becomes 0xFFFFFFFF.
template <size_t N>
std::array<uint32_t, N> Words(const json& list) {
  std::array<uint32_t, N> words{};
  if (list.size() > N) throw std::invalid_argument("too many words: " + list.dump());
  for (size_t i = 0; i < list.size(); ++i) words[i] = static_cast<uint32_t>(Number(list[i]));
  return words;
}

// Stores the low 16 bits, low byte first, and drops the rest: -1 becomes FF FF, which Half reads
// back as 65535.
void PutHalf(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

uint16_t Half(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

std::string Utf8Prefix(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[cut] is the first byte to be dropped. While it is a continuation byte the cut would split
  // a character, so it moves back to that character's lead byte. With bytes 61 C3 A9 and a limit
  // of 2, the cut goes from 2 to 1 and only "a" is kept.
  size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

std::vector<uint8_t> BytesFromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  // Holds the first digit of a pair until its partner arrives; -1 means none is waiting. For "3F"
  // it holds 3, then 3 << 4 | 15 yields 63. Whitespace leaves it alone, so a pair may even be
  // split by a space.
  int high = -1;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else if (c == ' ' || c == '\n' || c == '\t')
      continue;
    else
      throw std::invalid_argument(std::string("bad hex digit: ") + c);
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd number of hex digits");
  return bytes;
}

std::string HexFromBytes(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

// Only modelName is required at the top level; other absent keys get defaults. In the keyed lists,
// a repeated index, set, number or slot replaces the earlier entry.
CameraState StateFromJson(const json& p) {
  CameraState s;
  s.kind = static_cast<int>(NumberOr(p, "kind", 0));
  s.modelName = p.at("modelName").get<std::string>();
  s.deviceInfoWord = static_cast<uint32_t>(NumberOr(p, "deviceInfoWord", 0));
  s.ownerName = p.value("ownerName", "");
  // The contains test has to come first, since indexing a const JSON object with an absent key is
  // undefined. "now" is resolved once, at load time.
  if (p.contains("cameraTime") && p["cameraTime"] == "now") {
    s.cameraTime = static_cast<int32_t>(std::time(nullptr));
  } else {
    s.cameraTime = static_cast<int32_t>(NumberOr(p, "cameraTime", 0));
  }
  s.firmwareVersion = p.value("firmwareVersion", "");
  s.flags = static_cast<uint32_t>(NumberOr(p, "flags", 0));
  s.bodyId = static_cast<uint32_t>(NumberOr(p, "bodyId", 0));
  // The default of 6 equals CSU_BATTERY_LEVEL_FULL.
  s.batteryState = static_cast<uint32_t>(NumberOr(p, "batteryState", 6));
  for (const json& w : p.value("extendedInfo", json::array())) {
    s.extendedInfo.push_back(static_cast<uint32_t>(Number(w)));
  }
  for (const json& v : p.value("volumes", json::array())) {
    s.volumes.push_back(
        {static_cast<uint16_t>(NumberOr(v, "a", 0)), static_cast<uint16_t>(NumberOr(v, "b", 0)),
         static_cast<uint32_t>(NumberOr(v, "totalSize", 0)),
         static_cast<uint32_t>(NumberOr(v, "freeSize", 0)), v.at("name").get<std::string>()});
  }
  if (p.contains("rawVolumeList")) s.rawVolumeList = BytesFromHex(p["rawVolumeList"]);
  if (p.contains("personalFunctions")) {
    s.personalFunctions = BytesFromHex(p["personalFunctions"]);
    // The size is fixed by the interface, so even an empty string is refused; to have no record,
    // leave the key out.
    if (s.personalFunctions.size() != CSU_PERSONAL_FUNCTIONS_SIZE) {
      throw std::invalid_argument("personalFunctions must hold 114 bytes");
    }
  }
  if (p.contains("personalFunctionData")) {
    s.personalFunctionData = BytesFromHex(p["personalFunctionData"]);
  }
  for (const json& e : p.value("parameterSets", json::array())) {
    s.parameterSets[static_cast<uint32_t>(Number(e.at("index")))] = Words<7>(e.at("words"));
  }
  for (const json& e : p.value("developParams", json::array())) {
    s.developParams[static_cast<uint32_t>(Number(e.at("set")))] = Words<11>(e.at("words"));
  }
  for (const json& e : p.value("toneCurves", json::array())) {
    std::array<uint32_t, 14> record{};
    record[0] = static_cast<uint32_t>(Number(e.at("number")));
    record[1] = static_cast<uint32_t>(NumberOr(e, "registered", 1));
    const json& points = e.at("points");
    if (points.size() != 24) throw std::invalid_argument("a tone curve has 24 points");
    for (size_t i = 0; i < 24; ++i) {
      const uint32_t v = static_cast<uint32_t>(Number(points[i])) & 0xFFFFu;
      // Two 16-bit values share a word, the even one in the low half: points 0 and 1 fill
      // record[2], points 22 and 23 fill record[13]. The OR relies on the record starting zeroed
      // and on v being masked to 16 bits.
      record[2 + i / 2] |= (i % 2 == 0) ? v : v << 16;
    }
    s.toneCurves[record[0]] = record;
  }
  for (const json& e : p.value("whiteBalance", json::array())) {
    // Layout: slot at 0, onCamera at 4, a 32-byte caption at 8, then 24 halves from 40 to 87.
    std::array<uint8_t, 88> record{};
    const uint32_t slot = static_cast<uint32_t>(Number(e.at("slot")));
    const uint32_t onCamera = static_cast<uint32_t>(NumberOr(e, "onCamera", 1));
    std::memcpy(record.data(), &slot, 4);
    std::memcpy(record.data() + 4, &onCamera, 4);
    // At most 31 bytes are copied into the zeroed 32-byte field, so a terminating zero always
    // remains.
    const std::string caption = Utf8Prefix(e.value("caption", ""), 31);
    std::memcpy(record.data() + 8, caption.data(), caption.size());
    const json& data = e.at("data");
    if (data.size() != 24) throw std::invalid_argument("white-balance data has 24 words");
    for (size_t i = 0; i < 24; ++i)
      PutHalf(record.data() + 40 + 2 * i, static_cast<uint32_t>(Number(data[i])));
    s.whiteBalance[slot] = record;
  }
  for (const json& n : p.value("notifications", json::array())) {
    ScheduledNotification note;
    note.atMs = NumberOr(n, "atMs", 0);
    // A time beyond any session would overflow the clock of the notifier.
    if (note.atMs < 0 || note.atMs > kMaxNotificationMs) {
      throw std::invalid_argument("notification time " + std::to_string(note.atMs) +
                                  " ms is outside 0 to " + std::to_string(kMaxNotificationMs) +
                                  " ms (a week)");
    }
    // A battery key wins over disconnect, and either one makes the raw wParam and lParam keys
    // ignored. A battery level of 4 gives wParam 4 and lParam 0x20001.
    if (n.contains("battery")) {
      note.wParam = static_cast<uintptr_t>(Number(n["battery"]));
      note.lParam = CSU_NOTIFY_BATTERY | 1;
    } else if (n.value("disconnect", false)) {
      note.lParam = CSU_NOTIFY_DISCONNECT;
    } else {
      note.wParam = static_cast<uintptr_t>(NumberOr(n, "wParam", 0));
      note.lParam = static_cast<intptr_t>(NumberOr(n, "lParam", 0));
    }
    s.notifications.push_back(note);
  }
  // Notifications due at the same time keep their order from the file.
  std::stable_sort(s.notifications.begin(), s.notifications.end(),
                   [](const auto& x, const auto& y) { return x.atMs < y.atMs; });
  return s;
}

// The result can be loaded again by StateFromJson, though not always in its first form: a "now"
// time comes out as a fixed number, and battery or disconnect notifications as plain wParam and
// lParam.
json StateToJson(const CameraState& s) {
  json p;
  p["kind"] = s.kind;
  p["modelName"] = s.modelName;
  p["deviceInfoWord"] = s.deviceInfoWord;
  p["ownerName"] = s.ownerName;
  p["cameraTime"] = s.cameraTime;
  p["firmwareVersion"] = s.firmwareVersion;
  p["flags"] = Hex32(s.flags);
  p["bodyId"] = s.bodyId;
  p["batteryState"] = Hex32(s.batteryState);
  p["extendedInfo"] = json::array();
  for (uint32_t w : s.extendedInfo) p["extendedInfo"].push_back(Hex32(w));
  p["volumes"] = json::array();
  for (const Volume& v : s.volumes) {
    p["volumes"].push_back({{"name", v.name},
                            {"a", v.a},
                            {"b", v.b},
                            {"totalSize", v.totalSize},
                            {"freeSize", v.freeSize}});
  }
  if (!s.rawVolumeList.empty()) p["rawVolumeList"] = HexFromBytes(s.rawVolumeList);
  // An empty record must be left out, because loading would reject an empty string for not holding
  // 114 bytes.
  if (!s.personalFunctions.empty()) p["personalFunctions"] = HexFromBytes(s.personalFunctions);
  if (!s.personalFunctionData.empty()) {
    p["personalFunctionData"] = HexFromBytes(s.personalFunctionData);
  }
  p["parameterSets"] = json::array();
  for (const auto& [index, words] : s.parameterSets) {
    p["parameterSets"].push_back({{"index", index}, {"words", words}});
  }
  p["developParams"] = json::array();
  for (const auto& [set, words] : s.developParams) {
    json signedWords = json::array();
    // Written as signed so that 0xFFFFFFFF appears as -1; loading wraps it back to the same word.
    for (uint32_t w : words) signedWords.push_back(static_cast<int32_t>(w));
    p["developParams"].push_back({{"set", set}, {"words", signedWords}});
  }
  p["toneCurves"] = json::array();
  for (const auto& [number, record] : s.toneCurves) {
    json points = json::array();
    for (size_t i = 0; i < 24; ++i) {
      const uint32_t w = record[2 + i / 2];
      // Reverses the packing done on load: even points come from the low half, odd ones from the
      // high half.
      points.push_back(i % 2 == 0 ? (w & 0xFFFFu) : (w >> 16));
    }
    p["toneCurves"].push_back({{"number", number}, {"registered", record[1]}, {"points", points}});
  }
  p["whiteBalance"] = json::array();
  for (const auto& [slot, record] : s.whiteBalance) {
    uint32_t onCamera;
    std::memcpy(&onCamera, record.data() + 4, 4);
    json data = json::array();
    for (size_t i = 0; i < 24; ++i) data.push_back(Half(record.data() + 40 + 2 * i));
    // The caption's length is capped at 32, so one that fills its field without a zero byte does
    // not run on into the data at offset 40.
    p["whiteBalance"].push_back(
        {{"slot", slot},
         {"onCamera", onCamera},
         {"caption", std::string(reinterpret_cast<const char*>(record.data() + 8),
                                 strnlen(reinterpret_cast<const char*>(record.data() + 8), 32))},
         {"data", data}});
  }
  p["notifications"] = json::array();
  for (const ScheduledNotification& n : s.notifications) {
    p["notifications"].push_back({{"atMs", n.atMs}, {"wParam", n.wParam}, {"lParam", n.lParam}});
  }
  return p;
}

}  // namespace csu::sim
