#pragma once

#include <cstdint>
#include <optional>

#include "ui/core/Message.h"

namespace csu {

// What the host, or another dialog of the library, tells a dialog about the
// camera and about ending, decoded once from the registered message that
// carries it.
struct CameraEvent {
  enum class Type : uint8_t {
    Disconnect,     // host: the connection has ended; every dialog closes
    Battery,        // host: the battery changed; `value` is its level code
    CompulsoryEnd,  // end every dialog; `value` is the EndCode carried
    PortionEnd,     // end the receiving dialog; `value` is the EndCode carried
    BatteryChange,  // a dialog above the host's window passes a battery event on
  };
  Type type;
  uint32_t value = 0;
};

// The event a message carries; nothing for the other registered messages
// and for a camera notification that is neither a disconnect nor a battery
// event. A notification with both bits is a disconnect.
std::optional<CameraEvent> DecodeCameraEvent(const ui::Message& m);

// The battery levels that keep the dialogs open, as the host's battery event
// and the camera's battery state give them; any other level ends them.
enum class BatteryLevel : uint32_t { Half = 4, Full = 6 };
std::optional<BatteryLevel> KnownBatteryLevel(uint32_t level);

}  // namespace csu
