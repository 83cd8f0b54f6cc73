#include "dialogs/CameraEvent.h"

#include "dialogs/Messages.h"

namespace csu {

std::optional<CameraEvent> DecodeCameraEvent(const ui::Message& m) {
  const RegisteredMessages& ids = Messages();
  if (m.id == 0) return std::nullopt;
  const auto value = static_cast<uint32_t>(m.wParam);
  if (m.id == ids.cameraNotification) {
    if ((m.lParam & kNotifyDisconnect) != 0) return CameraEvent{CameraEvent::Type::Disconnect};
    if ((m.lParam & kNotifyBattery) != 0 && (m.lParam & 0xFFFF) == 1)
      return CameraEvent{CameraEvent::Type::Battery, value};
    return std::nullopt;
  }
  if (m.id == ids.compulsoryEnd) return CameraEvent{CameraEvent::Type::CompulsoryEnd, value};
  if (m.id == ids.portionEnd) return CameraEvent{CameraEvent::Type::PortionEnd, value};
  if (m.id == ids.batteryChange) return CameraEvent{CameraEvent::Type::BatteryChange};
  return std::nullopt;
}

std::optional<BatteryLevel> KnownBatteryLevel(uint32_t level) {
  switch (static_cast<BatteryLevel>(level)) {
    case BatteryLevel::Half:
    case BatteryLevel::Full:
      return static_cast<BatteryLevel>(level);
  }
  return std::nullopt;
}

}  // namespace csu
