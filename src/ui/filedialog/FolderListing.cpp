#include "ui/filedialog/FolderListing.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "ui/filedialog/FilePath.h"
#include "ui/filedialog/FileTypes.h"
#include "ui/filedialog/NaturalOrder.h"
#include "ui/graphics/StartedOnThread.h"
#include "ui/system/LocalTime.h"
#include "ui/system/Locale.h"
#include "ui/system/Services.h"

namespace csu::ui {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// An empty prefix matches any text.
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

// How far each row's size and date has been looked up: by whichever thread
// claims it first, a reader or the UI thread, which reads a row's fields
// once it is marked looked.
constexpr uint8_t kNotLooked = 0;
constexpr uint8_t kLooking = 1;
constexpr uint8_t kLooked = 2;

// One reader looks the rows up from the start; a sort that finds many rows
// still to do starts a few more, one per so many rows, and looks them up
// itself as well. Readers claim rows in runs, from the first up, while the
// sort claims them from the last down.
constexpr std::size_t kRowsPerReader = 2048;
constexpr std::size_t kMaxReaders = 3;
constexpr std::size_t kReaderRun = 16;

// How long closing the dialog waits for a reader that was stopped, which
// ends once its stat in progress returns.
constexpr std::chrono::milliseconds kReaderEndWait{250};

void TakeStatus(FolderListing::Row& row, const std::optional<FileStatus>& status) {
  if (!status) return;
  row.known = status->kind != EntryKind::BrokenLink;
  row.size = status->size;
  row.modified = status->modified;
}

}  // namespace

// The rows and how far each was looked up, shared with the readers, which
// may still finish a stat after the dialog has moved on.
struct FolderListing::Table {
  std::vector<Row> rows;
  std::unique_ptr<std::atomic<uint8_t>[]> states;  // per row
  std::shared_ptr<const EntryStatus> entries;      // null: ask the file system
  std::atomic<std::size_t> next{0};                // the first row no reader has claimed
  std::atomic<bool> stopped{false};

  // Claims row i; false when another thread has.
  bool Claim(std::size_t i) {
    uint8_t state = kNotLooked;
    return states[i].compare_exchange_strong(state, kLooking);
  }
  void Done(std::size_t i) { states[i].store(kLooked, std::memory_order_release); }
};

// Looks up rows until every row is claimed or it is stopped.
class FolderListing::Reader {
 public:
  explicit Reader(std::shared_ptr<Table> table)
      : table_(std::move(table)), thread_([table = table_] {
          const std::size_t count = table->rows.size();
          while (!table->stopped.load(std::memory_order_relaxed)) {
            const std::size_t from = table->next.fetch_add(kReaderRun);
            if (from >= count) break;
            for (std::size_t i = from; i < std::min(from + kReaderRun, count); ++i) {
              if (!table->Claim(i)) continue;
              Row& row = table->rows[i];
              int error = 0;
              if (row.kind != EntryKind::BrokenLink)
                TakeStatus(row, table->entries->Of(row.name, error));
              table->Done(i);
            }
          }
          return true;
        }) {}
  ~Reader() {
    Stop();
    thread_.Settle(kReaderEndWait);
  }
  void Stop() { table_->stopped = true; }
  // Whether it has ended, waiting at most `wait`.
  bool Ended(std::chrono::milliseconds wait) { return thread_.Settle(wait); }

 private:
  std::shared_ptr<Table> table_;
  StartedOnThread<bool> thread_;
};

FolderListing::FolderListing() = default;

FolderListing::~FolderListing() {
  Retire(kReaderEndWait);
}

const std::vector<FolderListing::Row>& FolderListing::Rows() const {
  static const std::vector<Row> none;
  return table_ ? table_->rows : none;
}

void FolderListing::Retire(std::chrono::milliseconds wait) {
  for (std::unique_ptr<Reader>& reader : readers_) {
    reader->Stop();
    retired_.push_back(std::move(reader));
  }
  readers_.clear();
  std::erase_if(retired_, [wait](const std::unique_ptr<Reader>& r) { return r->Ended(wait); });
}

bool FolderListing::Load(const FileSystem& files, const std::string& folder, int& error) {
  // A reader of the rows before is not waited for: it ends on its own.
  Retire(std::chrono::milliseconds(0));
  Drop();
  files_ = &files;
  folder_ = folder;
  std::vector<DirectoryEntry> entries;
  if (!files.ListDirectory(folder, entries, error)) return false;
  auto table = std::make_shared<Table>();
  std::vector<Row>& rows = table->rows;
  rows.reserve(entries.size());
  for (DirectoryEntry& e : entries) {
    if (e.name.empty()) continue;
    Row row;
    row.validUtf8 = paths::IsValidUtf8(e.name);
    row.hidden = e.name[0] == '.';
    row.name = std::move(e.name);
    // A broken link is listed as a file; choosing it is refused.
    row.kind = e.kind;
    rows.push_back(std::move(row));
  }
  entries = {};
  table->states = std::make_unique<std::atomic<uint8_t>[]>(rows.size());
  table_ = std::move(table);
  // The sizes and dates are looked up while the names are put in order.
  if (readAhead_ && !rows.empty()) table_->entries = files.EntryStatusForAnyThread(folder);
  if (table_->entries) readers_.push_back(std::make_unique<Reader>(table_));
  named_.resize(rows.size());
  for (std::size_t i = 0; i < named_.size(); ++i) named_[i] = static_cast<uint32_t>(i);
  const auto folders = std::partition(
      named_.begin(), named_.end(), [&](uint32_t i) { return rows[i].kind == EntryKind::Folder; });
  folderCount_ = static_cast<std::size_t>(folders - named_.begin());
  const auto byName = [&](uint32_t a, uint32_t b) {
    return NaturalLess(rows[a].name, rows[b].name);
  };
  std::sort(named_.begin(), folders, byName);
  std::sort(folders, named_.end(), byName);
  Sort(sortColumn_, ascending_);
  return true;
}

void FolderListing::Clear() {
  Retire(kReaderEndWait);
  Drop();
}

void FolderListing::Drop() {
  table_.reset();
  for (std::vector<uint32_t>* v : {&named_, &order_, &shown_}) {
    v->clear();
    v->shrink_to_fit();
  }
  folderCount_ = 0;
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
  const std::vector<Row>& rows = Rows();
  shown_.clear();
  shown_.reserve(order_.size());
  for (uint32_t i : order_) {
    const Row& r = rows[i];
    if (r.hidden && !showHidden_) continue;
    bool show = all || r.kind == EntryKind::Folder;
    for (std::size_t p = 0; !show && p < patterns_.size(); ++p)
      show = MatchesPattern(patterns_[p], r.name);
    if (show) shown_.push_back(i);
  }
  shown_.shrink_to_fit();
  nextFill_ = 0;
}

// An order is a permutation of the rows in natural order, folders first.
// Sorting by size or date sorts each part stably, so that rows of one size
// keep their names' order.
void FolderListing::Sort(Column column, bool ascending) {
  sortColumn_ = column;
  ascending_ = ascending;
  order_ = named_;
  const auto folders = order_.begin() + static_cast<std::ptrdiff_t>(folderCount_);
  if (column != kName) {
    if (table_ && table_->entries) {
      const std::size_t count = table_->rows.size();
      const std::size_t next = std::min(table_->next.load(), count);
      const std::size_t wanted = std::min(kMaxReaders, (count - next) / kRowsPerReader);
      while (readers_.size() < wanted) readers_.push_back(std::make_unique<Reader>(table_));
    }
    // From the last row down, while the readers go up from the first.
    for (std::size_t i = Rows().size(); i-- > 0;) LookUp(static_cast<uint32_t>(i));
    const std::vector<Row>& rows = Rows();
    const auto bySize = [&rows, ascending](uint32_t a, uint32_t b) {
      return ascending ? rows[a].size < rows[b].size : rows[a].size > rows[b].size;
    };
    const auto byDate = [&rows, ascending](uint32_t a, uint32_t b) {
      return ascending ? rows[a].modified < rows[b].modified : rows[a].modified > rows[b].modified;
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
  const std::vector<Row>& rows = Rows();
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    if (rows[shown_[i]].name == name) return static_cast<int>(i);
  }
  return -1;
}

int FolderListing::FindStartingWith(std::string_view prefix, bool foldersOnly) const {
  const std::vector<Row>& rows = Rows();
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const Row& r = rows[shown_[i]];
    if (foldersOnly && r.kind != EntryKind::Folder) continue;
    if (StartsWithIgnoringCase(r.name, prefix)) return static_cast<int>(i);
  }
  return -1;
}

void FolderListing::LookUp(uint32_t row) {
  if (!table_ || row >= table_->rows.size()) return;
  Table& table = *table_;
  if (table.states[row].load(std::memory_order_acquire) == kLooked) return;
  if (table.Claim(row)) {
    Row& r = table.rows[row];
    int error = 0;
    if (r.kind == EntryKind::BrokenLink) {
    } else if (table.entries) {
      TakeStatus(r, table.entries->Of(r.name, error));
    } else if (files_) {
      path_.assign(folder_);
      if (path_.empty() || path_.back() != '/') path_ += '/';
      path_ += r.name;
      TakeStatus(r, files_->Status(path_, error));
    }
    table.Done(row);
    return;
  }
  // A reader is at it: its answer comes within one stat.
  while (table.states[row].load(std::memory_order_acquire) != kLooked) std::this_thread::yield();
}

bool FolderListing::FillSome(int count) {
  while (count > 0 && nextFill_ < shown_.size()) {
    const uint32_t row = shown_[nextFill_++];
    if (table_->states[row].load(std::memory_order_acquire) == kLooked) continue;
    LookUp(row);
    --count;
  }
  return nextFill_ < shown_.size();
}

std::string FolderListing::CellText(int row, int column) {
  if (row < 0 || row >= Count()) return {};
  const uint32_t index = shown_[static_cast<std::size_t>(row)];
  const Row& r = Rows()[index];
  switch (column) {
    case kName:
      return r.validUtf8 ? r.name : paths::DisplayName(r.name);
    case kSize:
      if (r.kind == EntryKind::Folder) return {};
      LookUp(index);
      return r.known ? FormatFileSize(r.size) : std::string();
    case kModified:
      LookUp(index);
      return r.known ? FormatModified(r.modified) : std::string();
    default:
      return {};
  }
}

int FolderListing::RowImage(int row) {
  if (row < 0 || row >= Count()) return -1;
  return IsFolder(row) ? kFolderImage : kFileImage;
}

// Searches the first count rows from `from` on, wrapping round: with 5 rows and from 3 the order
// is 3, 4, 0, 1, 2. from must not be negative, as % keeps the sign. An empty list skips the loop
// and so the division by zero.
int FolderListing::FindPrefix(std::string_view prefix, int from, int count) {
  count = std::min(count, Count());
  for (int i = 0; i < count; ++i) {
    const int row = (from + i) % count;
    if (StartsWithIgnoringCase(At(row).name, prefix)) return row;
  }
  return -1;
}

std::string FormatFileSize(uint64_t bytes) {
  // Rounds up without overflow: 1 byte gives 1 KB, 1025 bytes give 2 KB, and 0 stays 0.
  const uint64_t kilobytes = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
  std::string digits = std::to_string(kilobytes);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one before 2 and
    // one before 5.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out + " KB";
}

std::string FormatModified(int64_t secondsSince1970) {
  const ServiceSet& services = Services();
  const std::optional<DateTime> t = services.localTime->FromSecondsSince1970(secondsSince1970);
  // A time that cannot be converted leaves the cell blank.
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
    // Hours 0 and 12 both show as 12: 0:05 is "12:05 AM", 12:05 is "12:05 PM" and 13:05 is "1:05
    // PM".
    const int hour = t->hour % 12 == 0 ? 12 : t->hour % 12;
    time = std::to_string(hour) + ":" + TwoDigits(t->minute) + (t->hour < 12 ? " AM" : " PM");
  }
  return date + " " + time;
}

}  // namespace csu::ui
