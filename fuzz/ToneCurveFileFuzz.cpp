// The tone-curve file, and the curve tables of whatever points it holds.
#include "FuzzCheck.h"
#include "parameters/model/ToneCurveFile.h"
#include "parameters/model/ToneCurveTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace csu;
  ToneCurveFileResult r = DecodeToneCurveFile({data, size});
  if (r.error != ErrorNumber::None) return 0;
  for (CurveChannel c : {CurveChannel::Red, CurveChannel::Green, CurveChannel::Blue}) {
    CurveTable s = ComputeCurveTable(PointsOfChannel(r.points, c));
    CurveTable t = ComputeDisplayTable(s);
    for (int i = 0; i < kCurveLevels; ++i) FUZZ_CHECK(s[i] <= 4095 && t[i] <= 4095);
    for (int i = 0; i < 4; ++i) FUZZ_CHECK(LogPosition(s[i * 1000]) <= 4095);
  }
  return 0;
}
