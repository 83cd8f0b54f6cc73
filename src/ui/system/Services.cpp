/*
 * Holds one set of service pointers for the whole process, filled with the real implementations on
 * first use. Services() reads that set; a ScopedServices saves a copy, overwrites some of its
 * pointers and puts the copy back at its end, so nested scopes must end in reverse order.
 */
#include "ui/system/Services.h"

#include <mutex>

#include "ui/core/ProcessResources.h"
#include "ui/system/FileSystem.h"
#include "ui/system/HelpService.h"
#include "ui/system/LocalTime.h"
#include "ui/system/Locale.h"
#include "ui/system/StateStore.h"
#include "ui/system/StockIcons.h"

namespace csu::ui {

namespace {

ServiceSet& Installed() {
  // The real services live for the process; doubles are borrowed while installed.
  static ServiceSet* set = [] {
    auto* s = KeptForProcess<ServiceSet>();
    s->localTime = KeptForProcess<SystemLocalTime>();
    s->locale = KeptForProcess<SystemLocale>();
    s->files = KeptForProcess<RealFileSystem>();
    s->help = KeptForProcess<ViewerHelpService>();
    s->icons = KeptForProcess<BuiltinStockIcons>();
    s->state = KeptForProcess<UserStateStore>();
    return s;
  }();
  return *set;
}

}  // namespace

const ServiceSet& Services() {
  return Installed();
}

ScopedServices::ScopedServices(const ServiceSet& r) : previous_(Installed()) {
  ServiceSet& s = Installed();
  // A null member leaves the present service in place, so a set naming just a store swaps nothing
  // else.
  if (r.localTime) s.localTime = r.localTime;
  if (r.locale) s.locale = r.locale;
  if (r.files) s.files = r.files;
  if (r.help) s.help = r.help;
  if (r.icons) s.icons = r.icons;
  if (r.state) s.state = r.state;
}

ScopedServices::~ScopedServices() {
  Installed() = previous_;
}

}  // namespace csu::ui
