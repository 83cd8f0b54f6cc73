#pragma once

#include <cstdint>

#include "dialogs/StandardModalDialog.h"

namespace csu {

class CameraPort;

// Asks which of two memory-card slots to format; only slots with a card can
// be chosen, and the first of them starts marked.
class SelectSlotDialog : public StandardModalDialog {
 public:
  SelectSlotDialog();

  // installedMask: bit 1 the first slot, bit 2 the second. Ok, Cancel or
  // EndedByMessage.
  DialogResult Run(uint32_t installedMask, CameraPort* port);
  // 1 or 2; 0 when no slot is chosen.
  int SelectedSlot() const { return static_cast<int>(selection_); }

 protected:
  bool OnInitDialog() override;

 private:
  uint32_t mask_ = 0;
  uint32_t selection_ = 0;
};

}  // namespace csu
