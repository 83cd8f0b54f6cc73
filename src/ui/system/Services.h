#pragma once

namespace csu::ui {

class LocalTime;
class Locale;
class FileSystem;
class HelpService;
class StockIcons;
class StateStore;

// The installed system services. Every member of Services() is set: the real
// implementations unless a test installed doubles. The clock lives in
// ui/core/Clock.h (InstalledClock), because the event loop needs it.
struct ServiceSet {
  LocalTime* localTime = nullptr;
  Locale* locale = nullptr;
  FileSystem* files = nullptr;
  HelpService* help = nullptr;
  StockIcons* icons = nullptr;
  StateStore* state = nullptr;
};

const ServiceSet& Services();

// Installs the non-null members of `replacements` for its lifetime (the caller
// keeps the objects alive), then puts back what was there.
class ScopedServices {
 public:
  explicit ScopedServices(const ServiceSet& replacements);
  ~ScopedServices();
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  ServiceSet previous_;
};

}  // namespace csu::ui
