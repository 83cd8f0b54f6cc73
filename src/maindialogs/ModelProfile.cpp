#include "maindialogs/ModelProfile.h"

#include <memory>

#include "parameters/DevelopingParametersDialog.h"
#include "parameters/ParametersDialog.h"
#include "parameters/ParametersDialogFixedSets.h"
#include "personal/PersonalFunctionDialog.h"
#include "whitebalance/PersonalWhiteBalanceDialog.h"

namespace csu {
namespace {

template <class D>
std::unique_ptr<FunctionDialog> Make() {
  return std::make_unique<D>();
}
template <class D, auto& Argument>
std::unique_ptr<FunctionDialog> MakeWith() {
  return std::make_unique<D>(Argument());
}

// In ModelKind order; the entries a dialog needs and a model lacks stay empty.
constexpr ModelProfile kProfiles[] = {
    {.kind = ModelKind::Other,
     .tabbed = false,
     .earliestYear = 1998,
     .bodyId = BodyIdForm::HexAndFiveDecimal,
     .firmwareThreeGroups = false,
     .singleByteOwner = false},
    {.kind = ModelKind::Kind1,
     .tabbed = true,
     .earliestYear = 2000,
     .bodyId = BodyIdForm::SixDecimal,
     .firmwareThreeGroups = true,
     .singleByteOwner = true,
     .personalFunctions = MakeWith<PersonalFunctionDialog, Kind1PersonalFunctions>,
     .parameterSets = Make<ParametersDialog>,
     .personalWhiteBalance = MakeWith<PersonalWhiteBalanceDialog, Kind1FunctionModel>},
    {.kind = ModelKind::Kind2,
     .tabbed = false,
     .earliestYear = 1998,
     .bodyId = BodyIdForm::HexAndFiveDecimal,
     .firmwareThreeGroups = false,
     .singleByteOwner = false,
     .developingParameters = Make<DevelopingParametersDialog>},
    {.kind = ModelKind::Kind3,
     .tabbed = false,
     .earliestYear = 1998,
     .bodyId = BodyIdForm::TenDecimal,
     .firmwareThreeGroups = false,
     .singleByteOwner = false},
    {.kind = ModelKind::Kind4,
     .tabbed = true,
     .earliestYear = 2000,
     .bodyId = BodyIdForm::SixDecimal,
     .firmwareThreeGroups = true,
     .singleByteOwner = true,
     .personalFunctions = MakeWith<PersonalFunctionDialog, Kind4PersonalFunctions>,
     .parameterSets = Make<ParametersDialogFixedSets>,
     .personalWhiteBalance = MakeWith<PersonalWhiteBalanceDialog, Kind4FunctionModel>},
};

}  // namespace

const ModelProfile& ProfileOf(ModelKind kind) {
  for (const ModelProfile& profile : kProfiles)
    if (profile.kind == kind) return profile;
  return kProfiles[0];
}

}  // namespace csu
