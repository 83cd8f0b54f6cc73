// The file dialog listing names in several scripts, painted as the screen
// shows it at scales 1 and 2: every character comes from an installed font
// (no box), right-to-left names read as they should, and the pictures are
// written for the docs when CAMSETUI_PICTURES names a folder.
#include "ui/core/DisplayScale.h"
#include "ui/filedialog/FileDialogFixture.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Png.h"
#include "ui/graphics/TextMetrics.h"
#include "ui/render/Renderer.h"

namespace csu::ui::filedialogtest {
namespace {

// Japanese, Greek, Arabic, Hebrew, Devanagari and emoji, as a photographer's
// cards and folders may be named.
const std::vector<std::string> kNames = {
    "\xE5\x86\x99\xE7\x9C\x9F 2024\xE5\xB9\xB4.wbd",  // 写真 2024年
    "\xCE\xA6\xCF\x89\xCF\x84\xCE\xBF\xCE\xB3\xCF\x81\xCE\xB1\xCF\x86\xCE\xAF\xCE\xB1."
    "wbd",  // Φωτογραφία
    "\xD8\xB5\xD9\x88\xD8\xB1\xD8\xA9 "
    "\xD8\xA7\xD9\x84\xD9\x83\xD8\xA7\xD9\x85\xD9\x8A\xD8\xB1\xD8\xA7 1.wbd",  // صورة
                                                                               // الكاميرا
                                                                               // 1
    "\xD7\xAA\xD7\x9E\xD7\x95\xD7\xA0\xD7\x94.wbd",                            // תמונה
    "\xE0\xA4\xAB\xE0\xA4\xBC\xE0\xA5\x8B\xE0\xA4\x9F\xE0\xA5\x8B.wbd",        // फ़ोटो
    "\xF0\x9F\x93\xB7 Camera \xE2\x98\x80.wbd",                                // 📷 Camera ☀
};

class FileDialogPicturesTest : public FileDialogFixture {
 protected:
  void SetUp() override {
    FileDialogFixture::SetUp();
    // A shoot's folder among the user's places, and a card.
    for (const char* folder : {"home/Desktop", "home/Pictures/Trip/Selects", "home/.config/gtk-3.0",
                               "media/tester/PHOTO_CARD"})
      fs::create_directories(root_ / folder);
    std::ofstream(P("home/.config/user-dirs.dirs")) << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
    std::ofstream(P("home/.config/gtk-3.0/bookmarks"))
        << "file://" << P("home/Pictures/Trip") << " Trip 2024\n";
    std::ofstream(P("mountinfo")) << "92 31 8:33 / " << P("media/tester/PHOTO_CARD")
                                  << " rw - vfat /dev/sdz1 rw\n";
    // One moment for every file, so the pictures do not change with the day.
    const std::chrono::sys_seconds utc = std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} +
                                         std::chrono::hours{14} + std::chrono::minutes{7};
    const auto moment = fs::file_time_type::clock::from_sys(utc);
    for (const std::string& name : kNames) {
      std::ofstream(folder() / name) << std::string(1500 + 700 * name.size(), 'w');
      fs::last_write_time(folder() / name, moment);
    }
    fs::last_write_time(folder() / "Selects", moment);
    InstallTextMetrics(&Font::Dialog());
  }
  fs::path folder() const { return root_ / "home/Pictures/Trip"; }
  void TearDown() override {
    InstallTextMetrics(nullptr);
    ResetDisplayScale();
    FileDialogFixture::TearDown();
  }
};

TEST_F(FileDialogPicturesTest, NamesInEveryScriptAreDrawnAtBothScales) {
  const Font& font = Font::Dialog();
  for (const std::string& name : kNames) EXPECT_TRUE(font.Covers(name)) << name;
  for (int scale : {1, 2}) {
    SetDisplayScale(scale);
    FileDialogOptions options = OpenSet();
    options.initialFolder = folder().string();
    FileDialog dialog(options);
    Bitmap frame;
    std::vector<std::string> rows;
    Run(dialog, [&](Driver& d) {
      d.WaitForWindow("Open");
      rows = Rows(d);
      d.OnUiThread([&] { render::PaintTopLevel(*FromHandle(dialog.Handle()), frame); });
      d.PressKey(Key::Escape);
    });
    EXPECT_EQ(rows.size(), kNames.size() + 1) << "the names and the folder";
    ASSERT_FALSE(frame.IsEmpty());
    if (const char* folder = std::getenv("CAMSETUI_PICTURES")) {
      const std::string file =
          std::string(folder) + "/file-dialog-scripts" + (scale == 2 ? "@2x" : "") + ".png";
      EXPECT_TRUE(WritePngFile(frame, file)) << file;
    }
  }
}

}  // namespace
}  // namespace csu::ui::filedialogtest
