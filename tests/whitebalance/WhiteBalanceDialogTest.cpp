// The personal white-balance dialog, reached from the detailed page of
// ShowCamSetUI on the virtual camera and driven like a user.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "camera/ByteOrder.h"
#include "camsetui/camsetui.h"
#include "library/testing/TestSession.h"
#include "personal/model/PersonalFunctionCamera.h"
#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionRecord.h"
#include "sim/VirtualCamera.h"
#include "ui/system/FileSystem.h"
#include "ui/system/HelpService.h"
#include "ui/system/LocalTime.h"
#include "ui/system/Locale.h"
#include "ui/system/Services.h"
#include "ui/testing/Driver.h"
#include "ui/testing/FakeLocalTime.h"
#include "ui/testing/FakeLocale.h"
#include "ui/testing/MemoryFileSystem.h"
#include "ui/testing/RecordingHelpService.h"
#include "whitebalance/PersonalWhiteBalanceDialog.h"
#include "whitebalance/WhiteBalanceIds.h"
#include "whitebalance/model/WhiteBalanceRecord.h"

namespace csu {
namespace {

using namespace wbids;
using sim::CameraState;
using sim::VirtualCamera;
using ui::Key;
using ui::testing::Driver;

// The constants down to kOk are the window titles and control ids the script waits for and clicks.
// kTabs and kLauncher belong to the main dialog, kBoxText is the text of a message box, and the
// last four are message-box buttons passed to Answer.
constexpr const char* kTitle = "Personal White Balance Settings";
constexpr const char* kMainTitle = "Camera Settings";
constexpr int kTabs = 1049;
constexpr int kLauncher = 1074;
constexpr int kBoxText = 1291;
constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kCancel = 2;
constexpr int kOk = 1;

// A .wbd file: the version, then data words i * 0x10001 + base (high halves
// set, so that dropping them shows), then `size` bytes in all.
std::vector<uint8_t> WbdFile(uint32_t version, size_t size, uint16_t base = 0x100) {
  std::vector<uint8_t> b(size);
  // A file shorter than four bytes has no room for the version and stays all zero.
  if (size >= 4) bytes::StoreU32BE(b, 0, version);
  // Word i occupies bytes 4 + 4i to 7 + 4i and is written only if it fits whole. At 100 bytes all
  // 24 words fit exactly (4 + 24 * 4); at 99 the last one is left out. With the default base, word
  // 5 is 0xBEEF0105, and bytes after the words stay zero.
  for (size_t i = 0; i < 24 && 8 + 4 * i <= size; ++i)
    bytes::StoreU32BE(b, 4 + 4 * i, 0xBEEF0000u | static_cast<uint32_t>(base + i));
  return b;
}

// Holds one virtual camera and the fake services shared by the steps of a test. A test sets up the
// camera with Load, SetSlot and SetClearWhiteBalance, plays the user in Run or in its own
// scenario, then checks the camera's state through CameraSlot and its call log through Writes and
// SlotsCalled.
class WhiteBalanceDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Load("alpha");
    files_.AddFolder("/wb");
    // Browse types bare file names, so they must resolve against this folder.
    files_.SetCurrentDirectory("/wb");
    files_.AddFile("/wb/good.wbd", WbdFile(1, 120));
  }

  void Load(const char* profile) {
    // Tests that loop over profiles call this again for each one. A failed ASSERT leaves only this
    // function, so kind4_ would then still describe the earlier profile.
    ASSERT_TRUE(camera_.Load(VirtualCamera::BuiltInProfile(profile)));
    kind4_ = std::string(profile) == "delta";
  }

  // Slot k (1-3) set with this caption, every data word `fill`; a caption of
  // 32 bytes has no NUL.
  void SetSlot(uint32_t k, const std::string& caption, uint16_t fill = 7) {
    // The camera's record is little-endian, unlike the file: slot number at 0, the set flag at 4,
    // 32 caption bytes at 8 and 24 16-bit words from 40, which end exactly at 88. A shorter
    // caption is followed by zeros and so is terminated; a longer one is cut at 32.
    camera_.Modify([&](CameraState& s) {
      std::array<uint8_t, 88> r{};
      bytes::StoreU32LE(r, 0, k);
      bytes::StoreU32LE(r, 4, 1);
      std::memcpy(r.data() + 8, caption.data(), std::min<size_t>(caption.size(), 32));
      for (size_t i = 0; i < 24; ++i) bytes::StoreU16LE(r, 40 + 2 * i, fill);
      s.whiteBalance[k] = r;
    });
  }
  void ClearSlots() {
    camera_.Modify([](CameraState& s) { s.whiteBalance.clear(); });
  }
  WhiteBalanceRecord CameraSlot(uint32_t k) const {
    const CameraState s = camera_.State();
    auto it = s.whiteBalance.find(k);
    // A slot the camera does not hold reads as a default record, so a caller can't tell it from a
    // stored record with the same values.
    if (it == s.whiteBalance.end()) return {};
    return WhiteBalanceRecord::FromBytes(it->second);
  }

  // P.Fn-25's white balance, in the model's own form.
  void SetClearWhiteBalance(uint16_t code) {
    camera_.Modify([&](CameraState& s) {
      // The two model kinds keep this setting in different places, so kind4_ must match the loaded
      // profile. The codes the tests use are 10 for PC1, 11 for PC2 and 12 for PC3; 0 is what a
      // reset leaves.
      if (kind4_) {
        auto data = PersonalFunctionData::MakeData(s.personalFunctionData);
        // A failure here leaves only the lambda, before the state is assigned, so the camera keeps
        // its old data while the test goes on, marked as failed.
        ASSERT_TRUE(data.setValue(25, pfdata::kClearWhiteBalance, code));
        s.personalFunctionData.assign(data.bytes().begin(), data.bytes().end());
      } else {
        PersonalFunctionRecord record{};
        // Copies a full record, so the camera state must already hold at least record.size()
        // bytes. The record is unpacked, one value is changed and the whole is packed again, so
        // that the other settings go back with it.
        std::memcpy(record.data(), s.personalFunctions.data(), record.size());
        PersonalFunctionValues values = UnpackRecord(record);
        values.value(pfvalue::kClearWhiteBalance) = code;
        record = PackRecord(values);
        s.personalFunctions.assign(record.begin(), record.end());
      }
    });
  }
  uint16_t ClearWhiteBalance() const {
    const CameraState s = camera_.State();
    if (kind4_) {
      // A value missing from the data gives 0xFFFF, which matches none of the codes the tests
      // compare with.
      return PersonalFunctionData::MakeData(s.personalFunctionData)
          .value(25, pfdata::kClearWhiteBalance)
          .value_or(0xFFFF);
    }
    PersonalFunctionRecord record{};
    std::memcpy(record.data(), s.personalFunctions.data(), record.size());
    return static_cast<uint16_t>(UnpackRecord(record).value(pfvalue::kClearWhiteBalance));
  }

  // The records the dialog wrote, in order.
  std::vector<WhiteBalanceRecord> Writes() const {
    std::vector<WhiteBalanceRecord> writes;
    // Reads the camera's call log, so it covers everything since the last ClearCalls, including
    // several openings of the dialog in one Run.
    for (const sim::CallRecord& c : camera_.CallsOf(CSU_SLOT_SET_WHITE_BALANCE_DATA)) {
      WhiteBalanceBytes b{};
      // The smaller size bounds the copy: a short input leaves the rest of the record zero, and a
      // long one is cut.
      std::memcpy(b.data(), c.in.data(), std::min(b.size(), c.in.size()));
      writes.push_back(WhiteBalanceRecord::FromBytes(b));
    }
    return writes;
  }
  // A slot here is an entry of the camera's function table, not one of the white-balance slots PC1
  // to PC3. The result follows the order of the calls, not of `wanted`, and skips all others, so a
  // test can compare exact sequences without listing unrelated traffic.
  std::vector<int> SlotsCalled(std::initializer_list<int> wanted) const {
    std::vector<int> slots;
    for (const sim::CallRecord& c : camera_.Calls()) {
      if (std::find(wanted.begin(), wanted.end(), c.slot) != wanted.end()) slots.push_back(c.slot);
    }
    return slots;
  }

  // ShowCamSetUI with the script as the user; the script starts with the
  // white-balance dialog open and the camera's log cleared.
  void Run(const std::function<void(Driver&)>& script) {
    // The first function is the program under test and the second plays the user. A failed ASSERT
    // in the second returns from that lambda only, so the checks after the scenario still run.
    const bool ok = driver_.RunScenario(
        [&] {
          result_ = ShowCamSetUI(camera_.Handle(), camera_.Table(), camera_.NotifyCallback());
        },
        [&](Driver& d) {
          ASSERT_NE(d.WaitForWindow(kMainTitle), 0u);
          d.ChooseItem(kTabs, 1);
          // Drops the calls the main dialog made while opening. What the log holds from here on
          // starts with the launcher click, which the exact call sequences in the tests depend on.
          camera_.ClearCalls();
          d.Click(kLauncher);
          dialog_ = d.WaitForWindow(kTitle);
          ASSERT_NE(dialog_, 0u);
          script(d);
          // Whatever is still open closes without a question, the main dialog last.
          for (int i = 0; i < 5; ++i) {
            const std::string title = d.ActiveTitle();
            if (title.empty()) break;
            d.PressKey(Key::Escape);
            if (title == kMainTitle) break;
          }
        });
    EXPECT_TRUE(ok) << ::testing::PrintToString(driver_.Failures());
    EXPECT_EQ(result_, CSU_RESULT_DONE);
  }

  // Browse..., then the name typed into the file dialog.
  static void Browse(Driver& d, const std::string& name) {
    d.Click(kBrowse);
    // If the file dialog never appears, nothing is typed, so the name can't land in the caption
    // field instead. The newline after the name confirms it; the caller then expects either the
    // white-balance dialog or an error box.
    ASSERT_NE(d.WaitForWindow("Open"), 0u);
    d.Type(name + "\n");
  }
  // Waits for the message box with this caption, checks its text and presses `button`.
  static void Answer(Driver& d, const char* caption, const std::string& text, int button) {
    // The expected text is part of the failure message, so a missing box can be told apart from
    // others with the same caption. No button is pressed in that case.
    ASSERT_NE(d.WaitForWindow(caption), 0u) << text;
    EXPECT_EQ(d.Text(kBoxText), text);
    d.Click(button);
  }
  // Replaces an edit's text as a user would: focus (selects it all), type.
  static void Retype(Driver& d, int id, const std::string& text) {
    d.Focus(id);
    // Delete removes the selected text, so an empty `text` still leaves the field empty.
    d.PressKey(Key::Delete);
    if (!text.empty()) d.Type(text);
  }

  Driver driver_;  // first: it installs the virtual clock the fake local time follows
  VirtualCamera camera_;
  bool kind4_ = false;
  ui::MemoryFileSystem files_;
  ui::FakeLocalTime localTime_{0};
  ui::FakeLocale locale_{ui::DateOrder::MonthDayYear, true};
  ui::RecordingHelpService help_;
  // Holds pointers to the fakes above. Members are destroyed in reverse order, so declaring it
  // after them ends the registration before the fakes go away.
  ui::ScopedServices services_{
      {.localTime = &localTime_, .locale = &locale_, .files = &files_, .help = &help_}};
  uint32_t result_ = 99;
  // The handle of the dialog Run opened first; a dialog opened again by the script does not update
  // it.
  ui::WindowHandle dialog_ = 0;
};

const std::string kQuestion = "The settings have been changed. Save settings?";
const std::string kWarning =
    "The settings to be deleted are set in the personal function.\r\nDeleting will reset these "
    "to the default settings. Do you still wish to delete?";

TEST_F(WhiteBalanceDialogTest, OpensWithTheCamerasSlotsAfterItsPersonalFunctionsForBothKinds) {
  for (const char* profile : {"alpha", "delta"}) {
    SCOPED_TRACE(profile);
    Load(profile);
    // The profile may bring slots of its own; clearing them makes PC1 and PC3 certain to show as
    // not set.
    ClearSlots();
    SetSlot(2, "Studio");
    Run([&](Driver& d) {
      EXPECT_EQ(camera_.LastNotifyWindow(), dialog_) << "the host addresses the open dialog";
      EXPECT_EQ(d.ItemText(kSlotList, 0), "PC1: Not set");
      EXPECT_EQ(d.ItemText(kSlotList, 1), "PC2: Already set (Studio)");
      EXPECT_EQ(d.ItemText(kSlotList, 2), "PC3: Not set");
      EXPECT_EQ(d.Selection(kSlotList), 0);
      EXPECT_FALSE(d.IsEnabled(kApply));
      EXPECT_FALSE(d.IsEnabled(kDelete));
      d.ChooseItem(kSlotList, 1);
      EXPECT_EQ(d.Text(kCaption), "Studio");
      EXPECT_EQ(d.Text(kFileName), "");
      EXPECT_TRUE(d.IsEnabled(kDelete));
      EXPECT_FALSE(d.IsEnabled(kApply));
      // Enter never closes; Help and F1 open context 7.
      d.Focus(kCaption);
      d.PressKey(Key::Enter);
      d.PressKey(Key::F1);
      d.Click(kHelp);
      EXPECT_EQ(d.ActiveTitle(), kTitle);
      d.Click(kClose);
      EXPECT_EQ(d.WaitForWindow(kMainTitle), d.ActiveWindowHandle());
      EXPECT_NE(camera_.LastNotifyWindow(), dialog_) << "the earlier window is given back";
    });
    // Kind 4 makes two calls, 62 and 63, where the other kind makes one, 56. Three calls of 52
    // follow, one for each slot. Reading the personal functions after the slots would change the
    // sequence and fail here.
    const std::vector<int> expected =
        kind4_ ? std::vector<int>{62, 63, 52, 52, 52} : std::vector<int>{56, 52, 52, 52};
    EXPECT_EQ(SlotsCalled({52, 56, 62, 63}), expected);
    ASSERT_EQ(help_.requests.size(), 2u);
    EXPECT_EQ(help_.requests[1].context, kHelpContext);
    EXPECT_TRUE(Writes().empty());
    // The fixture lives through both profiles, so the count of two must start from zero again.
    help_.requests.clear();
  }
}

TEST_F(WhiteBalanceDialogTest, ACaptionFromTheCameraWithoutItsNulIsReadWithinItsField) {
  SetSlot(1, std::string(32, 'y'));
  Run([&](Driver& d) {
    // The list shows all 32 bytes, while the edit shows 31. That difference must not count as a
    // change by the user, hence the check that Apply stays disabled.
    EXPECT_EQ(d.ItemText(kSlotList, 0), "PC1: Already set (" + std::string(32, 'y') + ")");
    EXPECT_EQ(d.Text(kCaption), std::string(31, 'y'));
    EXPECT_FALSE(d.IsEnabled(kApply));
  });
}

TEST_F(WhiteBalanceDialogTest, AFileMakesAnEmptySlotApplicableWithItsNameCutAtACharacter) {
  ClearSlots();
  // 26 ASCII bytes and "é" (2 bytes) reach byte 28; "wbd…" goes past 31.
  const std::string name = std::string(26, 'n') + "\xC3\xA9" + "\xE2\x82\xAC" + "x.wbd";
  files_.AddFile("/wb/" + name, WbdFile(1, 100));
  files_.AddFile("/wb/huge.wbd", WbdFile(1, 1 << 20, 0x200));
  Run([&](Driver& d) {
    d.ChooseItem(kSlotList, 1);
    d.Focus(kCaption);
    d.Type("Typed");
    EXPECT_FALSE(d.IsEnabled(kApply)) << "a caption alone is not applied to an empty slot";
    // The typed caption is removed first, so that the checks below see the field filled from the
    // file name.
    Retype(d, kCaption, "");
    Browse(d, name);
    ASSERT_EQ(d.WaitForWindow(kTitle), d.ActiveWindowHandle());
    EXPECT_EQ(d.Text(kFileName), name);
    // 26 + 2 + 3 = 31 bytes: the cut keeps "€" whole and drops the rest.
    const std::string cut = std::string(26, 'n') + "\xC3\xA9" + "\xE2\x82\xAC";
    EXPECT_EQ(d.Text(kCaption), cut);
    EXPECT_TRUE(d.IsEnabled(kApply));
    d.Click(kApply);
    EXPECT_EQ(d.ItemText(kSlotList, 1), "PC2: Already set (" + cut + ")");
    EXPECT_EQ(d.Text(kFileName), "");
    EXPECT_FALSE(d.IsEnabled(kApply));
    EXPECT_EQ(d.FocusedId(), kDelete) << "the disabled button hands the focus on";
    EXPECT_TRUE(d.IsEnabled(kDelete));
    EXPECT_EQ(d.ActiveTitle(), kTitle) << "refilling the list asks nothing";
    // Only the first 100 bytes of a large file count.
    Browse(d, "huge.wbd");
    EXPECT_EQ(d.Text(kCaption), cut);
    d.Click(kApply);
  });
  const std::vector<WhiteBalanceRecord> writes = Writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].slotNumber, 2u);
  EXPECT_EQ(writes[0].onCamera, 1u);
  EXPECT_EQ(writes[0].Caption(), std::string(26, 'n') + "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(writes[0].data[0], 0x100) << "the high half of a file word is dropped";
  // Word 23 is 0x100 + 23 = 0x117 in the first write. The second file gives 0x200 + 23 = 0x217,
  // which is what the camera must hold at the end.
  EXPECT_EQ(writes[0].data[23], 0x117);
  EXPECT_EQ(CameraSlot(2).data[23], 0x217);
}

TEST_F(WhiteBalanceDialogTest, AFileLoadedIntoASetSlotKeepsItsCaptionAndWritesItsOwnSlot) {
  // The camera's record names slot 0: the write still goes to PC3.
  SetSlot(3, "Tungsten");
  // Runs after SetSlot, which stored 3 in this field. A dialog that took the number from the
  // record would write to slot 0, so the check for 3 shows that the list position decides.
  camera_.Modify([](CameraState& s) { bytes::StoreU32LE(s.whiteBalance[3], 0, 0); });
  Run([&](Driver& d) {
    d.ChooseItem(kSlotList, 2);
    Browse(d, "good.wbd");
    EXPECT_EQ(d.Text(kFileName), "good.wbd");
    EXPECT_EQ(d.Text(kCaption), "Tungsten");
    EXPECT_TRUE(d.IsEnabled(kApply));
    d.Click(kApply);
  });
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0].slotNumber, 3u);
  EXPECT_EQ(CameraSlot(3).Caption(), "Tungsten");
  // 0x100 + 5 from the file, beside a caption that came from the camera. The file is 120 bytes
  // long, and its 20 surplus bytes do no harm.
  EXPECT_EQ(CameraSlot(3).data[5], 0x105);
}

TEST_F(WhiteBalanceDialogTest, ABadFileIsReportedAndLeavesTheSlotAndTheDialogAsTheyWere) {
  // Each file has a single defect: one byte under the 100 that are needed, a version other than 1
  // in a file of full length, and a well-formed file that fails to open.
  files_.AddFile("/wb/short.wbd", WbdFile(1, 99));
  files_.AddFile("/wb/v2.wbd", WbdFile(2, 100));
  files_.AddFile("/wb/locked.wbd", WbdFile(1, 100));
  files_.FailOpen("/wb/locked.wbd");
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {{"short.wbd", "Error reading WBD file."},
                        {"v2.wbd", "Unsupported file version."},
                        {"locked.wbd", "Error reading WBD file."}};
  SetSlot(1, "Studio", 7);
  Run([&](Driver& d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.file);
      Browse(d, c.file);
      Answer(d, "Error", c.message, kOk);
      // The dialog must be active again before the next round clicks Browse. After each error the
      // file name is still empty and Apply still disabled, so no round affects the next.
      ASSERT_EQ(d.WaitForWindow(kTitle), d.ActiveWindowHandle());
      EXPECT_EQ(d.Text(kFileName), "");
      EXPECT_EQ(d.Text(kCaption), "Studio");
      EXPECT_FALSE(d.IsEnabled(kApply));
    }
    // A failed load leaves nothing pending, so Close needs no answer here.
    d.Click(kClose);
  });
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(CameraSlot(1).data[0], 7);
}

TEST_F(WhiteBalanceDialogTest, LeavingAPendingSlotAsksCancelKeepsNoDropsYesWrites) {
  SetSlot(1, "Studio");
  Run([&](Driver& d) {
    Retype(d, kCaption, "Daylight");
    EXPECT_TRUE(d.IsEnabled(kApply));
    // The list has already been clicked when the question appears, so Cancel has to bring the
    // selection back to PC1 and keep the typed caption.
    d.ChooseItem(kSlotList, 2);
    Answer(d, "Confirm", kQuestion, kCancel);
    EXPECT_EQ(d.Selection(kSlotList), 0);
    EXPECT_EQ(d.Text(kCaption), "Daylight");
    EXPECT_TRUE(d.IsEnabled(kApply));

    d.ChooseItem(kSlotList, 2);
    Answer(d, "Confirm", kQuestion, kNo);
    EXPECT_EQ(d.Selection(kSlotList), 2);
    EXPECT_EQ(d.Text(kCaption), "");
    EXPECT_TRUE(Writes().empty());
    // Going back to PC1 shows the camera's caption again, which proves that No discarded the edit
    // rather than only hiding it.
    d.ChooseItem(kSlotList, 0);
    EXPECT_EQ(d.ActiveTitle(), kTitle) << "the dropped change asks nothing";
    EXPECT_EQ(d.Text(kCaption), "Studio");

    Retype(d, kCaption, "Cloudy");
    d.ChooseItem(kSlotList, 1);
    // Yes writes PC1, the slot being left, and then moves to PC2. The list text of PC1 has to be
    // refreshed although it is no longer selected.
    Answer(d, "Confirm", kQuestion, kYes);
    ASSERT_EQ(d.WaitForWindow(kTitle), d.ActiveWindowHandle());
    EXPECT_EQ(d.Selection(kSlotList), 1);
    EXPECT_EQ(d.ItemText(kSlotList, 0), "PC1: Already set (Cloudy)");
    EXPECT_FALSE(d.IsEnabled(kApply));
  });
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0].slotNumber, 1u);
  EXPECT_EQ(CameraSlot(1).Caption(), "Cloudy");
}

TEST_F(WhiteBalanceDialogTest, ClosingWithAPendingChangeAsksButEscapeDoesNot) {
  SetSlot(1, "Studio");
  Run([&](Driver& d) {
    Retype(d, kCaption, "Changed");
    // The close box and the Close button take the same path with a change pending: both ask, and
    // Cancel keeps the dialog open. Escape then leaves at once and writes nothing.
    d.CloseActiveWindow();
    Answer(d, "Confirm", kQuestion, kCancel);
    EXPECT_EQ(d.WaitForWindow(kTitle), d.ActiveWindowHandle());
    d.Click(kClose);
    Answer(d, "Confirm", kQuestion, kCancel);
    EXPECT_EQ(d.WaitForWindow(kTitle), d.ActiveWindowHandle());
    d.PressKey(Key::Escape);
    EXPECT_EQ(d.WaitForWindow(kMainTitle), d.ActiveWindowHandle());
    EXPECT_TRUE(Writes().empty());

    // Opened again: the camera's caption, and Yes on closing writes the change.
    d.Click(kLauncher);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(d.Text(kCaption), "Studio");
    Retype(d, kCaption, "Changed");
    d.Click(kClose);
    Answer(d, "Confirm", kQuestion, kYes);
    EXPECT_EQ(d.WaitForWindow(kMainTitle), d.ActiveWindowHandle());
  });
  // Both openings share one log, so a single write means that only the Yes answer reached the
  // camera.
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(CameraSlot(1).Caption(), "Changed");
}

// The dialog run on its own, to see its result and EndCode.
TEST_F(WhiteBalanceDialogTest, ResultsAndEndCodes) {
  // A null `user` marks a case that fails while the dialog opens, so the script has only the error
  // box to answer. The result and the end code are checked separately because they vary
  // independently: Close gives Ok both after a clean session and after a rejected file, with
  // different codes.
  struct Case {
    const char* what;
    const char* profile;
    std::function<void(Driver&)> user;
    DialogResult result;
    uint32_t endCode;
  };
  const Case cases[] = {
      {"Close", "alpha", [](Driver& d) { d.Click(kClose); }, DialogResult::Ok, 0x0B000000},
      {"Escape", "alpha", [](Driver& d) { d.PressKey(Key::Escape); }, DialogResult::Cancel,
       0x0B000000},
      {"the close box", "alpha", [](Driver& d) { d.CloseActiveWindow(); }, DialogResult::Cancel,
       0x0B000000},
      {"a file of another version, then Close", "alpha",
       [](Driver& d) {
         Browse(d, "v2.wbd");
         Answer(d, "Error", "Unsupported file version.", kOk);
         ASSERT_NE(d.WaitForWindow(kTitle), 0u);
         d.Click(kClose);
       },
       DialogResult::Ok, 0x4B000004},
      {"a failed write", "alpha",
       [&](Driver& d) {
         // Set only now that the dialog is open, so that the write meets the fault and not the
         // opening.
         camera_.FailSlot(CSU_SLOT_SET_WHITE_BALANCE_DATA);
         Retype(d, kCaption, "New");
         d.Click(kApply);
         Answer(d, "Error", "Communication error occurred.", kOk);
       },
       DialogResult::EndedByMessage, 0xCB000005},
      {"the connection's end", "delta", [&](Driver&) { camera_.PostDisconnect(); },
       DialogResult::EndedByMessage, 0x0B000000},
      {"personal-function data too large to hold", "delta", nullptr, DialogResult::EndedByMessage,
       0xCB000007},
  };
  files_.AddFile("/wb/v2.wbd", WbdFile(2, 100));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.profile);
    if (!c.user) {
      // Two bytes over the limit, set after Load so that the profile does not overwrite it.
      camera_.Modify([](CameraState& s) { s.personalFunctionData.resize(kMaxCameraDataSize + 2); });
    }
    // The starting value shows up in the check below if the dialog never ran.
    DialogResult result = DialogResult::NotCreated;
    EndCode endCode;
    const bool ok = driver_.RunScenario(
        [&] {
          // Runs the callback in place of the main dialog, with the port and model kind made for
          // this camera. Result and end code are copied out here because the dialog object ends
          // with the callback.
          testsupport::ShowCamSetUIWith(
              camera_.Handle(), camera_.Table(), camera_.NotifyCallback(),
              [&](CameraPort& port, ModelKind kind) {
                PersonalWhiteBalanceDialog dialog(kind == ModelKind::Kind4 ? Kind4FunctionModel()
                                                                           : Kind1FunctionModel());
                result = dialog.Run(&port);
                endCode = dialog.GetEndCode();
                return 0;
              });
        },
        [&](Driver& d) {
          if (c.user) {
            ASSERT_NE(d.WaitForWindow(kTitle), 0u);
            c.user(d);
          } else {
            Answer(d, "Error", "Internal error occurred.", kOk);
          }
          EXPECT_TRUE(d.WaitForWindowGone(kTitle));
        });
    EXPECT_TRUE(ok) << ::testing::PrintToString(driver_.Failures());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(endCode.Value(), c.endCode);
    // The fault from the failed write must not reach the cases that follow.
    camera_.ClearFaults();
  }
}

TEST_F(WhiteBalanceDialogTest, DeletingASlotThatPFn25ChoosesAsksAndResetsItFirstForBothKinds) {
  for (const char* profile : {"alpha", "delta"}) {
    SCOPED_TRACE(profile);
    Load(profile);
    SetSlot(1, "One");
    SetSlot(3, "Three");
    // 12 is PC3, the slot deleted below. The warning appears because the code and the selected
    // slot agree.
    SetClearWhiteBalance(12);  // PC3
    Run([&](Driver& d) {
      d.ChooseItem(kSlotList, 2);
      d.Click(kDelete);
      Answer(d, "Warning", kWarning, kNo);
      ASSERT_EQ(d.WaitForWindow(kTitle), d.ActiveWindowHandle());
      // The log was cleared before the dialog opened, so an empty list means that answering No
      // sent neither a reset nor a deletion.
      EXPECT_TRUE(SlotsCalled({CSU_SLOT_SET_PERSONAL_FUNCTIONS, CSU_SLOT_SET_PERSONAL_FUNCTION_DATA,
                               CSU_SLOT_SET_WHITE_BALANCE_DATA})
                      .empty())
          << "No changes nothing";
      d.Click(kDelete);
      Answer(d, "Warning", kWarning, kYes);
      ASSERT_EQ(d.WaitForWindow(kTitle), d.ActiveWindowHandle());
      EXPECT_EQ(d.ItemText(kSlotList, 2), "PC3: Not set");
      EXPECT_EQ(d.Text(kCaption), "");
      EXPECT_EQ(d.Text(kFileName), "");
      EXPECT_FALSE(d.IsEnabled(kDelete));
      EXPECT_FALSE(d.IsEnabled(kApply));
    });
    const int setFunctions =
        kind4_ ? CSU_SLOT_SET_PERSONAL_FUNCTION_DATA : CSU_SLOT_SET_PERSONAL_FUNCTIONS;
    // The reset must come before the deletion, each exactly once. In this order P.Fn-25 never
    // points at a deleted slot, and a failed reset can stop the deletion while the slot is still
    // whole.
    EXPECT_EQ(SlotsCalled({setFunctions, CSU_SLOT_SET_WHITE_BALANCE_DATA}),
              (std::vector<int>{setFunctions, CSU_SLOT_SET_WHITE_BALANCE_DATA}));
    EXPECT_EQ(ClearWhiteBalance(), 0);
    EXPECT_EQ(CameraSlot(3).onCamera, 0u);
    ASSERT_EQ(Writes().size(), 1u);
    // A deletion is an ordinary write of the record with its set flag at 0, so it appears among
    // the writes like an applied change.
    EXPECT_EQ(Writes()[0].slotNumber, 3u);
    EXPECT_EQ(Writes()[0].onCamera, 0u);

    // P.Fn-25 choosing PC2 lets PC1 go without a question.
    SetClearWhiteBalance(11);
    Run([&](Driver& d) {
      d.Click(kDelete);
      EXPECT_EQ(d.ActiveTitle(), kTitle);
      EXPECT_EQ(d.ItemText(kSlotList, 0), "PC1: Not set");
    });
    EXPECT_EQ(SlotsCalled({CSU_SLOT_SET_PERSONAL_FUNCTIONS, CSU_SLOT_SET_PERSONAL_FUNCTION_DATA,
                           CSU_SLOT_SET_WHITE_BALANCE_DATA}),
              (std::vector<int>{CSU_SLOT_SET_WHITE_BALANCE_DATA}));
    EXPECT_EQ(ClearWhiteBalance(), 11);
    EXPECT_EQ(CameraSlot(1).onCamera, 0u);
  }
}

TEST_F(WhiteBalanceDialogTest, ACameraFailureIsReportedAndClosesEveryDialogWithTheSlotUnchanged) {
  // These cases don't use Run, because some fail before the dialog is usable and every one of them
  // ends with all windows closed by the error itself.
  struct Case {
    const char* what;
    int failingSlot;
    uint16_t clearWhiteBalance;           // P.Fn-25's choice
    std::function<void(Driver&)> action;  // null: the failure comes while opening
  };
  const Case cases[] = {
      {"reading a slot", CSU_SLOT_GET_WHITE_BALANCE_DATA, 0, nullptr},
      {"reading the personal functions", CSU_SLOT_GET_PERSONAL_FUNCTIONS, 0, nullptr},
      {"applying", CSU_SLOT_SET_WHITE_BALANCE_DATA, 0,
       [](Driver& d) {
         Retype(d, kCaption, "New");
         d.Click(kApply);
       }},
      {"deleting", CSU_SLOT_SET_WHITE_BALANCE_DATA, 0, [](Driver& d) { d.Click(kDelete); }},
      {"resetting P.Fn-25", CSU_SLOT_SET_PERSONAL_FUNCTIONS, 10,
       [](Driver& d) {
         d.Click(kDelete);
         Answer(d, "Warning", kWarning, kYes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSlot(1, "Studio");
    SetClearWhiteBalance(c.clearWhiteBalance);
    // The opening cases need the fault before the launcher is clicked. The main dialog must still
    // come up and change its page, so it can't depend on the failing call.
    if (!c.action) camera_.FailSlot(c.failingSlot);
    const bool ok = driver_.RunScenario(
        [&] {
          result_ = ShowCamSetUI(camera_.Handle(), camera_.Table(), camera_.NotifyCallback());
        },
        [&](Driver& d) {
          ASSERT_NE(d.WaitForWindow(kMainTitle), 0u);
          d.ChooseItem(kTabs, 1);
          if (c.action) {
            d.Click(kLauncher);
            ASSERT_NE(d.WaitForWindow(kTitle), 0u);
            // Set after the dialog has read the camera, so that only the action runs into the
            // fault.
            camera_.FailSlot(c.failingSlot);
            c.action(d);
          } else {
            d.Click(kLauncher);
          }
          Answer(d, "Error", "Communication error occurred.", kOk);
          // No Escape is sent: after the box is answered, the main dialog must close by itself
          // along with the white-balance dialog. ShowCamSetUI still returns its normal result.
          EXPECT_TRUE(d.WaitForWindowGone(kMainTitle));
        });
    EXPECT_TRUE(ok) << ::testing::PrintToString(driver_.Failures());
    EXPECT_EQ(result_, CSU_RESULT_DONE);
    camera_.ClearFaults();
    // Caption and set flag are as SetSlot left them, so neither a failed write nor a failed reset
    // altered the slot.
    EXPECT_EQ(CameraSlot(1).Caption(), "Studio");
    EXPECT_EQ(CameraSlot(1).onCamera, 1u);
  }
}

TEST_F(WhiteBalanceDialogTest, AConnectionEndWhileChoosingAFileClosesEverythingWithoutAMessage) {
  const bool ok = driver_.RunScenario(
      [&] { result_ = ShowCamSetUI(camera_.Handle(), camera_.Table(), camera_.NotifyCallback()); },
      [&](Driver& d) {
        ASSERT_NE(d.WaitForWindow(kMainTitle), 0u);
        d.ChooseItem(kTabs, 1);
        d.Click(kLauncher);
        ASSERT_NE(d.WaitForWindow(kTitle), 0u);
        d.Click(kBrowse);
        ASSERT_NE(d.WaitForWindow("Open"), 0u);
        // Three windows are open at this point, with the file dialog on top. The script answers
        // nothing afterwards, so the main window has to go without any help from the user.
        EXPECT_EQ(camera_.PostDisconnect(), 1);
        EXPECT_TRUE(d.WaitForWindowGone(kMainTitle));
      });
  EXPECT_TRUE(ok) << ::testing::PrintToString(driver_.Failures());
  EXPECT_EQ(result_, CSU_RESULT_DONE);
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
}  // namespace csu
