#pragma once

#include "personal/PersonalFunctionDialogBase.h"

namespace csu {

// "Personal Function Settings" for ModelKind 4, on a PersonalFunctionData
// holder (template 1083).
class PersonalFunctionDataDialog : public PersonalFunctionDialogBase {
 public:
  PersonalFunctionDataDialog();
};

}  // namespace csu
