#pragma once

#include <memory>

#include "ui/system/StockIcons.h"

namespace csu {

// The message-box icons drawn for the library (the stop, question, exclamation
// and information pictures of this folder), at the display scale. Install it
// in place of the UI layer's built-in set with ui::ScopedServices.
class ResourceStockIcons final : public ui::StockIcons {
 public:
  std::shared_ptr<const ui::Bitmap> Load(ui::StockIcon icon) override;
};

}  // namespace csu
