#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/ListView.h"
#include "ui/system/FileSystem.h"

namespace csu::ui {

// The rows of the file dialog's list: one folder's entries, folders first and
// then files, each in natural order of their names or by size or date, rising
// or falling. Hidden entries (names starting with a dot) show only when asked
// for. Reading the folder costs no stat per entry: the listing tells folders
// from files, and a row's size and date are looked up when the row is first
// shown or when the dialog has time (FillSome), or for every row at once when
// the rows are sorted by them. With ReadAhead, and a file system whose status
// any thread may ask, a thread of its own looks them all up from the moment
// the folder is read, so that a sort by size or date finds them known.
class FolderListing final : public ListViewSource {
 public:
  enum Column { kName = 0, kSize = 1, kModified = 2 };

  struct Row {
    std::string name;  // as on disk
    EntryKind kind = EntryKind::File;
    bool validUtf8 = true;
    bool hidden = false;  // the name starts with a dot
    bool known = false;   // the stat answered (once looked up)
    uint64_t size = 0;
    int64_t modified = 0;
  };

  FolderListing();
  ~FolderListing() override;
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;

  // Whether Load starts looking up every row's size and date at once.
  void SetReadAhead(bool on) { readAhead_ = on; }
  // Reads the folder. On failure the listing is empty and error holds errno.
  bool Load(const FileSystem& files, const std::string& folder, int& error);
  // Empties the listing; its reader is stopped and waited for a moment.
  void Clear();
  const std::string& Folder() const { return folder_; }

  // Files show when they match one of the patterns (none: every file);
  // folders always show.
  void SetPatterns(std::vector<std::string> patterns);
  void SetShowHidden(bool show);
  bool ShowsHidden() const { return showHidden_; }
  // Orders the rows by a column (folders stay first); the shown rows follow.
  void Sort(Column column, bool ascending);
  Column SortColumn() const { return sortColumn_; }
  bool SortAscending() const { return ascending_; }
  // Shown rows.
  int Count() const { return static_cast<int>(shown_.size()); }
  const Row& At(int row) const { return Rows()[shown_[static_cast<std::size_t>(row)]]; }
  bool IsFolder(int row) const { return At(row).kind == EntryKind::Folder; }
  // The shown row with this name on disk, -1 when none.
  int Find(std::string_view name) const;
  // The first shown row (in the order shown) whose name starts with prefix,
  // ASCII letters in either case; only folders when foldersOnly. -1 when none.
  int FindStartingWith(std::string_view prefix, bool foldersOnly) const;
  // Looks up the size and date of up to `count` shown rows that have not been
  // looked at; false once every shown row is done.
  bool FillSome(int count);

  std::string CellText(int row, int column) override;
  int RowImage(int row) override;
  int FindPrefix(std::string_view prefix, int from, int count) override;

  // Images of RowImage: a folder and a file.
  static constexpr int kFolderImage = 0;
  static constexpr int kFileImage = 1;

 private:
  struct Table;
  class Reader;
  const std::vector<Row>& Rows() const;
  // The row's size and date, looked up here unless a reader did or does.
  void LookUp(uint32_t row);
  void Refilter();
  // Stops the readers of the rows so far and joins the readers that have
  // ended, waiting at most `wait` for each.
  void Retire(std::chrono::milliseconds wait);
  void Drop();

  const FileSystem* files_ = nullptr;
  std::string folder_;
  // The rows in the listing's order, shared with the reader.
  std::shared_ptr<Table> table_;
  std::vector<uint32_t> named_;  // indexes into the rows: folders first, in natural order
  std::size_t folderCount_ = 0;
  std::vector<uint32_t> order_;  // the same in the order chosen
  std::vector<uint32_t> shown_;  // the part of order_ shown
  std::vector<std::string> patterns_;
  bool showHidden_ = false;
  bool readAhead_ = false;
  Column sortColumn_ = kName;
  bool ascending_ = true;
  std::size_t nextFill_ = 0;  // in shown_
  std::string path_;          // the path of the row being looked up
  std::vector<std::unique_ptr<Reader>> readers_;
  std::vector<std::unique_ptr<Reader>> retired_;  // stopped, not yet ended
};

// "1 KB" to "1,234,567 KB": sizes in whole kilobytes, rounded up.
std::string FormatFileSize(uint64_t bytes);
// The date and time in the user's order and clock, from the installed services.
std::string FormatModified(int64_t secondsSince1970);

}  // namespace csu::ui
