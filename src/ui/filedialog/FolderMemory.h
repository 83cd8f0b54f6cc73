#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ui/core/Types.h"

namespace csu::ui {

class StateStore;

// What the file dialog remembers of one kind of file between runs.
struct RememberedPlace {
  std::string folder;  // the folder last used; empty: none yet
  Size size;           // the window's client size at scale 1; empty: the template's
  int sortColumn = 0;  // the list's order: a FolderListing column
  bool ascending = true;
  bool showHidden = false;
};

// The file dialog's memory, one line per kind of file ("wbd", "pfd", ...) in
// the state file "file-dialog". The file is read afresh for every dialog and
// every field is checked: a line that fails is left out, and a file that is
// not ours (or too long) counts as empty. Writing replaces the file as a whole
// with this kind's line changed and the others kept.
class FolderMemory {
 public:
  static constexpr std::string_view kStateFile = "file-dialog";
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;
  static constexpr std::size_t kMaxKinds = 64;

  // The kind a dialog remembers under: its default extension in lower case
  // when that is a plain word, else "files".
  static std::string KindOf(std::string_view defaultExtension);

  static std::optional<RememberedPlace> Recall(const StateStore& store, std::string_view kind);
  static bool Remember(StateStore& store, std::string_view kind, const RememberedPlace& place);

  // The file's text and back.
  using Table = std::map<std::string, RememberedPlace, std::less<>>;
  static Table Parse(std::string_view text);
  static std::string Format(const Table& table);
};

}  // namespace csu::ui
