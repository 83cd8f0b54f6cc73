// The combination page's files: Save As with its proposed name, Save, Open,
// the files of both kinds and the ones refused, and saves that fail.
#include "PersonalDialogFixture.h"
#include "personal/FunctionPageIds.h"
#include "personal/model/PersonalFunctionFile.h"
#include "ui/core/Faults.h"
#include "ui/filedialog/FileDialogIds.h"
#include "ui/testing/MemoryFileSystem.h"

namespace csu::testing {
namespace {

using namespace pfpageids;
namespace fd = ui::filedialogids;

constexpr const char* kFolder = "/home/jane";

class PersonalFileTest : public PersonalDialogTest {
 protected:
  // Save As on the combination page, accepting the proposed name or typing a
  // path; a question about creating or replacing the file is answered Yes.
  static void SaveAs(Driver& d, const std::string& path = "") {
    d.ChooseItem(kTabControl, 8);
    d.Click(kSaveAs);
    ASSERT_EQ(d.ActiveTitle(), "Save As");
    if (path.empty()) {
      d.PressKey(Key::Enter);
    } else {
      ChooseFile(d, path);
    }
    if (d.Exists(fd::kText)) d.Click(fd::kYes);
  }
  static void Open(Driver& d, const std::string& path) {
    d.ChooseItem(kTabControl, 8);
    d.Click(kOpen);
    ASSERT_EQ(d.ActiveTitle(), "Open");
    ChooseFile(d, path);
  }
  // Changes P.Fn-02 on the first tab and comes back to the summary.
  static void ToggleFunctionTwo(Driver& d) {
    d.ChooseItem(kTabControl, 0);
    d.Click(kFn02);
    d.ChooseItem(kTabControl, 8);
  }

  void ResetFiles() {
    files_ = ui::MemoryFileSystem();
    files_.AddFolder(kFolder);
    files_.SetCurrentDirectory(kFolder);
  }

  // The file image of the camera's current settings, in the kind's format.
  std::vector<uint8_t> CameraImage() const {
    if (camera_.State().kind == 4) {
      return EncodeDataFile(PersonalFunctionData::MakeData(camera_.State().personalFunctionData))
          .image;
    }
    auto image = EncodeValuesFile(CameraValues());
    return {image.begin(), image.end()};
  }
  FunctionState FileState(const std::string& path, unsigned number) {
    const std::vector<uint8_t> bytes = files_.Content(path).value_or(std::vector<uint8_t>{});
    if (bytes.size() >= 4 && bytes[3] == 1) {
      DataFileResult r = DecodeDataFile(bytes);
      PersonalFunctionData data = PersonalFunctionData::MakeData(r.data);
      return data.state(number);
    }
    return DecodeValuesFile(bytes).values.state(number);
  }
};

TEST_F(PersonalFileTest, SaveAsProposesTheNextUntitledNameAndSaveFollowsLaterChanges) {
  for (const char* profile : {"alpha", "delta"}) {
    Load(profile);
    ResetFiles();
    files_.AddFile("/home/jane/Untitled.pfd", {1});
    files_.AddFile("/home/jane/Untitled(2).pfd", {2});
    const std::string saved = "/home/jane/Untitled(3).pfd";
    Run([&](Driver& d) {
      d.ChooseItem(kTabControl, 8);
      d.Click(kSaveAs);
      ASSERT_EQ(d.ActiveTitle(), "Save As");
      EXPECT_EQ(d.Text(fd::kFileName), "Untitled(3)");
      d.PressKey(Key::Escape);  // cancelled: nothing changes
      EXPECT_FALSE(files_.Exists(saved));
      EXPECT_FALSE(d.IsEnabled(kSave));

      SaveAs(d);
      EXPECT_EQ(files_.Content(saved), CameraImage()) << profile;
      EXPECT_EQ(
          d.Text(kSummary).rfind(
              "Saved in file: Untitled(3)\r\nCurrent settings: Applied to camera.\r\n\r\n", 0),
          0u)
          << d.Text(kSummary);
      EXPECT_FALSE(d.IsEnabled(kSave)) << "until a change";

      ToggleFunctionTwo(d);
      EXPECT_TRUE(d.IsEnabled(kSave));
      EXPECT_EQ(d.Text(kSummary).rfind("Current settings: Not applied to camera.", 0), 0u);
      d.Click(kSave);
      EXPECT_EQ(FileState(saved, 2), FunctionState::Checked);
      EXPECT_EQ(d.Text(kSummary).rfind("Saved in file: Untitled(3)\r\n", 0), 0u);
    });
    EXPECT_EQ(files_.Content("/home/jane/Untitled.pfd"), std::vector<uint8_t>{1});
  }
}

// Files of both kinds: what each dialog loads and what it refuses, with the
// message; a refused file changes nothing and leaves Save with the file
// loaded before.
TEST_F(PersonalFileTest, LoadsItsOwnKindAndRefusesEveryOtherFile) {
  // One file of each kind with P.Fn-01 empty and P.Fn-02 checked.
  PersonalFunctionValues values;
  ApplyDefaults(values);
  values.setState(2, FunctionState::Checked);
  const auto valuesImage = EncodeValuesFile(values);
  const std::vector<uint8_t> kindOne(valuesImage.begin(), valuesImage.end());
  Load("delta");
  PersonalFunctionData data = PersonalFunctionData::MakeData(camera_.State().personalFunctionData);
  data.setState(1, FunctionState::Empty);
  data.setState(2, FunctionState::Checked);
  const std::vector<uint8_t> kindFour = EncodeDataFile(data).image;

  auto with = [](std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size, 0xEE);
    return bytes;
  };
  auto version = [](std::vector<uint8_t> bytes, uint8_t v) {
    bytes[7] = v;
    return bytes;
  };
  struct Case {
    const char* profile;
    std::vector<uint8_t> file;
    const char* message;  // empty: loaded
  };
  const Case cases[] = {
      {"alpha", kindOne, ""},
      {"alpha", with(kindOne, 400), ""},
      {"alpha", with(kindOne, 351), "Error loading file."},
      {"alpha", version(kindOne, 2), "Unsupported file version."},
      {"alpha", kindFour, "Unsupported file version."},
      {"alpha", with(kindFour, 120), "Unsupported file version."},
      {"delta", kindFour, ""},
      {"delta", kindOne, "Unsupported file version."},
      {"delta", with(kindFour, kindFour.size() - 3), "Error loading file."},
      {"delta", version(kindFour, 2), "Unsupported file version."},
      {"delta", {}, "Error loading file."},
  };
  for (const Case& c : cases) {
    Load(c.profile);
    ResetFiles();
    const std::string loaded = "/home/jane/loaded.pfd", picked = "/home/jane/picked.settings.pfd";
    Run([&](Driver& d) {
      SaveAs(d, loaded);  // the page's file before the new one is picked
      const std::vector<uint8_t> before = *files_.Content(loaded);
      files_.AddFile(picked, c.file);
      const std::string summary = d.Text(kSummary);
      Open(d, picked);
      const std::string what = std::string(c.profile) + " " + std::to_string(c.file.size());
      if (*c.message) {
        ASSERT_EQ(d.ActiveTitle(), "Error") << what;
        EXPECT_EQ(Acknowledge(d), c.message) << what;
        EXPECT_EQ(d.Text(kSummary), summary) << what;
        EXPECT_FALSE(d.IsEnabled(kApply));
        d.ChooseItem(kTabControl, 0);
        EXPECT_EQ(d.Check(kFn01), ui::CheckState::Checked) << what;
        ToggleFunctionTwo(d);
        d.Click(kSave);  // still the file saved before
        EXPECT_EQ(FileState(loaded, 2), FunctionState::Checked) << what;
        EXPECT_EQ(files_.Content(picked), c.file);
        return;
      }
      ASSERT_EQ(d.ActiveTitle(), kTitle) << what;
      EXPECT_EQ(
          d.Text(kSummary).rfind(
              "Saved in file: picked.settings\r\nCurrent settings: Not applied to camera.", 0),
          0u)
          << d.Text(kSummary);
      EXPECT_TRUE(d.IsEnabled(kApply));
      EXPECT_FALSE(d.IsEnabled(kSave));
      d.ChooseItem(kTabControl, 0);
      EXPECT_EQ(d.Check(kFn01), ui::CheckState::Unchecked) << what;
      EXPECT_EQ(d.Check(kFn02), ui::CheckState::Checked) << what;
      ToggleFunctionTwo(d);
      EXPECT_TRUE(d.IsEnabled(kSave));
      d.Click(kSave);
      EXPECT_EQ(FileState(picked, 2), FunctionState::Empty) << what;
      EXPECT_EQ(files_.Content(loaded), before);
    });
  }
}

TEST_F(PersonalFileTest, AFailedSaveLeavesTheOldFileAndTheSummaryAsTheyWere) {
  const std::string path = "/home/jane/kept.pfd";
  for (const char* profile : {"alpha", "delta"}) {
    Load(profile);
    // Kind 1 keeps its file copy without memory of its own: no third case.
    const int failures = std::string(profile) == "delta" ? 3 : 2;
    for (int failure = 0; failure < failures; ++failure) {
      ResetFiles();
      files_.AddFile(path, {7, 7, 7});
      if (failure == 0) files_.FailOpen(path);
      if (failure == 1) files_.FailWritesAfter(path, 100);
      Run([&](Driver& d) {
        std::optional<ui::ScopedFault> allocation;
        if (failure == 2) allocation.emplace(ui::Fault::Allocation);
        SaveAs(d, path);
        ASSERT_EQ(d.ActiveTitle(), "Error") << profile << failure;
        // A save that wrote the whole file but could not keep its copy is an
        // internal error, not a failed save.
        const bool complete = failure == 2;
        EXPECT_EQ(Acknowledge(d), complete ? "Internal error occurred." : "Error saving file.");
        EXPECT_EQ(d.Text(kSummary).rfind("Current settings:", 0), 0u);
        EXPECT_FALSE(d.IsEnabled(kSave));
        const std::vector<uint8_t> kept = {7, 7, 7};
        EXPECT_EQ(files_.Content(path), complete ? CameraImage() : kept);
      });
    }
  }
}

}  // namespace
}  // namespace csu::testing
