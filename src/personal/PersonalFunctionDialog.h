#pragma once

#include "personal/PersonalFunctionDialogBase.h"

namespace csu {

// "Personal Function Settings" for ModelKind 1, on the 88 words of
// PersonalFunctionValues (template 1010).
class PersonalFunctionDialog : public PersonalFunctionDialogBase {
 public:
  PersonalFunctionDialog();
};

}  // namespace csu
