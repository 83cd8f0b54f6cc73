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
//
// While a format that the progress dialog gave up on is still in its camera
// call, every other camera call would wait for it: the battery and the cards
// then keep their display (Format is disabled), the reads asked for are
// noted, and they are made when the worker reports that its call returned.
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
  // The format's camera call returned: the reads put off meanwhile are made
  // now, and a failure is reported.
  void FormatCallReturned();
  void ReleaseIcon();

 private:
  bool Fail(ErrorNumber number);
  // True (and the read noted) when a given-up format still holds the camera.
  bool PutOff(bool& pending);
  CameraPort* Port() const { return page_.Port(); }
  void ShowColumn(int column, bool shown);

  CameraDialog& page_;
  EndCode& endCode_;
  std::shared_ptr<const ui::Bitmap> batteryIcon_;
  bool batteryPending_ = false;
  bool cardsPending_ = false;
  SelectSlotDialog selectSlot_;
  FormatProgressDialog progress_;
};

}  // namespace csu
