#include "ui/core/Clipboard.h"

#include <utility>

#include "ui/core/Backend.h"
#include "ui/core/ProcessResources.h"

namespace csu::ui {
namespace {

// Without a display that shares one, copied text stays in the process.
class LocalClipboard final : public Clipboard {
 public:
  void Offer(std::string utf8) override { text_ = std::move(utf8); }
  void Request(Done done) override {
    if (done) done(text_);
  }

 private:
  std::optional<std::string> text_;
};

}  // namespace

Clipboard& ActiveClipboard() {
  if (Backend* b = InstalledBackend()) {
    if (Clipboard* system = b->SystemClipboard()) return *system;
  }
  static LocalClipboard* local = KeptForProcess<LocalClipboard>();
  return *local;
}

}  // namespace csu::ui
