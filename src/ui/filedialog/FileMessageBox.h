#pragma once

#include <memory>
#include <string>

#include "ui/dialog/Dialog.h"
#include "ui/system/StockIcons.h"

namespace csu::ui {

class Bitmap;

// The file dialog's own message box: a question with Yes and No (Escape or
// the close box answer No), or a notice with OK.
class FileMessageBox final : private Dialog {
 public:
  // A question defaults to No where Yes would lose something (replacing a
  // file) and to Yes where it only goes on (creating one).
  enum class Kind { Question, QuestionYesDefault, Notice };

  FileMessageBox();
  ~FileMessageBox() override;

  // Shows the box over the active window and returns the button pressed
  // (filedialogids::kYes, kNo or kOk), the result given to Close, or -1 when
  // the box could not be shown. The default button has the focus.
  LResult Show(Kind kind, const std::string& title, const std::string& text, StockIcon icon);
  // Closes a box that is showing with this result.
  bool Close(LResult result) { return End(result); }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id, Notification code) override;

 private:
  Kind kind_ = Kind::Notice;
  std::string title_;
  std::string text_;
  StockIcon icon_ = StockIcon::Warning;
  std::shared_ptr<const Bitmap> iconImage_;
};

}  // namespace csu::ui
