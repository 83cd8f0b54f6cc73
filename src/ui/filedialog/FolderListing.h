#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/ListView.h"
#include "ui/system/FileSystem.h"

namespace csu::ui {

// The rows of the file dialog's list: one folder's entries without the
// hidden ones (names starting with a dot), folders first and then files, each
// in natural order. Reading the folder costs no stat per entry: the listing
// tells folders from files, and a row's size and date are looked up when the
// row is first shown or when the dialog has time (FillSome).
class FolderListing final : public ListViewSource {
 public:
  enum Column { kName = 0, kSize = 1, kModified = 2 };

  struct Row {
    std::string name;  // as on disk
    EntryKind kind = EntryKind::File;
    bool validUtf8 = true;
    bool looked = false;  // the stat was made
    bool known = false;   // and it answered
    uint64_t size = 0;
    int64_t modified = 0;
  };

  // Reads the folder. On failure the listing is empty and error holds errno.
  bool Load(const FileSystem& files, const std::string& folder, int& error);
  void Clear();
  const std::string& Folder() const { return folder_; }

  // Files show when they match one of the patterns (none: every file);
  // folders always show.
  void SetPatterns(std::vector<std::string> patterns);
  // Shown rows.
  int Count() const { return static_cast<int>(shown_.size()); }
  const Row& At(int row) const { return rows_[shown_[static_cast<std::size_t>(row)]]; }
  bool IsFolder(int row) const { return At(row).kind == EntryKind::Folder; }
  // The shown row with this name on disk, -1 when none.
  int Find(std::string_view name) const;
  // Looks up the size and date of up to `count` shown rows that have not been
  // looked at; false once every shown row is done.
  bool FillSome(int count);
  // Every entry read, shown or not.
  std::size_t EntryCount() const { return rows_.size(); }

  std::string CellText(int row, int column) override;
  int RowImage(int row) override;
  int FindPrefix(std::string_view prefix, int from, int count) override;

  // Images of RowImage: a folder and a file.
  static constexpr int kFolderImage = 0;
  static constexpr int kFileImage = 1;

 private:
  void LookUp(Row& row);

  const FileSystem* files_ = nullptr;
  std::string folder_;
  std::vector<Row> rows_;
  std::vector<uint32_t> shown_;  // indexes into rows_
  std::size_t nextFill_ = 0;     // in shown_
  std::string path_;             // the path of the row being looked up
};

// "1 KB" to "1,234,567 KB": sizes in whole kilobytes, rounded up.
std::string FormatFileSize(uint64_t bytes);
// The date and time in the user's order and clock, from the installed services.
std::string FormatModified(int64_t secondsSince1970);

}  // namespace csu::ui
