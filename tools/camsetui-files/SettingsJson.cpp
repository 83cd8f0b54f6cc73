/*
 * Turns a SettingsFile into a JSON object and back, and lays JSON out as text. ToJson picks a
 * builder by the file's kind; FromJson picks a parser by "kind" and, for "pfd", by "modelKind"
 * too. The parsers check keys, ranges and list lengths as they go and throw BadJson at the first
 * fault, which FromJson turns into an error string, so a half-filled file never gets out. "title",
 * "text" and "texts" are there for people to read: they are accepted on the way back but their
 * contents are ignored.
 */
#include "SettingsJson.h"

#include <initializer_list>
#include <new>
#include <set>
#include <string_view>

#include "parameters/model/DevelopParamsRecord.h"
#include "parameters/model/LevelText.h"
#include "personal/model/FunctionSet.h"
#include "personal/model/FunctionSummary.h"
#include "personal/model/PersonalFunctionCatalogue.h"
#include "personal/model/PersonalFunctionFile.h"

namespace csu::files {
namespace {

// The names serve as JSON keys and in messages. Their order is the order of the channels in
// CurvePoints, so it must not change.
constexpr const char* kChannelNames[] = {"red", "green", "blue"};

// A refusal while reading the JSON; caught in FromJson.
struct BadJson {
  // The finished message with its place in front, handed out unchanged as FromJsonResult::error.
  std::string why;
};

// An empty place leaves the message bare, as for the top-level object. Because this does not
// return, functions such as StateOf can end in a call to it without a return value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw BadJson{where.empty() ? what : where + ": " + what};
}

// Refuses a key the schema does not have, so that a misspelt optional key is reported and not
// silently dropped. Missing keys are not noticed here; Field does that for the required ones.
void CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed,
               const std::string& where) {
  if (!object.is_object()) Fail(where, "must be an object");
  for (const auto& item : object.items()) {
    bool known = false;
    for (std::string_view key : allowed) known = known || item.key() == key;
    if (!known) Fail(where, "unknown key \"" + item.key() + "\"");
  }
}

// The result refers into `object` and is valid only as long as that is.
const Json& Field(const Json& object, const char* key, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) Fail(where, std::string("\"") + key + "\" is missing");
  return *it;
}

// Both bounds are included, and `high` must not be negative because it is also compared as
// unsigned. A number held as floating point, such as 3.0, is refused even when it is whole.
int64_t Integer(const Json& value, int64_t low, int64_t high, const std::string& where) {
  const std::string range =
      "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
  // The library keeps non-negative numbers parsed from text as unsigned. They are tested before
  // any conversion to int64_t: 18446744073709551615 would turn into -1 there and pass a range of
  // -32768 to 32767.
  if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    // A negative `low` must not be cast: -32768 would become 18446744073709518848 and every value
    // would be refused. An unsigned value is above a negative bound anyway.
    if (v > static_cast<uint64_t>(high) || (low > 0 && v < static_cast<uint64_t>(low)))
      Fail(where, range);
    return static_cast<int64_t>(v);
  }
  if (!value.is_number_integer()) Fail(where, range);
  const int64_t v = value.get<int64_t>();
  if (v < low || v > high) Fail(where, range);
  return v;
}

// The length must match exactly, which lets the callers index the result without further tests. A
// size of 0 demands an empty list.
const Json& Array(const Json& value, size_t size, const std::string& where) {
  if (!value.is_array() || value.size() != size)
    Fail(where, "must be a list of " + std::to_string(size));
  return value;
}

// Two lower-case digits a byte, high half first: 31 becomes "1f".
std::string Hex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * bytes.size());
  for (uint8_t b : bytes) out += kDigits[b >> 4], out += kDigits[b & 15];
  return out;
}

// The inverse of Hex, taking upper-case digits as well. An empty string gives no bytes; "1F" gives
// 1 << 4 | 15, which is 31.
std::vector<uint8_t> FromHex(const Json& value, const std::string& where) {
  if (!value.is_string()) Fail(where, "must be a string of hexadecimal digits");
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() % 2) Fail(where, "must hold an even number of hexadecimal digits");
  auto digit = [&](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    Fail(where, std::string("holds '") + c + "', which is not a hexadecimal digit");
  };
  std::vector<uint8_t> out(text.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<uint8_t>(digit(text[2 * i]) << 4 | digit(text[2 * i + 1]));
  return out;
}

// Compares with the names StateName writes, so both directions share one spelling. Case counts,
// and a value that is not a string equals none of them and is refused.
FunctionState StateOf(const Json& value, const std::string& where) {
  for (FunctionState s : {FunctionState::Checked, FunctionState::Grey, FunctionState::Empty})
    if (value == StateName(s)) return s;
  Fail(where, "must be \"checked\", \"grey\" or \"empty\"");
}

// The buffer just holds the longest result: five characters of prefix, ten digits of a 32-bit
// number and the closing zero.
std::string FunctionWhere(unsigned number) {
  char name[16];
  std::snprintf(name, sizeof name, "P.Fn-%02u", number);
  return name;
}

// --- To JSON ---

// The dialogs' texts start with a blank that sets them off from a number.
std::string Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text);
}

// The texts are worked out from the numbers beside them. Editing a text in the JSON changes
// nothing; DevelopFrom takes the numbers only.
Json DevelopJson(const DevelopValues& v) {
  return {{"kind", "cps"},
          {"contrast", v.contrast},
          {"sharpness", v.sharpness},
          {"colorSaturation", v.colorSaturation},
          {"texts",
           {{"contrast", Trimmed(LevelText(ContrastLevel(v.contrast)))},
            {"sharpness", Trimmed(LevelText(SharpnessLevel(v.sharpness)))},
            {"colorSaturation", Trimmed(LevelText(SaturationLevel(v.colorSaturation)))}}}};
}

// The points lie flat, eight numbers to a channel, x before y. The third green point has c = 1 and
// k = 2, so its x is at 8 + 4 = 12 and its y at 13. CurveFrom fills the array by the same sum.
Json CurveJson(const CurvePoints& points) {
  Json j = {{"kind", "tcd"}};
  for (size_t c = 0; c < 3; ++c) {
    Json channel = Json::array();
    for (size_t k = 0; k < 4; ++k)
      channel.push_back({points[8 * c + 2 * k], points[8 * c + 2 * k + 1]});
    j[kChannelNames[c]] = channel;
  }
  return j;
}

Json WhiteBalanceJson(const WhiteBalanceData& data) {
  return {{"kind", "wbd"}, {"words", data}};
}

// A set that shows every function as checked, so that the values of a
// function whose box is empty or grey are described all the same.
class ShownChecked final : public FunctionSet {
 public:
  explicit ShownChecked(const FunctionSet& set) : set_(set) {}
  const PersonalFunctionModel& Model() const override { return set_.Model(); }
  bool Has(unsigned number) const override { return set_.Has(number); }
  FunctionState State(unsigned) const override { return FunctionState::Checked; }
  // The view is read-only: both setters change nothing and return false.
  bool SetState(unsigned, FunctionState) override { return false; }
  std::optional<uint32_t> Value(unsigned number, unsigned k) const override {
    return set_.Value(number, k);
  }
  bool SetValue(unsigned, unsigned, uint32_t) override { return false; }

 private:
  // Borrowed, so the set must outlive this view, as it does in ValueText.
  const FunctionSet& set_;
};

// What the function's controls show for its values, as its summary line
// gives it after the title: "Maximum:1/8000  Minimum:1/60".
std::string ValueText(const FunctionSet& set, unsigned number) {
  if (!set.Has(number)) return {};
  // The text is found by composing the summary line twice, without and with the values, and
  // cutting the first line's length off the second. Both must be composed as checked, or their
  // beginnings might differ and the cut would fall in the wrong place.
  const ShownChecked checked(set);
  FunctionShown bare;
  bare.state = FunctionState::Checked;
  const std::string head = ComposeFunctionLine(number, bare);
  const std::string line = ComposeFunctionLine(number, ShownFromValues(number, checked));
  // When the values add nothing, the text is empty. The test also keeps substr from starting past
  // the end of a shorter line, which would throw.
  return line.size() > head.size() ? Trimmed(std::string_view(line).substr(head.size())) : "";
}

// The function's values as numbers, with what they show beside them.
void AddValues(Json& function, const FunctionSet& set, unsigned number) {
  Json values = Json::array();
  // Values are numbered from 1 and asked for until the set has no more. ValuesFrom counts them by
  // the same rule, so a list written here has the length it expects. A function the set lacks gets
  // an empty list.
  for (unsigned k = 1; set.Has(number); ++k) {
    const auto v = set.Value(number, k);
    if (!v) break;
    values.push_back(*v);
  }
  function["values"] = std::move(values);
  function["text"] = ValueText(set, number);
}

Json ValuesJson(const PersonalFunctionValues& v) {
  // The set is built over a copy because `v` is const, while a set can also write to its values,
  // as ValuesFrom makes it do.
  PersonalFunctionValues copy = v;
  const ValuesFunctionSet set(copy);
  Json functions = Json::array();
  // Functions the set lacks are listed too, with an empty title and no values, because their
  // registered and active numbers must survive the round trip.
  for (unsigned n = 1; n <= PersonalFunctionValues::kLastFunction; ++n) {
    Json f = {{"number", n}};
    f["title"] = set.Has(n) ? FunctionTitle(n) : "";
    f["state"] = StateName(v.state(n));
    f["registered"] = v.registered(n);
    f["active"] = v.active(n);
    AddValues(f, set, n);
    functions.push_back(std::move(f));
  }
  Json j = {{"kind", "pfd"}, {"modelKind", 1}, {"functions", functions}};
  // Slot 0 belongs to no function; it is listed only when it holds anything,
  // so that converting gives the file back byte for byte.
  if (v.registered(0) != 0 || v.active(0) != 0)
    j["slotZero"] = {{"registered", v.registered(0)}, {"active", v.active(0)}};
  return j;
}

Json DataJson(const PersonalFunctionData& data) {
  PersonalFunctionData copy;
  // A failed copy leaves ToJson as std::bad_alloc; it is not a BadJson and nothing here catches
  // it.
  if (!PersonalFunctionData::AssignData(copy, data)) throw std::bad_alloc();
  const DataFunctionSet set(copy);
  Json functions = Json::array();
  for (unsigned n : kDataFunctionNumbers) {
    // Only functions with an entry are listed, which matches DataFrom: it refuses a listed
    // function that has none.
    if (!data.HasEntry(n)) continue;
    Json values = Json::array();
    for (unsigned k = 1; k <= data.valueCount(n); ++k) values.push_back(*data.value(n, k));
    Json f = {{"number", n},
              {"title", FunctionTitle(n)},
              {"state", StateName(data.state(n))},
              {"values", values}};
    f["text"] = ValueText(set, n);
    functions.push_back(std::move(f));
  }
  // The whole data as the file holds it after its header, so that foreign
  // entries and fields the functions do not show survive a round trip.
  DataFileEncoding encoding = EncodeDataFile(data);
  std::span<const uint8_t> bytes(encoding.image);
  // The header is left out of the JSON; DataFrom puts one back in front before decoding.
  if (bytes.size() >= kDataFileHeaderSize) bytes = bytes.subspan(kDataFileHeaderSize);
  return {{"kind", "pfd"}, {"modelKind", 4}, {"functions", functions}, {"data", Hex(bytes)}};
}

// --- From JSON ---

SettingsFile DevelopFrom(const Json& j) {
  CheckKeys(j, {"file", "kind", "contrast", "sharpness", "colorSaturation", "texts"}, "");
  auto value = [&](const char* key) {
    // The file holds each value in 16 bits and reads it back sign-extended.
    return static_cast<int32_t>(Integer(Field(j, key, ""), -32768, 32767, key));
  };
  SettingsFile f;
  f.kind = FileKind::DevelopParameters;
  // A braced list is evaluated from left to right, so when several values are bad the message
  // names the first in this order.
  f.develop = {value("contrast"), value("sharpness"), value("colorSaturation")};
  return f;
}

SettingsFile CurveFrom(const Json& j) {
  CheckKeys(j, {"file", "kind", "red", "green", "blue"}, "");
  SettingsFile f;
  f.kind = FileKind::ToneCurve;
  for (size_t c = 0; c < 3; ++c) {
    const Json& channel = Array(Field(j, kChannelNames[c], ""), 4, kChannelNames[c]);
    for (size_t k = 0; k < 4; ++k) {
      const std::string where = std::string(kChannelNames[c]) + " point " + std::to_string(k + 1);
      const Json& point = Array(channel[k], 2, where);
      // Messages count points from 1 while k counts from 0: a bad x at k = 2 of green is reported
      // as "green point 3 x".
      f.curve[8 * c + 2 * k] = static_cast<uint16_t>(Integer(point[0], 0, 65535, where + " x"));
      f.curve[8 * c + 2 * k + 1] = static_cast<uint16_t>(Integer(point[1], 0, 65535, where + " y"));
    }
  }
  return f;
}

SettingsFile WhiteBalanceFrom(const Json& j) {
  CheckKeys(j, {"file", "kind", "words"}, "");
  SettingsFile f;
  f.kind = FileKind::WhiteBalance;
  // The length comes from the array in SettingsFile, so the loop below fills every word and none
  // is left over.
  const Json& words = Array(Field(j, "words", ""), f.whiteBalance.size(), "words");
  for (size_t i = 0; i < f.whiteBalance.size(); ++i)
    f.whiteBalance[i] =
        static_cast<uint16_t>(Integer(words[i], 0, 65535, "word " + std::to_string(i + 1)));
  return f;
}

// Until the number is known, messages name the function by its place in the list (`at`);
// afterwards they use the number itself. `seen` has to be shared by the whole list, since a second
// entry for a function would overwrite the first.
unsigned FunctionNumber(const Json& function, unsigned last, std::set<unsigned>& seen,
                        const std::string& at) {
  const auto n =
      static_cast<unsigned>(Integer(Field(function, "number", at), 1, last, at + " number"));
  if (!seen.insert(n).second) Fail(FunctionWhere(n), "is listed twice");
  return n;
}

// Flags as given, unless the state names another: an edited state wins.
// The values are given with their functions; JSON written before that gives
// them as one list of 24, which is read as well.
SettingsFile ValuesFrom(const Json& j) {
  CheckKeys(j, {"file", "kind", "modelKind", "functions", "values", "slotZero"}, "");
  SettingsFile f;
  f.kind = FileKind::PersonalFunctionsKind1;
  const Json& functions = Field(j, "functions", "");
  // The list may have any length. A function it leaves out keeps what a new SettingsFile starts
  // with.
  if (!functions.is_array()) Fail("functions", "must be a list");
  const auto list = j.find("values");
  // The single list is stored before the functions are read. When it is present, no function may
  // bring values of its own.
  if (list != j.end()) {
    const Json& values = Array(*list, PersonalFunctionValues::kValueCount, "values");
    for (unsigned k = 1; k <= PersonalFunctionValues::kValueCount; ++k)
      f.values.value(k) = static_cast<uint32_t>(
          Integer(values[k - 1], 0, UINT32_MAX, "value " + std::to_string(k)));
  }
  const auto slotZero = j.find("slotZero");
  if (slotZero != j.end()) {
    CheckKeys(*slotZero, {"registered", "active"}, "slotZero");
    // Either key may be missing, and then that number stays as it was. The first letter is enough
    // to tell the two apart below.
    for (const char* key : {"registered", "active"}) {
      const auto it = slotZero->find(key);
      if (it == slotZero->end()) continue;
      const auto flag =
          static_cast<uint32_t>(Integer(*it, 0, UINT32_MAX, std::string("slotZero ") + key));
      (key[0] == 'r' ? f.values.registered(0) : f.values.active(0)) = flag;
    }
  }
  // The set works on f.values itself, so what SetValue stores further down lands in the file being
  // built.
  ValuesFunctionSet set(f.values);
  std::set<unsigned> seen;
  for (size_t i = 0; i < functions.size(); ++i) {
    const std::string at = "function " + std::to_string(i + 1);
    const Json& function = functions[i];
    CheckKeys(function, {"number", "title", "state", "registered", "active", "values", "text"}, at);
    const unsigned n = FunctionNumber(function, PersonalFunctionValues::kLastFunction, seen, at);
    const std::string where = FunctionWhere(n);
    // A missing flag counts as 0.
    auto flag = [&](const char* key) -> uint32_t {
      const auto it = function.find(key);
      return it == function.end()
                 ? 0u
                 : static_cast<uint32_t>(Integer(*it, 0, UINT32_MAX, where + " " + key));
    };
    // Both flags must be stored before the state is looked at, since the comparison below asks
    // which state they amount to.
    f.values.registered(n) = flag("registered");
    f.values.active(n) = flag("active");
    const auto state = function.find("state");
    if (state != function.end()) {
      const FunctionState s = StateOf(*state, where + " state");
      // Setting the state only when it differs keeps unusual flag numbers that already amount to
      // it, so an unedited function comes back with the same bytes.
      if (s != f.values.state(n)) f.values.setState(n, s);
    }
    const auto values = function.find("values");
    if (values == function.end()) continue;
    // Two sources could contradict each other, so having both is refused, even when the function's
    // own list is empty.
    if (list != j.end())
      Fail(where + " values", "the values are given here and in the list of 24; give them once");
    // Counts as AddValues does. A function the set lacks has a count of 0 and accepts only an
    // empty list.
    unsigned count = 0;
    while (set.Has(n) && set.Value(n, count + 1)) ++count;
    Array(*values, count, where + " values");
    for (unsigned k = 1; k <= count; ++k)
      set.SetValue(n, k,
                   static_cast<uint32_t>(Integer((*values)[k - 1], 0, UINT32_MAX,
                                                 where + " value " + std::to_string(k))));
  }
  return f;
}

// The data as given, then every listed function's state and values on top.
SettingsFile DataFrom(const Json& j) {
  CheckKeys(j, {"file", "kind", "modelKind", "functions", "data"}, "");
  // DataJson cut the header off, but the decoder takes a whole file image, so a header goes in
  // front of the bytes. Decoding comes before the functions are read because they are checked
  // against the entries it finds.
  std::vector<uint8_t> image = {0, 0, 0, 1, 0, 0, 0, 1};
  const std::vector<uint8_t> bytes = FromHex(Field(j, "data", ""), "data");
  image.insert(image.end(), bytes.begin(), bytes.end());
  DataFileResult decoded = DecodeDataFile(image);
  if (decoded.error != ErrorNumber::None)
    Fail("data", "has an entry that runs past its end or is shorter than its 14-byte header");
  SettingsFile f;
  f.kind = FileKind::PersonalFunctionsKind4;
  f.data = PersonalFunctionData::MakeData(std::move(decoded.data));

  // The key is required, but the list may be empty; the data then stays as given.
  const Json& functions = Field(j, "functions", "");
  if (!functions.is_array()) Fail("functions", "must be a list");
  std::set<unsigned> seen;
  for (size_t i = 0; i < functions.size(); ++i) {
    const std::string at = "function " + std::to_string(i + 1);
    CheckKeys(functions[i], {"number", "title", "state", "values", "text"}, at);
    const unsigned n = FunctionNumber(functions[i], 31, seen, at);
    const std::string where = FunctionWhere(n);
    // The functions can only change entries that the data already holds. They cannot add one,
    // whatever the number.
    if (!f.data.HasEntry(n)) Fail(where, "has no entry in the data");
    const FunctionState s = StateOf(Field(functions[i], "state", where), where + " state");
    // As in ValuesFrom, an unchanged state is not set again, so the entry stays as the data gave
    // it.
    if (s != f.data.state(n)) f.data.setState(n, s);
    // The entry decides how many values there are, so a list can alter values but not their
    // number.
    const Json& values =
        Array(Field(functions[i], "values", where), f.data.valueCount(n), where + " values");
    for (unsigned k = 1; k <= values.size(); ++k) {
      const auto v = static_cast<uint16_t>(
          Integer(values[k - 1], 0, 65535, where + " value " + std::to_string(k)));
      f.data.setValue(n, k, v);
    }
  }
  return f;
}

}  // namespace

// The switch has no default, so a compiler can warn when a state is added. StateOf reads these
// same names back, so changing one changes the JSON format.
const char* StateName(FunctionState state) {
  switch (state) {
    case FunctionState::Checked:
      return "checked";
    case FunctionState::Grey:
      return "grey";
    case FunctionState::Empty:
      break;
  }
  return "empty";
}

std::string FunctionTitle(unsigned number) {
  const PersonalFunctionInfo* info = FindPersonalFunction(number);
  if (!info) return {};
  std::string_view title = SummaryTitle(info->title);
  while (!title.empty() && title.front() == ' ') title.remove_prefix(1);
  return std::string(title);
}

namespace {

// Single values and empty objects fit, and so does a list with no object at any depth. [[0, 0],
// [9, 12]] stays on one line; a list of functions does not.
bool FitsOneLine(const Json& j) {
  if (j.is_object()) return j.empty();
  if (!j.is_array()) return true;
  for (const Json& item : j)
    if (item.is_object() || (item.is_array() && !FitsOneLine(item))) return false;
  return true;
}

// `depth` is the level of the value itself: its items are indented by 2 * depth + 2 blanks and its
// closing bracket by 2 * depth. The first line gets no indent because the caller has already
// written one, and perhaps a key, before it.
void DumpInto(const Json& j, int depth, std::string& out) {
  const std::string indent(2 * static_cast<size_t>(depth) + 2, ' ');
  if (FitsOneLine(j)) {
    if (!j.is_array()) {
      // Bytes that are not valid UTF-8 are replaced; by default the library would throw on them.
      // Other non-ASCII text is written as it is, not escaped.
      out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
      return;
    }
    out += "[";
    for (size_t i = 0; i < j.size(); ++i) {
      if (i) out += ", ";
      // Whatever is inside a one-line list fits on one line too, so the depth plays no part here.
      DumpInto(j[i], depth, out);
    }
    out += "]";
    return;
  }
  const bool object = j.is_object();
  out += object ? "{\n" : "[\n";
  size_t i = 0;
  // For a list, items() gives the positions as keys, which is why a key is written only for an
  // object.
  for (const auto& item : j.items()) {
    out += indent;
    if (object) out += Json(item.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ": ";
    DumpInto(item.value(), depth + 1, out);
    out += ++i < j.size() ? ",\n" : "\n";
  }
  out += std::string(2 * static_cast<size_t>(depth), ' ') + (object ? "}" : "]");
}

}  // namespace

std::string Dump(const Json& json) {
  return DumpNested(json, 0) + "\n";
}

std::string DumpNested(const Json& json, int depth) {
  std::string out;
  DumpInto(json, depth, out);
  return out;
}

std::string DumpLine(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Only the member that belongs to the kind is read. The last kind leaves the switch and returns
// below, so every path returns a value without a default case.
Json ToJson(const SettingsFile& file) {
  switch (file.kind) {
    case FileKind::DevelopParameters:
      return DevelopJson(file.develop);
    case FileKind::ToneCurve:
      return CurveJson(file.curve);
    case FileKind::WhiteBalance:
      return WhiteBalanceJson(file.whiteBalance);
    case FileKind::PersonalFunctionsKind1:
      return ValuesJson(file.values);
    case FileKind::PersonalFunctionsKind4:
      break;
  }
  return DataJson(file.data);
}

FromJsonResult FromJson(const Json& json) {
  try {
    if (!json.is_object()) Fail("", "the JSON must be an object");
    const Json& kind = Field(json, "kind", "");
    if (kind == "cps") return {DevelopFrom(json), {}};
    if (kind == "tcd") return {CurveFrom(json), {}};
    if (kind == "wbd") return {WhiteBalanceFrom(json), {}};
    if (kind != "pfd") Fail("kind", "must be \"cps\", \"pfd\", \"tcd\" or \"wbd\"");
    // The range is wider than the choices, so the messages differ: 7 is refused as not from 1 to
    // 4, while 2 passes here and is refused below with "must be 1 or 4".
    const int64_t model = Integer(Field(json, "modelKind", ""), 1, 4, "modelKind");
    if (model == 1) return {ValuesFrom(json), {}};
    if (model == 4) return {DataFrom(json), {}};
    Fail("modelKind", "must be 1 or 4");
  } catch (const BadJson& bad) {
    return {std::nullopt, bad.why};
  } catch (const Json::exception& e) {
    // The library's own errors also become a refusal, with its text as the reason. Other
    // exceptions, such as std::bad_alloc, pass through to the caller.
    return {std::nullopt, e.what()};
  }
}

}  // namespace csu::files
