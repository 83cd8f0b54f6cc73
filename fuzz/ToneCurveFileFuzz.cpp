// The tone-curve file, and the curve tables of whatever points it holds.
#include "SettingsFileFuzz.h"
#include "parameters/model/ToneCurveTables.h"

// Bytes that decode as a tone curve then feed each colour channel's points through both tables,
// the display table being computed from the curve table, and no entry may exceed 12 bits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace csu;
  auto f = FuzzSettingsFile(FileKind::ToneCurve, data, size);
  if (!f) return 0;
  for (CurveChannel c : {CurveChannel::Red, CurveChannel::Green, CurveChannel::Blue}) {
    CurveTable s = ComputeCurveTable(PointsOfChannel(f->file.curve, c));
    CurveTable t = ComputeDisplayTable(s);
    for (int i = 0; i < kCurveLevels; ++i) FUZZ_CHECK(s[i] <= 4095 && t[i] <= 4095);
    // Looks up entries 0, 1000, 2000 and 3000, whose values the loop above has already held to
    // 4095.
    for (int i = 0; i < 4; ++i) FUZZ_CHECK(LogPosition(s[i * 1000]) <= 4095);
  }
  return 0;
}
