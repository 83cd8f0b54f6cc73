/*
 * Ties buttons to function dialogs: a click looks up the button's entry, makes its dialog if there
 * is none yet, runs it and reports a failed creation.
 */
#include "dialogs/StandardPage.h"

#include "dialogs/ReportError.h"

namespace csu {

StandardPage::~StandardPage() = default;

void StandardPage::Launch(int buttonId, MakeFunctionDialog make) {
  size_t index = 0;
  while (index < launched_.size() &&
         (launched_[index].buttonId != buttonId || launched_[index].make != make)) {
    ++index;
  }
  if (index == launched_.size()) launched_.push_back({buttonId, make, nullptr});
  // Captures the index, not a reference, because a later push_back may move the entries.
  On(buttonId, ui::Notification::Clicked, [this, index](const ui::NotifyEvent&) -> ui::LResult {
    RunLaunched(index);
    return 0;
  });
}

void StandardPage::RunLaunched(size_t index) {
  Launched& launched = launched_[index];
  if (!launched.make) return;
  if (!launched.dialog) {
    launched.dialog = launched.make();
    Own(*launched.dialog);
  }
  FunctionDialog& dialog = *launched.dialog;
  if (dialog.Run(Port()) == DialogResult::NotCreated)
    ReportError(Handle(), dialog.GetEndCode(), Port());
}

}  // namespace csu
