#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/StandardModalDialog.h"

namespace csu::ui {
class Bitmap;
}

namespace csu {

class CameraPort;

// Message-box styles: the button set in the low four bits, the icon in the
// next four.
namespace mbstyle {
inline constexpr uint32_t kOk = 0x00;
inline constexpr uint32_t kOkCancel = 0x01;
inline constexpr uint32_t kYesNoCancel = 0x03;
inline constexpr uint32_t kYesNo = 0x04;
inline constexpr uint32_t kIconStop = 0x10;
inline constexpr uint32_t kIconQuestion = 0x20;
inline constexpr uint32_t kIconExclamation = 0x30;
inline constexpr uint32_t kIconInformation = 0x40;
}  // namespace mbstyle

// The library's own message box: a caption, a wrapping text, an icon and one
// of four button sets spread evenly across the box. The result is the id of
// the pressed button (1 OK, 2 Cancel or Escape, 6 Yes, 7 No) or 100 when an
// end message closed it. defaultButton 2 makes Cancel the default and 7 makes
// No the default where the set has them; otherwise the first button is.
class MessageBoxDialog : public StandardModalDialog {
 public:
  MessageBoxDialog();
  ~MessageBoxDialog() override;

  int Run(int textId, int captionId, uint32_t style, CameraPort* port, int defaultButton = 0);
  int Run(std::string text, std::string caption, uint32_t style, CameraPort* port,
          int defaultButton = 0);

 protected:
  bool OnInitDialog() override;

 private:
  void LayOutButtons(const int* ids, int count);
  void ShowIcon();
  void ChooseDefaultButton();
  void Press(int id);

  std::string text_;
  std::string caption_;
  uint32_t style_ = 0;
  CameraPort* port_ = nullptr;
  int defaultButton_ = 0;
  std::shared_ptr<const ui::Bitmap> icon_;
};

}  // namespace csu
