/*
 * Passes three registered messages on to a page's grandparent: both end messages share one
 * handler, which forwards the received id and wParam before it ends the page, while battery
 * changes go with zero arguments.
 */
#include "dialogs/StandardPage.h"

#include "dialogs/Relays.h"

namespace csu {

StandardPage::StandardPage(OriginCode origin) : CameraDialog(origin) {
  OnRegistered(&RegisteredMessages::compulsoryEnd, &StandardPage::EndMessage);
  OnRegistered(&RegisteredMessages::portionEnd, &StandardPage::EndMessage);
  OnRegistered(&RegisteredMessages::batteryChange, &StandardPage::BatteryChange);
}

void StandardPage::EndMessage(const ui::Message& m) {
  PostToGrandparent(Handle(), m.id, m.wParam, 0);
  End(DialogResult::EndedByMessage);
}

void StandardPage::BatteryChange() {
  SendToGrandparent(Handle(), Messages().batteryChange, 0, 0);
}

}  // namespace csu
