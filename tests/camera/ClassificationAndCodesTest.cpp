// Model classification and the extended-info size unit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "camera/ExtendedInfo.h"
#include "camera/ModelKind.h"

namespace csu {
namespace {

TEST(ModelKindTest, OnlyTheExactNameClassifies) {
  const std::pair<const char*, ModelKind> cases[] = {
      {"Tervo Alpha", ModelKind::Kind1}, {"Tervo Beta", ModelKind::Kind2},
      {"Tervo Gamma", ModelKind::Kind3}, {"Tervo Delta", ModelKind::Kind4},
      {"tervo alpha", ModelKind::Other}, {"Tervo Alpha ", ModelKind::Other},
      {" Tervo Beta", ModelKind::Other}, {"Tervo Gamma2", ModelKind::Other},
      {"TERVO DELTA", ModelKind::Other}, {"", ModelKind::Other},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(ClassifyModelName(name), kind) << name;
}

std::vector<uint8_t> ExtendedInfo(uint16_t count, uint32_t word8, uint32_t word42,
                                  size_t words = 43) {
  std::vector<uint8_t> info(654 + 4 * words + 2, 0);
  std::memcpy(info.data() + 652, &count, 2);
  if (words > 8) std::memcpy(info.data() + 654 + 32, &word8, 4);
  if (words > 42) std::memcpy(info.data() + 654 + 168, &word42, 4);
  return info;
}

TEST(ExtendedInfoTest, KilobytesOnlyWithAllThreeBits) {
  struct Case {
    std::vector<uint8_t> info;
    uint32_t unit;
  };
  const Case cases[] = {
      {ExtendedInfo(43, 0xA0000000, 0x80000000), 1024},
      {ExtendedInfo(60, 0xA0000000, 0x80000000, 60), 1024},
      {ExtendedInfo(42, 0xA0000000, 0x80000000), 1},      // count too small
      {ExtendedInfo(43, 0x20000000, 0x80000000), 1},      // word 8 lacks bit 31
      {ExtendedInfo(43, 0xA0000000, 0x00000000), 1},      // word 42 lacks bit 31
      {ExtendedInfo(43, 0x80000000, 0x80000000), 1},      // bit 29 clear
      {ExtendedInfo(43, 0xA0000000, 0x80000000, 20), 1},  // buffer too short for the words
      {{}, 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(VolumeSizeUnit(cases[i].info), cases[i].unit) << "case " << i;
  }
}

}  // namespace
}  // namespace csu
