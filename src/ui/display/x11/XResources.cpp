#include "ui/display/x11/XResources.h"

#include <cmath>
#include <cstdlib>

#include <X11/Xresource.h>

namespace csu::ui::x11 {

double FontDpi(Display* display) {
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) return 0;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources);
  if (db == nullptr) return 0;
  double dpi = 0;
  char* type = nullptr;
  XrmValue value{};
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    dpi = std::strtod(value.addr, nullptr);
    if (!std::isfinite(dpi) || dpi < 0) dpi = 0;
  }
  XrmDestroyDatabase(db);
  return dpi;
}

}  // namespace csu::ui::x11
