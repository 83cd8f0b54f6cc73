/*
 * Builds a fresh temporary folder of small files for each test and runs a file dialog over it,
 * with a scripted driver acting as the user. Time, locale and icons are faked and the places are
 * read from paths inside the folder, so the machine's own settings stay out of the results. A test
 * takes one of the option sets for its dialog and passes the dialog to Run with a script. The
 * script uses the helpers that take a Driver; those that take the dialog read its windows directly
 * and belong on the UI thread.
 */
#pragma once

// What the file dialog's scenario tests share: a folder of real files, the
// places taken from files of the test's own, and a driver per run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/controls/ComboBox.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/filedialog/FileDialog.h"
#include "ui/filedialog/FileDialogIds.h"
#include "ui/filedialog/Places.h"
#include "ui/system/FileSystem.h"
#include "ui/system/LocalTime.h"
#include "ui/system/Locale.h"
#include "ui/system/Services.h"
#include "ui/system/StateStore.h"
#include "ui/system/StockIcons.h"
#include "ui/testing/Driver.h"
#include "ui/testing/FakeLocalTime.h"
#include "ui/testing/FakeLocale.h"
#include "ui/testing/FakeStockIcons.h"
#include "ui/testing/MemoryFileSystem.h"
#include "ui/testing/MemoryStateStore.h"

namespace csu::ui::filedialogtest {

using namespace std::chrono_literals;
using namespace filedialogids;
using testing::Driver;
namespace fs = std::filesystem;

constexpr FileDialogFlags kOpenFlags =
    FileDialogFlags::FileMustExist | FileDialogFlags::PathMustExist | FileDialogFlags::HideReadOnly;
constexpr FileDialogFlags kSaveFlags = FileDialogFlags::OverwritePrompt |
                                       FileDialogFlags::HideReadOnly |
                                       FileDialogFlags::CreatePrompt;

inline std::vector<std::string> Rows(Driver& d) {
  std::vector<std::string> rows;
  for (int i = 0; i < d.ItemCount(kFileList); ++i) rows.push_back(d.ItemText(kFileList, i));
  return rows;
}

// Matches the whole name, case included. A result of -1 means the name is not listed, which is how
// a test can tell that a filter hides a file.
inline int RowOf(Driver& d, const std::string& name) {
  const auto rows = Rows(d);
  const auto it = std::find(rows.begin(), rows.end(), name);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// Types into the name field over what it holds.
inline void Retype(Driver& d, const std::string& text) {
  // Has to come first, since typed keys go to the control that has the focus.
  d.Focus(kFileName);
  d.Type(text);
}

inline std::string LookIn(Driver& d) {
  return d.ItemText(kLookIn, d.Selection(kLookIn));
}

// A control of the running dialog, on the UI thread itself (in a condition
// the driver waits for).
template <class T>
T* ControlOf(const FileDialog& dialog, int id) {
  // Null when the dialog has no window, no child with this id, or a child of another type, so a
  // condition can ask again and again while the dialog opens or closes.
  Window* w = FromHandle(dialog.Handle());
  return w ? dynamic_cast<T*>(w->ChildById(id)) : nullptr;
}

inline std::string LookInNow(const FileDialog& dialog) {
  auto* lookIn = ControlOf<ComboBox>(dialog, kLookIn);
  // A negative selection means that nothing is chosen; it gives empty text instead of asking for
  // an item that does not exist.
  return lookIn && lookIn->Selection() >= 0 ? lookIn->ItemText(lookIn->Selection()) : "";
}

class FileDialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the name, so whatever an interrupted run left is removed first.
    root_ = fs::temp_directory_path() / ("csu_filedialog_" + std::to_string(getpid()));
    fs::remove_all(root_);
    // Also creates root_ itself, and sub has to exist before a file is written into it below.
    for (const char* folder : {"sub", "Sub2", "home"}) fs::create_directories(root_ / folder);
    // The names are picked for contrast: file9 and file10 sort differently as text and as numbers,
    // the extensions match different filters, one name starts with a dot, and inner.wbd is reached
    // only through sub.
    for (const char* file : {"alpha.wbd", "beta.wbd", "file9.wbd", "file10.wbd", "Notes.txt",
                             "set.cps", "save.pfd", ".hidden.wbd", "sub/inner.wbd"}) {
      std::ofstream(root_ / file) << "settings";
    }
    // Set in addition to sources.home, so that code reading the environment finds the test's home
    // folder as well.
    setenv("HOME", (root_ / "home").c_str(), 1);
    PlaceSources sources;
    sources.home = P("home");
    sources.configHome = P("home/.config");
    sources.user = "tester";
    // This file, the labels and the media folder are only named here and not created; a test that
    // needs mounted volumes can put them there.
    sources.mountTable = P("mountinfo");
    sources.labels = P("labels");
    sources.mediaRoots = {P("media")};
    // Built here and not with the other members because it needs root_, and reset in TearDown
    // before the folder is deleted.
    places_.emplace(sources);
  }
  void TearDown() override {
    places_.reset();
    fs::remove_all(root_);
  }

  std::string P(const std::string& relative = "") const {
    return relative.empty() ? root_.string() : (root_ / relative).string();
  }

  FileDialogOptions OpenSet() const {
    return {FileDialogMode::Open,
            "wbd",
            "",
            P(),
            "WBD Files (*.wbd)|*.wbd|All Files (*.*)|*.*||",
            kOpenFlags};
  }
  // Differs from OpenSet in that a wildcard stands where SaveSet has its proposed file name, and
  // in that neither the file nor the path is required to exist.
  FileDialogOptions PatternSet() const {
    return {FileDialogMode::Open,
            "cps",
            "*.cps",
            P(),
            "ParamSetFiles (*.cps)|*.cps|All Files (*.*)|*.*||",
            FileDialogFlags::HideReadOnly};
  }
  FileDialogOptions SaveSet() const {
    return {FileDialogMode::Save,
            "pfd",
            "proposed",
            P(),
            "PFD Files (*.pfd)|*.pfd|All Files (*.*)|*.*||",
            kSaveFlags};
  }

  // Runs the dialog under the script; the result, and the path after OK.
  // What the dialog remembers goes to `state` (by default the driver's own,
  // which ends with the run).
  LResult Run(FileDialog& dialog, const std::function<void(Driver&)>& script,
              StateStore* state = nullptr) {
    Driver d;
    // Made after the driver, so a given store takes the place of the driver's own, and destroyed
    // before it, so the services are put back in reverse order.
    std::optional<ScopedServices> kept;
    if (state) kept.emplace(ServiceSet{.state = state});
    // Stays -1 if the dialog never returns a result.
    LResult result = -1;
    const bool ok = d.RunScenario([&] { result = dialog.Run(); }, script);
    EXPECT_TRUE(ok) << (d.Failures().empty() ? "" : d.Failures()[0]);
    return result;
  }

  fs::path root_;
  // The three fakes are declared before services_, which holds their addresses: members are built
  // in this order and destroyed in reverse, so the fakes outlive it.
  FakeLocalTime time_;
  FakeLocale locale_{DateOrder::YearMonthDay, true};
  FakeStockIcons icons_;
  ScopedServices services_{{.localTime = &time_, .locale = &locale_, .icons = &icons_}};
  std::optional<ScopedPlaceSources> places_;
};

}  // namespace csu::ui::filedialogtest
