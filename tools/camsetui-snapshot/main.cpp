// camsetui-snapshot: runs the camera-settings dialogs headless on the virtual
// camera, walks through every dialog the profile reaches and writes each one
// as a PNG file.
//
//   camsetui-snapshot DIR [--camera PROFILE-or-FILE] [--scale N] [--first-frame]
//
// A first pass opens the main dialog the profile's camera gets and visits its
// tabs and the formatting dialogs; a second pass shows the message boxes with
// each icon. With --first-frame it stops after the main dialog's first frame
// (for timing the start-up).
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "camsetui/camsetui.h"
#include "library/testing/TestSession.h"
#include "sim/VirtualCamera.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"
#include "ui/graphics/Png.h"
#include "ui/render/Renderer.h"
#include "ui/testing/Driver.h"

namespace {

using csu::ui::Key;
using csu::ui::testing::Driver;

struct Options {
  std::string dir;
  std::string camera = "alpha";
  int scale = 1;
  bool firstFrameOnly = false;
};

bool ParseArguments(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--camera" && i + 1 < argc) {
      o.camera = argv[++i];
    } else if (arg == "--scale" && i + 1 < argc) {
      o.scale = std::atoi(argv[++i]);
    } else if (arg == "--first-frame") {
      o.firstFrameOnly = true;
    } else if (!arg.empty() && arg[0] != '-' && o.dir.empty()) {
      o.dir = arg;
    } else {
      return false;
    }
  }
  return !o.dir.empty() && o.scale >= 1 && o.scale <= 4;
}

// Walks through the dialogs like a user and saves a picture of each.
class Tour {
 public:
  Tour(Driver& d, const Options& o, std::vector<std::string>& written)
      : d_(d), o_(o), written_(written) {}

  void MainDialogs() {
    if (!d_.WaitForWindow("Camera Settings")) return;
    Snap(d_.Exists(kTabs) ? "main-dialog" : "single-page-dialog");
    if (o_.firstFrameOnly) return Close();
    if (d_.Exists(kTabs)) {
      for (int tab = 1; tab < d_.ItemCount(kTabs); ++tab) {
        d_.ChooseItem(kTabs, tab);
        Snap("main-dialog-tab" + std::to_string(tab + 1));
        OpenLaunchers();
      }
      d_.ChooseItem(kTabs, 0);
    }
    DevelopingParameters();
    FormatCard();
    Close();
  }

  // The boxes MessageBoxes() opens, in order, one for each icon.
  struct Box {
    const char* name;
    const char* text;
    const char* caption;
    uint32_t style;
  };
  static constexpr Box kBoxes[] = {
      {"message-stop", "Communication error occurred.", "Error",
       csu::mbstyle::kIconStop | csu::mbstyle::kOk},
      {"message-exclamation", "Contents were modified. OK to exit?", "Confirm",
       csu::mbstyle::kIconExclamation | csu::mbstyle::kYesNo},
      {"message-question",
       "A parameter set has not been set on the camera.\r\nDo you still wish to exit parameter "
       "setting?",
       "Confirmation", csu::mbstyle::kIconQuestion | csu::mbstyle::kOkCancel},
      {"message-information", "Finished formatting Memory card.", "Format complete.",
       csu::mbstyle::kIconInformation | csu::mbstyle::kYesNoCancel},
  };

  // The user's side of the message-box pass: a picture of each box, then Escape.
  void MessageBoxes() {
    for (const Box& box : kBoxes) {
      if (!d_.WaitForWindow(box.caption)) return;
      Snap(box.name);
      d_.PressKey(Key::Escape);
      if (o_.firstFrameOnly) break;
    }
  }

 private:
  static constexpr int kTabs = 1049;
  static constexpr int kFormat = 1062;
  static constexpr int kFormatOk = 1236;
  static constexpr int kClose = 1048;
  static constexpr int kOpenCurveFile = 1110;
  static constexpr int kParameters = 1253;
  static constexpr int kContrastSlider = 1255;
  static constexpr int kApplyToCamera = 1263;

  void FormatCard() {
    if (!d_.Exists(kFormat) || !d_.IsEnabled(kFormat)) return;
    d_.Click(kFormat);
    if (d_.ActiveTitle() == "Select Slot") {
      Snap("select-slot");
      d_.Click(1);
    }
    if (d_.ActiveTitle() == "Confirm") {
      Snap("format-confirm");
      d_.Click(1);
    }
    if (d_.ActiveTitle() == "Formatting") {
      Snap("format-progress");
      // The format call runs on a thread of its own in real time: the
      // dialog's clock goes on once it has returned, or on a busy machine the
      // dialog would give up on a format that is only slow.
      csu::testsupport::WaitForFormatCalls(std::chrono::seconds(10));
      for (int tick = 0; tick < 62 && !d_.IsEnabled(kFormatOk); ++tick)
        d_.AdvanceClock(std::chrono::seconds(1));
      Snap("format-finished");
      d_.Click(kFormatOk);
    }
  }

  // The basic page's "Parameters..." (model kind 2): the developing dialog
  // with the contrast of its first set lowered, and its confirmation.
  void DevelopingParameters() {
    if (!d_.Exists(kParameters) || !d_.IsVisible(kParameters) || !d_.IsEnabled(kParameters)) return;
    d_.Click(kParameters);
    if (d_.ActiveTitle() != "Developing Parameter Settings") return;
    if (d_.IsEnabled(kContrastSlider)) {
      d_.Focus(kContrastSlider);
      d_.PressKey(Key::Home);
      d_.Hover(kContrastSlider);
    }
    Snap("developing-parameters");
    if (d_.IsEnabled(kApplyToCamera)) {
      d_.Click(kApplyToCamera);
      if (d_.ActiveTitle() == "Confirm Settings") {
        Snap("developing-confirm");
        d_.PressKey(Key::Escape);
      }
    }
    d_.PressKey(Key::Escape);
  }

  // The function dialogs of the detailed page, each opened, pictured and closed again.
  void OpenLaunchers() {
    const std::string main = d_.ActiveTitle();
    for (int id : {1071, 1073, 1074}) {
      if (!d_.Exists(id) || !d_.IsVisible(id) || !d_.IsEnabled(id)) continue;
      d_.Click(id);
      const std::string title = d_.ActiveTitle();
      if (title == "Personal Function Settings") {
        PersonalFunctionTabs();
      } else if (title == "Parameters Settings") {
        ParameterSets();
      } else if (!title.empty() && title != main) {
        Snap(FileName(title));
      }
      if (title == "Personal White Balance Settings") WhiteBalanceQuestion();
      for (int i = 0; i < 3 && !d_.ActiveTitle().empty() && d_.ActiveTitle() != main; ++i)
        d_.PressKey(Key::Escape);
    }
  }

  // Every tab of the personal-function dialog, named after the camera's
  // profile: each model kind has a dialog of its own.
  void PersonalFunctionTabs() {
    const std::string camera = FileName(std::filesystem::path(o_.camera).stem().string());
    for (int tab = 0; tab < d_.ItemCount(kTabs); ++tab) {
      d_.ChooseItem(kTabs, tab);
      Snap("personal-functions-" + camera + "-tab" + std::to_string(tab + 1));
    }
  }

  // The parameter sets: the dialog, the confirmation of a changed set, the
  // tone curve (with a file whose curves cross), and on kind 1 deleting and
  // adding sets until none is left.
  void ParameterSets() {
    constexpr int kAddSet = 1114, kDeleteSet = 1115, kObjectList = 1119, kApplySet = 1175;
    constexpr int kToneCurve = 1117, kYes = 6;
    const bool kindOne = d_.Exists(kAddSet);
    Snap(kindOne ? "parameters-settings" : "parameters-settings-fixed-sets");
    if (kindOne) {
      d_.ChooseItem(kObjectList, 4);
      d_.Click(kApplySet);
      if (d_.ActiveTitle() == "Confirm Settings") {
        Snap("confirm-settings");
        d_.PressKey(Key::Escape);
      }
    }
    // Kind 4: the last set's own curve, which the camera does not hold.
    if (!kindOne) d_.ChooseItem(kTabs, d_.ItemCount(kTabs) - 1);
    d_.Click(kToneCurve);
    if (d_.ActiveTitle() == "User-Defined Tone Curve") {
      Snap(kindOne ? "user-defined-tone-curve" : "user-defined-tone-curve-not-registered");
      if (kindOne) OpenCrossingCurves();
      d_.Click(kClose);
      if (d_.ActiveTitle() == "Confirm") d_.Click(kYes);
    }
    if (!kindOne) return;
    // The last tab's set, then one added in its place, then the first set,
    // which P.Fn-25 selects.
    d_.ChooseItem(kTabs, d_.ItemCount(kTabs) - 1);
    d_.Click(kDeleteSet);
    if (d_.ActiveTitle() == "Set Deletion Confirmation") {
      Snap("set-deletion-confirmation");
      d_.Click(kYes);
    }
    d_.Click(kAddSet);
    if (d_.ActiveTitle() == "Select Set to Add") {
      Snap("select-set-to-add");
      d_.PressKey(Key::Escape);
    }
    d_.ChooseItem(kTabs, 0);
    d_.Click(kDeleteSet);
    if (d_.ActiveTitle() == "Warning") {
      Snap("set-deletion-personal-function");
      d_.Click(kYes);
    } else if (d_.ActiveTitle() == "Set Deletion Confirmation") {
      d_.Click(kYes);
    }
    if (d_.ItemCount(kTabs) == 0) Snap("parameters-settings-no-set");
  }

  // Opens a tone-curve file whose three curves cross, written for the purpose.
  void OpenCrossingCurves() {
    // x, y for four points of red, green and blue, on the 16-bit scale.
    static constexpr uint16_t kPoints[24] = {
        3000, 14000, 10000, 16000, 25000, 52000, 50000, 58000,  // red: a step
        3000, 2000,  10000, 30000, 25000, 34000, 50000, 62000,  // green: another
        2000, 8000,  8000,  8000,  30000, 24000, 52000, 48000,  // blue: below both
    };
    char folder[] = "/tmp/camsetui-snapshot-XXXXXX";
    if (!mkdtemp(folder)) return;
    const std::string path = std::string(folder) + "/crossing.tcd";
    unsigned char bytes[100] = {0, 0, 0, 1};  // version 1, then the points big-endian
    for (int i = 0; i < 24; ++i) {
      bytes[4 + 4 * i + 2] = static_cast<unsigned char>(kPoints[i] >> 8);
      bytes[4 + 4 * i + 3] = static_cast<unsigned char>(kPoints[i] & 0xFF);
    }
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      const bool written = std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
      if (std::fclose(f) == 0 && written) {
        d_.Click(kOpenCurveFile);
        if (d_.ActiveTitle() == "Open") d_.Type(path + "\n");
        if (d_.ActiveTitle() == "User-Defined Tone Curve") Snap("user-defined-tone-curve-file");
      }
    }
    std::remove(path.c_str());
    rmdir(folder);
  }

  // A changed caption, then another slot: the white-balance dialog asks
  // whether to write the change; Cancel keeps it, and Escape drops it.
  void WhiteBalanceQuestion() {
    d_.Focus(1111);
    d_.PressKey(Key::End);
    d_.Type(" 2");
    d_.ChooseItem(1010, 1);
    if (d_.ActiveTitle() != "Confirm") return;
    Snap("personal-white-balance-confirm");
    d_.Click(2);
  }

  // "Personal White Balance" -> "personal-white-balance".
  static std::string FileName(const std::string& title) {
    std::string name;
    for (char c : title) {
      if (std::isalnum(static_cast<unsigned char>(c))) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      } else if (!name.empty() && name.back() != '-') {
        name += '-';
      }
    }
    while (!name.empty() && name.back() == '-') name.pop_back();
    return name.empty() ? "dialog" : name;
  }

  // Escape closes the open dialogs one by one; the one that closes the main
  // dialog is the last, as ShowCamSetUI returns then.
  void Close() {
    for (int i = 0; i < 5; ++i) {
      const std::string title = d_.ActiveTitle();
      if (title.empty()) return;
      d_.PressKey(Key::Escape);
      if (title == "Camera Settings") return;
    }
  }

  void Snap(const std::string& name) {
    const std::string path =
        o_.dir + "/" + name + (o_.scale > 1 ? "@" + std::to_string(o_.scale) + "x" : "") + ".png";
    bool ok = false;
    std::string why = "no window to picture";
    d_.OnUiThread([&] {
      csu::ui::Window* w = csu::ui::FromHandle(d_.ActiveWindowHandle());
      if (!w) return;
      csu::ui::Bitmap frame;
      csu::ui::render::PaintTopLevel(*w, frame);
      errno = 0;
      ok = csu::ui::WritePngFile(frame, path);
      const std::string unavailable = csu::ui::PngUnavailable();
      why = !unavailable.empty() ? unavailable
            : errno != 0         ? std::strerror(errno)
                                 : "the picture could not be encoded";
    });
    if (ok) {
      written_.push_back(path);
    } else {
      std::fprintf(stderr, "camsetui-snapshot: could not write %s: %s\n", path.c_str(),
                   why.c_str());
    }
  }

  Driver& d_;
  const Options& o_;
  std::vector<std::string>& written_;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) {
    std::fprintf(
        stderr,
        "usage: camsetui-snapshot DIR [--camera PROFILE-or-FILE] [--scale N] [--first-frame]\n");
    return 2;
  }
  // Like mkdir -p: the pictures' folder and its parents are made as needed.
  std::error_code madeError;
  std::filesystem::create_directories(options.dir, madeError);
  if (madeError) {
    std::fprintf(stderr, "camsetui-snapshot: cannot create %s: %s\n", options.dir.c_str(),
                 madeError.message().c_str());
    return 1;
  }
  setenv("CAMSETUI_DISPLAY", "headless", 1);
  csu::ui::SetDisplayScale(options.scale);

  csu::sim::VirtualCamera camera;
  std::string error;
  const std::string profile = csu::sim::VirtualCamera::BuiltInProfile(options.camera);
  if (!(profile.empty() ? camera.LoadFile(options.camera, &error) : camera.Load(profile, &error))) {
    std::fprintf(stderr, "camsetui-snapshot: %s\n", error.c_str());
    return 2;
  }

  std::vector<std::string> written;
  uint32_t result = 0;
  auto showCamSetUI = [&] {
    result = ShowCamSetUI(camera.Handle(), camera.Table(), camera.NotifyCallback());
  };
  {
    Driver driver(std::chrono::seconds(20));
    Tour tour(driver, options, written);
    if (!driver.RunScenario(showCamSetUI, [&](Driver&) { tour.MainDialogs(); })) {
      std::fprintf(stderr, "camsetui-snapshot: the main dialog did not run through (result %u)\n",
                   result);
      for (const std::string& f : driver.Failures()) std::fprintf(stderr, "  %s\n", f.c_str());
    }
  }
  // For timing, the first frame may also be a message box when no main dialog is built in.
  if (!options.firstFrameOnly || written.empty()) {
    Driver driver(std::chrono::seconds(20));
    Tour tour(driver, options, written);
    const auto showBoxes = [&] {
      std::vector<csu::testsupport::MessageBoxShow> boxes;
      for (const Tour::Box& box : Tour::kBoxes) {
        boxes.push_back({box.text, box.caption, box.style});
        if (options.firstFrameOnly) break;
      }
      result = csu::testsupport::ShowMessageBoxes(camera.Handle(), camera.Table(),
                                                  camera.NotifyCallback(), boxes);
    };
    if (!driver.RunScenario(showBoxes, [&](Driver&) { tour.MessageBoxes(); })) {
      std::fprintf(stderr, "camsetui-snapshot: the message boxes did not run through\n");
      for (const std::string& f : driver.Failures()) std::fprintf(stderr, "  %s\n", f.c_str());
    }
  }
  for (const std::string& path : written) std::printf("%s\n", path.c_str());
  return written.empty() ? 1 : 0;
}
