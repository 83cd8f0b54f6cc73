// The file dialog as a user meets it, scripted through the test driver on a
// folder of real files (and on the memory file system where the disk cannot
// show a case, such as a folder that cannot be read when running as root).
#include "ui/filedialog/FileDialogFixture.h"

namespace csu::ui::filedialogtest {
namespace {

using FileDialogScenarioTest = FileDialogFixture;

// The tests below rely on the folder seen here: three subfolders, four .wbd files and three files
// of other types.
TEST_F(FileDialogScenarioTest, OpensOnTheGivenFolderWithTheNameFieldFocusedAndFoldersFirst) {
  FileDialog dialog(OpenSet());
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    EXPECT_EQ(d.FocusedId(), kFileName);
    EXPECT_EQ(d.Text(kLookInLabel), "Look in:");
    EXPECT_EQ(d.Text(kOpen), "Open");
    EXPECT_FALSE(d.IsVisible(kReadOnly));
    EXPECT_EQ(LookIn(d), P());
    // The drop-down runs from the root down to the shown folder, which is its selected item, so
    // the item after the selection is the first place.
    EXPECT_EQ(d.ItemText(kLookIn, 0), "/");
    // The folders above, the folder itself, then the places.
    EXPECT_EQ(d.ItemText(kLookIn, d.Selection(kLookIn) + 1), "Home");
    EXPECT_EQ(d.ItemText(kPlaces, 0), "Home");
    // Hidden files stay out; numbers sort by value, letters without case.
    EXPECT_EQ(Rows(d), (std::vector<std::string>{"home", "sub", "Sub2", "alpha.wbd", "beta.wbd",
                                                 "file9.wbd", "file10.wbd"}));
    // Rows 0 to 2 are folders, so row 3 is alpha.wbd, the first row with a size. The date column
    // is only checked for being filled, as its text depends on when the file was written.
    EXPECT_EQ(d.CellText(kFileList, 3, 1), "1 KB");
    EXPECT_EQ(d.CellText(kFileList, 0, 1), "");
    EXPECT_FALSE(d.CellText(kFileList, 3, 2).empty());
    ASSERT_EQ(d.ItemCount(kFileType), 2);
    // The second type lists every file that is not hidden: the seven rows above plus Notes.txt,
    // save.pfd and set.cps make 10.
    d.ChooseItem(kFileType, 1);
    EXPECT_EQ(d.ItemCount(kFileList), 10);
    EXPECT_NE(RowOf(d, "Notes.txt"), -1);
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(result, FileDialog::kCancel);
  EXPECT_TRUE(dialog.Path().empty());
}

// A name typed without an extension gets the type's one before the check, so the message speaks of
// missing.wbd and "alpha" finds alpha.wbd.
TEST_F(FileDialogScenarioTest, OpenSetRefusesAMissingFileAndTakesAnExistingOne) {
  FileDialog dialog(OpenSet());
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    d.Type("missing\n");
    EXPECT_EQ(d.Text(kText),
              "missing.wbd\nThe file does not exist.\nCheck the file name and try again.");
    // The message box has the same title as the dialog, so the title cannot tell which of them is
    // in front. The check for the file list after Enter does that.
    EXPECT_EQ(d.ActiveTitle(), "Open");
    d.PressKey(Key::Enter);
    EXPECT_TRUE(d.Exists(kFileList)) << "the dialog stays open";
    EXPECT_EQ(d.FocusedId(), kFileName);
    // The refused name is still in the field, and the new one has to replace it: the expected path
    // is alpha.wbd, with nothing left of "missing".
    d.Focus(kFileName);
    d.Type("alpha\n");
  });
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), P("alpha.wbd"));
}

TEST_F(FileDialogScenarioTest, PatternSetFiltersByTheTypedPatternAndTakesANewName) {
  FileDialog dialog(PatternSet());
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    EXPECT_EQ(d.Text(kFileName), "*.cps");
    EXPECT_EQ(Rows(d), (std::vector<std::string>{"home", "sub", "Sub2", "set.cps"}));
    // Patterns are separated by semicolons and match without regard to case, so *.PFD finds
    // save.pfd. Folders stay listed whatever the pattern, or the user could not move on from here.
    d.Type("*.txt;*.PFD\n");
    EXPECT_EQ(d.Text(kFileName), "*.txt;*.PFD") << "a pattern stays in the field";
    EXPECT_EQ(Rows(d), (std::vector<std::string>{"home", "sub", "Sub2", "Notes.txt", "save.pfd"}));
    // Without "file must exist" a name that is not there is taken as it is.
    d.Type("sub/new\n");
  });
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), P("sub/new.cps"));
}

// Replacing a file defaults to No; creating one only goes on, so Enter there saves.
TEST_F(FileDialogScenarioTest,
       SaveSetAsksBeforeOverwritingWithNoAndBeforeCreatingWithYesAsTheDefault) {
  // The default answer is the id of the button that must have the focus. It also decides how many
  // more steps the script needs to get the file saved.
  struct Case {
    const char* typed;
    const char* question;
    int defaultAnswer;
  };
  const Case cases[] = {
      {"save", "save.pfd already exists.\nDo you want to replace it?", kNo},
      {"fresh", "fresh.pfd does not exist.\nDo you want to create it?", kYes},
  };
  for (const Case& c : cases) {
    FileDialog dialog(SaveSet());
    const LResult result = Run(dialog, [&](Driver& d) {
      d.WaitForWindow("Save As");
      EXPECT_EQ(d.Text(kLookInLabel), "Save in:");
      EXPECT_EQ(d.Text(kOpen), "Save");
      EXPECT_EQ(d.Text(kFileName), "proposed");
      // The proposed name is replaced by what is typed, as the question shows: it names save.pfd
      // or fresh.pfd only.
      d.Type(std::string(c.typed) + "\n");
      EXPECT_EQ(d.Text(kText), c.question);
      EXPECT_EQ(d.FocusedId(), c.defaultAnswer);
      // Escape answers No whatever the default.
      d.PressKey(Key::Escape);
      EXPECT_TRUE(d.Exists(kFileList)) << "No keeps the dialog open";
      // The first Enter asks the same question again, as No kept the typed name. The second takes
      // the default, which ends the dialog for "fresh" but returns to it for "save".
      d.PressKey(Key::Enter);
      EXPECT_EQ(d.Text(kText), c.question);
      d.PressKey(Key::Enter);
      // Only "save" gets here with the dialog still open. The question is raised a third time and
      // answered with a click on Yes, so that both cases end with kOk.
      if (c.defaultAnswer == kNo) {
        EXPECT_TRUE(d.Exists(kFileList)) << c.typed;
        d.PressKey(Key::Enter);
        d.Click(kYes);
      }
    });
    EXPECT_EQ(result, FileDialog::kOk) << c.typed;
    EXPECT_EQ(dialog.Path(), P(std::string(c.typed) + ".pfd"));
  }
}

// The space that pressed a box's button belongs to the box: none of it
// reaches the name field below once the box has closed.
TEST_F(FileDialogScenarioTest, SpaceThatAnswersABoxTypesNothingIntoTheNameField) {
  struct Case {
    // Chooses the option set and, with it, the title to wait for.
    bool save;
    const char* typed;
    const char* message;
    int button;
  };
  const Case cases[] = {
      {true, "mine", "mine.pfd does not exist.\nDo you want to create it?", kNo},
      {false, "missing",
       "missing.wbd\nThe file does not exist.\nCheck the file name and try again.", kOk},
  };
  for (const Case& c : cases) {
    FileDialog dialog(c.save ? SaveSet() : OpenSet());
    Run(dialog, [&](Driver& d) {
      d.WaitForWindow(c.save ? "Save As" : "Open");
      d.Focus(kFileName);
      d.Type(std::string(c.typed) + "\n");
      // An assertion that stops the script, since the space that follows would otherwise go to
      // some other window.
      ASSERT_EQ(d.Text(kText), c.message);
      // The button is focused by hand because the create question starts on Yes, and a space there
      // would save the file and end the dialog.
      d.Focus(c.button);
      d.PressKey(Key::Space);
      ASSERT_TRUE(d.Exists(kFileList));
      // An exact comparison: a stray space would either add to the name or replace it, and both
      // would show here.
      EXPECT_EQ(d.Text(kFileName), c.typed);
      d.PressKey(Key::Enter);
      EXPECT_EQ(d.Text(kText), c.message) << "the name was taken as it was typed";
      // The first Escape closes the message, the second cancels the dialog. With only one the
      // dialog would go on running.
      d.PressKey(Key::Escape);
      d.PressKey(Key::Escape);
    });
  }
}

TEST_F(FileDialogScenarioTest, DefaultExtensionGoesOnlyOnANameWithoutOneAndNotForAllFiles) {
  struct Case {
    int type;
    const char* typed;
    const char* saved;
  };
  // "name" becomes name.pfd under the first type and stays "name" under the second, which has no
  // extension to add. "name.txt" already has one and keeps it, even though the first type is
  // chosen.
  const Case cases[] = {{0, "name", "name.pfd"}, {1, "name", "name"}, {0, "name.txt", "name.txt"}};
  for (const Case& c : cases) {
    FileDialogOptions options = SaveSet();
    // Assigning the flags drops the ones SaveSet came with, so no question about creating the file
    // comes between Enter and the result.
    options.flags = FileDialogFlags::HideReadOnly;
    FileDialog dialog(options);
    const LResult result = Run(dialog, [&](Driver& d) {
      d.WaitForWindow("Save As");
      // The type has to be chosen before the name is entered, since Enter ends the dialog and the
      // extension is added according to the type chosen by then.
      d.ChooseItem(kFileType, c.type);
      d.Focus(kFileName);
      d.Type(std::string(c.typed) + "\n");
    });
    EXPECT_EQ(result, FileDialog::kOk);
    EXPECT_EQ(dialog.Path(), P(c.saved)) << c.typed << " with type " << c.type;
    EXPECT_EQ(dialog.FileTypeIndex(), c.type);
  }
}

TEST_F(FileDialogScenarioTest, KeyboardAloneGoesIntoASubfolderBackUpAndChoosesAFile) {
  // Kept for the last check: the dialog moves through several folders and must not do so by
  // changing the process's current directory, on which relative paths elsewhere depend.
  const std::string cwd = fs::current_path().string();
  FileDialog dialog(OpenSet());
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    // The left column first, then the buttons, then round again.
    std::vector<int> order;
    // Starting from the name field, eight steps pass the seven other stops and come back to it.
    // The read-only box is hidden by these options and takes no stop.
    for (int i = 0; i < 8; ++i) {
      d.PressKey(Key::Tab);
      order.push_back(d.FocusedId());
    }
    EXPECT_EQ(order, (std::vector<int>{kFileType, kOpen, kCancel, kLookIn, kUpOneLevel, kPlaces,
                                       kFileList, kFileName}));
    d.PressKey(Key::Tab, Modifiers::Shift);
    ASSERT_EQ(d.FocusedId(), kFileList);
    // Both "sub" and "Sub2" begin with these letters, and the first match in list order wins.
    d.Type("su");
    EXPECT_EQ(d.Selection(kFileList), RowOf(d, "sub"));
    d.PressKey(Key::Enter);
    EXPECT_EQ(LookIn(d), P("sub"));
    EXPECT_EQ(Rows(d), std::vector<std::string>{"inner.wbd"});
    // In the list Backspace goes to the parent folder, while in the name field it deletes a
    // character, so the focus must still be on the list.
    d.PressKey(Key::Backspace);
    EXPECT_EQ(LookIn(d), P());
    EXPECT_EQ(d.Selection(kFileList), RowOf(d, "sub")) << "the folder left is selected";
    // The button, by keyboard, past the places.
    d.PressKey(Key::Tab, Modifiers::Shift);
    // Two steps back from the list: the places, then the button. The two Tab presses further down
    // make the same way forward again.
    d.PressKey(Key::Tab, Modifiers::Shift);
    ASSERT_EQ(d.FocusedId(), kUpOneLevel);
    d.PressKey(Key::Space);
    EXPECT_EQ(LookIn(d), root_.parent_path().string());
    d.PressKey(Key::Tab);
    d.PressKey(Key::Tab);
    // Going up by the button selects the folder just left, as Backspace did, so Enter leads
    // straight back into it.
    EXPECT_EQ(d.ItemText(kFileList, d.Selection(kFileList)), root_.filename().string());
    d.PressKey(Key::Enter);
    EXPECT_EQ(LookIn(d), P());
    // Letters typed in the list add up to a prefix for a while. Moving the clock on makes "file1"
    // a new search instead of a continuation of the earlier "su".
    d.AdvanceClock(2s);
    d.Type("file1");
    // After "file" the first match is file9.wbd, which sorts before file10.wbd. Only the final "1"
    // moves the selection on, so all five letters must count together.
    EXPECT_EQ(d.ItemText(kFileList, d.Selection(kFileList)), "file10.wbd");
    EXPECT_EQ(d.Text(kFileName), "file10.wbd");
    d.PressKey(Key::Enter);
  });
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), P("file10.wbd"));
  EXPECT_EQ(fs::current_path().string(), cwd) << "the current directory is never changed";
}

TEST_F(FileDialogScenarioTest, TypedFolderParentHomeAndPatternMoveOrFilter) {
  // The stream is a temporary, so it is closed at the end of this statement and the file is
  // complete before the dialog reads the folder.
  std::ofstream(root_ / "home" / "mine.wbd") << "x";
  FileDialog dialog(OpenSet());
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    d.Type("sub\n");
    EXPECT_EQ(LookIn(d), P("sub"));
    // A name that turns out to be a folder is used up by the move. Were it left in the field, the
    // next Enter would look for "sub" inside sub.
    EXPECT_EQ(d.Text(kFileName), "");
    d.Type("..\n");
    EXPECT_EQ(LookIn(d), P());
    // The fixture's home is the "home" folder under the root, so the tilde never leads to the real
    // user's files.
    d.Type("~/\n");
    EXPECT_EQ(LookIn(d), P("home"));
    EXPECT_EQ(Rows(d), std::vector<std::string>{"mine.wbd"});
    // Folder and pattern in one entry: "~/.." leads from home back to the test folder, and the
    // last part, holding a wildcard, filters there and is all that stays in the field.
    d.Type("~/../*.txt\n");
    EXPECT_EQ(LookIn(d), P());
    EXPECT_EQ(d.Text(kFileName), "*.txt");
    EXPECT_EQ(Rows(d), (std::vector<std::string>{"home", "sub", "Sub2", "Notes.txt"}));
    // The folders above, from the drop-down.
    d.ChooseItem(kLookIn, 0);
    EXPECT_EQ(LookIn(d), "/");
    EXPECT_FALSE(d.IsEnabled(kUpOneLevel)) << "nothing above the root";
    d.Focus(kFileName);
    // An absolute path does not depend on the folder shown, which is "/" by now.
    d.Type(P("sub/inner.wbd") + "\n");
  });
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), P("sub/inner.wbd"));
}

TEST_F(FileDialogScenarioTest, StartsWhereTheCallerSaysOrInTheCurrentFolder) {
  struct Case {
    std::string folder;
    std::string name;
    std::string shown;
    std::string field;
  };
  // Without a folder the current one is used. A folder inside the name moves over to the start
  // folder, so "sub/inner.wbd" shows sub with inner.wbd in the field. Of "gone/deeper" neither
  // part exists, so the nearest folder above it that does is shown and the name is kept.
  const Case cases[] = {
      {"", "", fs::current_path().string(), ""},
      {P(), "sub/inner.wbd", P("sub"), "inner.wbd"},
      {P("gone/deeper"), "x.wbd", P(), "x.wbd"},
  };
  for (const Case& c : cases) {
    FileDialogOptions options = OpenSet();
    options.initialFolder = c.folder;
    options.initialName = c.name;
    FileDialog dialog(options);
    Run(dialog, [&](Driver& d) {
      d.WaitForWindow("Open");
      EXPECT_EQ(LookIn(d), c.shown) << c.folder;
      EXPECT_EQ(d.Text(kFileName), c.field) << c.name;
      d.PressKey(Key::Escape);
    });
  }
}

TEST_F(FileDialogScenarioTest, ABrokenLinkIsListedAsAFileAndRefused) {
  // A link can be made without its target, so nowhere.wbd is deliberately never created.
  fs::create_symlink(root_ / "nowhere.wbd", root_ / "dangling.wbd");
  FileDialog dialog(OpenSet());
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    const int row = RowOf(d, "dangling.wbd");
    // "dangling" sorts between "beta" and "file9", so the row right after beta.wbd shows that it
    // is sorted as a file and not put among the folders or at the end.
    ASSERT_EQ(row, RowOf(d, "beta.wbd") + 1) << "among the files, in order";
    EXPECT_EQ(d.CellText(kFileList, row, 1), "");
    d.ChooseItem(kFileList, row);
    EXPECT_EQ(d.Text(kFileName), "dangling.wbd");
    d.PressKey(Key::Enter);
    // The link itself exists, so it gets a message of its own instead of the one for a missing
    // file.
    EXPECT_EQ(d.Text(kText), "dangling.wbd\nThis link points to a file that does not exist.");
    d.PressKey(Key::Enter);
    EXPECT_TRUE(d.Exists(kFileList));
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(result, FileDialog::kCancel);
}

TEST_F(FileDialogScenarioTest, AnUnreadableFolderShowsAnEmptyListAndAMessage) {
  MemoryFileSystem memory;
  memory.AddFile("/data/a.wbd", {1, 2, 3});
  memory.AddFolder("/data/locked");
  // Only reading the folder's contents fails. The folder itself is still listed in /data, which
  // lets the script walk into it.
  memory.FailList("/data/locked", EACCES);
  // Declared after the file system it points to, so it is destroyed first and never refers to one
  // that is gone.
  ScopedServices files({.files = &memory});
  const std::string message = "/data/locked\nThis folder cannot be read. Access is denied.";

  FileDialogOptions options = OpenSet();
  options.initialFolder = "/data";
  FileDialog dialog(options);
  LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    EXPECT_EQ(Rows(d), (std::vector<std::string>{"locked", "a.wbd"}));
    d.ChooseItem(kFileList, 0);
    d.PressKey(Key::Enter);
    EXPECT_EQ(d.Text(kText), message);
    d.PressKey(Key::Enter);
    // The move is made although the reading failed: the user sees where they are and can go up
    // from there with the button.
    EXPECT_EQ(LookIn(d), "/data/locked");
    EXPECT_EQ(d.ItemCount(kFileList), 0);
    d.Click(kUpOneLevel);
    EXPECT_EQ(d.ItemCount(kFileList), 2);
    d.Focus(kFileName);
    d.Type("a\n");
  });
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), "/data/a.wbd");

  // Starting there: the message comes once the dialog shows.
  options.initialFolder = "/data/locked";
  FileDialog starting(options);
  // No key comes before the message here. The dialog has to raise it by itself, and the name field
  // has the focus once it is closed.
  result = Run(starting, [&](Driver& d) {
    d.WaitForWindow("Open");
    EXPECT_EQ(d.Text(kText), message);
    d.PressKey(Key::Enter);
    EXPECT_EQ(d.FocusedId(), kFileName);
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(result, FileDialog::kCancel);
}

TEST_F(FileDialogScenarioTest, NamesThatAreNotUtf8AreShownWithReplacementCharactersAndOpen) {
  // The byte E9 is é in Latin-1 but cannot stand alone before a dot in UTF-8. File names on disk
  // are plain bytes, so such a name can exist.
  const std::string onDisk = "caf\xE9.wbd";
  std::ofstream(root_ / onDisk) << "latin-1 name";
  FileDialog dialog(OpenSet());
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character, which is shown in place of
    // the one bad byte.
    const int row = RowOf(d, "caf\xEF\xBF\xBD.wbd");
    ASSERT_GE(row, 0);
    d.ChooseItem(kFileList, row);
    EXPECT_EQ(d.Text(kFileName), "caf\xEF\xBF\xBD.wbd");
    d.Focus(kFileName);
    // The field holds the shown text, which names no file on disk. The dialog has to find its way
    // back to the original bytes, and the path and the stream below check that it did.
    d.PressKey(Key::Enter);
  });
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), P(onDisk));
  std::ifstream opened(dialog.Path());
  EXPECT_TRUE(opened.good());
}

// A folder removed while shown: seen on disk, the dialog moves to the nearest
// folder still there by itself; found gone only when the user acts (no
// change was seen), it says so.
TEST_F(FileDialogScenarioTest, AFolderThatDisappearsWhileShownGivesWayToTheNearestOne) {
  FileDialogOptions options = OpenSet();
  options.initialFolder = P("sub");
  FileDialog dialog(options);
  LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    EXPECT_EQ(Rows(d), std::vector<std::string>{"inner.wbd"});
    fs::remove_all(root_ / "sub");
    // News of the removal arrives in its own time, so the script waits for it and presses no key.
    // A key could make the dialog look again, which is the other case below.
    EXPECT_TRUE(d.WaitUntil([&] { return LookInNow(dialog) == P(); }, "the dialog to leave"));
    EXPECT_EQ(d.ActiveTitle(), "Open") << "no message for what the user did not do";
    EXPECT_EQ(RowOf(d, "sub"), -1);
    d.Focus(kFileName);
    d.Type("alpha\n");
  });
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), P("alpha.wbd"));

  MemoryFileSystem memory;
  memory.AddFile("/data/sub/inner.wbd", {1});
  memory.AddFile("/data/a.wbd", {1});
  // From here on the second dialog works in memory. The first has finished with the real disk, and
  // the options are reused with another start folder.
  ScopedServices files({.files = &memory});
  options.initialFolder = "/data/sub";
  FileDialog unseen(options);
  result = Run(unseen, [&](Driver& d) {
    d.WaitForWindow("Open");
    memory.RemoveFolder("/data/sub");
    d.Type("inner\n");
    // The message names the folder and not inner.wbd, since the folder is what is missing. The
    // move to /data comes only after it.
    EXPECT_EQ(d.Text(kText), "/data/sub\nThis folder no longer exists.");
    d.PressKey(Key::Enter);
    EXPECT_EQ(LookIn(d), "/data") << "the nearest folder that is still there";
    d.Focus(kFileName);
    d.Type("a\n");
  });
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_EQ(unseen.Path(), "/data/a.wbd");
}

TEST_F(FileDialogScenarioTest, NamesTheSystemRefusesGetAMessageAndTheDialogStaysOpen) {
  struct Case {
    std::string typed;
    std::string message;
  };
  // 300 letters are more than the 255 bytes a name may have. In the second case alpha.wbd is a
  // file used as a folder, and the message shows the full path with the extension added. In the
  // third only the missing folder is named, not the file wanted inside it.
  const Case cases[] = {
      {std::string(300, 'n'), std::string(300, 'n') + "\nThe file name is too long."},
      {"alpha.wbd/inside", P("alpha.wbd/inside.wbd") + "\nA part of the path is not a folder."},
      {"nowhere/file",
       P("nowhere") + "\nThis folder does not exist.\nCheck the path and try again."},
  };
  FileDialog dialog(OpenSet());
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    for (const Case& c : cases) {
      // One dialog serves all cases, so each name has to replace the one refused before it.
      d.Focus(kFileName);
      d.Type(c.typed + "\n");
      EXPECT_EQ(d.Text(kText), c.message) << c.typed;
      d.PressKey(Key::Enter);
      EXPECT_TRUE(d.Exists(kFileList)) << c.typed;
    }
    d.Click(kCancel);
  });
  EXPECT_EQ(result, FileDialog::kCancel);
}

TEST_F(FileDialogScenarioTest, TheReadOnlyBoxShowsUnlessHidden) {
  FileDialogOptions options = OpenSet();
  // Leaving out HideReadOnly is what makes the box appear. FileMustExist alone replaces whatever
  // flags OpenSet had.
  options.flags = FileDialogFlags::FileMustExist;
  FileDialog dialog(options);
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    EXPECT_EQ(d.Text(kReadOnly), "Open as read-only");
    d.Click(kReadOnly);
    // The click was on the check box, so the field needs the focus back before anything is typed.
    d.Focus(kFileName);
    d.Type("beta\n");
  });
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_TRUE(dialog.IsReadOnlyChecked());
}

// A caller's hidden child window inside the dialog window: it gets messages
// while the dialog runs and ends the dialog with a result of its own.
constexpr uint32_t kCloseRequest = msg::FirstApplication + 7;

// Creates the child when the dialog opens and notes, when it closes, whether the child is still
// there. The test reads these notes after the run, when the windows themselves are gone.
class HostingDialog final : public FileDialog {
 public:
  using FileDialog::FileDialog;
  // Kept as a handle, not a pointer, because it is still asked about after the window has been
  // destroyed.
  WindowHandle child = 0;
  WindowHandle childParent = 0;
  bool childThereOnClosing = false;

 protected:
  void OnOpened(Window& dialogWindow) override {
    class Child final : public Window {
     public:
      explicit Child(FileDialog& d) : dialog_(d) {}

     protected:
      LResult HandleMessage(const Message& m) override {
        // The result travels in wParam, so the caller's 100 becomes what Run returns. The message
        // then goes on to the base class like any other.
        if (m.id == kCloseRequest) dialog_.End(static_cast<LResult>(m.wParam));
        return Window::HandleMessage(m);
      }

     private:
      FileDialog& dialog_;
    };
    // The window system takes over the child, with the dialog window as its parent, so it goes
    // away together with that window. The returned pointer is used only to read the handles.
    Window* w = CreateWindow(std::make_unique<Child>(*this), &dialogWindow);
    child = w->Handle();
    childParent = w->ParentHandle();
  }
  // Runs while the dialog's children still exist, so a caller can get at its child one last time
  // here.
  void OnClosing(Window&) override { childThereOnClosing = IsWindow(child); }
};

TEST_F(FileDialogScenarioTest, TheCallersChildEndsTheDialogWithItsResultEvenDuringAQuestion) {
  auto owner = std::make_unique<Window>();
  owner->SetStyle(style::TopLevel);
  owner->SetText("Opener");
  Window* opener = CreateWindow(std::move(owner), nullptr);
  opener->Show(true);
  const WindowHandle ownerHandle = opener->Handle();

  for (bool duringQuestion : {false, true}) {
    HostingDialog dialog(SaveSet());
    Driver d;
    LResult result = -1;
    // The first function blocks in the dialog's own loop while the second plays the script. The
    // failure text is only evaluated when the check fails, so an empty list of failures is never
    // indexed.
    EXPECT_TRUE(d.RunScenario(
        [&] { result = dialog.Run(ownerHandle); },
        [&](Driver& d) {
          d.WaitForWindow("Save As");
          d.OnUiThread([&] {
            EXPECT_TRUE(dialog.IsRunning());
            EXPECT_EQ(dialog.childParent, dialog.Handle());
            EXPECT_FALSE(FromHandle(dialog.child)->IsVisible());
            EXPECT_FALSE(FromHandle(ownerHandle)->IsEnabled()) << "the owner waits";
            EXPECT_EQ(FromHandle(dialog.Handle())->Parent(), FromHandle(ownerHandle));
          });
          // In the second round a question box is open on top of the dialog, so the request has to
          // end both.
          if (duringQuestion) {
            d.Type("save\n");
            EXPECT_EQ(d.Text(kText), "save.pfd already exists.\nDo you want to replace it?");
          }
          // As a host's message would come: posted to the child, handled by the loop.
          d.OnUiThread([&] { Post(dialog.child, kCloseRequest, 100); });
        }))
        << d.Failures()[0];
    // The child's result wins over the open question, and no path is set although a name had been
    // typed.
    EXPECT_EQ(result, 100) << duringQuestion;
    EXPECT_TRUE(dialog.Path().empty());
    EXPECT_TRUE(dialog.childThereOnClosing);
    EXPECT_FALSE(IsWindow(dialog.child));
    EXPECT_FALSE(dialog.IsRunning());
    // The owner was disabled for the time of the dialog. It must be enabled and active again, or
    // the application would be left without a usable window.
    EXPECT_TRUE(opener->IsEnabled());
    EXPECT_EQ(ActiveWindow(), opener);
  }
  DestroyWindow(ownerHandle);
}

}  // namespace
}  // namespace csu::ui::filedialogtest
