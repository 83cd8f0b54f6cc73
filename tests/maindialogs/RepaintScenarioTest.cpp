// What the screen repaints in the running dialogs: one typed character, one
// clock tick, a battery change and a check-box click each repaint their
// control alone, and the frame kept by the presenter stays equal to the
// dialog painted whole.
#include <chrono>

#include "MainDialogFixture.h"
#include "personal/FunctionPageIds.h"
#include "ui/core/Backend.h"
#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"
#include "ui/display/HeadlessPresenter.h"
#include "ui/render/Renderer.h"

namespace csu::testing {
namespace {

using pfpageids::kDisableBulb;
using pfpageids::kDisableProgram;
using pfpageids::kFn01;
using ui::Key;

// Frames on in the session's headless presenter; from the next pass on it
// keeps the active window's frame as a screen would.
class Screen {
 public:
  explicit Screen(Driver& d) : d_(d) {
    d.OnUiThread([&] {
      presenter_ = dynamic_cast<ui::HeadlessPresenter*>(ui::InstalledBackend());
      if (!presenter_) return;
      presenter_->SetRenderFrames(true);
      if (ui::Window* w = ui::ActiveWindow()) w->Invalidate();  // the first frame: all of it
    });
  }

  bool Ready() const { return presenter_ != nullptr; }

  // Runs the change and checks that it took one pass, which painted only
  // inside the control's rectangle, and that the frame equals a whole repaint.
  void ExpectOnly(int controlId, const std::function<void()>& change) {
    const ui::WindowHandle controlHandle = d_.ControlHandle(controlId);
    int before = 0;
    d_.OnUiThread([&] { before = presenter_->PaintCount(ui::ActiveWindow()->Handle()); });
    change();
    d_.OnUiThread([&] {
      ui::Window* top = ui::ActiveWindow();
      ASSERT_NE(top, nullptr);
      EXPECT_EQ(presenter_->PaintCount(top->Handle()), before + 1) << "one painting pass";
      const ui::Window* control = ui::FromHandle(controlHandle);
      ASSERT_NE(control, nullptr);
      const ui::DamageRegion damage = presenter_->LastDamage(top->Handle());
      EXPECT_FALSE(damage.IsEmpty());
      for (const ui::Rect& r : damage.Rects()) {
        EXPECT_TRUE(control->BoundsInTopLevel().Encloses(r))
            << "painted " << r.x << "," << r.y << " " << r.width << "x" << r.height;
      }
      ui::Bitmap whole;
      ui::render::PaintTopLevel(*top, whole);
      const ui::Bitmap* kept = presenter_->Frame(top->Handle());
      ASSERT_NE(kept, nullptr);
      EXPECT_TRUE(*kept == whole) << "the kept frame equals a whole repaint";
    });
  }

 private:
  Driver& d_;
  ui::HeadlessPresenter* presenter_ = nullptr;
};

TEST_F(MainDialogTest, ATypedCharacterAClockTickAndABatteryChangeRepaintTheirControlAlone) {
  Change([](CameraState& s) { s.batteryState = 0x10000000; });
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.Focus(kOwnerName);
    d.PressKey(Key::End);
    d.Type("Y");  // the first change also enables Apply
    Screen screen(d);
    ASSERT_TRUE(screen.Ready());

    screen.ExpectOnly(kOwnerName, [&] { d.Type("Z"); });
    // 10:20:45 on the PC: the minute changes 15 seconds on.
    screen.ExpectOnly(kMinuteField, [&] { d.AdvanceClock(std::chrono::seconds(15)); });
    EXPECT_EQ(d.Text(kMinuteField), "21");
    screen.ExpectOnly(kBatteryIcon, [&] {
      camera_.PostBatteryChange(4);
      d.WaitForWindow(kTitle);
    });
    d.PressKey(Key::Escape);
  });
}

TEST_F(MainDialogTest, ACheckBoxClickInThePersonalFunctionsRepaintsTheBoxAlone) {
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.ChooseItem(kTabControl, 1);
    d.Click(kPersonalFunctions);
    ASSERT_NE(d.WaitForWindow("Personal Function Settings"), 0u);
    // The function's own box enables the boxes of its settings; a first
    // change (another box) enables the dialog's buttons as well.
    if (d.Check(kFn01) != ui::CheckState::Checked) d.Click(kFn01);
    ASSERT_TRUE(d.IsEnabled(kDisableProgram));
    d.Click(kDisableBulb);
    d.Focus(kDisableProgram);
    Screen screen(d);
    ASSERT_TRUE(screen.Ready());
    const ui::CheckState before = d.Check(kDisableProgram);
    screen.ExpectOnly(kDisableProgram, [&] { d.Click(kDisableProgram); });
    EXPECT_NE(d.Check(kDisableProgram), before);
    d.PressKey(Key::Escape);
    if (d.ActiveTitle() != kTitle) d.PressKey(Key::Escape);  // a question about the change
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.PressKey(Key::Escape);
  });
}

}  // namespace
}  // namespace csu::testing
