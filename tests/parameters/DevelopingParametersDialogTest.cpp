// The developing-parameter dialog, driven as a user would on the virtual
// camera of model kind 2 (sets 1 and 3 on the camera unless a test changes
// them), with its files in memory.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "camsetui/camsetui.h"
#include "dialogs/MessageBoxIds.h"
#include "dialogs/Messages.h"
#include "library/testing/TestSession.h"
#include "parameters/DevelopingParametersDialog.h"
#include "parameters/ParameterIds.h"
#include "sim/VirtualCamera.h"
#include "ui/core/Messaging.h"
#include "ui/filedialog/FileDialogIds.h"
#include "ui/system/FileSystem.h"
#include "ui/system/Services.h"
#include "ui/testing/Driver.h"
#include "ui/testing/MemoryFileSystem.h"

namespace csu {
namespace {

using namespace paramids;
using ui::Key;
using ui::testing::Driver;
using Bytes = std::vector<uint8_t>;
using Words = std::array<uint32_t, 11>;

constexpr const char* kTitle = "Developing Parameter Settings";
constexpr const char* kHelpDialogText =
    "This dialog can be used to set the parameter settings for the camera's creative "
    "zone.\r\nParameter sets labeled Set1-Set3 can be applied to camera.";
constexpr const char* kCloseQuestion =
    "A parameter set has not been set on the camera.\r\nDo you still wish to exit parameter "
    "setting?";
// The order is contrast, sharpness, saturation, as in the files and in each expected triple below,
// but not as in the camera's words.
constexpr int kValueTexts[] = {kContrastValue, kSharpnessValue, kSaturationValue};

// A set as the camera holds it: contrast, sharpness and colour saturation at
// words 5, 2 and 4, a carried word that must come back unchanged.
Words SetWords(uint32_t n, int32_t contrast, int32_t sharpness, int32_t saturation) {
  // Word 0 is the set number, and the values are placed by meaning, not by argument order.
  // SetWords(1, 0, 1, -1) has 1 in word 2, 0xFFFFFFFF in word 4 and 0 in word 5. The 7 in word 3
  // and the 0x55 in word 10 are there to be recognised when a set comes back.
  return {n,
          1,
          static_cast<uint32_t>(sharpness),
          7,
          static_cast<uint32_t>(saturation),
          static_cast<uint32_t>(contrast),
          0,
          0,
          0,
          0,
          0x55};
}

// Reads the tabs from the control on each call, so the result also proves their order and that no
// extra tab is left.
std::vector<std::string> Tabs(Driver& d) {
  std::vector<std::string> tabs;
  for (int i = 0; i < d.ItemCount(kSetTabs); ++i) tabs.push_back(d.ItemText(kSetTabs, i));
  return tabs;
}

// Returns the texts beside the sliders, not the numbers behind them. The expected strings start
// with a space because the dialog's texts do.
std::vector<std::string> Values(Driver& d) {
  std::vector<std::string> values;
  for (int id : kValueTexts) values.push_back(d.Text(id));
  return values;
}

// Each test prepares the camera and the files first, then calls Run, which blocks until the dialog
// has ended. What was sent is therefore checked after Run through SetCalls, while the state of the
// controls can only be checked inside the script.
class DevelopingDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(camera_.Load(sim::VirtualCamera::BuiltInProfile("beta")));
    // The folder has to exist and be current, because several tests type bare names such as
    // "soft.cps" and expect them under /work.
    files_.AddFolder("/work");
    files_.SetCurrentDirectory("/work");
  }

  void SetsOnCamera(const std::map<uint32_t, Words>& sets) {
    // Replaces the whole map: a set that is not listed is no longer on the camera, and an empty
    // map means no sets at all.
    camera_.Modify([&](sim::CameraState& s) { s.developParams = sets; });
  }

  // The SetDevelopParams calls as (set number, words sent).
  std::vector<std::pair<uint64_t, Words>> SetCalls() const {
    std::vector<std::pair<uint64_t, Words>> calls;
    for (const sim::CallRecord& call : camera_.CallsOf(CSU_SLOT_SET_DEVELOP_PARAMS)) {
      // The words start at zero and are filled only from a block that is long enough, so a short
      // one shows up as set 0 instead of being read past its end.
      Words words{};
      if (call.in.size() >= sizeof(words)) std::memcpy(words.data(), call.in.data(), sizeof(words));
      calls.emplace_back(words[0], words);
    }
    return calls;
  }

  // Runs the dialog and lets `script` use it once it is on screen.
  DialogResult Run(const std::function<void(Driver&)>& script) {
    // Declared before the driver, so the file system in memory is still installed while the driver
    // is being destroyed.
    ui::ScopedServices services({.files = &files_});
    // This value is returned if the dialog never gets to run, so it cannot be mistaken for Ok or
    // Cancel.
    DialogResult result = DialogResult::NotCreated;
    Driver driver;
    EXPECT_TRUE(driver.RunScenario(
        [&] {
          // The usual entry runs with a replacement for the main dialog: the lambda gets the open
          // camera port and runs only the dialog under test, whose result is kept for the caller.
          testsupport::ShowCamSetUIWith(camera_.Handle(), camera_.Table(), camera_.NotifyCallback(),
                                        [&](CameraPort& port, ModelKind) {
                                          DevelopingParametersDialog dialog;
                                          result = dialog.Run(&port);
                                          return 0;
                                        });
        },
        [&](Driver& d) {
          // A failed assertion leaves only this lambda, so the script is not run against a window
          // that is missing.
          ASSERT_NE(d.WaitForWindow(kTitle), 0u);
          // Forgets the calls made while opening, so that whatever the tests count was caused by
          // the script.
          camera_.ClearCalls();
          script(d);
        }))
        << ::testing::PrintToString(driver.Failures());
    return result;
  }

  // "Load Settings..." with the file at path.
  static void Load(Driver& d, const std::string& path) {
    // Returns as soon as the name is entered, without waiting, because either the dialog or an
    // error box may follow; the caller waits for the one it expects.
    d.Click(kLoadSettings);
    ASSERT_NE(d.WaitForWindow("Open"), 0u);
    EXPECT_EQ(d.Text(ui::filedialogids::kFileName), "*.cps");
    // The newline acts as Enter and accepts the file dialog; the typed path takes the place of the
    // "*.cps" pattern.
    d.Type(path + "\n");
  }

  sim::VirtualCamera camera_;
  ui::MemoryFileSystem files_;
};

TEST_F(DevelopingDialogTest, ACameraWithoutSetsLeavesOnlyAddSetAndCloseToUse) {
  SetsOnCamera({});
  const DialogResult result = Run([](Driver& d) {
    EXPECT_EQ(d.ItemCount(kSetTabs), 0);
    // Without a set there is nothing to edit, load into, save, apply or delete, so the labels and
    // value texts are disabled along with the sliders and buttons.
    for (int id : {kContrastLabel, kSharpnessLabel, kSaturationLabel, kContrastSlider,
                   kSharpnessSlider, kSaturationSlider, kContrastValue, kSharpnessValue,
                   kSaturationValue, kLoadSettings, kSaveSettings, kApplyToCamera, kDeleteSet})
      EXPECT_FALSE(d.IsEnabled(id)) << id;
    EXPECT_TRUE(d.IsEnabled(kAddSet));
    EXPECT_TRUE(d.IsEnabled(kCloseDeveloping));
    EXPECT_EQ(d.Text(kHelpText), kHelpDialogText);
    d.Click(kCloseDeveloping);
  });
  EXPECT_EQ(result, DialogResult::Ok) << "nothing changed: Close does not ask";
}

TEST_F(DevelopingDialogTest, TheContrastSliderAtTheLeftEndNeedsApplyingAndBackInTheMiddleNot) {
  const DialogResult result = Run([](Driver& d) {
    EXPECT_EQ(Tabs(d), (std::vector<std::string>{"Set1", "Set3"}));
    EXPECT_EQ(d.Selection(kSetTabs), 0);
    // Set 1 of the profile: contrast 0, sharpness +1, saturation -1.
    EXPECT_EQ(Values(d), (std::vector<std::string>{" Normal", " High", " Low"}));
    EXPECT_FALSE(d.IsEnabled(kApplyToCamera));
    // Home moves the slider to its lowest value, -1, and one step right brings it back to 0, the
    // camera's own contrast. Apply is then disabled again, so it depends on a difference from the
    // camera and not on the slider having been touched.
    d.Focus(kContrastSlider);
    d.PressKey(Key::Home);
    EXPECT_EQ(d.Text(kContrastValue), " Low");
    EXPECT_TRUE(d.IsEnabled(kApplyToCamera));
    d.PressKey(Key::Right);
    EXPECT_EQ(d.Text(kContrastValue), " Normal");
    EXPECT_FALSE(d.IsEnabled(kApplyToCamera));
    // The other tab shows set 3: contrast -1, sharpness 0, saturation +1.
    d.ChooseItem(kSetTabs, 1);
    EXPECT_EQ(Values(d), (std::vector<std::string>{" Low", " Normal", " High"}));
    d.Click(kCloseDeveloping);
  });
  EXPECT_EQ(result, DialogResult::Ok);
  // Moving a slider and changing tabs are local to the dialog; nothing is sent without Apply.
  EXPECT_TRUE(SetCalls().empty());
}

// With sets 1 and 3 on the camera the only free set is added without a
// question, between the two; it reaches the camera only when applied.
TEST_F(DevelopingDialogTest, AddingSetTwoBetweenOneAndThreeAndApplyingIt) {
  Run([&](Driver& d) {
    d.Click(kAddSet);
    EXPECT_EQ(d.ActiveTitle(), kTitle);
    EXPECT_EQ(Tabs(d), (std::vector<std::string>{"Set1", "Set2", "Set3"}));
    // The new tab is placed by set number, not appended, and is selected at once: index 1 lies
    // between Set1 and Set3.
    EXPECT_EQ(d.Selection(kSetTabs), 1);
    EXPECT_EQ(Values(d), (std::vector<std::string>{" Normal", " Normal", " Normal"}));
    // The new set's values are all 0, yet it can be applied because the camera does not have it.
    // With all three sets present there is nothing left to add.
    EXPECT_TRUE(d.IsEnabled(kApplyToCamera));
    EXPECT_FALSE(d.IsEnabled(kAddSet));
    EXPECT_TRUE(SetCalls().empty());

    d.Click(kApplyToCamera);
    // Apply first asks in a window of its own that repeats the set's name and values; the call is
    // made only after its button is clicked.
    ASSERT_NE(d.WaitForWindow("Confirm Settings"), 0u);
    EXPECT_EQ(d.Text(kConfirmSetName), "Set2");
    EXPECT_EQ(d.Text(kConfirmContrast), " Normal");
    EXPECT_EQ(d.Text(kConfirmSharpness), " Normal");
    EXPECT_EQ(d.Text(kConfirmSaturation), " Normal");
    d.Click(kConfirmApply);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_FALSE(d.IsEnabled(kApplyToCamera));
    EXPECT_EQ(d.FocusedId(), kDeleteSet) << "the disabled button hands the focus on";
    d.Click(kCloseDeveloping);
  });
  const auto calls = SetCalls();
  ASSERT_EQ(calls.size(), 1u);
  // A set created here has no carried words, so all is 0 except the number and the 1 in word 1.
  // Deleting a set sends 0 in that word instead.
  EXPECT_EQ(calls[0].second, (Words{2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(DevelopingDialogTest, WithTwoSetsFreeTheUserChoosesWhichAndCancelAddsNone) {
  // Only set 2 exists, which leaves 1 and 3 free. With more than one choice, Add opens the
  // selection window instead of adding directly.
  SetsOnCamera({{2, SetWords(2, 0, 0, 0)}});
  Run([](Driver& d) {
    d.Click(kAddSet);
    ASSERT_NE(d.WaitForWindow("Select Set to Add"), 0u);
    d.PressKey(Key::Escape);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(Tabs(d), (std::vector<std::string>{"Set2"}));

    d.Click(kAddSet);
    ASSERT_NE(d.WaitForWindow("Select Set to Add"), 0u);
    // The list holds only the free sets, so index 1 is Set3 and not Set2; an index in this list is
    // no set number.
    EXPECT_EQ(d.ItemText(kSetList, 1), "Set3");
    d.ChooseItem(kSetList, 1);
    d.Click(kSelectOk);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(Tabs(d), (std::vector<std::string>{"Set2", "Set3"}));
    EXPECT_EQ(d.Selection(kSetTabs), 1);
    d.PressKey(Key::Escape);
  });
}

// A set that only the dialog holds is deleted without a question, but the
// camera is still told; when that fails the set stays.
TEST_F(DevelopingDialogTest, DeletingANeverAppliedSetStillCallsTheCameraAndAFailureKeepsIt) {
  Run([&](Driver& d) {
    d.Click(kAddSet);
    // Makes the camera refuse the delete call. The error box has to be closed before the tabs can
    // be checked.
    camera_.FailSlot(CSU_SLOT_SET_DEVELOP_PARAMS);
    d.Click(kDeleteSet);
    ASSERT_NE(d.WaitForWindow("Error"), 0u);
    EXPECT_EQ(d.Text(mbox::kTextId), "Error setting parameter sets");
    d.Click(mbox::kOkId);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    // The tab may go only after the camera has accepted the deletion, so after the failure the set
    // is still there and still selected.
    EXPECT_EQ(Tabs(d), (std::vector<std::string>{"Set1", "Set2", "Set3"}));
    EXPECT_EQ(d.Selection(kSetTabs), 1);

    camera_.ClearFaults();
    d.Click(kDeleteSet);
    // The dialog itself is still the active window straight after the click, which shows that no
    // confirmation was opened for a set the camera never had.
    EXPECT_EQ(d.ActiveTitle(), kTitle);
    EXPECT_EQ(Tabs(d), (std::vector<std::string>{"Set1", "Set3"}));
    d.Click(kCloseDeveloping);
  });
  const auto calls = SetCalls();
  // The refused call is recorded too, so one failed and one successful deletion make two, both
  // with the same words.
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& [set, words] : calls) {
    EXPECT_EQ(set, 2u);
    // A deletion names the set in word 0 and leaves everything else 0, including word 1, which is
    // 1 when a set is applied.
    EXPECT_EQ(words, (Words{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
}

TEST_F(DevelopingDialogTest, AfterDeletingSetOneTheLowestSetLeftIsShown) {
  // The two sets have opposite values, all +1 against all -1, so the texts alone tell which one is
  // shown after the deletion.
  SetsOnCamera({{1, SetWords(1, 1, 1, 1)}, {2, SetWords(2, -1, -1, -1)}});
  Run([&](Driver& d) {
    d.Click(kDeleteSet);
    ASSERT_NE(d.WaitForWindow("Set Deletion Confirmation"), 0u);
    EXPECT_EQ(d.Text(mbox::kTextId), "This will delete from camera Set1.\r\nOK to proceed?");
    d.Click(mbox::kNoId);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(Tabs(d), (std::vector<std::string>{"Set1", "Set2"}));
    // Answering No must leave the camera alone, not just keep the tab.
    EXPECT_TRUE(SetCalls().empty());

    d.Click(kDeleteSet);
    ASSERT_NE(d.WaitForWindow("Set Deletion Confirmation"), 0u);
    d.Click(mbox::kYesId);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(Tabs(d), (std::vector<std::string>{"Set2"}));
    EXPECT_EQ(d.Selection(kSetTabs), 0);
    EXPECT_EQ(Values(d), (std::vector<std::string>{" Low", " Low", " Low"}));
    EXPECT_TRUE(d.IsEnabled(kAddSet));

    // The last one: nothing is left to show.
    d.Click(kDeleteSet);
    d.Click(mbox::kYesId);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(d.ItemCount(kSetTabs), 0);
    EXPECT_FALSE(d.IsEnabled(kDeleteSet));
    EXPECT_FALSE(d.IsEnabled(kContrastSlider));
    d.Click(kCloseDeveloping);
  });
  // Checks the camera's own state, not the calls: both deletions have really emptied its sets.
  EXPECT_TRUE(camera_.State().developParams.empty());
}

TEST_F(DevelopingDialogTest, AfterALoadCloseAsksWhileTheCloseBoxDoesNot) {
  // A file is four big-endian 16-bit numbers: the version 1, then contrast, sharpness and
  // saturation as signed values. FF FF is -1, so this one reads Low, Normal, High.
  files_.AddFile("/work/soft.cps", {0x00, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01});
  const DialogResult result = Run([&](Driver& d) {
    Load(d, "soft.cps");
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(Values(d), (std::vector<std::string>{" Low", " Normal", " High"}));
    // The loaded values differ from the camera's set 1, so Close asks first, and Cancel in the
    // question returns to the dialog.
    d.Click(kCloseDeveloping);
    ASSERT_NE(d.WaitForWindow("Confirmation"), 0u);
    EXPECT_EQ(d.Text(mbox::kTextId), kCloseQuestion);
    d.Click(mbox::kCancelId);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    // The close box leaves at once with the same unapplied values and gives Cancel as the result,
    // where Close gives Ok.
    d.CloseActiveWindow();
    EXPECT_TRUE(d.WaitForWindowGone(kTitle));
  });
  EXPECT_EQ(result, DialogResult::Cancel);
  EXPECT_TRUE(SetCalls().empty()) << "loading writes nothing to the camera";
}

TEST_F(DevelopingDialogTest, TheHelpFieldExplainsTheControlUnderTheMouse) {
  Run([](Driver& d) {
    // Apply has to be disabled here, or its entry below would not show that a disabled control
    // still gets its help text.
    ASSERT_FALSE(d.IsEnabled(kApplyToCamera));
    const struct {
      int id;
      const char* text;
    } cases[] = {
        {kLoadSettings, "Loads parameter set file to current set."},
        {kApplyToCamera, "Uploads the current parameter set to the camera."},  // disabled
        {kSaturationValue, "Adjust the color saturation."},
        {kSharpnessLabel, "Adjusts the sharpness."},
        {kContrastSlider, "Adjust the contrast."},
        {kCloseDeveloping, "Close the dialog."},
        {kDeleteSet, "Delete current tab's set ( also from camera if applied )."},
    };
    for (const auto& c : cases) {
      d.Hover(c.id);
      EXPECT_EQ(d.Text(kHelpText), c.text) << c.id;
    }
    // Over a tab, and over the tab control's empty page area, where only
    // the dialog itself sees the mouse.
    d.Hover(kSetTabs, {10, 8});
    EXPECT_EQ(d.Text(kHelpText), "Switches between parameter sets.");
    d.Hover(kSetTabs, {4, 150});
    EXPECT_EQ(d.Text(kHelpText), kHelpDialogText);
    d.PressKey(Key::Escape);
  });
}

// Every file case through the dialog: what the shown set then holds, or the
// message, after which the set is unchanged.
TEST_F(DevelopingDialogTest, LoadingFilesAndTheirErrors) {
  // A ninth byte is ignored, while seven bytes are too few. In "version.cps" the bytes 1, 0 make
  // version 256 instead of 1. "locked.cps" has valid content, so its message can only come from
  // the failed open.
  const struct {
    const char* name;
    Bytes bytes;
    std::vector<std::string> values;  // empty: the message below
    const char* message;
  } cases[] = {
      {"signs.cps", {0, 1, 0xFF, 0xFF, 0, 0, 0, 1}, {" Low", " Normal", " High"}, nullptr},
      {"nine.cps", {0, 1, 0, 1, 0, 1, 0, 1, 9}, {" High", " High", " High"}, nullptr},
      {"seven.cps", {0, 1, 0, 1, 0, 1, 0}, {}, "Error loading file."},
      {"one.cps", {0}, {}, "Error loading file."},
      {"version.cps", {1, 0, 0, 0, 0, 0, 0, 0}, {}, "Unsupported file version."},
      {"locked.cps", {0, 1, 0, 0, 0, 0, 0, 0}, {}, "Error loading file."},
  };
  files_.FailOpen("/work/locked.cps");
  for (const auto& c : cases) files_.AddFile(std::string("/work/") + c.name, c.bytes);
  Run([&](Driver& d) {
    // Set 3: contrast -1, sharpness 0, saturation +1.
    d.ChooseItem(kSetTabs, 1);
    for (const auto& c : cases) {
      Load(d, c.name);
      if (c.message) {
        ASSERT_NE(d.WaitForWindow("Error"), 0u) << c.name;
        EXPECT_EQ(d.Text(mbox::kTextId), c.message) << c.name;
        d.Click(mbox::kOkId);
        ASSERT_NE(d.WaitForWindow(kTitle), 0u);
        // The values must still be those of set 3: a file that is refused part of the way through
        // may not have changed any of them.
        EXPECT_EQ(Values(d), (std::vector<std::string>{" Low", " Normal", " High"})) << c.name;
      } else {
        ASSERT_NE(d.WaitForWindow(kTitle), 0u);
        EXPECT_EQ(Values(d), c.values) << c.name;
        // Back to the camera's values for the next case.
        Load(d, "/work/signs.cps");
        ASSERT_NE(d.WaitForWindow(kTitle), 0u);
      }
    }
    d.PressKey(Key::Escape);
  });
  // Neither bare names nor full paths, nor the failed loads, may move the program's current
  // directory.
  EXPECT_EQ(files_.CurrentDirectory(), "/work");
}

// Values outside -1 to +1 are kept as they are: the text is that of the
// value's level, and applying sends the value.
TEST_F(DevelopingDialogTest, AnOutOfRangeValueFromAFileIsShownAtTheEndAndSentAsItIs) {
  SetsOnCamera({{1, SetWords(1, 0, 1, -1)}});
  // After the version come contrast 5, sharpness 0 and saturation 0, so all three values differ
  // from those on the camera.
  files_.AddFile("/work/five.cps", {0, 1, 0, 5, 0, 0, 0, 0});
  Run([&](Driver& d) {
    Load(d, "five.cps");
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    // A contrast of 5 reads " Normal" here, so the text does not tell a value outside the range
    // from 0; Apply being enabled and the words sent do.
    EXPECT_EQ(d.Text(kContrastValue), " Normal");
    EXPECT_TRUE(d.IsEnabled(kApplyToCamera));
    d.Click(kApplyToCamera);
    ASSERT_NE(d.WaitForWindow("Confirm Settings"), 0u);
    // Enter presses the window's default button, which applies the set; the single call counted
    // below depends on it.
    d.PressKey(Key::Enter);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.Click(kCloseDeveloping);
  });
  const auto calls = SetCalls();
  ASSERT_EQ(calls.size(), 1u);
  // The file's three values, the carried words as the camera gave them.
  EXPECT_EQ(calls[0].second, (Words{1, 1, 0, 7, 0, 5, 0, 0, 0, 0, 0x55}));
}

TEST_F(DevelopingDialogTest, SavingProposesTheFirstFreeNameAndWritesTheShownValues) {
  SetsOnCamera({{1, SetWords(1, 1, -1, 0)}});
  // "Untitled" and "Untitled(2)" are both taken, so the numbering goes on to 3; there is no "(1)".
  // The proposed name has no extension, yet the existing files are found with theirs.
  files_.AddFile("/work/Untitled.cps", {});
  files_.AddFile("/work/Untitled(2).cps", {});
  Run([&](Driver& d) {
    d.Click(kSaveSettings);
    ASSERT_NE(d.WaitForWindow("Save As"), 0u);
    EXPECT_EQ(d.Text(ui::filedialogids::kFileName), "Untitled(3)");
    d.PressKey(Key::Enter);
    d.Click(ui::filedialogids::kYes);  // create the new file
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.PressKey(Key::Escape);
  });
  // Version 1, contrast +1, sharpness -1 as FF FF and saturation 0: the same layout that loading
  // reads. The extension was added on saving.
  EXPECT_EQ(files_.Content("/work/Untitled(3).cps"), (Bytes{0, 1, 0, 1, 0xFF, 0xFF, 0, 0}));
}

TEST_F(DevelopingDialogTest, AFailedSaveSaysSoAndLeavesTheOldFile) {
  const Bytes old = {0, 1, 0, 0, 0, 0, 0, 0};
  files_.AddFile("/work/mine.cps", old);
  // Lets the file be found and chosen as usual but makes writing fail from the first byte on.
  files_.FailWritesAfter("/work/mine.cps", 0);
  Run([&](Driver& d) {
    d.Click(kSaveSettings);
    ASSERT_NE(d.WaitForWindow("Save As"), 0u);
    EXPECT_EQ(d.Text(ui::filedialogids::kFileName), "Untitled");
    d.Type("mine\n");
    d.Click(ui::filedialogids::kYes);  // replace it
    ASSERT_NE(d.WaitForWindow("Error"), 0u);
    EXPECT_EQ(d.Text(mbox::kTextId), "Error saving file.");
    d.Click(mbox::kOkId);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.PressKey(Key::Escape);
  });
  // The old bytes must survive complete, so a save may not empty the existing file before the new
  // content is written.
  EXPECT_EQ(files_.Content("/work/mine.cps"), old);
}

// An end message for the dialog ends the sub-dialog it has open first.
TEST_F(DevelopingDialogTest, APortionEndClosesTheOpenSubDialogAndThenTheDialog) {
  // With no set on the camera all three are free, so Add opens the selection window this test
  // needs; with one free set there would be no sub-dialog.
  SetsOnCamera({});
  const DialogResult result = Run([&](Driver& d) {
    // Taken before Add is clicked, because afterwards the selection window is the active one and
    // the message has to go to its parent.
    const ui::WindowHandle dialog = d.ActiveWindowHandle();
    EXPECT_EQ(camera_.LastNotifyWindow(), dialog) << "the host addresses the open dialog";
    d.Click(kAddSet);
    ASSERT_NE(d.WaitForWindow("Select Set to Add"), 0u);
    d.OnUiThread([&] { ui::Post(dialog, Messages().portionEnd, 0x86000000, 0); });
    EXPECT_TRUE(d.WaitForWindowGone(kTitle));
  });
  // This result differs from Cancel, so a caller can tell an end from the host from one chosen by
  // the user.
  EXPECT_EQ(result, DialogResult::EndedByMessage);
}

// The whole run: the single-page dialog's "Parameters..." opens the dialog,
// and a connection end while its file dialog is open closes everything
// without a message.
TEST(DevelopingDialogFromTheBasicPage, AConnectionEndWhileChoosingAFileClosesEverything) {
  // Uses a camera of its own and the real ShowCamSetUI, not the fixture, because here the main
  // dialog has to be open beneath the developing dialog.
  sim::VirtualCamera camera;
  ASSERT_TRUE(camera.Load(sim::VirtualCamera::BuiltInProfile("beta")));
  // The starting value 99 is not the expected result, so the last check passes only if
  // ShowCamSetUI has returned and set it.
  uint32_t result = 99;
  Driver driver;
  EXPECT_TRUE(driver.RunScenario(
      [&] { result = ShowCamSetUI(camera.Handle(), camera.Table(), camera.NotifyCallback()); },
      [&](Driver& d) {
        ASSERT_NE(d.WaitForWindow("Camera Settings"), 0u);
        ASSERT_TRUE(d.IsVisible(1253));
        d.Click(1253);
        ASSERT_NE(d.WaitForWindow(kTitle), 0u);
        d.Click(kLoadSettings);
        ASSERT_NE(d.WaitForWindow("Open"), 0u);
        // At this point three windows are stacked, the main dialog, the developing dialog and the
        // file dialog, and a single disconnect has to end them all with no further input from the
        // script.
        EXPECT_EQ(camera.PostDisconnect(), 1);
        // A message box would keep the main dialog open.
        EXPECT_TRUE(d.WaitForWindowGone("Camera Settings"));
      }))
      << ::testing::PrintToString(driver.Failures());
  EXPECT_EQ(result, CSU_RESULT_DONE);
}

}  // namespace
}  // namespace csu
