#pragma once

#include <cstdint>
#include <memory>

#include "dialogs/CameraDialog.h"
#include "dialogs/EndCode.h"
#include "maindialogs/FormatProgressDialog.h"
#include "maindialogs/SelectSlotDialog.h"
#include "ui/Forward.h"

namespace csu {

class CameraPort;

// The lower half of the basic page: the battery icon, the two memory-card
// columns and formatting. Works on the page's controls and records failures
// in the page's EndCode.
class BatteryAndCards {
 public:
  // The page owns the slot choice and the progress dialog: they end when it goes.
  BatteryAndCards(CameraDialog& page, EndCode& endCode);

  // The display before the first read: Format disabled, the value statics hidden.
  void Prepare();
  bool RefreshBattery();
  bool RefreshMemoryCards();
  // The Format button: slot choice, confirmation, the format itself, then the
  // main dialog re-reads the cards.
  void Format();
  void ReleaseIcon();

 private:
  bool Fail(ErrorNumber number);
  CameraPort* Port() const { return page_.Port(); }
  void ShowColumn(int column, bool shown);

  CameraDialog& page_;
  EndCode& endCode_;
  std::shared_ptr<const ui::Bitmap> batteryIcon_;
  SelectSlotDialog selectSlot_;
  FormatProgressDialog progress_;
};

}  // namespace csu
