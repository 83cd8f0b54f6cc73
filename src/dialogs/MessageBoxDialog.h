#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/StandardModalDialog.h"
#include "ui/Forward.h"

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
// of four button sets spread evenly across the box. The result is the pressed
// button (Ok, Cancel also for Escape, Yes, No) or EndedByMessage when an end
// message or the end of its opener closed it. defaultButton 2 makes Cancel the
// default and 7 makes No the default where the set has them; otherwise the
// first button is.
class MessageBoxDialog : public StandardModalDialog {
 public:
  MessageBoxDialog();
  ~MessageBoxDialog() override;

  DialogResult Run(int textId, int captionId, uint32_t style, CameraPort* port,
                   int defaultButton = 0);
  DialogResult Run(std::string text, std::string caption, uint32_t style, CameraPort* port,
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
  int defaultButton_ = 0;
  std::shared_ptr<const ui::Bitmap> icon_;
};

}  // namespace csu
