#include "whitebalance/WhiteBalanceResources.h"

#include "dialogs/DialogResources.h"
#include "personal/PersonalFunctionResources.h"
#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"

namespace csu {

// The family's tables, defined beside its ids in WhiteBalanceTemplates.cpp and
// WhiteBalanceStrings.cpp.
std::span<const ui::DialogTemplate> WhiteBalanceTemplates();
std::span<const StringEntry> WhiteBalanceStrings();

void RegisterWhiteBalanceResources() {
  RegisterDialogResources();
  RegisterPersonalFunctionResources();  // the P.Fn-25 question
  RegisterDialogTemplates(WhiteBalanceTemplates());
  RegisterStrings(WhiteBalanceStrings());
}

}  // namespace csu
