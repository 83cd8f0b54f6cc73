#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace csu::ui {

// Small files kept for the user between runs (where a dialog was last used,
// how large it was). Nothing in them is needed: a file that is missing,
// damaged or no plain file reads as missing, and a failed write loses nothing
// but the memory.
class StateStore {
 public:
  virtual ~StateStore() = default;
  // The bytes of the named file (a plain name of letters, digits, '-', '_'
  // and '.', not starting with '.'); empty when it is missing, longer than
  // maxBytes, a link, a FIFO or anything but a regular file.
  virtual std::optional<std::string> Read(std::string_view name, std::size_t maxBytes) const = 0;
  // Replaces the named file as a whole: a reader sees the old bytes or the
  // new ones, never a part. False when it could not be written.
  virtual bool Write(std::string_view name, std::string_view bytes) = 0;
};

// Whether a name is one a store takes.
bool IsStateFileName(std::string_view name);

// The user's state folder: $XDG_STATE_HOME/camsetui/ when that is an
// absolute path, else ~/.local/state/camsetui/. The folders are made (for the
// user alone) on the first write. Reads never block (a FIFO is refused without
// waiting for a writer) and never follow a link at the file itself; writes go
// to a new file in the same folder that is then renamed over the name, so a
// link or anything else there is replaced, never written through.
class UserStateStore final : public StateStore {
 public:
  // The folder is found from the environment at each call.
  UserStateStore() = default;
  // A given folder (made on the first write).
  explicit UserStateStore(std::string folder) : folder_(std::move(folder)) {}

  std::optional<std::string> Read(std::string_view name, std::size_t maxBytes) const override;
  bool Write(std::string_view name, std::string_view bytes) override;
  // The folder in use; empty when none can be named.
  std::string Folder() const;

 private:
  std::string folder_;
};

}  // namespace csu::ui
