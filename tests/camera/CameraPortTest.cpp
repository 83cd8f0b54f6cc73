// The camera port against the virtual camera and against small hand-made
// hosts: what each operation passes, what it makes of the answer, failures,
// Release and the notify window.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "camera/CameraPort.h"
#include "camera/VolumeList.h"
#include "sim/VirtualCamera.h"
#include "ui/system/LocalTime.h"
#include "ui/system/Services.h"
#include "ui/testing/FakeLocalTime.h"

namespace csu {
namespace {

using sim::CallRecord;
using sim::VirtualCamera;

uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t i) {
  uint32_t w = 0;
  std::memcpy(&w, bytes.data() + 4 * i, 4);
  return w;
}

uint16_t HalfAt(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

class CameraPortTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(camera_.Load(VirtualCamera::BuiltInProfile("alpha"))); }
  CallRecord OnlyCall() {
    auto calls = camera_.Calls();
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? CallRecord{} : calls.back();
  }

  VirtualCamera camera_;
  CameraPort port_{camera_.Table(), camera_.Handle(), camera_.NotifyCallback()};
};

// Every record operation: the slot it reaches, its size argument, the words
// the port writes before the call, and the state the caller sees afterwards.
TEST_F(CameraPortTest, RecordOperationsSetTheirWordsBeforeAndAfterTheCall) {
  struct Case {
    const char* name;
    int slot;
    int64_t sizeArgument;  // -1: the slot has none
    std::function<bool(CameraPort&)> call;
    std::function<void(const CallRecord&)> checkIn;
  };
  const Case cases[] = {
      {"GetDevelopParams", CSU_SLOT_GET_DEVELOP_PARAMS, -1,
       [](CameraPort& p) {
         DevelopParamsWords r{};
         r.fill(0xEE);
         return p.GetDevelopParams(2, r);
       },
       [](const CallRecord& c) {
         EXPECT_EQ(WordAt(c.in, 0), 2u);
         EXPECT_EQ(WordAt(c.in, 1), 1u);
       }},
      {"SetDevelopParams", CSU_SLOT_SET_DEVELOP_PARAMS, -1,
       [](CameraPort& p) {
         DevelopParamsWords r{};
         r[1] = 1;
         r[5] = 7;
         return p.SetDevelopParams(3, r);
       },
       [](const CallRecord& c) {
         EXPECT_EQ(WordAt(c.in, 0), 3u);
         EXPECT_EQ(WordAt(c.in, 5), 7u);
       }},
      {"GetParameterSet", CSU_SLOT_GET_PARAMETER_SET, 28,
       [](CameraPort& p) {
         ParameterSetWords r{};
         return p.GetParameterSet(0, r);
       },
       [](const CallRecord& c) {
         EXPECT_EQ(WordAt(c.in, 0), 0u);
         EXPECT_EQ(WordAt(c.in, 1), 1u);
       }},
      {"SetParameterSet", CSU_SLOT_SET_PARAMETER_SET, 28,
       [](CameraPort& p) {
         ParameterSetWords r{9, 1, 0, 3, 3, 3, 8};
         return p.SetParameterSet(2, r);
       },
       [](const CallRecord& c) {
         EXPECT_EQ(WordAt(c.in, 0), 2u);
         EXPECT_EQ(WordAt(c.in, 6), 8u);
       }},
      {"GetToneCurve", CSU_SLOT_GET_TONE_CURVE, 56,
       [](CameraPort& p) {
         ToneCurveWords r{};
         r.fill(5);
         return p.GetToneCurve(1, r);
       },
       [](const CallRecord& c) {
         EXPECT_EQ(WordAt(c.in, 0), 1u);
         EXPECT_EQ(WordAt(c.in, 1), 5u);
       }},
      {"SetToneCurve", CSU_SLOT_SET_TONE_CURVE, 56,
       [](CameraPort& p) {
         ToneCurvePointWords points{};
         for (uint32_t i = 0; i < 12; ++i) points[i] = 100 + i;
         return p.SetToneCurve(2, 1, points);
       },
       [](const CallRecord& c) {
         ASSERT_EQ(c.in.size(), 56u);
         EXPECT_EQ(WordAt(c.in, 0), 2u);
         EXPECT_EQ(WordAt(c.in, 1), 1u);
         for (size_t i = 0; i < 12; ++i) EXPECT_EQ(WordAt(c.in, 2 + i), 100 + i);
       }},
      {"GetWhiteBalanceData", CSU_SLOT_GET_WHITE_BALANCE_DATA, 88,
       [](CameraPort& p) {
         WhiteBalanceBytes r{};
         return p.GetWhiteBalanceData(3, r);
       },
       [](const CallRecord& c) {
         EXPECT_EQ(WordAt(c.in, 0), 3u);
         EXPECT_EQ(WordAt(c.in, 1), 1u);
       }},
      {"SetWhiteBalanceData", CSU_SLOT_SET_WHITE_BALANCE_DATA, 88,
       [](CameraPort& p) {
         WhiteBalanceBytes r{};
         r[4] = 1;
         return p.SetWhiteBalanceData(2, r);
       },
       [](const CallRecord& c) {
         EXPECT_EQ(WordAt(c.in, 0), 2u);
         EXPECT_EQ(WordAt(c.in, 1), 1u);
       }},
      {"GetPersonalFunctions", CSU_SLOT_GET_PERSONAL_FUNCTIONS, 114,
       [](CameraPort& p) {
         PersonalFunctionBytes r;
         r.fill(0xAA);
         return p.GetPersonalFunctions(r);
       },
       [](const CallRecord& c) {
         ASSERT_EQ(c.in.size(), 114u);
         EXPECT_EQ(HalfAt(c.in, 0), 64);
         EXPECT_EQ(HalfAt(c.in, 64), 50);
         EXPECT_EQ(c.in[2], 0);  // the rest zeroed
         EXPECT_EQ(c.in[113], 0);
       }},
      {"SetPersonalFunctions", CSU_SLOT_SET_PERSONAL_FUNCTIONS, 114,
       [](CameraPort& p) {
         PersonalFunctionBytes r{};
         r[5] = 1;
         return p.SetPersonalFunctions(r);
       },
       [](const CallRecord& c) {
         EXPECT_EQ(HalfAt(c.in, 0), 64);
         EXPECT_EQ(HalfAt(c.in, 64), 50);
         EXPECT_EQ(c.in[5], 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera_.ClearCalls();
    EXPECT_TRUE(c.call(port_));
    const CallRecord call = OnlyCall();
    EXPECT_EQ(call.slot, c.slot);
    if (c.sizeArgument >= 0) {
      ASSERT_EQ(call.args.size(), 1u);
      EXPECT_EQ(call.args[0], static_cast<uint64_t>(c.sizeArgument));
    }
    c.checkIn(call);
  }
}

TEST_F(CameraPortTest, ReadsReturnWhatTheCameraHolds) {
  ParameterSetWords set{};
  EXPECT_TRUE(port_.GetParameterSet(1, set));
  EXPECT_EQ(set, (ParameterSetWords{1, 1, 1, 4, 4, 2, 8}));
  EXPECT_TRUE(port_.GetParameterSet(2, set));
  EXPECT_EQ(set[0], 2u);
  EXPECT_EQ(set[1], 0u) << "set 2 is not on the camera";

  WhiteBalanceBytes wb{};
  EXPECT_TRUE(port_.GetWhiteBalanceData(1, wb));
  EXPECT_STREQ(reinterpret_cast<const char*>(wb.data() + 8), "Studio Flash");

  std::string owner, firmware;
  uint32_t flags = 0, battery = 0, body = 0;
  EXPECT_TRUE(port_.GetOwnerName(owner));
  EXPECT_TRUE(port_.GetFirmwareVersion(firmware));
  EXPECT_TRUE(port_.GetCameraFlags(flags));
  EXPECT_TRUE(port_.GetBatteryState(battery));
  EXPECT_TRUE(port_.GetBodyId(body));
  EXPECT_EQ(owner, "Jane Photographer");
  EXPECT_EQ(firmware, "Firmware Version 1.0.6.0");
  EXPECT_EQ(flags, 0x80C40000u);
  EXPECT_EQ(battery, 6u);
  EXPECT_EQ(body, 318422u);
}

TEST_F(CameraPortTest, ExtendedInfoBufferIsZeroedAndCarriesItsSize) {
  uint32_t count = 0;
  ASSERT_TRUE(port_.GetExtendedInfoCount(count));
  EXPECT_EQ(count, 43u);
  std::vector<uint8_t> info(4 * count + CSU_EXTENDED_INFO_BASE_SIZE, 0xCC);
  camera_.ClearCalls();
  ASSERT_TRUE(port_.GetExtendedInfo(info));
  const CallRecord call = OnlyCall();
  EXPECT_EQ(call.args, (std::vector<uint64_t>{CSU_PROPERTY_EXTENDED_INFO}));
  ASSERT_EQ(call.in.size(), info.size());
  EXPECT_EQ(HalfAt(call.in, 0), info.size());
  EXPECT_TRUE(std::all_of(call.in.begin() + 2, call.in.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(HalfAt(info, 652), 43);
}

TEST_F(CameraPortTest, OwnerNameAndFormatPassTheirText) {
  ASSERT_TRUE(port_.SetOwnerName("Alex Doe"));
  ASSERT_TRUE(port_.FormatVolume("CF1"));
  const auto calls = camera_.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args, (std::vector<uint64_t>{CSU_PROPERTY_OWNER_NAME}));
  EXPECT_EQ(std::string(calls[0].in.begin(), calls[0].in.end()), std::string("Alex Doe\0", 9));
  EXPECT_EQ(calls[1].slot, CSU_SLOT_FORMAT_VOLUME);
  EXPECT_EQ(calls[1].args, (std::vector<uint64_t>{0, 0}));
  EXPECT_EQ(std::string(calls[1].in.begin(), calls[1].in.end()), "CF1");
  EXPECT_EQ(camera_.State().ownerName, "Alex Doe");
}

TEST_F(CameraPortTest, AFailedHostCallKeepsItsCodeUntilTheNextFailure) {
  camera_.FailSlot(CSU_SLOT_GET_PROPERTY, 0x1234);
  uint32_t flags = 0;
  EXPECT_FALSE(port_.GetCameraFlags(flags));
  EXPECT_EQ(port_.LastError(), 0x1234u);

  DeviceInfo info;
  EXPECT_TRUE(port_.GetDeviceInfo(info));
  EXPECT_EQ(port_.LastError(), 0x1234u) << "a success leaves the last failure";

  // A buffer too small for the property fails before the host call.
  std::array<uint8_t, 16> small{};
  camera_.ClearCalls();
  EXPECT_FALSE(port_.GetProperty(CSU_PROPERTY_OWNER_NAME, small));
  EXPECT_EQ(port_.LastError(), 0u);
  EXPECT_EQ(camera_.CallCount(), 0u);
}

TEST_F(CameraPortTest, AfterReleaseEveryOperationFailsWithoutTheHost) {
  port_.Release();
  camera_.ClearCalls();
  std::string owner;
  uint32_t value = 0;
  VolumeList volumes;
  ParameterSetWords set{};
  DeviceInfo info;
  EXPECT_FALSE(port_.GetOwnerName(owner));
  EXPECT_FALSE(port_.GetBatteryState(value));
  EXPECT_FALSE(port_.GetVolumeList(volumes));
  EXPECT_FALSE(port_.GetParameterSet(1, set));
  EXPECT_FALSE(port_.GetDeviceInfo(info));
  EXPECT_FALSE(port_.FormatVolume("CF1"));
  EXPECT_EQ(port_.LastError(), 0u);
  EXPECT_EQ(camera_.CallCount(), 0u);
  EXPECT_EQ(CameraPort(nullptr, 1, nullptr).GetBodyId(value), false);
}

TEST_F(CameraPortTest, NotifyWindowGoesToTheHostAndReturnsThePreviousOne) {
  EXPECT_EQ(port_.SetNotifyWindow(11), 0u);
  EXPECT_EQ(port_.SetNotifyWindow(12), 11u);
  EXPECT_EQ(port_.SetNotifyWindow(11), 12u);
  EXPECT_EQ(camera_.NotifyWindows(), (std::vector<CsuWindow>{11, 12, 11}));

  CameraPort withoutCallback(camera_.Table(), camera_.Handle(), nullptr);
  EXPECT_EQ(withoutCallback.SetNotifyWindow(5), 0u);
  EXPECT_EQ(withoutCallback.SetNotifyWindow(6), 0u);
  EXPECT_EQ(withoutCallback.NotifyWindow(), 0u);
}

// Camera times go through the installed local-time rules, daylight saving
// included, in both directions.
TEST_F(CameraPortTest, CameraTimeUsesTheSameLocalRulesBothWays) {
  ui::FakeLocalTime berlin(60, true);
  ui::ScopedServices services({.localTime = &berlin});
  const int32_t summer = 1780000000;  // 2026-05-28 20:26:40 UTC
  camera_.Modify([&](sim::CameraState& s) { s.cameraTime = summer; });

  ui::DateTime local;
  ASSERT_TRUE(port_.GetCameraTime(local));
  EXPECT_EQ(local, (ui::DateTime{2026, 5, 28, 22, 26, 40}));

  // Written back unchanged it arrives unchanged.
  ASSERT_TRUE(port_.SetCameraTime(local));
  EXPECT_EQ(camera_.State().cameraTime, summer);

  // A summer time typed by the user is taken as summer time too.
  ASSERT_TRUE(port_.SetCameraTime({2026, 7, 1, 12, 0, 0}));
  EXPECT_EQ(camera_.State().cameraTime, 1782900000);  // 2026-07-01 10:00 UTC
  ASSERT_TRUE(port_.SetCameraTime({2026, 1, 15, 12, 0, 0}));
  EXPECT_EQ(camera_.State().cameraTime, 1768474800);  // 11:00 UTC

  // 02:30 on the last Sunday of March does not exist: it is written as 03:30.
  ASSERT_TRUE(port_.SetCameraTime({2026, 3, 29, 2, 30, 0}));
  EXPECT_EQ(camera_.State().cameraTime, 1774747800);  // 01:30 UTC
  EXPECT_FALSE(port_.SetCameraTime({2026, 2, 30, 12, 0, 0}));
  EXPECT_EQ(port_.LastError(), 0u);

  // In the repeated hour of October the count read is the count written.
  const int32_t secondPass = 1792892400;  // 2026-10-25 01:40 UTC = 02:40 CET, the second 02:40
  camera_.Modify([&](sim::CameraState& s) { s.cameraTime = secondPass; });
  ASSERT_TRUE(port_.GetCameraTime(local));
  ASSERT_TRUE(port_.SetCameraTime(local));
  EXPECT_EQ(camera_.State().cameraTime, secondPass);
}

TEST_F(CameraPortTest, VolumeListOfTheCamera) {
  VolumeList volumes;
  ASSERT_TRUE(port_.GetVolumeList(volumes));
  ASSERT_EQ(volumes.Count(), 2u);
  EXPECT_EQ(volumes.Entry(0)->name, "CF1");
  EXPECT_EQ(volumes.Entry(0)->totalSize, 3997696u);
  EXPECT_FALSE(volumes.Entry(0)->IsEmptySlot());
  EXPECT_TRUE(volumes.Entry(1)->IsEmptySlot());
  EXPECT_EQ(volumes.Entry(2), nullptr);
}

// A host's list that runs past its data fails as a whole, with LastError 0.
TEST_F(CameraPortTest, VolumeListsThatRunPastTheStreamFail) {
  const std::string lists[] = {
      "00",                                          // shorter than a count
      "020000000100000010000000100000004346310002",  // count 2, one entry
      "0100000001000000100000001000000043463131",    // name without NUL
      "ffffffff",                                    // huge count
  };
  for (const std::string& hex : lists) {
    SCOPED_TRACE(hex);
    camera_.Modify([&](sim::CameraState& s) { s.rawVolumeList = sim::BytesFromHex(hex); });
    VolumeList volumes;
    EXPECT_FALSE(port_.GetVolumeList(volumes));
    EXPECT_EQ(port_.LastError(), 0u);
    EXPECT_EQ(volumes.Count(), 0u);
  }
}

// --- hand-made hosts for what the virtual camera never does ---------------

std::function<uint32_t(void*)> deviceInfoAction;
std::function<uint32_t(uint32_t, void*)> propertyAction;
std::function<uint32_t(uint32_t, void*)> recordAction;

uint32_t FakeGetDeviceInfo(uint32_t, void* info) {
  return deviceInfoAction(info);
}
uint32_t FakeGetProperty(uint32_t, uint32_t id, void* buffer) {
  return propertyAction(id, buffer);
}
uint32_t FakeRecord(uint32_t, uint32_t size, void* record) {
  return recordAction(size, record);
}
uint32_t FakeDevelop(uint32_t, void* record) {
  return recordAction(44, record);
}

std::array<CsuCameraFunction, CSU_FUNCTION_TABLE_SIZE> FakeTable() {
  std::array<CsuCameraFunction, CSU_FUNCTION_TABLE_SIZE> t{};
  t[CSU_SLOT_GET_DEVICE_INFO] = reinterpret_cast<CsuCameraFunction>(&FakeGetDeviceInfo);
  t[CSU_SLOT_GET_PROPERTY] = reinterpret_cast<CsuCameraFunction>(&FakeGetProperty);
  t[CSU_SLOT_GET_PARAMETER_SET] = reinterpret_cast<CsuCameraFunction>(&FakeRecord);
  t[CSU_SLOT_GET_DEVELOP_PARAMS] = reinterpret_cast<CsuCameraFunction>(&FakeDevelop);
  t[CSU_SLOT_FORMAT_VOLUME] = reinterpret_cast<CsuCameraFunction>(
      +[](uint32_t, const char*, uint32_t, uint32_t) { return propertyAction(0, nullptr); });
  return t;
}

TEST(CameraPortHostTest, SetNumberIsRestoredEvenWhenTheHostChangedIt) {
  auto table = FakeTable();
  CameraPort port(table.data(), 7, nullptr);
  recordAction = [](uint32_t, void* r) {
    static_cast<uint32_t*>(r)[0] = 99;
    return 0u;
  };
  ParameterSetWords set{};
  DevelopParamsWords develop{};
  ASSERT_TRUE(port.GetParameterSet(3, set));
  ASSERT_TRUE(port.GetDevelopParams(2, develop));
  EXPECT_EQ(set[0], 3u);
  EXPECT_EQ(develop[0], 2u);
}

TEST(CameraPortHostTest, TextsWithoutTerminatorAreReadWithinTheirBuffers) {
  auto table = FakeTable();
  CameraPort port(table.data(), 7, nullptr);
  deviceInfoAction = [](void* info) {
    std::memset(info, 'M', CSU_DEVICE_INFO_SIZE);
    return 0u;
  };
  propertyAction = [](uint32_t id, void* buffer) {
    std::memset(buffer, 'x', id == CSU_PROPERTY_OWNER_NAME ? 512 : 32);
    return 0u;
  };
  DeviceInfo info;
  ASSERT_TRUE(port.GetDeviceInfo(info));
  EXPECT_EQ(info.ModelName(), std::string(64, 'M'));
  std::string owner, firmware;
  ASSERT_TRUE(port.GetOwnerName(owner));
  ASSERT_TRUE(port.GetFirmwareVersion(firmware));
  EXPECT_EQ(owner, std::string(512, 'x'));
  EXPECT_EQ(firmware, std::string(32, 'x'));
}

// Host calls from two threads never overlap: the mutex is held for each.
TEST(CameraPortHostTest, HostCallsFromTwoThreadsNeverOverlap) {
  auto table = FakeTable();
  CameraPort port(table.data(), 7, nullptr);
  std::atomic<int> inside{0};
  std::atomic<int> worst{0};
  propertyAction = [&](uint32_t, void* buffer) {
    const int now = ++inside;
    worst = std::max(worst.load(), now);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    --inside;
    if (buffer) std::memset(buffer, 0, 4);
    return 0u;
  };
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) port.FormatVolume("CF1");
  });
  uint32_t state = 0;
  for (int i = 0; i < 50; ++i) port.GetBatteryState(state);
  worker.join();
  EXPECT_EQ(worst.load(), 1);
}

}  // namespace
}  // namespace csu
