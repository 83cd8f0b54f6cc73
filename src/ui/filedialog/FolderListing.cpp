#include "ui/filedialog/FolderListing.h"

#include <algorithm>
#include <cstdio>

#include "ui/filedialog/FilePath.h"
#include "ui/filedialog/FileTypes.h"
#include "ui/filedialog/NaturalOrder.h"
#include "ui/system/LocalTime.h"
#include "ui/system/Locale.h"
#include "ui/system/Services.h"

namespace csu::ui {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

std::string TwoDigits(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n % 100);
  return buffer;
}

}  // namespace

bool FolderListing::Load(const FileSystem& files, const std::string& folder, int& error) {
  Clear();
  files_ = &files;
  folder_ = folder;
  std::vector<DirectoryEntry> entries;
  if (!files.ListDirectory(folder, entries, error)) return false;
  rows_.reserve(entries.size());
  for (DirectoryEntry& e : entries) {
    if (e.name.empty()) continue;
    Row row;
    row.validUtf8 = paths::IsValidUtf8(e.name);
    row.hidden = e.name[0] == '.';
    row.name = std::move(e.name);
    // A broken link is listed as a file; choosing it is refused.
    row.kind = e.kind;
    rows_.push_back(std::move(row));
  }
  entries = {};
  const auto folders = std::partition(rows_.begin(), rows_.end(),
                                      [](const Row& r) { return r.kind == EntryKind::Folder; });
  const auto byName = [](const Row& a, const Row& b) { return NaturalLess(a.name, b.name); };
  std::sort(rows_.begin(), folders, byName);
  std::sort(folders, rows_.end(), byName);
  Sort(sortColumn_, ascending_);
  return true;
}

void FolderListing::Clear() {
  rows_.clear();
  rows_.shrink_to_fit();
  order_.clear();
  order_.shrink_to_fit();
  shown_.clear();
  shown_.shrink_to_fit();
  nextFill_ = 0;
  folder_.clear();
}

void FolderListing::SetPatterns(std::vector<std::string> patterns) {
  patterns_ = std::move(patterns);
  Refilter();
}

void FolderListing::SetShowHidden(bool show) {
  showHidden_ = show;
  Refilter();
}

void FolderListing::Refilter() {
  const bool all = patterns_.empty() || std::any_of(patterns_.begin(), patterns_.end(),
                                                    [](auto& p) { return p == "*" || p == "*.*"; });
  shown_.clear();
  shown_.reserve(order_.size());
  for (uint32_t i : order_) {
    const Row& r = rows_[i];
    if (r.hidden && !showHidden_) continue;
    bool show = all || r.kind == EntryKind::Folder;
    for (std::size_t p = 0; !show && p < patterns_.size(); ++p)
      show = MatchesPattern(patterns_[p], r.name);
    if (show) shown_.push_back(i);
  }
  shown_.shrink_to_fit();
  nextFill_ = 0;
}

// The rows stay in natural order of their names, folders first; an order is
// a permutation of them. Sorting by size or date sorts each part stably, so
// that rows of one size keep their names' order.
void FolderListing::Sort(Column column, bool ascending) {
  sortColumn_ = column;
  ascending_ = ascending;
  const auto folderCount = static_cast<std::size_t>(
      std::partition_point(rows_.begin(), rows_.end(),
                           [](const Row& r) { return r.kind == EntryKind::Folder; }) -
      rows_.begin());
  order_.resize(rows_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
  const auto folders = order_.begin() + static_cast<std::ptrdiff_t>(folderCount);
  if (column != kName) {
    for (Row& r : rows_) LookUp(r);
    const auto bySize = [this, ascending](uint32_t a, uint32_t b) {
      return ascending ? rows_[a].size < rows_[b].size : rows_[a].size > rows_[b].size;
    };
    const auto byDate = [this, ascending](uint32_t a, uint32_t b) {
      return ascending ? rows_[a].modified < rows_[b].modified
                       : rows_[a].modified > rows_[b].modified;
    };
    // Folders have no size: they keep their names' order.
    if (column == kSize) {
      std::stable_sort(folders, order_.end(), bySize);
    } else {
      std::stable_sort(order_.begin(), folders, byDate);
      std::stable_sort(folders, order_.end(), byDate);
    }
  } else if (!ascending) {
    std::reverse(order_.begin(), folders);
    std::reverse(folders, order_.end());
  }
  Refilter();
}

int FolderListing::Find(std::string_view name) const {
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    if (rows_[shown_[i]].name == name) return static_cast<int>(i);
  }
  return -1;
}

int FolderListing::FindStartingWith(std::string_view prefix, bool foldersOnly) const {
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const Row& r = rows_[shown_[i]];
    if (foldersOnly && r.kind != EntryKind::Folder) continue;
    if (StartsWithIgnoringCase(r.name, prefix)) return static_cast<int>(i);
  }
  return -1;
}

void FolderListing::LookUp(Row& row) {
  if (row.looked) return;
  row.looked = true;
  if (!files_ || row.kind == EntryKind::BrokenLink) return;
  path_.assign(folder_);
  if (path_.empty() || path_.back() != '/') path_ += '/';
  path_ += row.name;
  int error = 0;
  if (auto status = files_->Status(path_, error)) {
    row.known = status->kind != EntryKind::BrokenLink;
    row.size = status->size;
    row.modified = status->modified;
  }
}

bool FolderListing::FillSome(int count) {
  while (count > 0 && nextFill_ < shown_.size()) {
    Row& row = rows_[shown_[nextFill_++]];
    if (row.looked) continue;
    LookUp(row);
    --count;
  }
  return nextFill_ < shown_.size();
}

std::string FolderListing::CellText(int row, int column) {
  if (row < 0 || row >= Count()) return {};
  Row& r = rows_[shown_[static_cast<std::size_t>(row)]];
  switch (column) {
    case kName:
      return r.validUtf8 ? r.name : paths::DisplayName(r.name);
    case kSize:
      if (r.kind == EntryKind::Folder) return {};
      LookUp(r);
      return r.known ? FormatFileSize(r.size) : std::string();
    case kModified:
      LookUp(r);
      return r.known ? FormatModified(r.modified) : std::string();
    default:
      return {};
  }
}

int FolderListing::RowImage(int row) {
  if (row < 0 || row >= Count()) return -1;
  return IsFolder(row) ? kFolderImage : kFileImage;
}

int FolderListing::FindPrefix(std::string_view prefix, int from, int count) {
  count = std::min(count, Count());
  for (int i = 0; i < count; ++i) {
    const int row = (from + i) % count;
    if (StartsWithIgnoringCase(At(row).name, prefix)) return row;
  }
  return -1;
}

std::string FormatFileSize(uint64_t bytes) {
  const uint64_t kilobytes = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
  std::string digits = std::to_string(kilobytes);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out + " KB";
}

std::string FormatModified(int64_t secondsSince1970) {
  const ServiceSet& services = Services();
  const std::optional<DateTime> t = services.localTime->FromSecondsSince1970(secondsSince1970);
  if (!t) return {};
  const std::string year = std::to_string(t->year);
  std::string date;
  switch (services.locale->Order()) {
    case DateOrder::YearMonthDay:
      date = year + "/" + TwoDigits(t->month) + "/" + TwoDigits(t->day);
      break;
    case DateOrder::DayMonthYear:
      date = TwoDigits(t->day) + "/" + TwoDigits(t->month) + "/" + year;
      break;
    case DateOrder::MonthDayYear:
      date = TwoDigits(t->month) + "/" + TwoDigits(t->day) + "/" + year;
      break;
  }
  std::string time;
  if (services.locale->Uses24HourClock()) {
    time = TwoDigits(t->hour) + ":" + TwoDigits(t->minute);
  } else {
    const int hour = t->hour % 12 == 0 ? 12 : t->hour % 12;
    time = std::to_string(hour) + ":" + TwoDigits(t->minute) + (t->hour < 12 ? " AM" : " PM");
  }
  return date + " " + time;
}

}  // namespace csu::ui
