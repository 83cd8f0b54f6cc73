#pragma once

#include <memory>
#include <vector>

#include "ui/system/StockIcons.h"

namespace csu::ui {

// A test double: plain 32 x 32 squares, a log of what was asked, failure on demand.
class FakeStockIcons final : public StockIcons {
 public:
  std::shared_ptr<const Bitmap> Load(StockIcon icon) override;
  std::vector<StockIcon> loaded;
  bool fail = false;
};

}  // namespace csu::ui
