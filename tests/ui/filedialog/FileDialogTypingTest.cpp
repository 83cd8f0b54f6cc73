// The file dialog from the keyboard and the mouse: completion in the name
// field, the keys that move among folders, sorting, resizing, a new folder,
// a folder that cannot be written, pasted paths and names at the limits.
#include <pwd.h>

#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/ListView.h"
#include "ui/filedialog/FileDialogFixture.h"

namespace csu::ui::filedialogtest {
namespace {

class FileDialogTypingTest : public FileDialogFixture {
 protected:
  // Reads the control directly, so it has to be called on the UI thread.
  static TextSelection SelectionOf(const FileDialog& dialog) {
    return ControlOf<Edit>(dialog, kFileName)->Selection();
  }
};

TEST_F(FileDialogTypingTest, TypedNamesCompleteInlineWithTheRestSelected) {
  FileDialog dialog(OpenSet());
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    d.Type("al");
    EXPECT_EQ(d.Text(kFileName), "alpha.wbd");
    // Two letters were typed and alpha.wbd has nine, so the selection runs from 2 to 9, over the
    // part that was added.
    d.OnUiThread([&] { EXPECT_EQ(SelectionOf(dialog), (TextSelection{2, 9})); });
    // Typing on replaces the rest; a name nothing starts with stays as typed.
    d.Type("x");
    EXPECT_EQ(d.Text(kFileName), "alx");
    // Deleting completes nothing; a folder completes with its slash, and
    // typing on completes inside it.
    d.PressKey(Key::Backspace);
    // Two deletions take "alx" to "al" and then "a". Both would match alpha.wbd, and completing
    // again would put back what the user had just removed.
    d.PressKey(Key::Backspace);
    EXPECT_EQ(d.Text(kFileName), "a");
    // "sub" and "Sub2" both match without regard to case. The first one is taken, and its spelling
    // on disk replaces the capitals typed.
    Retype(d, "SU");
    EXPECT_EQ(d.Text(kFileName), "sub/") << "as the name is on disk";
    // End drops the selection. Without it the "i" would replace the completed "b/" instead of
    // following the slash.
    d.PressKey(Key::End);
    d.Type("i");
    EXPECT_EQ(d.Text(kFileName), "sub/inner.wbd");
    // Tab still moves on, with the completed name.
    d.PressKey(Key::Tab);
    EXPECT_EQ(d.FocusedId(), kFileType);
    d.PressKey(LetterKey('L'), Modifiers::Control);
    EXPECT_EQ(d.FocusedId(), kFileName);
    d.PressKey(Key::Enter);
  });
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), P("sub/inner.wbd"));

  // Saving completes folders only: a new name never turns into an old file's.
  FileDialog saving(SaveSet());
  Run(saving, [&](Driver& d) {
    d.WaitForWindow("Save As");
    // save.pfd begins with these letters and is left alone, because completing to it would turn a
    // new name into an overwrite.
    d.Type("sa");
    EXPECT_EQ(d.Text(kFileName), "sa");
    Retype(d, "Su");
    EXPECT_EQ(d.Text(kFileName), "sub/");
    d.PressKey(Key::Escape);
  });
}

TEST_F(FileDialogTypingTest, KeysGoUpBackAndForwardShowHiddenFilesAndReadAgain) {
  FileDialog dialog(OpenSet());
  Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    d.Type("sub\n");
    EXPECT_EQ(LookIn(d), P("sub"));
    d.PressKey(Key::Up, Modifiers::Alt);
    EXPECT_EQ(LookIn(d), P());
    // The folders visited are the test folder, sub and the test folder again. Going up counts as a
    // visit like any other, so back leads to sub, and forward leads to the parent once and no
    // further.
    d.PressKey(Key::Left, Modifiers::Alt);
    EXPECT_EQ(LookIn(d), P("sub"));
    d.PressKey(Key::Right, Modifiers::Alt);
    EXPECT_EQ(LookIn(d), P());
    d.PressKey(Key::Right, Modifiers::Alt);
    EXPECT_EQ(LookIn(d), P()) << "nothing further forward";
    // In "Look in" Alt+Up is the drop-down's.
    d.Focus(kLookIn);
    d.PressKey(Key::Up, Modifiers::Alt);
    EXPECT_EQ(LookIn(d), P());
    d.OnUiThread([&] { EXPECT_TRUE(ControlOf<ComboBox>(dialog, kLookIn)->IsDropped()); });
    // Closes only the drop-down. The dialog stays open for the steps that follow.
    d.PressKey(Key::Escape);
    d.Focus(kFileName);

    EXPECT_EQ(RowOf(d, ".hidden.wbd"), -1);
    d.PressKey(LetterKey('H'), Modifiers::Control);
    EXPECT_NE(RowOf(d, ".hidden.wbd"), -1);
    // Hidden files have to be out again before the wait below, which counts rows: the usual seven
    // plus gamma.wbd make 8, while .hidden.wbd would make it one more.
    d.PressKey(LetterKey('H'), Modifiers::Control);
    EXPECT_EQ(RowOf(d, ".hidden.wbd"), -1);

    // A file written meanwhile appears by itself, and F5 reads the folder again.
    std::ofstream(root_ / "gamma.wbd") << "new";
    EXPECT_TRUE(d.WaitUntil([&] { return ControlOf<ListView>(dialog, kFileList)->RowCount() == 8; },
                            "gamma.wbd"));
    EXPECT_NE(RowOf(d, "gamma.wbd"), -1);
    d.PressKey(Key::F5);
    EXPECT_NE(RowOf(d, "gamma.wbd"), -1);
    d.PressKey(Key::Escape);
  });
}

TEST_F(FileDialogTypingTest, SortingBySizeAndDateGoesBothWaysWithFoldersFirst) {
  // Opening for writing empties the fixture's files first, so the sizes are exactly 5000, 3000, 1
  // and 1 bytes. The two equal ones show what happens to ties.
  std::ofstream(root_ / "alpha.wbd") << std::string(5000, 'a');
  std::ofstream(root_ / "beta.wbd") << std::string(3000, 'b');
  std::ofstream(root_ / "file9.wbd") << std::string(1, 'c');
  std::ofstream(root_ / "file10.wbd") << std::string(1, 'c');
  // An hour ahead makes beta.wbd clearly the newest, however close together the files were
  // written.
  fs::last_write_time(root_ / "beta.wbd", fs::file_time_type::clock::now() + 1h);
  FileDialog dialog(OpenSet());
  Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    const std::vector<std::string> folders = {"home", "sub", "Sub2"};
    auto files = [&] {
      const std::vector<std::string> rows = Rows(d);
      // The three folders are cut off. The minimum keeps the start within the list should it have
      // fewer rows, so that a failure shows as a wrong list and not as a crash.
      return std::vector<std::string>(rows.begin() + std::min<std::size_t>(3, rows.size()),
                                      rows.end());
    };
    auto title = [&](int column) {
      Point at;
      d.OnUiThread([&] {
        auto* list = ControlOf<ListView>(dialog, kFileList);
        // Columns can change their width, so the place to click is worked out each time: the
        // middle of the column, at half the header's height.
        const ListView::Span span = list->ColumnSpan(column);
        at = {span.x + span.width / 2, list->HeaderRect().Center().y};
      });
      return at;
    };
    d.ClickAt(kFileList, title(1));
    EXPECT_EQ(files(),
              (std::vector<std::string>{"file9.wbd", "file10.wbd", "beta.wbd", "alpha.wbd"}))
        << "one size keeps the names' order";
    // Row 5 is beta.wbd, after three folders, file9.wbd and file10.wbd. Turning the order round
    // moves it to row 4, and the selection has to follow the file, not the row number.
    d.ChooseItem(kFileList, 5);
    d.ClickAt(kFileList, title(1));
    // Only the sizes are reversed. file9.wbd still comes before file10.wbd, so equal files keep
    // the order of their names in both directions.
    EXPECT_EQ(files(),
              (std::vector<std::string>{"alpha.wbd", "beta.wbd", "file9.wbd", "file10.wbd"}));
    const std::vector<std::string> rows = Rows(d);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 3), folders);
    EXPECT_EQ(d.ItemText(kFileList, d.Selection(kFileList)), "beta.wbd") << "the row stays chosen";
    d.OnUiThread([&] {
      EXPECT_EQ(ControlOf<ListView>(dialog, kFileList)->SortColumn(), 1);
      EXPECT_FALSE(ControlOf<ListView>(dialog, kFileList)->SortAscending());
    });
    // The newest last, from the keyboard; the name again, rising.
    d.PressKey(LetterKey('3'), Modifiers::Control);
    EXPECT_EQ(files().back(), "beta.wbd");
    d.PressKey(LetterKey('1'), Modifiers::Control);
    EXPECT_EQ(files(),
              (std::vector<std::string>{"alpha.wbd", "beta.wbd", "file9.wbd", "file10.wbd"}));
    d.PressKey(Key::Escape);
  });
}

TEST_F(FileDialogTypingTest, TheWindowGrowsWithItsListAndFieldsAndNotBelowItsTemplate) {
  FileDialog dialog(SaveSet());
  Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Save As");
    std::map<int, Rect> before;
    int nameColumn = 0;
    Size size;
    const std::vector<int> ids = {kLookIn,   kUpOneLevel, kNewFolder, kPlaces, kFileList,
                                  kFileName, kFileType,   kOpen,      kCancel, kFileNameLabel};
    // Each call also overwrites the column width and the window size, which is why copies of the
    // first values are taken before the window is resized.
    auto read = [&](std::map<int, Rect>& into) {
      d.OnUiThread([&] {
        for (int id : ids) into[id] = FromHandle(dialog.Handle())->ChildById(id)->Bounds();
        nameColumn = ControlOf<ListView>(dialog, kFileList)->ColumnSpan(0).width;
        size = FromHandle(dialog.Handle())->Bounds().Extent();
      });
    };
    read(before);
    const int column = nameColumn;
    const Size least = size;
    d.ResizeActiveWindow({least.width + 200, least.height + 100});
    std::map<int, Rect> after;
    read(after);
    auto moved = [&](int id) {
      return Point{after[id].x - before[id].x, after[id].y - before[id].y};
    };
    auto grew = [&](int id) {
      return Size{after[id].width - before[id].width, after[id].height - before[id].height};
    };
    // Of the 200 by 100 added, the list takes both. The places grow only in height and the fields
    // only in width, and what lies below or to the right of the list moves without growing.
    EXPECT_EQ(grew(kFileList), (Size{200, 100}));
    EXPECT_EQ(grew(kPlaces), (Size{0, 100}));
    EXPECT_EQ(grew(kFileName), (Size{200, 0}));
    EXPECT_EQ(moved(kFileName), (Point{0, 100}));
    EXPECT_EQ(grew(kLookIn), (Size{200, 0}));
    for (int id : {kUpOneLevel, kNewFolder}) EXPECT_EQ(moved(id), (Point{200, 0})) << id;
    for (int id : {kOpen, kCancel}) EXPECT_EQ(moved(id), (Point{200, 100})) << id;
    EXPECT_EQ(moved(kFileNameLabel), (Point{0, 100}));
    EXPECT_EQ(nameColumn, column + 200) << "the name column takes the room";
    // A request far below the smallest size is held at the size the dialog opened with, and the
    // list returns to exactly its first bounds.
    d.ResizeActiveWindow({10, 10});
    read(after);
    EXPECT_EQ(size, least);
    EXPECT_EQ(after[kFileList], before[kFileList]);
    d.PressKey(Key::Escape);
  });
}

TEST_F(FileDialogTypingTest, SaveAsCreatesANewFolderAndShowsIt) {
  // Takes the usual name beforehand, so that the dialog has to count on to "(2)".
  fs::create_directories(root_ / "New Folder");
  FileDialog dialog(SaveSet());
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Save As");
    d.Click(kNewFolder);
    d.WaitForWindow("Create New Folder");
    EXPECT_EQ(d.Text(kNewFolderName), "New Folder (2)") << "a name not taken yet";
    // A slash would make this a path of two folders, so it is refused as a name and nothing is
    // created.
    d.Type("Raw/bad\n");
    EXPECT_EQ(d.Text(kText), "Raw/bad\nA folder cannot have this name.");
    d.PressKey(Key::Enter);
    d.PressKey(LetterKey('N'), Modifiers::Control | Modifiers::Shift);
    d.WaitForWindow("Create New Folder");
    // Spaces around the name are dropped: the folder is called "Raw", and the dialog moves into it
    // at once.
    d.Type("  Raw  \n");
    EXPECT_EQ(LookIn(d), P("Raw"));
    d.Focus(kFileName);
    d.Type("shot\n");
    EXPECT_EQ(d.Text(kText), "shot.pfd does not exist.\nDo you want to create it?");
    // Creating defaults to Yes, so Enter is enough to save.
    d.PressKey(Key::Enter);
  });
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), P("Raw/shot.pfd"));
  EXPECT_TRUE(fs::is_directory(root_ / "Raw"));
}

// A folder that cannot be written: said at once, before "replace it?" or
// "create it?", and no new folder either. On the memory file system, which
// refuses even the superuser.
TEST_F(FileDialogTypingTest, AReadOnlyFolderIsRefusedBeforeAnyQuestion) {
  MemoryFileSystem memory;
  memory.AddFile("/cards/locked/old.pfd", {1});
  memory.SetReadOnly("/cards/locked");
  ScopedServices files({.files = &memory});
  FileDialogOptions options = SaveSet();
  options.initialFolder = "/cards/locked";
  FileDialog dialog(options);
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Save As");
    // One file that exists and one that does not. In a writable folder they would bring two
    // different questions, but here both get the same refusal.
    for (const char* typed : {"old\n", "fresh\n"}) {
      Retype(d, typed);
      EXPECT_EQ(d.Text(kText), "You do not have permission to save in this folder.") << typed;
      d.PressKey(Key::Enter);
      EXPECT_EQ(d.ActiveTitle(), "Save As") << typed;
    }
    // Refused at the button, before a name is asked for.
    d.Click(kNewFolder);
    EXPECT_EQ(d.Text(kText), "You do not have permission to save in this folder.");
    d.PressKey(Key::Enter);
    // Only the locked folder is read-only. An absolute path into its parent gets the usual
    // question, so the check is made on the folder of the typed path and not on the one shown.
    Retype(d, "/cards/fine\n");
    EXPECT_EQ(d.Text(kText), "fine.pfd does not exist.\nDo you want to create it?");
    d.PressKey(Key::Enter);
  });
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), "/cards/fine.pfd");
}

TEST_F(FileDialogTypingTest, PastedUrisHomesAndLinesWorkAsTypedPaths) {
  fs::create_directories(root_ / "a b");
  std::ofstream(root_ / "a b" / "dä y.wbd") << "x";
  // Null when the user has no entry, hence the check before it is used. The entry belongs to the C
  // library and is not freed.
  const passwd* me = ::getpwuid(::getuid());
  ASSERT_NE(me, nullptr);
  FileDialog dialog(OpenSet());
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    // Puts the text straight into the field and selects everything first, so each paste replaces
    // the last. A line break in the text does not count as Enter, which is pressed separately.
    auto paste = [&](const std::string& text) {
      d.OnUiThread([&] {
        Edit* field = ControlOf<Edit>(dialog, kFileName);
        field->SelectAll();
        field->Paste(text);
      });
      d.PressKey(Key::Enter);
    };
    paste("~" + std::string(me->pw_name) + "/\n");
    // The home comes from the user's entry in the system and not from the fixture's "home". It is
    // normalized so that a differently written path to the same folder still compares equal.
    EXPECT_EQ(LookIn(d), fs::path(me->pw_dir).lexically_normal().string());
    // Between the second and third slash stands a host name, so this address points to another
    // computer. The last paste has nothing there and is a local path.
    paste("file://elsewhere/x.wbd");
    EXPECT_EQ(d.Text(kText),
              "file://elsewhere/x.wbd\nThis is not the address of a file on this computer.");
    d.PressKey(Key::Enter);
    // %20 stands for a space and %C3%A4 for the two UTF-8 bytes of ä, which gives "a b/dä y.wbd".
    // Only the first line is used.
    paste("file://" + P("a%20b/d%C3%A4%20y.wbd") + "\nsecond line\n");
  });
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), P("a b/dä y.wbd"));
}

// A name of 255 bytes in four-byte characters: listed with an ellipsis,
// completed and chosen whole.
TEST_F(FileDialogTypingTest, ANameOfTheLongestLengthInFourByteCharactersIsUsable) {
  // Characters are added while they fit in 251 bytes, leaving room for the extension: 62 of them
  // make 248 bytes, or 252 with ".wbd". One more would make 256, over the limit of 255.
  std::string name;
  while (name.size() + 4 <= 251) name += "\xF0\x9F\x93\xB7";  // U+1F4F7
  name += ".wbd";
  ASSERT_LE(name.size(), 255u);
  std::ofstream(root_ / name) << "x";
  FileDialog dialog(OpenSet());
  const LResult result = Run(dialog, [&](Driver& d) {
    d.WaitForWindow("Open");
    const int row = RowOf(d, name);
    ASSERT_GE(row, 0);
    // Drawing the list makes it shorten the long name, which must work without failing on a
    // character of several bytes.
    const Bitmap shot = d.ControlImage(kFileList);
    EXPECT_FALSE(shot.IsEmpty());
    // A single character is enough to complete the whole name, and the path returned must be the
    // full one, not the shortened text that is drawn.
    d.Type("\xF0\x9F\x93\xB7");
    EXPECT_EQ(d.Text(kFileName), name);
    d.PressKey(Key::Enter);
  });
  EXPECT_EQ(result, FileDialog::kOk);
  EXPECT_EQ(dialog.Path(), P(name));
}

}  // namespace
}  // namespace csu::ui::filedialogtest
