#pragma once

#include <cstdint>
#include <memory>

#include "dialogs/EndCode.h"
#include "maindialogs/FormatProgressDialog.h"
#include "maindialogs/SelectSlotDialog.h"

namespace csu::ui {
class Bitmap;
class Dialog;
}  // namespace csu::ui

namespace csu {

class CameraPort;

// The lower half of the basic page: the battery icon, the two memory-card
// columns and formatting. Works on the page's controls and records failures
// in the page's EndCode.
class BatteryAndCards {
 public:
  BatteryAndCards(ui::Dialog& page, EndCode& endCode) : page_(page), endCode_(endCode) {}

  void SetPort(CameraPort* port) { port_ = port; }
  // The display before the first read: Format disabled, the value statics hidden.
  void Prepare();
  bool RefreshBattery();
  bool RefreshMemoryCards();
  // The Format button: slot choice, confirmation, the format itself, then the
  // main dialog re-reads the cards.
  void Format();
  // Ends the dialogs still open (the page goes).
  void EndOpenDialogs();
  void ReleaseIcon();

 private:
  bool Fail(ErrorNumber number);
  void ShowColumn(int column, bool shown);

  ui::Dialog& page_;
  EndCode& endCode_;
  CameraPort* port_ = nullptr;
  std::shared_ptr<const ui::Bitmap> batteryIcon_;
  SelectSlotDialog selectSlot_;
  FormatProgressDialog progress_;
};

}  // namespace csu
