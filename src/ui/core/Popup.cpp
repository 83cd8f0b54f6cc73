#include "ui/core/Popup.h"

#include "ui/core/Backend.h"
#include "ui/core/CoreState.h"
#include "ui/core/Messaging.h"
#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {
namespace {

WindowHandle openSource = 0;

void Notify(const Window& source) {
  if (Backend* b = InstalledBackend()) b->OnPopupChanged(source.TopLevel()->Handle());
}

}  // namespace

void OpenPopup(Window& source) {
  if (openSource == source.Handle()) {
    Notify(source);
    return;
  }
  if (Window* other = OpenPopupSource()) ClosePopup(*other);
  openSource = source.Handle();
  Notify(source);
}

void ClosePopup(const Window& source) {
  if (openSource == 0 || openSource != source.Handle()) return;
  openSource = 0;
  Notify(source);
}

Window* OpenPopupSource() {
  Window* w = FromHandle(openSource);
  if (w == nullptr) openSource = 0;
  return w;
}

Rect OpenPopupArea(const Window& topLevel) {
  const Window* source = OpenPopupSource();
  if (source == nullptr || source->TopLevel() != &topLevel) return {};
  // A control on a hidden page shows no popup.
  for (const Window* w = source; w != &topLevel; w = w->Parent()) {
    if (!w->IsVisible()) return {};
  }
  Rect area = source->PopupArea();
  const Point origin = source->OriginInTopLevel();
  area.x += origin.x;
  area.y += origin.y;
  return area;
}

namespace detail {

void ForgetPopupOf(const Window& source) {
  if (openSource != 0 && openSource == source.Handle()) {
    openSource = 0;
    Notify(source);
  }
}

}  // namespace detail

void DismissPopup() {
  if (Window* source = OpenPopupSource()) Send(source->Handle(), msg::PopupDismissed);
}

}  // namespace csu::ui
