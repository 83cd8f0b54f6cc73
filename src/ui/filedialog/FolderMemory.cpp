/*
 * Keeps the remembered places as text: a header line, then one tab-separated line of seven fields
 * per kind. Recall parses the stored text and picks one entry; Remember parses it, changes one
 * entry and writes the whole text again. Nothing is held in memory between calls. IsKind and
 * Escape keep tabs and line breaks out of the first two fields, which is what lets Fields split a
 * line without any quoting rules.
 */
#include "ui/filedialog/FolderMemory.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "ui/filedialog/FilePath.h"
#include "ui/system/StateStore.h"

namespace csu::ui {

namespace {

constexpr std::string_view kHeader = "camsetui file dialog 1";
constexpr int kMaxSide = 16384;  // pixels at scale 1
constexpr int kColumns = 3;      // name, size, modified

bool IsKind(std::string_view kind) {
  if (kind.empty() || kind.size() > 32) return false;
  for (char c : kind) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
  }
  return true;
}

// A folder is any bytes: those that would break the line or the fields are
// written as %XX.
std::string Escape(std::string_view folder) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : folder) {
    const auto c = static_cast<unsigned char>(ch);
    // The percent sign is escaped too, or a folder really named "a%41" would come back as "aA". A
    // tab becomes "%09". The unsigned cast above matters: as negative values, bytes from 0x80 up
    // would pass the first test and index kHex out of range.
    if (c < 0x20 || c == 0x7F || c == '%') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // Empty fields are kept, so "a\t\tb" gives three fields; ParseLine relies on this because an
    // empty folder is valid. The views point into the line and own nothing.
    fields.push_back(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

std::optional<int> Number(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses "12x", and from_chars itself reports empty text, a leading space and a
  // value too large for an int as errors.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

std::optional<bool> Flag(std::string_view text) {
  if (text == "0") return false;
  if (text == "1") return true;
  return std::nullopt;
}

// kind, folder, width, height, sort column, ascending, hidden files shown.
std::optional<std::pair<std::string, RememberedPlace>> ParseLine(std::string_view line) {
  const std::vector<std::string_view> f = Fields(line);
  if (f.size() != 7 || !IsKind(f[0])) return std::nullopt;
  RememberedPlace place;
  std::optional<std::string> folder = paths::DecodePercentEscapes(f[1]);
  // The checks run on the decoded folder, so the length and the leading slash are those of the
  // real path.
  if (!folder || (!folder->empty() && ((*folder)[0] != '/' || paths::IsTooLong(*folder))))
    return std::nullopt;
  const auto width = Number(f[2], 0, kMaxSide), height = Number(f[3], 0, kMaxSide);
  const auto column = Number(f[4], 0, kColumns - 1);
  const auto ascending = Flag(f[5]), hidden = Flag(f[6]);
  if (!width || !height || !column || !ascending || !hidden) return std::nullopt;
  place.folder = std::move(*folder);
  place.size = {*width, *height};
  place.sortColumn = *column;
  place.ascending = *ascending;
  place.showHidden = *hidden;
  return std::pair{std::string(f[0]), std::move(place)};
}

}  // namespace

std::string FolderMemory::KindOf(std::string_view defaultExtension) {
  std::string kind;
  for (char c : defaultExtension)
    kind += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  // "WBD" becomes "wbd"; an empty extension, one with a dot or one over 32 characters falls back
  // to "files".
  return IsKind(kind) ? kind : "files";
}

FolderMemory::Table FolderMemory::Parse(std::string_view text) {
  Table table;
  const std::size_t first = text.find('\n');
  if (first == std::string_view::npos || text.substr(0, first) != kHeader) return table;
  std::size_t start = first + 1;
  // The limit counts different kinds, not lines: when a kind appears twice, the later line
  // replaces the earlier one.
  while (start < text.size() && table.size() < kMaxKinds) {
    std::size_t end = text.find('\n', start);
    // A last line without its line break was cut short: it is not believed.
    if (end == std::string_view::npos) break;
    if (auto entry = ParseLine(text.substr(start, end - start)))
      table.insert_or_assign(std::move(entry->first), std::move(entry->second));
    start = end + 1;
  }
  return table;
}

std::string FolderMemory::Format(const Table& table) {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [kind, place] : table) {
    if (!IsKind(kind)) continue;
    out += kind + "\t" + Escape(place.folder) + "\t" + std::to_string(place.size.width) + "\t" +
           std::to_string(place.size.height) + "\t" + std::to_string(place.sortColumn) + "\t" +
           (place.ascending ? "1" : "0") + "\t" + (place.showHidden ? "1" : "0") + "\n";
  }
  return out;
}

std::optional<RememberedPlace> FolderMemory::Recall(const StateStore& store,
                                                    std::string_view kind) {
  const std::optional<std::string> text = store.Read(kStateFile, kMaxFileBytes);
  if (!text) return std::nullopt;
  Table table = Parse(*text);
  // The table's std::less<> lets a string_view be looked up without building a string.
  const auto it = table.find(kind);
  if (it == table.end()) return std::nullopt;
  return std::move(it->second);
}

bool FolderMemory::Remember(StateStore& store, std::string_view kind,
                            const RememberedPlace& place) {
  // Refused before the file is touched, since ParseLine would drop such a line at the next
  // reading.
  if (!IsKind(kind) || (!place.folder.empty() && place.folder[0] != '/')) return false;
  RememberedPlace checked = place;
  // Clamped to the ranges ParseLine accepts: a width of 20000 is stored as 16384, where the raw
  // number would make the whole line fail later.
  checked.size = {std::clamp(place.size.width, 0, kMaxSide),
                  std::clamp(place.size.height, 0, kMaxSide)};
  checked.sortColumn = std::clamp(place.sortColumn, 0, kColumns - 1);
  // What the other kinds remember stays; a file that was not ours is replaced.
  Table table = Parse(store.Read(kStateFile, kMaxFileBytes).value_or(std::string()));
  // A new kind in a full table pushes out the first kind in alphabetical order, not the oldest.
  // Otherwise 65 lines would be written and Parse would stop after 64.
  if (table.size() >= kMaxKinds && table.find(kind) == table.end()) table.erase(table.begin());
  table.insert_or_assign(std::string(kind), std::move(checked));
  return store.Write(kStateFile, Format(table));
}

}  // namespace csu::ui
