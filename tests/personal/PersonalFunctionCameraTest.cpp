#include <gtest/gtest.h>

#include "entry/ByteOrder.h"
#include "personal/DataBuilder.h"
#include "personal/FakeCamera.h"
#include "personal/PersonalFunctionCamera.h"

namespace csu {
namespace {

using testing::FakeCameraPort;

TEST(PersonalFunctionCamera, Kind1ReadsAndWritesTheRecord) {
  FakeCameraPort f;
  f.camera.personalFunctions[2 * 19] = 1;  // P.Fn-19 registered and active
  f.camera.personalFunctions[2 * 19 + 1] = 1;
  bytes::StoreU16LE(f.camera.personalFunctions, 82, 8);  // value 9
  PersonalFunctionValues v;
  ASSERT_TRUE(ReadPersonalFunctions(f.port, v));
  EXPECT_EQ(v.state(19), FunctionState::Checked);
  EXPECT_EQ(v.value(9), 8u);
  v.value(9) = 12;
  ASSERT_TRUE(WritePersonalFunctions(f.port, v));
  auto writes = f.camera.WritesTo(CSU_SLOT_SET_PERSONAL_FUNCTIONS);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(bytes::LoadU16LE(writes[0].bytes, 0), 64);
  EXPECT_EQ(bytes::LoadU16LE(writes[0].bytes, 64), 50);
  EXPECT_EQ(bytes::LoadU16LE(writes[0].bytes, 82), 12);

  f.camera.failingSlots = {CSU_SLOT_GET_PERSONAL_FUNCTIONS};
  PersonalFunctionValues untouched = v;
  EXPECT_FALSE(ReadPersonalFunctions(f.port, v));
  EXPECT_EQ(v, untouched);
}

TEST(PersonalFunctionCamera, Kind4ReadFailsCleanly) {
  struct Case {
    const char* name;
    int failingSlot;
    uint32_t reportedSize;
    ErrorNumber result;
  } cases[] = {
      {"success", 0, UINT32_MAX, ErrorNumber::None},
      {"size fails", CSU_SLOT_GET_PERSONAL_FUNCTION_DATA_SIZE, UINT32_MAX,
       ErrorNumber::Communication},
      {"data fails", CSU_SLOT_GET_PERSONAL_FUNCTION_DATA, UINT32_MAX, ErrorNumber::Communication},
      {"size beyond reason", 0, kMaxCameraDataSize + 1, ErrorNumber::Internal},
  };
  for (const Case& c : cases) {
    FakeCameraPort f;
    f.camera.personalData = testing::FullCameraData();
    f.camera.reportedDataSize = c.reportedSize;
    if (c.failingSlot) f.camera.failingSlots = {c.failingSlot};
    PersonalFunctionData d = PersonalFunctionData::MakeData({0, 0});
    EXPECT_EQ(ReadPersonalFunctionData(f.port, d), c.result) << c.name;
    if (c.result == ErrorNumber::None) {
      EXPECT_TRUE(d.HasEntry(31));
      d.setValue(25, 7, 0);
      ASSERT_TRUE(WritePersonalFunctionData(f.port, d));
      auto w = f.camera.WritesTo(CSU_SLOT_SET_PERSONAL_FUNCTION_DATA);
      ASSERT_EQ(w.size(), 1u);
      EXPECT_EQ(w[0].bytes, std::vector<uint8_t>(d.bytes().begin(), d.bytes().end()));
    } else {
      EXPECT_EQ(d.size(), 2u) << c.name;  // the holder is unchanged
    }
  }
}

}  // namespace
}  // namespace csu
