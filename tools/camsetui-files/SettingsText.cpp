/*
 * Shows a SettingsFile as text in two ways: ShowText gives aligned rows for reading, and Items
 * gives a flat list of labels and plain values. Differences compares two files by looking up the
 * labels of their Items, so a label must occur only once in a file and must not depend on the
 * values. Channels, points and words are stored from index 0, but labels number points and words
 * from 1.
 */
#include "SettingsText.h"

#include <cstdio>
#include <map>

#include "PersonalFunctionsText.h"
#include "SettingsJson.h"
#include "parameters/model/DevelopParamsRecord.h"
#include "parameters/model/LevelText.h"
#include "personal/model/PersonalFunctionCatalogue.h"

namespace csu::files {
namespace {

constexpr const char* kChannelNames[] = {"red", "green", "blue"};

// The result is cut at 159 characters, so long rows are put together from several calls. The
// arguments go straight to snprintf and must match the format; a std::string needs c_str().
std::string Format(const char* format, auto... args) {
  char line[160];
  std::snprintf(line, sizeof line, format, args...);
  return line;
}

// Every kind is shown alike: after the file's name, one indented line per
// item, its label in a column of its own.
std::string Row(const std::string& label, const std::string& value) {
  // The length of "colour saturation", the longest of the fixed labels.
  constexpr size_t kLabelWidth = 17;
  std::string row = "  " + label;
  // A longer label gets no padding and pushes its value to the right. Without the test the
  // unsigned difference would wrap to a huge count.
  row.append(label.size() < kLabelWidth ? kLabelWidth - label.size() : 0, ' ');
  return row + " " + value + "\n";
}

// The level texts begin with a blank, which separates them from the number.
std::string DevelopText(const DevelopValues& v) {
  return Row("contrast",
             Format("%6d%s", v.contrast, LevelText(ContrastLevel(v.contrast)).c_str())) +
         Row("sharpness",
             Format("%6d%s", v.sharpness, LevelText(SharpnessLevel(v.sharpness)).c_str())) +
         Row("colour saturation", Format("%6d%s", v.colorSaturation,
                                         LevelText(SaturationLevel(v.colorSaturation)).c_str()));
}

// Each channel takes eight numbers, x and y in turn, from 8 * c on. Five places hold the largest
// value, 65535, so the channels line up.
std::string CurveText(const CurvePoints& points) {
  std::string out;
  for (size_t c = 0; c < 3; ++c) {
    std::string line;
    for (size_t k = 0; k < 4; ++k)
      line +=
          Format("%s(%5u, %5u)", k ? " " : "", points[8 * c + 2 * k], points[8 * c + 2 * k + 1]);
    out += Row(kChannelNames[c], line);
  }
  return out;
}

std::string WhiteBalanceText(const WhiteBalanceData& data) {
  std::string out;
  // The inner loop takes eight words without testing for the end, so the length has to be a
  // multiple of eight. The second row starts at index 8 and is labelled "words 9-16".
  for (size_t first = 0; first < data.size(); first += 8) {
    std::string line;
    for (size_t i = first; i < first + 8; ++i)
      line += Format("%s%5u", i > first ? " " : "", data[i]);
    out += Row(Format("words %zu-%zu", first + 1, first + 8), line);
  }
  return out;
}

// The combination page's lines, indented like the other kinds' items.
std::string FunctionsText(const std::string& lines) {
  if (lines.empty()) return "  no function registered\n";
  std::string out;
  size_t start = 0;
  while (start < lines.size()) {
    const size_t end = lines.find('\n', start);
    // On a last line without a line break `end` is npos; the count is then far too large and
    // substr stops at the end of the text.
    out += "  " + lines.substr(start, end - start) + "\n";
    // Without this, npos + 1 would wrap to 0 and the loop would start over from the first line.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

std::string FunctionLabel(unsigned number) {
  return Format("P.Fn-%02u", number);
}

}  // namespace

std::string ShowText(const SettingsFile& file) {
  switch (file.kind) {
    case FileKind::DevelopParameters:
      return DevelopText(file.develop);
    case FileKind::ToneCurve:
      return CurveText(file.curve);
    case FileKind::WhiteBalance:
      return WhiteBalanceText(file.whiteBalance);
    case FileKind::PersonalFunctionsKind1:
      return FunctionsText(PersonalFunctionsText(file.values));
    case FileKind::PersonalFunctionsKind4:
      break;
  }
  return FunctionsText(PersonalFunctionsText(file.data));
}

// The order here is the order in which Differences reports.
std::vector<Item> Items(const SettingsFile& file) {
  std::vector<Item> items;
  switch (file.kind) {
    case FileKind::DevelopParameters:
      items = {{"contrast", std::to_string(file.develop.contrast)},
               {"sharpness", std::to_string(file.develop.sharpness)},
               {"colour saturation", std::to_string(file.develop.colorSaturation)}};
      break;
    case FileKind::ToneCurve:
      for (size_t c = 0; c < 3; ++c) {
        for (size_t k = 0; k < 4; ++k) {
          const std::string point = Format("%s point %zu ", kChannelNames[c], k + 1);
          items.push_back({point + "x", std::to_string(file.curve[8 * c + 2 * k])});
          items.push_back({point + "y", std::to_string(file.curve[8 * c + 2 * k + 1])});
        }
      }
      break;
    case FileKind::WhiteBalance:
      for (size_t i = 0; i < file.whiteBalance.size(); ++i)
        items.push_back({Format("word %zu", i + 1), std::to_string(file.whiteBalance[i])});
      break;
    case FileKind::PersonalFunctionsKind1:
      // The raw flags are listed as well as the states, so two files that show the same states but
      // hold other numbers still differ.
      items.push_back({"slot 0", Format("registered %u, active %u", file.values.registered(0),
                                        file.values.active(0))});
      for (unsigned n = 1; n <= PersonalFunctionValues::kLastFunction; ++n) {
        items.push_back({FunctionLabel(n),
                         Format("%s (registered %u, active %u)", StateName(file.values.state(n)),
                                file.values.registered(n), file.values.active(n))});
      }
      for (unsigned k = 1; k <= PersonalFunctionValues::kValueCount; ++k)
        items.push_back({Format("value %u", k), std::to_string(file.values.value(k))});
      break;
    case FileKind::PersonalFunctionsKind4:
      for (unsigned n : kDataFunctionNumbers) {
        // A function without an entry yields no item, so one that only one file holds is reported
        // against "none".
        if (!file.data.HasEntry(n)) continue;
        items.push_back({FunctionLabel(n), StateName(file.data.state(n))});
        for (unsigned k = 1; k <= file.data.valueCount(n); ++k) {
          items.push_back(
              {FunctionLabel(n) + Format(" value %u", k), std::to_string(*file.data.value(n, k))});
        }
      }
      break;
  }
  return items;
}

// Lines read from `a` to `b`: a contrast of 2 against 3 gives "contrast: 2 -> 3". Files of
// different kinds can be compared too; a label that only one of them has is set against "none".
std::vector<std::string> Differences(const SettingsFile& a, const SettingsFile& b) {
  const std::vector<Item> left = Items(a), right = Items(b);
  // The maps serve for lookup only; the loops run over the lists, which keeps the files' order and
  // not the alphabet's.
  std::map<std::string, std::string> rightByLabel, leftByLabel;
  for (const Item& item : right) rightByLabel[item.label] = item.value;
  for (const Item& item : left) leftByLabel[item.label] = item.value;
  std::vector<std::string> lines;
  for (const Item& item : left) {
    const auto other = rightByLabel.find(item.label);
    const std::string theirs = other == rightByLabel.end() ? "none" : other->second;
    if (theirs != item.value) lines.push_back(item.label + ": " + item.value + " -> " + theirs);
  }
  // Labels found in both files were dealt with above, so this pass adds only those that `b` alone
  // has.
  for (const Item& item : right) {
    if (!leftByLabel.count(item.label)) lines.push_back(item.label + ": none -> " + item.value);
  }
  // Kind-4 data also holds entries and fields that no function shows.
  if (lines.empty() && a.kind == FileKind::PersonalFunctionsKind4 &&
      EncodeSettingsFile(a) != EncodeSettingsFile(b))
    lines.push_back("data: same functions, states and values, but other bytes differ");
  return lines;
}

}  // namespace csu::files
