#pragma once

#include "personal/model/FunctionState.h"

namespace csu {

namespace ui {
class Button;
}

// The check box that heads a function on its page: an automatic three-state
// box whose check states are the FunctionState values (empty, checked, grey).
// Grey comes only from the camera or a file: from the first state that is
// not grey on, the box toggles between empty and checked.
class FunctionCheckBox {
 public:
  explicit FunctionCheckBox(ui::Button* box) : box_(box) {}

  FunctionState State() const;
  // Grey gives the box its three-state style back first.
  void Show(FunctionState state);
  // The first step of the box's click handling: a state that is not grey
  // makes it an ordinary two-state box.
  void Settle();

 private:
  ui::Button* box_;
};

}  // namespace csu
