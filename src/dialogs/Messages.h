#pragma once

#include <cstdint>

#include "ui/core/Types.h"

namespace csu {

// The seven registered window messages through which the host and the
// library's windows tell each other about camera events and dialog ends.
struct RegisteredMessages {
  uint32_t cameraNotification = 0;    // host: camera event (see the bits below)
  uint32_t compulsoryEnd = 0;         // wParam EndCode: close every dialog
  uint32_t portionEnd = 0;            // wParam EndCode: close the receiving dialog
  uint32_t batteryChange = 0;         // passed up to the main dialog
  uint32_t formatRefresh = 0;         // a card was formatted
  uint32_t setChangeStateFlag = 0;    // a page changed something: enable Apply
  uint32_t resetChangeStateFlag = 0;  // a page's changes were applied: disable Apply
};

inline constexpr const char* kMessageNames[7] = {
    "CameraNotificationMessage",   "Vantik_CompulsoryEnd", "Vantik_PortionEnd",
    "Vantik_BatteyChange",         "Vantik_FormatRefresh", "Vantik_SetChangeStateFlag",
    "Vantik_ResetChangeStateFlag",
};

// The ids registered last; all 0 before the first successful registration.
const RegisteredMessages& Messages();

// Registers the seven names in order, stopping at the first failure (false).
bool RegisterMessages();

// lParam bits of the camera notification (DecodeCameraEvent reads them).
// The connection-ending bit is tested first; the battery bit counts with a
// low word of 1.
inline constexpr ui::LParam kNotifyDisconnect = 0x40000;
inline constexpr ui::LParam kNotifyBattery = 0x20000;

}  // namespace csu
