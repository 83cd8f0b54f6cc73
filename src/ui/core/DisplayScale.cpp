#include "ui/core/DisplayScale.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace csu::ui {

namespace {

int ScaleFromEnvironment() {
  const char* v = std::getenv("CAMSETUI_SCALE");
  if (!v || !*v) return 1;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (*end != '\0' || n < 1 || n > 4) return 1;
  return static_cast<int>(n);
}

std::atomic<int> scale{0};

}  // namespace

int DisplayScale() {
  int s = scale.load();
  if (s == 0) {
    s = ScaleFromEnvironment();
    scale.store(s);
  }
  return s;
}

void SetDisplayScale(int s) {
  scale.store(s < 1 ? 1 : (s > 4 ? 4 : s));
}

}  // namespace csu::ui
