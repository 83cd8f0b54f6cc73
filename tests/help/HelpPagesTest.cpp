// The help pages: every context a dialog asks for has its page where the
// installed library looks, every page describes its dialogs' controls with
// their own texts, and every link and picture of the pages resolves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "camsetui/camsetui.h"
#include "library/testing/TestSession.h"
#include "resources/DialogTemplates.h"
#include "sim/VirtualCamera.h"
#include "ui/core/Style.h"
#include "ui/system/HelpService.h"
#include "ui/system/Services.h"
#include "ui/testing/Driver.h"
#include "ui/testing/RecordingHelpService.h"

namespace csu {
namespace {

namespace fs = std::filesystem;
using ui::Key;
using ui::testing::Driver;

const fs::path kHelpDir = CAMSETUI_HELP_DIR;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Blanks, tabs and line breaks as single blanks, none at the ends.
std::string Squeeze(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// What a reader of the page sees: the text without tags, entities decoded.
std::string VisibleText(const std::string& html) {
  std::string text = std::regex_replace(html, std::regex("<[^>]*>"), " ");
  static const std::pair<const char*, const char*> kEntities[] = {{"&lt;", "<"},    {"&gt;", ">"},
                                                                  {"&quot;", "\""}, {"&#39;", "'"},
                                                                  {"&nbsp;", " "},  {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    for (size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + std::strlen(character)))
      text.replace(at, std::strlen(entity), character);
  }
  return Squeeze(text);
}

// --- The contexts the dialogs ask for ---

// Every request the dialogs make while a user presses Help and F1 in each
// dialog that the profile's camera reaches.
std::vector<ui::RecordingHelpService::Request> AskEveryDialog(const char* profile) {
  Driver driver;
  sim::VirtualCamera camera;
  camera.Load(sim::VirtualCamera::BuiltInProfile(profile));
  ui::RecordingHelpService help;
  ui::ScopedServices services({.help = &help});
  constexpr int kHelp = 1222, kTabs = 1049, kClose = 1048, kCurve = 1117;
  // Help and F1, then the way out of the dialog.
  auto ask = [](Driver& d, int closeId) {
    d.Click(kHelp);
    d.PressKey(Key::F1);
    d.Click(closeId);
  };
  // Opens a dialog from a button of the dialog shown; false when it is not there.
  auto open = [](Driver& d, int button, const char* title) {
    if (!d.Exists(button) || !d.IsEnabled(button)) return false;
    d.Click(button);
    return d.WaitForWindow(title) != 0;
  };
  driver.RunScenario(
      [&] { ShowCamSetUI(camera.Handle(), camera.Table(), camera.NotifyCallback()); },
      [&](Driver& d) {
        if (!d.WaitForWindow("Camera Settings")) return;
        d.PressKey(Key::F1);
        if (d.Exists(kTabs)) {
          d.Click(kHelp);
          d.ChooseItem(kTabs, 1);
          d.Click(kHelp);
          if (open(d, 1071, "Personal Function Settings")) {
            d.ChooseItem(kTabs, 8);
            ask(d, 2);
          }
          if (open(d, 1073, "Parameters Settings")) {
            if (open(d, kCurve, "User-Defined Tone Curve")) ask(d, kClose);
            ask(d, kClose);
          }
          if (open(d, 1074, "Personal White Balance Settings")) ask(d, kClose);
        } else if (open(d, 1253, "Developing Parameter Settings")) {
          d.PressKey(Key::F1);
          d.Click(1);
        }
        d.PressKey(Key::Escape);
      });
  EXPECT_TRUE(driver.Failures().empty()) << ::testing::PrintToString(driver.Failures());
  return help.requests;
}

TEST(HelpPagesTest, EveryContextTheDialogsAskForHasItsPageBesideTheInstalledLibrary) {
  std::set<uint32_t> contexts;
  for (const char* profile : {"alpha", "beta", "delta", "other"}) {
    SCOPED_TRACE(profile);
    for (const auto& request : AskEveryDialog(profile)) {
      // The help file beside the library, shown in its window type.
      EXPECT_TRUE(request.document.ends_with("/CAMSETUI.chm>main")) << request.document;
      contexts.insert(request.context);
    }
  }
  // The walk reached every dialog with a Help button: the two tabs, the
  // personal functions, the parameters, the tone curve, the white balance.
  EXPECT_EQ(contexts.size(), 6u) << ::testing::PrintToString(contexts);

  // Installed, the pages are reached through the link CAMSETUI beside the
  // library; the service finds each one there, not the contents page.
  const fs::path lib = fs::path(::testing::TempDir()) / "help-install" / "lib";
  fs::remove_all(lib.parent_path());
  fs::create_directories(lib);
  fs::create_directory_symlink(fs::relative(kHelpDir, lib), lib / "CAMSETUI");
  for (uint32_t context : contexts) {
    const std::string page = "context-" + std::to_string(context) + ".html";
    EXPECT_TRUE(fs::is_regular_file(kHelpDir / page)) << page;
    EXPECT_EQ(ui::ViewerHelpService::ResolveTopic((lib / "CAMSETUI.chm>main").string(), context),
              "file://" + (lib / "CAMSETUI" / page).string());
  }
  fs::remove_all(lib.parent_path());
}

// --- What the pages say ---

// The controls' texts that the dialog replaces when it opens (the model name,
// the sizes, the confirmations' values): no reader sees them.
const std::set<std::string> kPlaceholders = {
    "CameraModel",  "BodyID",    "FarmeVersion", "CF1State",   "CF2State",
    "9999.99",      "Space2",    "Size",         "Total1",     "Total2",
    "ParameterSet", "GammaType", "SharpLevel",   "SharpCycle", "FineComper",
    "NormalComper", "Contrast",  "sharp",        "ColDeep"};

TEST(HelpPagesTest, EveryPageNamesEachControlOfItsDialogsByTheTextTheDialogShows) {
  testsupport::RegisterAllResources();
  // The dialogs (templates) each page describes.
  const std::map<std::string, std::vector<int>> kPages = {
      {"context-2.html", {1000, 1001, 1054, 1055, 1056}},
      {"context-3.html", {1003}},
      {"context-4.html", {1010, 1011, 1012, 1013, 1014, 1015, 1016, 1082, 1017, 1018,
                          1083, 1084, 1085, 1086, 1087, 1088, 1089, 1090, 1091, 1092}},
      {"context-5.html", {1004, 1093, 1005, 1094, 1060, 1049}},
      {"context-6.html", {1006}},
      {"context-7.html", {1020}},
      {"developing-parameters.html", {1057, 1059, 1049}},
  };
  for (const auto& [page, templates] : kPages) {
    SCOPED_TRACE(page);
    const std::string text = VisibleText(ReadFile(kHelpDir / page));
    ASSERT_FALSE(text.empty());
    for (int id : templates) {
      const ui::DialogTemplate* t = FindDialogTemplate(id);
      ASSERT_NE(t, nullptr) << id;
      if (!t->title.empty()) {
        EXPECT_NE(text.find(t->title), std::string::npos) << t->title;
      }
      for (const ui::ControlTemplate& c : t->controls) {
        const std::string shown = Squeeze(c.text);
        if (shown.empty() || !(c.style & ui::style::Visible) || kPlaceholders.contains(shown))
          continue;
        EXPECT_NE(text.find(shown), std::string::npos) << id << "/" << c.id << ": " << shown;
      }
    }
  }
}

// --- Links and pictures ---

TEST(HelpPagesTest, EveryLinkAndPictureOfThePagesResolvesAndEveryPageIsReached) {
  std::map<std::string, std::set<std::string>> ids;  // page -> its anchors
  std::map<std::string, std::string> pages;
  for (const auto& entry : fs::directory_iterator(kHelpDir)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".html") continue;
    pages[name] = ReadFile(entry.path());
    const std::regex id("\\bid=\"([^\"]+)\"");
    for (std::sregex_iterator m(pages[name].begin(), pages[name].end(), id), end; m != end; ++m)
      ids[name].insert((*m)[1]);
  }
  ASSERT_TRUE(pages.contains("index.html"));

  std::set<std::string> reached = {"index.html"};
  std::set<std::string> pictures;
  const std::regex reference("\\b(href|src|srcset)=\"([^\"]*)\"");
  for (const auto& [name, html] : pages) {
    SCOPED_TRACE(name);
    EXPECT_NE(html.find("<title>"), std::string::npos);
    for (std::sregex_iterator m(html.begin(), html.end(), reference), end; m != end; ++m) {
      std::string target = (*m)[2];
      if ((*m)[1] == "srcset") target = target.substr(0, target.find(' '));
      // Every page works offline, from wherever it is installed.
      ASSERT_EQ(target.find(':'), std::string::npos) << target;
      const size_t hash = target.find('#');
      const std::string file = hash == std::string::npos ? target : target.substr(0, hash);
      const std::string fragment = hash == std::string::npos ? "" : target.substr(hash + 1);
      const std::string page = file.empty() ? name : file;
      EXPECT_TRUE(fs::is_regular_file(kHelpDir / page)) << target;
      if (!fragment.empty()) {
        EXPECT_TRUE(ids[page].contains(fragment)) << target;
      }
      if (page.ends_with(".html")) reached.insert(page);
      if (page.starts_with("pictures/")) pictures.insert(page);
    }
  }
  for (const auto& [name, html] : pages) EXPECT_TRUE(reached.contains(name)) << name;
  // Every picture installed is shown somewhere.
  for (const auto& entry : fs::directory_iterator(kHelpDir / "pictures"))
    EXPECT_TRUE(pictures.contains("pictures/" + entry.path().filename().string())) << entry.path();
}

}  // namespace
}  // namespace csu
