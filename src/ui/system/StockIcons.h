#pragma once

#include <memory>
#include <vector>

namespace csu::ui {

class Bitmap;

// The four icons of message boxes.
enum class StockIcon { Information, Warning, Error, Question };

class StockIcons {
 public:
  virtual ~StockIcons() = default;
  // Null when the icon cannot be loaded (Fault::IconLoad makes the built-in set fail).
  virtual std::shared_ptr<const Bitmap> Load(StockIcon icon) = 0;
};

// 32 x 32 icons (times the display scale) drawn by the program.
class BuiltinStockIcons final : public StockIcons {
 public:
  std::shared_ptr<const Bitmap> Load(StockIcon icon) override;
};

}  // namespace csu::ui
