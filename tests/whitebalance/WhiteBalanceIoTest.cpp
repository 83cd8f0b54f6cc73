/*
 * Checks how white-balance data moves between records, .wbd files and camera slots, and what stays
 * as it was when a step fails. File loads run on an in-memory file system and once on the real
 * one, while slot transfers and clear-setting resets run on a simulated camera whose single slots
 * can be made to fail. The load and reset cases let the failures happen first and then go on with
 * the same object, so a half-applied failure would show.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "camera/ByteOrder.h"
#include "personal/DataBuilder.h"
#include "personal/SimCameraPort.h"
#include "ui/system/FileSystem.h"
#include "ui/testing/MemoryFileSystem.h"
#include "whitebalance/model/WhiteBalanceCamera.h"
#include "whitebalance/model/WhiteBalanceClearSetting.h"
#include "whitebalance/model/WhiteBalanceFile.h"

namespace csu {
namespace {

TEST(WhiteBalanceIo, LoadingAFileReplacesDataOnlyAndFailuresChangeNothing) {
  ui::MemoryFileSystem files;
  // The file is big-endian: a version at byte 0, then 24 values of 32 bits from byte 4. That uses
  // 4 + 24 * 4 = 100 bytes, so the last 20 here are surplus that the loader must accept.
  std::vector<uint8_t> good(120);
  bytes::StoreU32BE(good, 0, 1);
  for (size_t i = 0; i < 24; ++i) bytes::StoreU32BE(good, 4 + 4 * i, 0x10000u + 7 * i);
  files.AddFile("/w/good.wbd", good);
  // 99 bytes is one short of the 100 that the version and 24 values need.
  files.AddFile("/w/short.wbd", std::vector<uint8_t>(good.begin(), good.begin() + 99));
  std::vector<uint8_t> v2 = good;
  bytes::StoreU32BE(v2, 0, 2);
  files.AddFile("/w/v2.wbd", v2);

  WhiteBalanceRecord r;
  r.slotNumber = 3;
  r.SetCaption("Studio");
  // No value in the files has 9 as its low half, so a load that fails after copying a part would
  // differ from the copy taken next.
  r.data.fill(9);
  const WhiteBalanceRecord before = r;
  EXPECT_EQ(LoadWhiteBalanceFile(files, "/w/short.wbd", r), ErrorNumber::FileLoad);
  EXPECT_EQ(LoadWhiteBalanceFile(files, "/w/v2.wbd", r), ErrorNumber::UnsupportedVersion);
  EXPECT_EQ(LoadWhiteBalanceFile(files, "/w/none.wbd", r), ErrorNumber::FileLoad);
  EXPECT_EQ(r, before);
  ASSERT_EQ(LoadWhiteBalanceFile(files, "/w/good.wbd", r), ErrorNumber::None);
  EXPECT_EQ(r.onCamera, 1u);
  EXPECT_EQ(r.slotNumber, 3u);
  EXPECT_EQ(r.Caption(), "Studio");
  // Value 5 is stored as 0x10000 + 7 * 5 = 0x10023, and only its low 16 bits, 0x23 = 35, are kept.
  EXPECT_EQ(r.data[5], 35);
}

TEST(WhiteBalanceIo, AFolderOrAFileThatIsNotThereIsALoadError) {
  ui::RealFileSystem files;
  const std::string folder = ::testing::TempDir() + "/folder.wbd";
  // The folder carries a .wbd name and does exist, so a check for existence alone would not catch
  // it.
  std::filesystem::create_directories(folder);
  WhiteBalanceRecord r;
  r.data.fill(9);
  const WhiteBalanceRecord before = r;
  EXPECT_EQ(LoadWhiteBalanceFile(files, folder, r), ErrorNumber::FileLoad);
  EXPECT_EQ(LoadWhiteBalanceFile(files, folder + "/none.wbd", r), ErrorNumber::FileLoad);
  EXPECT_EQ(r, before);
}

TEST(WhiteBalanceIo, SlotsGoThroughTheCameraPort) {
  testing::SimCameraPort f;
  WhiteBalanceRecord r;
  r.onCamera = 1;
  r.SetCaption("PC two");
  r.data[0] = 0x4242;
  ASSERT_TRUE(WriteWhiteBalanceSlot(f.port, 2, r));
  WhiteBalanceRecord back;
  ASSERT_TRUE(ReadWhiteBalanceSlot(f.port, 2, back));
  // The record written was given no slot number, so this 2 comes from the slot passed to the
  // calls.
  EXPECT_EQ(back.slotNumber, 2u);
  EXPECT_EQ(back.Caption(), "PC two");
  EXPECT_EQ(back.data[0], 0x4242);
  f.camera.FailSlot(CSU_SLOT_SET_WHITE_BALANCE_DATA);
  EXPECT_FALSE(WriteWhiteBalanceSlot(f.port, 2, r));
}

TEST(WhiteBalanceIo, DeletingASlotThatTheClearSettingUsesResetsItFirst) {
  testing::SimCameraPort f;
  PersonalFunctionValues values;
  values.value(pfvalue::kClearWhiteBalance) = 12;  // PC3
  EXPECT_TRUE(ClearSettingUsesSlot(values, 3));
  EXPECT_FALSE(ClearSettingUsesSlot(values, 2));
  f.camera.FailSlot(CSU_SLOT_SET_PERSONAL_FUNCTIONS);
  EXPECT_FALSE(ResetClearSettingWhiteBalance(f.port, values));
  // The camera refused the write, so the caller's copy keeps its 12 and still agrees with the
  // camera.
  EXPECT_EQ(values.value(pfvalue::kClearWhiteBalance), 12u);
  f.camera.ClearFaults();
  ASSERT_TRUE(ResetClearSettingWhiteBalance(f.port, values));
  EXPECT_EQ(values.value(pfvalue::kClearWhiteBalance), 0u);
  EXPECT_EQ(bytes::LoadU16LE(f.camera.State().personalFunctions, 106), 0);

  std::vector<uint16_t> clear = {16, 32, 4, 2, 255, 2, 10, 1, 1};  // PC1
  auto data =
      PersonalFunctionData::MakeData(testing::DataBuilder().Add({25, 25, 1, 1, clear}).Build());
  EXPECT_TRUE(ClearSettingUsesSlot(data, 1));
  f.camera.FailSlot(CSU_SLOT_SET_PERSONAL_FUNCTION_DATA);
  EXPECT_FALSE(ResetClearSettingWhiteBalance(f.port, data));
  // Positions count from 1 here: value(25, 7) is the seventh number of the list above, the 10 that
  // selects slot 1.
  EXPECT_EQ(data.value(25, 7), 10);
  f.camera.ClearFaults();
  ASSERT_TRUE(ResetClearSettingWhiteBalance(f.port, data));
  EXPECT_EQ(f.camera.State().personalFunctionData,
            std::vector<uint8_t>(data.bytes().begin(), data.bytes().end()));
  EXPECT_EQ(data.value(25, 7), 0);
  // Without a P.Fn-25 entry there is nothing to check.
  auto none =
      PersonalFunctionData::MakeData(testing::DataBuilder().Add({1, 1, 1, 1, {63}}).Build());
  EXPECT_FALSE(ClearSettingUsesSlot(none, 1));
}

}  // namespace
}  // namespace csu
