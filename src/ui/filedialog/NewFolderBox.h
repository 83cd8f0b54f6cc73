#pragma once

#include <optional>
#include <string>

#include "ui/dialog/Dialog.h"

namespace csu::ui {

// "Create New Folder": asks for the name of a folder to create, with a
// suggestion selected so that typing replaces it.
class NewFolderBox final : private Dialog {
 public:
  NewFolderBox();
  ~NewFolderBox() override;

  // The name given (as typed), or nothing when the user cancelled or the box
  // could not be shown.
  std::optional<std::string> Ask(const std::string& suggestion);
  // Closes a box that is showing, as a cancel.
  bool Close() { return End(kCancelled); }

 protected:
  bool OnInitDialog() override;

 private:
  static constexpr LResult kCancelled = 2;
  void Accept();

  std::string suggestion_;
  std::string name_;
};

}  // namespace csu::ui
