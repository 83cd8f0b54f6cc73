// The virtual camera as a host: its profiles, its slots driven through the
// public table, the call log, the fault plan and saving its state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "camsetui/camsetui.h"
#include "sim/VirtualCamera.h"

namespace csu::sim {
namespace {

// The table entries carry no signature. The caller must name the function type that belongs to the
// slot, since the cast hides a mismatch from the compiler.
template <typename F>
F SlotOf(const VirtualCamera& c, int slot) {
  return reinterpret_cast<F>(c.Table()[slot]);
}

TEST(VirtualCameraTest, EveryBuiltInProfileLoadsAndServesItsModel) {
  const std::pair<const char*, const char*> profiles[] = {
      {"alpha", "Tervo Alpha"}, {"beta", "Tervo Beta"},   {"gamma", "Tervo Gamma"},
      {"delta", "Tervo Delta"}, {"other", "Tervo Sigma"},
  };
  for (const auto& [name, model] : profiles) {
    SCOPED_TRACE(name);
    VirtualCamera camera;
    std::string error;
    ASSERT_TRUE(camera.Load(VirtualCamera::BuiltInProfile(name), &error)) << error;
    uint8_t info[CSU_DEVICE_INFO_SIZE];
    ASSERT_EQ(
        SlotOf<CsuGetDeviceInfoFunction>(camera, CSU_SLOT_GET_DEVICE_INFO)(camera.Handle(), info),
        0u);
    // The model name is NUL-terminated text that starts 4 bytes into the record.
    EXPECT_STREQ(reinterpret_cast<const char*>(info + 4), model);
    const CameraState s = camera.State();
    EXPECT_EQ(s.volumes.size(), 2u);
    EXPECT_FALSE(s.ownerName.empty());
    EXPECT_EQ(s.whiteBalance.count(1), 1u);
    EXPECT_EQ(s.toneCurves.count(1), 1u);
  }
  EXPECT_EQ(VirtualCamera::BuiltInProfile("nosuch"), "");
}

TEST(VirtualCameraTest, PersonalFunctionDataOfDeltaIsAValidEntryList) {
  VirtualCamera camera;
  ASSERT_TRUE(camera.Load(VirtualCamera::BuiltInProfile("delta")));
  const std::vector<uint8_t> data = camera.State().personalFunctionData;
  ASSERT_GE(data.size(), 2u);
  // Numbers in this data are 16 bits with the low byte first, so a count of 25 is stored as the
  // bytes 25, 0.
  const int count = data[0] | data[1] << 8;
  EXPECT_EQ(count, 25);
  size_t p = 2;
  for (int i = 0; i < count; ++i) {
    ASSERT_LE(p + 14, data.size());
    // The length covers the whole entry with its own two bytes, so adding it to p leads to the
    // next entry.
    const int length = data[p] | data[p + 1] << 8;
    EXPECT_EQ(data[p + 2], data[p + 4]) << "both function numbers agree";
    p += length;
  }
  // The lengths must add up to the data exactly, with no bytes left over after the last entry.
  EXPECT_EQ(p, data.size());
  VirtualCamera alpha;
  ASSERT_TRUE(alpha.Load(VirtualCamera::BuiltInProfile("alpha")));
  EXPECT_EQ(alpha.State().personalFunctions.size(), 114u);
}

TEST(VirtualCameraTest, MalformedProfilesAreRefusedAndTheStateKept) {
  VirtualCamera camera;
  ASSERT_TRUE(camera.Load(VirtualCamera::BuiltInProfile("beta")));
  // In order: JSON that is cut off, a list in place of an object, an object without a model name,
  // flags that are no hex digits, a record of the wrong length, and a tone curve with too few
  // points.
  for (const char* text : {"{", "[]", R"({"kind":1})", R"({"modelName":"X","flags":"zz"})",
                           R"({"modelName":"X","personalFunctions":"00"})",
                           R"({"modelName":"X","toneCurves":[{"number":1,"points":[1,2]}]})"}) {
    std::string error;
    EXPECT_FALSE(camera.Load(text, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
  // Some of the refused texts name the model "X", so a load that stored fields before it had
  // checked them all would show here.
  EXPECT_EQ(camera.State().modelName, "Tervo Beta");
  EXPECT_FALSE(camera.LoadFile("/nonexistent/profile.json"));
}

TEST(VirtualCameraTest, RecordsAreStoredDeletedAndReadBack) {
  VirtualCamera camera;
  ASSERT_TRUE(camera.Load(VirtualCamera::BuiltInProfile("alpha")));
  auto set = SlotOf<CsuRecordFunction>(camera, CSU_SLOT_SET_PARAMETER_SET);
  auto get = SlotOf<CsuRecordFunction>(camera, CSU_SLOT_GET_PARAMETER_SET);
  // Seven 32-bit words make the 28 bytes passed as the size. The first word selects the set and
  // the second tells whether it is present.
  uint32_t record[7] = {2, 1, 1, 5, 1, 5, 10};
  ASSERT_EQ(set(camera.Handle(), 28, record), 0u);
  uint32_t read[7] = {2, 1};
  ASSERT_EQ(get(camera.Handle(), 28, read), 0u);
  EXPECT_EQ(std::memcmp(read, record, sizeof record), 0);
  // Writing a set with its second word 0 deletes it.
  uint32_t remove[7] = {2, 0};
  ASSERT_EQ(set(camera.Handle(), 28, remove), 0u);
  uint32_t gone[7] = {2, 1};
  // Reading a deleted set still succeeds; the caller learns of its absence only from the second
  // word, which comes back as 0 although 1 was passed in.
  ASSERT_EQ(get(camera.Handle(), 28, gone), 0u);
  EXPECT_EQ(gone[1], 0u);
  EXPECT_NE(get(camera.Handle(), 27, read), 0u) << "a wrong size argument is refused";
  uint32_t outside[7] = {4, 1};
  EXPECT_NE(set(camera.Handle(), 28, outside), 0u);
}

TEST(VirtualCameraTest, LogKeepsSlotArgumentsAndBytes) {
  VirtualCamera camera;
  ASSERT_TRUE(camera.Load(VirtualCamera::BuiltInProfile("alpha")));
  auto setProperty = SlotOf<CsuSetPropertyFunction>(camera, CSU_SLOT_SET_PROPERTY);
  ASSERT_EQ(setProperty(camera.Handle(), CSU_PROPERTY_OWNER_NAME, "Kim"), 0u);
  const int32_t time = 1234567;
  ASSERT_EQ(setProperty(camera.Handle(), CSU_PROPERTY_CAMERA_TIME, &time), 0u);
  const auto calls = camera.CallsOf(CSU_SLOT_SET_PROPERTY);
  ASSERT_EQ(calls.size(), 2u);
  // The log keeps the property number as the argument and the bytes behind the pointer apart from
  // it; the handle is not listed.
  EXPECT_EQ(calls[0].args, std::vector<uint64_t>{CSU_PROPERTY_OWNER_NAME});
  // The text is logged with its closing NUL, so "Kim" takes 4 bytes.
  EXPECT_EQ(calls[0].in, (std::vector<uint8_t>{'K', 'i', 'm', 0}));
  EXPECT_EQ(calls[1].in.size(), 4u);
  EXPECT_EQ(camera.State().ownerName, "Kim");
  EXPECT_EQ(camera.State().cameraTime, time);
}

TEST(VirtualCameraTest, FaultPlanFailsTheChosenCalls) {
  VirtualCamera camera;
  ASSERT_TRUE(camera.Load(VirtualCamera::BuiltInProfile("alpha")));
  auto getProperty = SlotOf<CsuGetPropertyFunction>(camera, CSU_SLOT_GET_PROPERTY);
  uint32_t value = 0;
  // This plan hits a single call, the second one: the calls before and after it succeed.
  camera.FailCall(2, 0x77);
  camera.FailProperty(CSU_PROPERTY_BATTERY_STATE, 0x88);
  EXPECT_EQ(getProperty(camera.Handle(), CSU_PROPERTY_CAMERA_FLAGS, &value), 0u);
  EXPECT_EQ(getProperty(camera.Handle(), CSU_PROPERTY_CAMERA_FLAGS, &value), 0x77u);
  EXPECT_EQ(getProperty(camera.Handle(), CSU_PROPERTY_CAMERA_FLAGS, &value), 0u);
  EXPECT_EQ(getProperty(camera.Handle(), CSU_PROPERTY_BATTERY_STATE, &value), 0x88u);
  // Without a code of its own the plan answers with kDefaultError.
  camera.FailSlot(CSU_SLOT_GET_PROPERTY);
  EXPECT_EQ(getProperty(camera.Handle(), CSU_PROPERTY_BODY_ID, &value),
            VirtualCamera::kDefaultError);
  camera.ClearFaults();
  EXPECT_EQ(getProperty(camera.Handle(), CSU_PROPERTY_BODY_ID, &value), 0u);
  // Failed calls are logged as well, with the code that was injected; index 1 is the second call.
  EXPECT_EQ(camera.Calls()[1].result, 0x77u);
}

TEST(VirtualCameraTest, AHangingFormatReturnsOnlyWhenReleased) {
  VirtualCamera camera;
  ASSERT_TRUE(camera.Load(VirtualCamera::BuiltInProfile("alpha")));
  // A nearly full card makes the format visible, since the free size must equal the total size
  // afterwards.
  camera.Modify([](CameraState& s) { s.volumes[0].freeSize = 1; });
  camera.SetFormatHangs(true);
  auto format = SlotOf<CsuFormatVolumeFunction>(camera, CSU_SLOT_FORMAT_VOLUME);
  // A start value other than 0 proves that the result came from the call.
  uint32_t result = 99;
  // The call blocks until it is released, so it needs a thread of its own. The loop below waits
  // until it really hangs, or the checks after it could run before the format has begun.
  std::thread worker([&] { result = format(camera.Handle(), "CF1", 0, 0); });
  while (!camera.FormatInProgress()) std::this_thread::yield();
  // Other calls go on meanwhile.
  uint32_t flags = 0;
  EXPECT_EQ(SlotOf<CsuGetPropertyFunction>(camera, CSU_SLOT_GET_PROPERTY)(
                camera.Handle(), CSU_PROPERTY_CAMERA_FLAGS, &flags),
            0u);
  EXPECT_TRUE(camera.FormatInProgress());
  // The release must come before the join, which would otherwise wait for a thread that cannot
  // end.
  camera.ReleaseFormat();
  worker.join();
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(camera.State().volumes[0].freeSize, camera.State().volumes[0].totalSize);
  EXPECT_NE(format(camera.Handle(), "CF2", 0, 0), 0u) << "an empty slot cannot be formatted";
}

// A host may drop its camera while a format it stopped waiting for still
// hangs on another thread: dropping it releases the format, and the camera
// lets that call finish with its state before it goes (a sanitized build
// reports any touch of the freed camera).
TEST(VirtualCameraTest, DestroyingTheCameraWaitsForACallUnderWay) {
  auto camera = std::make_unique<VirtualCamera>();
  ASSERT_TRUE(camera->Load(VirtualCamera::BuiltInProfile("alpha")));
  camera->SetFormatHangs(true);
  // The delay keeps the released call busy a little longer, so that the destructor has something
  // to wait for.
  camera->SetSlotLatency(CSU_SLOT_FORMAT_VOLUME, std::chrono::milliseconds(20));
  auto format = SlotOf<CsuFormatVolumeFunction>(*camera, CSU_SLOT_FORMAT_VOLUME);
  // Copied beforehand, because the worker must not reach through the pointer that the reset
  // clears.
  const uint32_t handle = camera->Handle();
  uint32_t result = 99;
  std::thread worker([&] { result = format(handle, "CF1", 0, 0); });
  while (camera->CallCount() == 0) std::this_thread::yield();
  // By now the call is in the log, so it has reached the camera. Dropping the camera sooner could
  // leave the worker with a handle that finds nothing.
  camera.reset();
  worker.join();
  EXPECT_EQ(result, 0u) << "the released format ran to its end on the camera's state";
  uint32_t flags = 0;
  // The temporary camera only lends its table, and it lives until the end of the whole expression,
  // so the table is valid during the call.
  EXPECT_NE(SlotOf<CsuGetPropertyFunction>(VirtualCamera(), CSU_SLOT_GET_PROPERTY)(
                handle + 100, CSU_PROPERTY_CAMERA_FLAGS, &flags),
            0u)
      << "an unknown handle finds no camera";
}

TEST(VirtualCameraTest, StateSurvivesSavingAndLoading) {
  VirtualCamera camera;
  ASSERT_TRUE(camera.Load(VirtualCamera::BuiltInProfile("delta")));
  camera.Modify([](CameraState& s) {
    s.ownerName = "Saved Owner";
    s.cameraTime = 1700000000;
    // The -1 is kept as an unsigned word, 4294967295, and has to come back from the file as the
    // same value.
    s.developParams[2] = {2, 1, static_cast<uint32_t>(-1), 0, 1, 0, 0, 0, 0, 0, 0};
  });
  const std::string path = ::testing::TempDir() + "/vc-state.json";
  ASSERT_TRUE(camera.SaveFile(path));
  VirtualCamera reloaded;
  ASSERT_TRUE(reloaded.LoadFile(path));
  const CameraState a = camera.State();
  const CameraState b = reloaded.State();
  EXPECT_EQ(b.ownerName, "Saved Owner");
  EXPECT_EQ(b.cameraTime, 1700000000);
  EXPECT_EQ(b.developParams, a.developParams);
  EXPECT_EQ(b.toneCurves, a.toneCurves);
  EXPECT_EQ(b.whiteBalance, a.whiteBalance);
  EXPECT_EQ(b.personalFunctionData, a.personalFunctionData);
  EXPECT_EQ(b.extendedInfo, a.extendedInfo);
  EXPECT_EQ(b.flags, a.flags);
  std::remove(path.c_str());
}

TEST(VirtualCameraTest, NotificationsNeedANotifyWindowAndFollowTheSchedule) {
  VirtualCamera camera;
  // The later notification is listed first on purpose, so that the order after loading shows the
  // sorting.
  ASSERT_TRUE(camera.Load(R"({"modelName":"Tervo Alpha","notifications":[
      {"atMs":500,"battery":4},{"atMs":100,"disconnect":true}]})"));
  // The 0 says that nothing was posted; the battery state changes all the same.
  EXPECT_EQ(camera.PostBatteryChange(4), 0) << "no window yet";
  EXPECT_EQ(camera.State().batteryState, 4u);
  camera.NotifyCallback()(0);
  EXPECT_EQ(camera.LastNotifyWindow(), 0u);
  // Scheduled notifications are ordered by time and each posted once.
  camera.AdvanceTo(50);
  // At 50 ms neither is due, and the disconnect of 100 ms now stands before the battery change of
  // 500 ms.
  EXPECT_EQ(camera.State().notifications[0].lParam, CSU_NOTIFY_DISCONNECT);
  // The battery state is already 4 from the call above, so it is moved to 6 to make the scheduled
  // change back to 4 visible.
  camera.Modify([](CameraState& s) { s.batteryState = 6; });
  camera.AdvanceTo(600);
  EXPECT_EQ(camera.State().batteryState, 4u);
}

TEST(VirtualCameraTest, TextsAreCutBetweenCharacters) {
  // 15 two-byte characters and one more: 32 bytes, cut to the 31 that fit.
  std::string caption;
  // Each pass adds one character of two bytes. A plain cut at 31 bytes would split the sixteenth,
  // so the text must end after 15 characters, at byte 30.
  for (int i = 0; i < 16; ++i) caption += "\xC3\xA9";
  VirtualCamera camera;
  ASSERT_TRUE(camera.Load(R"({"modelName":"Tervo Alpha","firmwareVersion":")" + caption +
                          R"(","whiteBalance":[{"slot":1,"caption":")" + caption +
                          R"(","data":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}]})"));
  const CameraState state = camera.State();
  const auto& record = state.whiteBalance.at(1);
  // The caption starts 8 bytes into the stored record and ends with a NUL.
  const std::string stored(reinterpret_cast<const char*>(record.data() + 8));
  EXPECT_EQ(stored, caption.substr(0, 30));
  // Half a character would be invalid UTF-8, which the JSON library refuses to write, so saving
  // depends on the clean cut too.
  const nlohmann::json saved = nlohmann::json::parse(camera.SaveJson());
  EXPECT_EQ(saved["whiteBalance"][0]["caption"], caption.substr(0, 30));

  // The firmware version as the library reads it: 31 bytes and a NUL at most.
  char firmware[CSU_FIRMWARE_VERSION_SIZE];
  ASSERT_EQ(SlotOf<CsuGetPropertyFunction>(camera, CSU_SLOT_GET_PROPERTY)(
                camera.Handle(), CSU_PROPERTY_FIRMWARE_VERSION, firmware),
            0u);
  EXPECT_EQ(std::string(firmware), caption.substr(0, 30));
}

TEST(VirtualCameraTest, AStateThatCannotBeSavedLeavesTheOldFile) {
  const std::string path = ::testing::TempDir() + "/vc-keep.json";
  VirtualCamera camera;
  ASSERT_TRUE(camera.Load(VirtualCamera::BuiltInProfile("alpha")));
  ASSERT_TRUE(camera.SaveFile(path));
  std::ifstream before(path);
  // The whole old text is kept for comparison, because a save that emptied the file before it
  // failed would still leave a file behind.
  const std::string old((std::istreambuf_iterator<char>(before)), {});
  // Bytes that are no UTF-8, as a library could write them into the name.
  camera.Modify([](CameraState& s) { s.ownerName = "Owner \xFF"; });
  std::string error;
  EXPECT_FALSE(camera.SaveFile(path, &error));
  EXPECT_FALSE(error.empty());
  std::ifstream after(path);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), old);
  std::remove(path.c_str());
}

TEST(VirtualCameraTest, NotificationTimesAreBounded) {
  // One below the range, one above it, and the largest signed 64-bit number, which would overflow
  // if anything were added to it.
  for (const char* at : {"-1", "604800001", "9223372036854775807"}) {
    VirtualCamera camera;
    std::string error;
    EXPECT_FALSE(camera.Load(
        std::string(R"({"modelName":"X","notifications":[{"atMs":)") + at + R"(,"battery":4}]})",
        &error))
        << at;
    // The message must name the time, which shows that the load was refused for this reason and
    // not for another fault in the text.
    EXPECT_NE(error.find("notification time"), std::string::npos) << error;
  }
  VirtualCamera camera;
  // The limit itself is still accepted: 604800000 ms are 7 days of 86400 seconds.
  EXPECT_TRUE(camera.Load(R"({"modelName":"X","notifications":[{"atMs":604800000,"battery":4}]})"));
}

TEST(VirtualCameraTest, ProfilesAndStatesAreRegularFilesOnly) {
  const std::string dir = ::testing::TempDir() + "/vc-files";
  // Clears what an interrupted run may have left, since mkfifo fails on a path that exists.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string fifo = dir + "/profile.json";
  // Opening a FIFO for reading normally blocks until a writer opens it, so a load that opened this
  // path without care would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  VirtualCamera camera;
  ASSERT_TRUE(camera.Load(VirtualCamera::BuiltInProfile("alpha")));

  // Were the load to block on the FIFO, a writer would come after a while.
  std::atomic<bool> returned = false, rescued = false;
  std::thread watchdog([&] {
    // Up to 1000 waits of 10 ms give the load about 10 seconds; the flag ends the wait early once
    // it has returned.
    for (int i = 0; i < 1000 && !returned; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (returned) return;
    rescued = true;
    // Opening and closing the writing end lets a blocked reader go on to the end of the file. With
    // O_NONBLOCK the open fails instead of blocking when there is no reader, hence the test of fd.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  std::string error;
  EXPECT_FALSE(camera.LoadFile(fifo, &error));
  // Set before the join, so that the watchdog stops at its next look and does not sit out its full
  // time.
  returned = true;
  watchdog.join();
  EXPECT_FALSE(rescued) << "the load blocked on the FIFO";
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_FALSE(camera.LoadFile(dir, &error));
  EXPECT_EQ(camera.State().modelName, "Tervo Alpha");

  // Saving refuses the FIFO and a read-only file and leaves both as they were.
  EXPECT_FALSE(camera.SaveFile(fifo, &error));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  const std::string readOnly = dir + "/state.json";
  std::ofstream(readOnly) << "{}";
  // Replacing a file by renaming asks for write permission on the folder, not on the file, so a
  // save done that way has to look at the file's own permissions to refuse.
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  EXPECT_FALSE(camera.SaveFile(readOnly, &error));
  std::ifstream kept(readOnly);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "{}");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace csu::sim
