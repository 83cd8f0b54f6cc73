// Where the file dialog starts (the folder remembered for each kind of file,
// in this process and the next) and the places beside its list: the user's
// folders, bookmarks and the memory cards mounted while it is open.
#include <stdio.h>
#include <sys/wait.h>

#include "ui/controls/ListBox.h"
#include "ui/controls/ListView.h"
#include "ui/filedialog/FileDialogFixture.h"
#include "ui/filedialog/FolderMemory.h"

namespace csu::ui::filedialogtest {
namespace {

class FileDialogMemoryTest : public FileDialogFixture {
 protected:
  FileDialogOptions Opening(const char* extension, std::string folder = {}) const {
    FileDialogOptions options = OpenSet();
    options.defaultExtension = extension;
    options.initialFolder = std::move(folder);
    return options;
  }
  // Where a dialog of these options starts.
  std::string StartOf(const FileDialogOptions& options, StateStore& state) {
    FileDialog dialog(options);
    std::string shown;
    Run(
        dialog,
        [&](Driver& d) {
          d.WaitForWindow("Open");
          shown = LookIn(d);
          d.PressKey(Key::Escape);
        },
        &state);
    return shown;
  }
  void Choose(const std::string& path, StateStore& state) {
    FileDialog dialog(Opening("wbd"));
    Run(
        dialog,
        [&](Driver& d) {
          d.WaitForWindow("Open");
          d.Type(path + "\n");
        },
        &state);
    EXPECT_EQ(dialog.Path(), path);
  }
};

TEST_F(FileDialogMemoryTest, EachKindStartsWhereItsLastFileWasChosenUnlessTheCallerSaysWhere) {
  MemoryStateStore state;
  const std::string cwd = fs::current_path().string();
  EXPECT_EQ(StartOf(Opening("wbd"), state), cwd) << "nothing remembered yet";
  Choose(P("sub/inner.wbd"), state);
  EXPECT_EQ(StartOf(Opening("wbd"), state), P("sub"));
  EXPECT_EQ(StartOf(Opening("WBD"), state), P("sub")) << "the kind is the extension's";
  EXPECT_EQ(StartOf(Opening("tcd"), state), cwd) << "another kind remembers its own";
  EXPECT_EQ(StartOf(Opening("wbd", P("Sub2")), state), P("Sub2")) << "the caller's folder wins";
  // A folder that went (a card taken out): the nearest one above it, or home
  // when only the root is left.
  fs::remove_all(root_ / "sub");
  EXPECT_EQ(StartOf(Opening("wbd"), state), P());
  FolderMemory::Remember(state, "wbd", {.folder = "/csu_nowhere_" + std::to_string(getpid())});
  EXPECT_EQ(StartOf(Opening("wbd"), state), P("home"));
}

// The memory is a file: a second process starts where the first one chose.
TEST_F(FileDialogMemoryTest, AnotherProcessStartsWhereThisOneChose) {
  UserStateStore state(P("state/camsetui"));
  Choose(P("sub/inner.wbd"), state);
  char self[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string command = "XDG_STATE_HOME='" + P("state") + "' CSU_EXPECT_START='" + P("sub") +
                              "' '" + self +
                              "' --gtest_filter='*StartsAsTheOtherProcessLeftIt' 2>&1";
  FILE* child = ::popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, child)) output += buffer;
  const int status = ::pclose(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// Run by the test above in a process of its own.
TEST_F(FileDialogMemoryTest, StartsAsTheOtherProcessLeftIt) {
  const char* expected = std::getenv("CSU_EXPECT_START");
  if (!expected) GTEST_SKIP() << "run by AnotherProcessStartsWhereThisOneChose";
  UserStateStore state;  // the user's folder, from XDG_STATE_HOME
  EXPECT_EQ(StartOf(Opening("wbd"), state), expected);
}

TEST_F(FileDialogMemoryTest, TheWindowsSizeAndTheListsOrderComeBackWithTheKind) {
  MemoryStateStore state;
  Size grown;
  {
    FileDialog dialog(Opening("wbd", P()));
    Run(
        dialog,
        [&](Driver& d) {
          d.WaitForWindow("Open");
          d.OnUiThread([&] {
            const Rect r = FromHandle(dialog.Handle())->Bounds();
            grown = {r.width + 120, r.height + 60};
          });
          d.ResizeActiveWindow(grown);
          d.PressKey(LetterKey('2'), Modifiers::Control);  // by size
          d.PressKey(LetterKey('2'), Modifiers::Control);  // and again: falling
          d.PressKey(LetterKey('H'), Modifiers::Control);
          d.Click(kCancel);
        },
        &state);
  }
  FileDialog again(Opening("wbd", P()));
  Run(
      again,
      [&](Driver& d) {
        d.WaitForWindow("Open");
        d.OnUiThread([&] {
          EXPECT_EQ(FromHandle(again.Handle())->Bounds().Extent(), grown);
          auto* list = ControlOf<ListView>(again, kFileList);
          EXPECT_EQ(list->SortColumn(), 1);
          EXPECT_FALSE(list->SortAscending());
        });
        EXPECT_NE(RowOf(d, ".hidden.wbd"), -1) << "hidden files stay shown";
        d.PressKey(Key::Escape);
      },
      &state);
}

class FileDialogPlacesTest : public FileDialogFixture {
 protected:
  void SetUp() override {
    FileDialogFixture::SetUp();
    for (const char* folder : {"home/Desktop", "home/Photos", "home/.config/gtk-3.0",
                               "shoots/2024 Spring", "media/tester", "labels"})
      fs::create_directories(root_ / folder);
    // Pictures is named and there; Documents is named but missing; Music is
    // no place of ours.
    std::ofstream(P("home/.config/user-dirs.dirs")) << "# written by the desktop\n"
                                                       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                       "XDG_PICTURES_DIR=\"$HOME/Photos\"\n"
                                                       "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
                                                       "XDG_MUSIC_DIR=\"$HOME\"\n";
    // Junk, another computer's folder, a relative path, a label that is not
    // UTF-8 and a folder that is gone are left out or mended.
    std::ofstream(P("home/.config/gtk-3.0/bookmarks"))
        << "file://" << P("shoots/2024%20Spring") << " Spring shoot\n"
        << "sftp://studio/raw Studio\n"
        << "not a uri at all\n"
        << "relative/path\n"
        << "file://" << P("shoots") << " Sh\xFFots\n"
        << "file://" << P("gone") << " Gone\n";
    // A device with a label, as udev names its link.
    std::ofstream(P("sdz1")) << "";
    fs::create_symlink(P("sdz1"), P("labels/PHOTO\\x20CARD"));
  }

  // The mount table as the kernel writes it, with these memory cards mounted.
  void Mount(const std::vector<std::string>& lines) {
    std::ofstream(P("mountinfo.new")) << "26 32 0:24 / /proc rw,relatime - proc proc rw\n"
                                      << "31 28 8:1 / / rw - ext4 /dev/sda1 rw\n";
    for (const std::string& line : lines) std::ofstream(P("mountinfo.new"), std::ios::app) << line;
    fs::rename(P("mountinfo.new"), P("mountinfo"));
  }
  std::string CardLine(const std::string& folder, const std::string& source) const {
    return "92 31 8:33 / " + P("media/tester/") + folder + " rw,nosuid - vfat " + source + " rw\n";
  }

  static std::vector<std::string> PlaceNames(const FileDialog& dialog) {
    std::vector<std::string> names;
    if (auto* places = ControlOf<ListBox>(dialog, kPlaces)) {
      for (int i = 0; i < places->Count(); ++i) names.push_back(places->ItemText(i));
    }
    return names;
  }
};

TEST_F(FileDialogPlacesTest, TheUsersFoldersBookmarksAndCardsAreOneChoiceAway) {
  fs::create_directories(root_ / "media/tester/PHOTO_CARD/DCIM");
  fs::create_directories(root_ / "media/tester/My Card");
  Mount({CardLine("PHOTO_CARD", P("sdz1")), CardLine("My\\040Card", "/dev/nothing"),
         CardLine("Vanished", "/dev/sdy1")});
  FileDialog dialog(OpenSet());
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    const std::vector<std::string> expected = {"Home",         "Desktop",           "Pictures",
                                               "Spring shoot", "Sh\xEF\xBF\xBDots", "PHOTO CARD",
                                               "My Card"};
    std::vector<std::string> names;
    for (int i = 0; i < d.ItemCount(kPlaces); ++i) names.push_back(d.ItemText(kPlaces, i));
    EXPECT_EQ(names, expected);
    // Beside the list and in "Look in", after the folders above the one shown.
    d.ChooseItem(kPlaces, 5);
    EXPECT_EQ(LookIn(d), P("media/tester/PHOTO_CARD"));
    EXPECT_EQ(Rows(d), std::vector<std::string>{"DCIM"});
    EXPECT_EQ(d.Selection(kPlaces), 5);
    const int spring = d.ItemCount(kLookIn) - static_cast<int>(expected.size()) + 3;
    EXPECT_EQ(d.ItemText(kLookIn, spring), "Spring shoot");
    d.ChooseItem(kLookIn, spring);
    EXPECT_EQ(LookIn(d), P("shoots/2024 Spring"));
    EXPECT_EQ(d.Selection(kPlaces), 3);
    // By keyboard: the places come after the folder row.
    d.Focus(kPlaces);
    d.PressKey(Key::Home);
    EXPECT_EQ(LookIn(d), P("home"));
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(result, FileDialog::kCancel);
}

TEST_F(FileDialogPlacesTest, ACardMountedWhileTheDialogIsOpenComesAndGoesByItself) {
  Mount({});
  FileDialog dialog(OpenSet());
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    EXPECT_EQ(d.ItemCount(kPlaces), 5);
    fs::create_directories(root_ / "media/tester/PHOTO_CARD/DCIM/100PHOTO");
    std::ofstream(P("media/tester/PHOTO_CARD/DCIM/100PHOTO/day.wbd")) << "wb";
    Mount({CardLine("PHOTO_CARD", P("sdz1"))});
    ASSERT_TRUE(d.WaitUntil([&] { return PlaceNames(dialog).size() == 6; }, "the card to appear"));
    EXPECT_EQ(d.ItemText(kPlaces, 5), "PHOTO CARD");
    d.ChooseItem(kPlaces, 5);
    d.Focus(kFileName);
    d.Type("DCIM/100PHOTO\n");
    EXPECT_EQ(Rows(d), std::vector<std::string>{"day.wbd"});
    // Taken out: the place goes, and the dialog leaves the card's folder.
    Mount({});
    fs::remove_all(root_ / "media/tester/PHOTO_CARD");
    ASSERT_TRUE(d.WaitUntil([&] { return PlaceNames(dialog).size() == 5; }, "the card to go"));
    EXPECT_TRUE(d.WaitUntil([&] { return LookInNow(dialog) == P("media/tester"); },
                            "the dialog to leave the card"));
    d.Focus(kFileName);
    d.Type(P("alpha.wbd") + "\n");
  });
  EXPECT_EQ(result, FileDialog::kOk);
}

}  // namespace
}  // namespace csu::ui::filedialogtest
