#pragma once

namespace csu {

// The results of the modal dialogs below the main dialogs. A message box
// ends with the id of the pressed button, which has the same value.
enum class DialogResult : int {
  NotCreated = -1,  // the template or the window could not be created
  Ok = 1,
  Cancel = 2,  // also Escape and the close box
  Yes = 6,
  No = 7,
  EndedByMessage = 100,  // an end message closed it, or the dialog that opened it ended
};

}  // namespace csu
