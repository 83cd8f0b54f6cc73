/*
 * Runs the camera read and write functions for both kinds of personal function data against a
 * simulated camera. Each test first sets up the camera's state, then reads through the port into a
 * caller-owned object. The write checks compare the bytes recorded for the set call, so they cover
 * the layout that is sent as well as the values. The failure checks fill the object beforehand,
 * because a failed read must leave its old contents in place.
 */
#include <gtest/gtest.h>

#include "camera/ByteOrder.h"
#include "personal/DataBuilder.h"
#include "personal/SimCameraPort.h"
#include "personal/model/PersonalFunctionCamera.h"
#include "personal/model/PersonalFunctionCatalogue.h"

namespace csu {
namespace {

using testing::SimCameraPort;

TEST(PersonalFunctionCamera, Kind1ReadsAndWritesTheRecord) {
  SimCameraPort f;
  f.camera.Modify([](sim::CameraState& s) {
    s.personalFunctions[2 + 2 * 19] = 1;  // P.Fn-19 registered and active
    s.personalFunctions[3 + 2 * 19] = 1;
    // The second block starts at byte 64 and value n sits at 64 + 2 * n, so value 9 is at 64 + 18
    // = 82.
    bytes::StoreU16LE(s.personalFunctions, 82, 8);  // value 9
  });
  PersonalFunctionValues v;
  ASSERT_TRUE(ReadPersonalFunctions(f.port, v));
  EXPECT_EQ(v.state(19), FunctionState::Checked);
  EXPECT_EQ(v.value(9), 8u);
  v.value(9) = 12;
  ASSERT_TRUE(WritePersonalFunctions(f.port, v));
  auto writes = f.camera.CallsOf(CSU_SLOT_SET_PERSONAL_FUNCTIONS);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(bytes::LoadU16LE(writes[0].in, 0), 64);
  EXPECT_EQ(bytes::LoadU16LE(writes[0].in, 64), 50);
  EXPECT_EQ(bytes::LoadU16LE(writes[0].in, 82), 12);
  // Only value 9 was changed, so the flag of P.Fn-19 must come back as it was read.
  EXPECT_EQ(writes[0].in[2 + 2 * 19], 1);

  f.camera.FailSlot(CSU_SLOT_GET_PERSONAL_FUNCTIONS);
  PersonalFunctionValues untouched = v;
  EXPECT_FALSE(ReadPersonalFunctions(f.port, v));
  EXPECT_EQ(v, untouched);
}

TEST(PersonalFunctionCamera, TheKind1ProfileRegistersKind1FunctionsOnly) {
  SimCameraPort f;
  ASSERT_TRUE(f.camera.Load(sim::VirtualCamera::BuiltInProfile("alpha")));
  PersonalFunctionValues v;
  ASSERT_TRUE(ReadPersonalFunctions(f.port, v));
  std::vector<unsigned> registered;
  for (unsigned n = 0; n <= PersonalFunctionValues::kLastFunction; ++n)
    if (v.registered(n) == 1) registered.push_back(n);
  EXPECT_EQ(registered, (std::vector<unsigned>{1, 4, 8, 19, 25}));
  for (unsigned n : registered) EXPECT_TRUE(Kind1FunctionModel().Has(n)) << n;
  // Being registered does not imply Checked: P.Fn-04 is in the list above and still reads as Grey.
  EXPECT_EQ(v.state(4), FunctionState::Grey);
}

TEST(PersonalFunctionCamera, Kind4ReadFailsCleanly) {
  struct Case {
    const char* name;
    int failingSlot;
    uint32_t dataSize;  // 0: the built data as it is
    ErrorNumber result;
  } cases[] = {
      {"success", 0, 0, ErrorNumber::None},
      {"size fails", CSU_SLOT_GET_PERSONAL_FUNCTION_DATA_SIZE, 0, ErrorNumber::Communication},
      {"data fails", CSU_SLOT_GET_PERSONAL_FUNCTION_DATA, 0, ErrorNumber::Communication},
      {"size beyond reason", 0, kMaxCameraDataSize + 1, ErrorNumber::Internal},
  };
  for (const Case& c : cases) {
    SimCameraPort f;
    f.camera.Modify([&c](sim::CameraState& s) {
      s.personalFunctionData = testing::FullCameraData();
      // One byte over the limit is the smallest size refused; no slot fails here, hence Internal
      // and not Communication.
      if (c.dataSize != 0) s.personalFunctionData.resize(c.dataSize);
    });
    if (c.failingSlot) f.camera.FailSlot(c.failingSlot);
    // The two-byte holder is a marker: a size still 2 after a failed read shows that nothing
    // replaced it.
    PersonalFunctionData d = PersonalFunctionData::MakeData({0, 0});
    EXPECT_EQ(ReadPersonalFunctionData(f.port, d), c.result) << c.name;
    if (c.result == ErrorNumber::None) {
      EXPECT_TRUE(d.HasEntry(31));
      d.setValue(25, 7, 0);
      ASSERT_TRUE(WritePersonalFunctionData(f.port, d));
      auto w = f.camera.CallsOf(CSU_SLOT_SET_PERSONAL_FUNCTION_DATA);
      ASSERT_EQ(w.size(), 1u);
      EXPECT_EQ(w[0].in, std::vector<uint8_t>(d.bytes().begin(), d.bytes().end()));
    } else {
      EXPECT_EQ(d.size(), 2u) << c.name;  // the holder is unchanged
    }
  }
}

}  // namespace
}  // namespace csu
