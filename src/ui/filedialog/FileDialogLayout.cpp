#include "ui/filedialog/FileDialogLayout.h"

#include <algorithm>
#include <optional>

#include "ui/core/Window.h"
#include "ui/filedialog/FileDialogIds.h"

namespace csu::ui {

using namespace filedialogids;

namespace {

// How a control follows the window: its width and height grow with the
// window's, or it moves along with the right or bottom edge.
struct Anchor {
  bool growX = false;
  bool growY = false;
  bool moveX = false;
  bool moveY = false;
};

std::optional<Anchor> AnchorOf(int id) {
  switch (id) {
    case kLookInLabel:
      return Anchor{};
    case kLookIn:
      return Anchor{.growX = true};
    case kUpOneLevel:
    case kNewFolder:
      return Anchor{.moveX = true};
    case kPlaces:
      return Anchor{.growY = true};
    case kFileList:
      return Anchor{.growX = true, .growY = true};
    case kFileNameLabel:
    case kFileTypeLabel:
    case kReadOnly:
      return Anchor{.moveY = true};
    case kFileName:
    case kFileType:
      return Anchor{.growX = true, .moveY = true};
    case kOpen:
    case kCancel:
      return Anchor{.moveX = true, .moveY = true};
    default:
      return std::nullopt;
  }
}

}  // namespace

void FileDialogLayout::Capture(const Window& dialog) {
  base_ = dialog.Bounds().Extent();
  items_.clear();
  for (const Window* child : dialog.Children()) {
    if (AnchorOf(child->Id())) items_.push_back({child->Id(), child->Bounds()});
  }
}

void FileDialogLayout::Apply(Window& dialog, Size client) const {
  const int dx = std::max(0, client.width - base_.width);
  const int dy = std::max(0, client.height - base_.height);
  for (const Item& item : items_) {
    Window* control = dialog.ChildById(item.id);
    const std::optional<Anchor> a = AnchorOf(item.id);
    if (!control || !a) continue;
    Rect r = item.rect;
    if (a->growX) r.width += dx;
    if (a->growY) r.height += dy;
    if (a->moveX) r.x += dx;
    if (a->moveY) r.y += dy;
    control->SetBounds(r);
  }
}

}  // namespace csu::ui
