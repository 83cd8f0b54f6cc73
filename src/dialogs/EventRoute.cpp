#include "dialogs/EventRoute.h"

#include "dialogs/EndCode.h"
#include "dialogs/Messages.h"
#include "ui/core/Messaging.h"

namespace csu {
namespace {

using Type = CameraEvent::Type;
using Pass = EventRoute::Pass;

constexpr auto kConnectionEnded = static_cast<uint32_t>(ErrorNumber::ConnectionEnded);

EventRoute PassedOn(Pass pass, uint32_t value = 0, bool ends = false) {
  return {.pass = pass, .passValue = value, .ends = ends};
}

EventRoute Ended(EventRoute::Code code) {
  return {.code = code, .ends = true};
}

// The top of the chain. The host's battery event keeps the dialogs open at
// the two known levels, and only the half level asks for a new reading; a
// battery change from below always does.
EventRoute AtMainDialog(const CameraEvent& event) {
  switch (event.type) {
    case Type::Disconnect:
      return Ended(EventRoute::Code::ConnectionEnded);
    case Type::Battery: {
      const std::optional<BatteryLevel> level = KnownBatteryLevel(event.value);
      if (!level) return Ended(EventRoute::Code::ConnectionEnded);
      if (*level == BatteryLevel::Half)
        return {.battery = EventRoute::Battery::ReadEndingOnFailure};
      return {};
    }
    case Type::CompulsoryEnd:
    case Type::PortionEnd:
      return Ended(EventRoute::Code::FromEvent);
    case Type::BatteryChange:
      return {.battery = EventRoute::Battery::ReadReportingFailure};
  }
  return {.handled = false};
}

}  // namespace

EventRoute RouteCameraEvent(const CameraEvent& event, EventChain chain) {
  if (chain == EventChain::None) return {.handled = false};
  if (chain == EventChain::MainDialog) return AtMainDialog(event);
  const bool takesHostEvents = chain != EventChain::Page;
  switch (event.type) {
    case Type::Disconnect:
      if (!takesHostEvents) return {.handled = false};
      return PassedOn(Pass::CompulsoryEnd, kConnectionEnded, chain == EventChain::ModalDialog);
    case Type::Battery:
      // Passed on without its level: a battery change carries none, and the
      // main dialog reads the battery state from the camera itself.
      if (!takesHostEvents) return {.handled = false};
      return PassedOn(Pass::BatteryChange);
    case Type::CompulsoryEnd:
      return PassedOn(Pass::CompulsoryEnd, event.value, true);
    case Type::PortionEnd:
      if (chain == EventChain::Page) return PassedOn(Pass::PortionEnd, event.value, true);
      return Ended(EventRoute::Code::FromEvent);
    case Type::BatteryChange:
      return PassedOn(Pass::BatteryChange);
  }
  return {.handled = false};
}

void PassOn(const EventRoute& route, ui::WindowHandle above) {
  if (!above) return;
  const RegisteredMessages& ids = Messages();
  switch (route.pass) {
    case Pass::Nothing:
      return;
    case Pass::CompulsoryEnd:
      ui::Post(above, ids.compulsoryEnd, route.passValue, 0);
      return;
    case Pass::PortionEnd:
      ui::Post(above, ids.portionEnd, route.passValue, 0);
      return;
    case Pass::BatteryChange:
      ui::Send(above, ids.batteryChange, 0, 0);
      return;
  }
}

bool RunsWhileEnding(const CameraEvent& event) {
  return event.type == Type::Disconnect || event.type == Type::CompulsoryEnd ||
         event.type == Type::PortionEnd;
}

}  // namespace csu
