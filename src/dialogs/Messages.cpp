/*
 * Registers the shared window messages and keeps their ids for the dialogs to read.
 */
#include "dialogs/Messages.h"

#include "ui/core/Messaging.h"

namespace csu {
namespace {

RegisteredMessages registered;

}  // namespace

const RegisteredMessages& Messages() {
  return registered;
}

bool RegisterMessages() {
  uint32_t ids[7];
  for (int i = 0; i < 7; ++i) {
    ids[i] = ui::RegisterMessage(kMessageNames[i]);
    if (ids[i] == 0) return false;
  }
  // Stored only once all seven succeeded; a failure leaves the previous ids intact.
  registered = {ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6]};
  return true;
}

}  // namespace csu
