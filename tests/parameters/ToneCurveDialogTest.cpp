// "User-Defined Tone Curve" on the virtual camera: the camera's curve, files
// opened through the file dialog, the write, the question on closing and the
// failures.
#include <functional>
#include <string>
#include <vector>

#include "ParameterDialogFixture.h"
#include "parameters/ToneCurveDialog.h"
#include "parameters/model/ToneCurvePlot.h"
#include "ui/core/Faults.h"

namespace csu::testing {
namespace {

// Alpha's curve 1, as its profile holds it.
constexpr CurvePoints kCameraPoints = {8192, 6000, 24576, 22000, 40960, 44000, 57344, 60000,
                                       8192, 7000, 24576, 24576, 40960, 42000, 57344, 59000,
                                       8192, 5000, 24576, 20000, 40960, 43000, 57344, 61000};
// Three curves that cross.
constexpr CurvePoints kFilePoints = {3000, 14000, 10000, 16000, 25000, 52000, 50000, 58000,
                                     3000, 2000,  10000, 30000, 25000, 34000, 50000, 62000,
                                     2000, 8000,  8000,  8000,  30000, 24000, 52000, 48000};
constexpr const char* kGoodFile = "/curves/crossing.tcd";

// Draws with the loaded flag off, so the empty points are never shown and just the frame and grid
// remain. This is the picture expected when the camera has no curve registered. The bitmap is
// returned by value because the plot ends with this function.
ui::Bitmap GridOnly() {
  ToneCurvePlot plot;
  plot.Redraw({}, false, PlotChannel::Rgb);
  return plot.Bitmap();
}

// Adds a readable curve file to the base fixture. The tests run the dialog with a script that
// plays the user, then check the result and the calls the camera recorded.
class ToneCurveDialogTest : public ParameterDialogTest {
 protected:
  void SetUp() override {
    ParameterDialogTest::SetUp();
    // 200 bytes: what follows the first 100 is ignored.
    std::vector<uint8_t> file = CurveFile(1, kFilePoints);
    file.resize(200, 0xEE);
    files_.AddFile(kGoodFile, file);
  }

  // Runs the dialog for one camera curve and starts the script once its window is up. A failed
  // assertion in here leaves just the lambda, so the script is skipped while the test body goes on
  // to its own checks.
  bool RunCurve(uint32_t curve, const std::function<void(Driver&)>& script) {
    return RunDialog([curve](CameraPort& port) { return ToneCurveDialog().Run(&port, curve); },
                     [&](Driver& d) {
                       ASSERT_NE(d.WaitForWindow(kCurveTitle), 0u);
                       script(d);
                     });
  }

  // The newline accepts the typed path. What follows depends on the file: the curve dialog comes
  // back, or an error box lies over it. Callers therefore check the active window or go straight
  // to the box.
  static void Open(Driver& d, const std::string& path) {
    d.Click(kOpenCurveFile);
    ASSERT_EQ(d.ActiveTitle(), "Open");
    d.Type(path + "\n");
  }
};

TEST_F(ToneCurveDialogTest, OpensWithTheCameraCurveOrTheGridOnly) {
  for (bool registered : {true, false}) {
    SCOPED_TRACE(registered ? "registered" : "not registered");
    Load("alpha");
    // Drops the calls recorded so far, so that the check after the run counts this round's reads
    // alone.
    camera_.ClearCalls();
    if (!registered) Change([](CameraState& s) { s.toneCurves.clear(); });
    RunCurve(1, [&](Driver& d) {
      EXPECT_EQ(Plot(d),
                registered ? DrawToneCurvePlot(kCameraPoints, PlotChannel::Rgb) : GridOnly());
      // Apply is for a file's curve: showing the camera's own curve does not enable it.
      EXPECT_FALSE(d.IsEnabled(kApplyCurve));
      EXPECT_EQ(d.Text(kCurveFileName), "");
      EXPECT_EQ(d.ItemText(kChannelList, d.Selection(kChannelList)), "RGB");
      // The plot is centred across the dialog.
      const ui::WindowHandle picture = d.ControlHandle(kCurvePicture);
      // The window is looked up and measured on the thread that owns it. The expected x is half
      // the spare width, rounded down, so 81 spare pixels would give 40.
      d.OnUiThread([&] {
        const ui::Window* w = ui::FromHandle(picture);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Bounds().x, (w->TopLevel()->Bounds().width - ToneCurvePlot::kSize) / 2);
      });
      d.Click(kClose);
    });
    EXPECT_EQ(dialogResult_, DialogResult::Ok);
    // Exactly one read, for curve 1, in both rounds: the camera is asked even when it holds no
    // curve.
    EXPECT_EQ(NumbersPassed(CSU_SLOT_GET_TONE_CURVE), std::vector<uint32_t>{1});
  }
}

TEST_F(ToneCurveDialogTest, AnOpenedFileIsPlottedByChannelAndAppliedToTheCamera) {
  // Curve 2 rather than 1, so that the write below shows the number given to Run is the one passed
  // on.
  RunCurve(2, [&](Driver& d) {
    Open(d, kGoodFile);
    ASSERT_EQ(d.ActiveTitle(), kCurveTitle);
    EXPECT_EQ(d.Text(kCurveFileName), "crossing.tcd");
    EXPECT_TRUE(d.IsEnabled(kApplyCurve));
    EXPECT_EQ(Plot(d), DrawToneCurvePlot(kFilePoints, PlotChannel::Rgb));
    d.ChooseItem(kChannelList, 2);  // "G"
    EXPECT_EQ(Plot(d), DrawToneCurvePlot(kFilePoints, PlotChannel::Green));
    // Applied while green alone is displayed. The channel choice affects the picture, not the
    // write, which must still carry all 24 values.
    d.Click(kApplyCurve);
  });
  EXPECT_EQ(dialogResult_, DialogResult::Ok);
  const auto writes = Calls(CSU_SLOT_SET_TONE_CURVE);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(WordOf(writes[0], 0), 2u);
  EXPECT_EQ(WordOf(writes[0], 1), 1u);
  // The points follow the two words as 16-bit values, low byte first. Value i starts at byte 8 + 2
  // * i, so green's first value (i = 8) is at byte 24 and the last (i = 23) at byte 54.
  for (size_t i = 0; i < kFilePoints.size(); ++i)
    EXPECT_EQ(bytes::LoadU16LE(writes[0].in, 8 + 2 * i), kFilePoints[i]) << i;
}

TEST_F(ToneCurveDialogTest, CloseAsksOnlyAfterAFileWasOpened) {
  RunCurve(1, [&](Driver& d) {
    d.Click(kHelp);
    d.Click(kClose);
  });
  EXPECT_EQ(dialogResult_, DialogResult::Ok);
  ASSERT_EQ(help_.requests.size(), 1u);
  EXPECT_EQ(help_.requests[0].context, kHelpToneCurve);

  // Answering No returns to the dialog, and the next attempt to close asks again. Close and the
  // close box raise the same question but end differently: Close gives Ok in the run above, the
  // close box Cancel here.
  RunCurve(1, [&](Driver& d) {
    Open(d, kGoodFile);
    d.Click(kClose);
    ASSERT_EQ(d.ActiveTitle(), "Confirm");
    EXPECT_EQ(d.Text(kBoxText), "Contents were modified. OK to exit?");
    d.Click(kBoxNo);
    EXPECT_EQ(d.ActiveTitle(), kCurveTitle);
    d.CloseActiveWindow();
    ASSERT_EQ(d.ActiveTitle(), "Confirm");
    d.Click(kBoxYes);
  });
  EXPECT_EQ(dialogResult_, DialogResult::Cancel);  // the close box
  // Covers both runs: leaving the dialog, even with a file opened, writes nothing to the camera.
  EXPECT_TRUE(Calls(CSU_SLOT_SET_TONE_CURVE).empty());
}

// Each bad file shows its message; the camera's curve stays on the screen and
// Apply stays disabled. A file opened before stays as it was.
TEST_F(ToneCurveDialogTest, ABadFileShowsItsMessageAndChangesNothing) {
  // Moves the 1 of the version from byte 3 to byte 0. Read high byte first, the version is then
  // 0x01000000 instead of 1.
  std::vector<uint8_t> littleEndian = CurveFile(1, kFilePoints);
  littleEndian[0] = 1;
  littleEndian[3] = 0;
  // 32 MiB with version 2: the message must be the one about the version, however long the file
  // is.
  std::vector<uint8_t> huge = CurveFile(2, kFilePoints);
  huge.resize(size_t{32} << 20);
  std::vector<uint8_t> shortFile = CurveFile(1, kFilePoints);
  // One byte less than the 100 a curve file needs.
  shortFile.resize(99);
  files_.AddFile("/bad/short.tcd", shortFile);
  files_.AddFile("/bad/version2.tcd", CurveFile(2, kFilePoints));
  files_.AddFile("/bad/little.tcd", littleEndian);
  files_.AddFile("/bad/huge.tcd", huge);
  // The content is good, so the failing open alone can cause the message.
  files_.AddFile("/bad/locked.tcd", CurveFile(1, kFilePoints));
  files_.FailOpen("/bad/locked.tcd");
  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"/bad/short.tcd", "Error reading TCD data."},
      {"/bad/version2.tcd", "Unsupported file version."},
      {"/bad/little.tcd", "Unsupported file version."},
      {"/bad/huge.tcd", "Unsupported file version."},
      {"/bad/locked.tcd", "Error reading TCD data."},
  };
  const ui::Bitmap cameraCurve = DrawToneCurvePlot(kCameraPoints, PlotChannel::Rgb);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    RunCurve(1, [&](Driver& d) {
      Open(d, c.path);
      ASSERT_EQ(d.ActiveTitle(), "Error");
      EXPECT_EQ(d.Text(kBoxText), c.message);
      d.Click(kBoxOk);
      ASSERT_EQ(d.ActiveTitle(), kCurveTitle);
      EXPECT_EQ(Plot(d), cameraCurve);
      EXPECT_FALSE(d.IsEnabled(kApplyCurve));
      EXPECT_EQ(d.Text(kCurveFileName), "");
      d.Click(kClose);  // no file opened: no question
    });
    EXPECT_EQ(dialogResult_, DialogResult::Ok);
  }
  // The earlier file survives a bad one: its plot, its name and the enabled Apply must all remain.
  // The message itself was checked in the loop above.
  RunCurve(1, [&](Driver& d) {
    Open(d, kGoodFile);
    Open(d, "/bad/version2.tcd");
    d.Click(kBoxOk);
    EXPECT_EQ(Plot(d), DrawToneCurvePlot(kFilePoints, PlotChannel::Rgb));
    EXPECT_TRUE(d.IsEnabled(kApplyCurve));
    EXPECT_EQ(d.Text(kCurveFileName), "crossing.tcd");
    d.PressKey(ui::Key::Escape);
  });
}

TEST_F(ToneCurveDialogTest, FailuresOnOpeningEndTheInterfaceWithTheirMessage) {
  struct Case {
    const char* what;
    // A function, because each failure has to be set just before its own run.
    std::function<void()> fail;
    const char* message;
  };
  const Case cases[] = {
      {"planes", [] { ui::InjectFault(ui::Fault::Allocation); }, "Insufficient memory."},
      {"curve read", [this] { camera_.FailSlot(CSU_SLOT_GET_TONE_CURVE); },
       "Communication error occurred."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.fail();
    // RunCurve would wait for the curve dialog's title, but here the error box is the window to
    // wait for.
    RunDialog([](CameraPort& port) { return ToneCurveDialog().Run(&port, 1); },
              [&](Driver& d) {
                ASSERT_NE(d.WaitForWindow("Error"), 0u);
                EXPECT_EQ(d.Text(kBoxText), c.message);
                d.Click(kBoxOk);
              });
    EXPECT_EQ(dialogResult_, DialogResult::EndedByMessage);
    // Both kinds of failure are cleared each round, so one case cannot bring up its message in the
    // next.
    ui::ClearFaults();
    camera_.ClearFaults();
  }
}

// From the main dialog: a failed write ends everything; the end of the
// connection while a file is being chosen closes every dialog without a message.
TEST_F(ToneCurveDialogTest, AFailedWriteAndAConnectionEndCloseEveryDialog) {
  RunMain([&](Driver& d) {
    ASSERT_TRUE(OpenParameters(d));
    d.Click(kToneCurveButton);
    Open(d, kGoodFile);
    // Set after the dialog has opened and read its curve, so that the write is the call that
    // fails.
    camera_.FailSlot(CSU_SLOT_SET_TONE_CURVE);
    d.Click(kApplyCurve);
    ASSERT_EQ(d.ActiveTitle(), "Error");
    EXPECT_EQ(d.Text(kBoxText), "Communication error occurred.");
    d.Click(kBoxOk);
    EXPECT_TRUE(d.WaitForWindowGone("Camera Settings"));
  });
  EXPECT_EQ(result_, 0u);
  // Without this the failing write would stay set for the second run, which is about the
  // disconnect alone.
  camera_.ClearFaults();

  RunMain([&](Driver& d) {
    ASSERT_TRUE(OpenParameters(d));
    d.Click(kToneCurveButton);
    d.Click(kOpenCurveFile);
    ASSERT_EQ(d.ActiveTitle(), "Open");
    // Sent while the Open dialog is on top of the others. The script clicks nothing more, so the
    // windows have to close by themselves, down to the main one.
    EXPECT_EQ(camera_.PostDisconnect(), 1);
    EXPECT_TRUE(d.WaitForWindowGone("Camera Settings"));
  });
  EXPECT_EQ(result_, 0u);
}

}  // namespace
}  // namespace csu::testing
