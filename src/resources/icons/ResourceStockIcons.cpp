/*
 * Maps the UI layer's stock icon kinds to this library's icon ids and loads the picture at the
 * current display scale.
 */
#include "resources/icons/ResourceStockIcons.h"

#include "resources/icons/IconResources.h"
#include "ui/core/DisplayScale.h"

namespace csu {

std::shared_ptr<const ui::Bitmap> ResourceStockIcons::Load(ui::StockIcon icon) {
  // Stays in force for a value that matches no case below.
  int id = icon::kInformation;
  switch (icon) {
    case ui::StockIcon::Error:
      id = icon::kStop;
      break;
    case ui::StockIcon::Question:
      id = icon::kQuestion;
      break;
    case ui::StockIcon::Warning:
      id = icon::kExclamation;
      break;
    case ui::StockIcon::Information:
      id = icon::kInformation;
      break;
  }
  // LoadIconBitmap honours the injected icon-load fault.
  return LoadIconBitmap(id, ui::DisplayScale());
}

}  // namespace csu
