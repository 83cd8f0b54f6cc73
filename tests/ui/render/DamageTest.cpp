// Damage-only repaint: a change repaints its control's rectangle alone, and
// the frame kept from pass to pass ends up equal to a whole repaint.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Static.h"
#include "ui/core/Backend.h"
#include "ui/core/Damage.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Timer.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/Dialog.h"
#include "ui/display/HeadlessPresenter.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/TextMetrics.h"
#include "ui/render/Renderer.h"
#include "ui/testing/Driver.h"

namespace csu::ui {
namespace {

using namespace style;

TEST(DamageRegion, JoinsOverlapsKeepsApartWhatIsApartAndStaysSmall) {
  DamageRegion d;
  d.Add({0, 0, 10, 10});
  d.Add({5, 5, 10, 10});  // overlaps: one box
  ASSERT_EQ(d.Rects().size(), 1u);
  EXPECT_EQ(d.Rects()[0], (Rect{0, 0, 15, 15}));
  d.Add({2, 2, 3, 3});   // inside: nothing new
  d.Add({15, 0, 5, 5});  // touches only: kept apart
  d.Add(Rect{});         // empty: nothing
  EXPECT_EQ(d.Rects().size(), 2u);
  EXPECT_EQ(d.Area(), 15 * 15 + 25);

  // A box joined in may reach a third rectangle: that one joins too.
  DamageRegion chain;
  chain.Add({0, 0, 4, 4});
  chain.Add({10, 0, 4, 4});
  chain.Add({3, 0, 8, 1});
  ASSERT_EQ(chain.Rects().size(), 1u);
  EXPECT_EQ(chain.Rects()[0], (Rect{0, 0, 14, 4}));

  // Many small parts: never more than kMaxRects, all of them still covered.
  DamageRegion many;
  std::vector<Rect> added;
  for (int i = 0; i < 40; ++i) {
    added.push_back({(i % 8) * 20, (i / 8) * 20, 5, 5});
    many.Add(added.back());
  }
  EXPECT_LE(many.Rects().size(), DamageRegion::kMaxRects);
  for (const Rect& r : added) {
    bool covered = false;
    for (const Rect& kept : many.Rects()) covered = covered || kept.Encloses(r);
    EXPECT_TRUE(covered) << r.x << "," << r.y;
  }
  many.Clip({0, 0, 30, 30});
  EXPECT_EQ(many.Bounds().Intersection({0, 0, 30, 30}), many.Bounds());
}

enum : int { kEdit = 10, kCheck, kOk, kOther, kClock, kPicture, kCombo, kLabel };

DialogTemplate Probe() {
  DialogTemplate t;
  t.id = 1;
  t.title = "Probe";
  t.rect = {0, 0, 200, 120};
  t.style = Visible;
  auto add = [&](ControlClass cls, int id, std::string text, UnitRect r, uint32_t st) {
    t.controls.push_back({cls, id, std::move(text), r, st | Visible});
  };
  add(ControlClass::Edit, kEdit, "Owner", {7, 7, 100, 12}, Border | TabStop);
  add(ControlClass::Button, -1, "", {7, 24, 120, 30}, ButtonGroupBox);
  add(ControlClass::Button, kCheck, "Checked box", {12, 23, 60, 10}, ButtonAutoCheckBox | TabStop);
  add(ControlClass::Static, kClock, "10:20", {12, 38, 40, 8}, StaticLeft);
  add(ControlClass::Static, kPicture, "", {60, 36, 16, 16}, StaticBitmap);
  add(ControlClass::ComboBox, kCombo, "", {7, 60, 60, 12}, TabStop);
  add(ControlClass::Static, kLabel, "Below the list", {7, 78, 80, 8}, StaticLeft);
  add(ControlClass::Button, kOk, "OK", {140, 98, 50, 14}, ButtonDefaultPush | TabStop);
  add(ControlClass::Button, kOther, "Other", {85, 98, 50, 14}, ButtonPush | TabStop);
  return t;
}

// A dialog whose timer advances a clock text, like the main dialog's clock.
class ProbeDialog : public Dialog {
 protected:
  bool OnInitDialog() override {
    auto* combo = ControlAs<ComboBox>(kCombo);
    for (const char* s : {"RGB", "R", "G", "B"}) combo->AddItem(s);
    combo->SetSelection(0);
    SetTimer(Handle(), 1, 60000);
    return true;
  }
  void OnTimer(uint32_t) override { Control(kClock)->SetText("10:21"); }
};

class DamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallTextMetrics(&Font::Dialog());
    previous_ = InstallBackend(&presenter_);
    presenter_.SetRenderFrames(true);
    auto host = std::make_unique<Window>();
    host->SetStyle(TopLevel);
    host->SetBounds({0, 0, 310, 200});
    top_ = CreateWindow(std::move(host), nullptr);
    ASSERT_NE(top_, nullptr);
    top_->Show(true);
    ASSERT_TRUE(dialog_.CreateModeless(Probe(), top_->Handle()));
    Activate(top_);
    d_.Focus(kEdit);  // pumps the loop: the first pass paints everything
  }
  void TearDown() override {
    dialog_.Destroy();
    DestroyWindow(top_->Handle());
    EventLoop::RunUntilIdle();
    InstallBackend(previous_);
    InstallTextMetrics(nullptr);
  }

  Rect AreaOf(int id) { return dialog_.Control(id)->BoundsInTopLevel(); }
  int Passes() { return presenter_.PaintCount(top_->Handle()); }
  DamageRegion LastDamage() { return presenter_.LastDamage(top_->Handle()); }

  // The kept frame equals the window painted whole.
  void ExpectWholeFrame() {
    Bitmap whole;
    render::PaintTopLevel(*top_, whole);
    const Bitmap* kept = presenter_.Frame(top_->Handle());
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(*kept == whole) << "the kept frame differs from a whole repaint";
  }

  HeadlessPresenter presenter_;
  Backend* previous_ = nullptr;
  Window* top_ = nullptr;
  ProbeDialog dialog_;
  testing::Driver d_;
};

// One change, one pass, and that pass paints the changed control alone.
TEST_F(DamageTest, EachChangeRepaintsItsControlAlone) {
  struct Case {
    const char* what;
    int control;
    std::function<void()> change;
  };
  auto picture = std::make_shared<Bitmap>(16, 16, Color::Rgb(0, 128, 0));
  const std::vector<Case> cases = {
      {"a typed character", kEdit, [&] { d_.Type("x"); }},
      {"a clock tick", kClock, [&] { d_.AdvanceClock(std::chrono::minutes(1)); }},
      {"a picture set in place of another", kPicture,
       [&] { d_.OnUiThread([&] { dialog_.ControlAs<Static>(kPicture)->SetImage(picture); }); }},
      {"a bitmap changed in place, then invalidated", kPicture,
       [&] {
         d_.OnUiThread([&] {
           picture->Set(3, 3, colors::Black);
           dialog_.Control(kPicture)->Invalidate();
         });
       }},
      {"an edit's text set to what it holds", -1,
       [&] {
         d_.OnUiThread([&] {
           auto* edit = dialog_.ControlAs<Edit>(kEdit);
           edit->SetText(edit->Text());
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = Passes();
    c.change();
    if (c.control < 0) {
      EXPECT_EQ(Passes(), before) << "nothing changed, nothing is painted";
      continue;
    }
    EXPECT_EQ(Passes(), before + 1);
    const DamageRegion damage = LastDamage();
    ASSERT_EQ(damage.Rects().size(), 1u);
    EXPECT_TRUE(AreaOf(c.control).Encloses(damage.Rects()[0]));
    ExpectWholeFrame();
  }
  EXPECT_EQ(d_.Text(kEdit), "x") << "the focus selected the text, the character replaced it";
  EXPECT_EQ(d_.Text(kClock), "10:21");
}

// A click on the focused check box repaints the box alone, though it lies on
// a group box's edge: the pass paints the group box's part beneath it too.
TEST_F(DamageTest, ACheckBoxClickRepaintsTheBoxAlone) {
  d_.Focus(kCheck);
  const int before = Passes();
  d_.Click(kCheck);
  EXPECT_EQ(d_.Check(kCheck), CheckState::Checked);
  EXPECT_GE(Passes(), before + 1);
  const DamageRegion damage = LastDamage();
  for (const Rect& r : damage.Rects()) EXPECT_TRUE(AreaOf(kCheck).Encloses(r));
  ExpectWholeFrame();
}

// What the focus and the default look change is painted without the controls
// asking: the default look moves from OK to a focused push button and back.
TEST_F(DamageTest, TheFocusAndTheDefaultLookRepaintWhereTheyWereAndWhereTheyGo) {
  d_.Focus(kOther);
  DamageRegion damage = LastDamage();
  for (int id : {kEdit, kOther, kOk}) EXPECT_TRUE(damage.Intersects(AreaOf(id))) << id;
  EXPECT_FALSE(damage.Intersects(AreaOf(kCombo)));
  ExpectWholeFrame();
  d_.Focus(kEdit);
  damage = LastDamage();
  for (int id : {kEdit, kOther, kOk}) EXPECT_TRUE(damage.Intersects(AreaOf(id))) << id;
  ExpectWholeFrame();
}

// Moving, hiding and destroying repaint what lay beneath; an open list is
// painted over the controls below it and taken away again.
TEST_F(DamageTest, WhatLayBeneathShowsAgainAndTheOpenListFollowsItsBox) {
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"move",
       [&] {
         dialog_.Control(kOther)->MoveTo({10, 150});
       }},
      {"hide", [&] { dialog_.Control(kClock)->Show(false); }},
      {"show", [&] { dialog_.Control(kClock)->Show(true); }},
      {"disable", [&] { dialog_.Control(kCheck)->Enable(false); }},
      {"destroy", [&] { DestroyWindow(dialog_.ControlHandle(kPicture)); }},
      {"whole window", [&] { top_->Invalidate(); }},
  };
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    d_.OnUiThread(step);
    ExpectWholeFrame();
  }
  EXPECT_EQ(LastDamage().Rects()[0], top_->ClientRect());

  d_.Click(kCombo);  // opens the list over the label
  auto* combo = dialog_.ControlAs<ComboBox>(kCombo);
  ASSERT_TRUE(combo->IsDropped());
  EXPECT_TRUE(LastDamage().Intersects(render::DropListRect(*combo)));
  ExpectWholeFrame();
  d_.PressKey(Key::Down);
  ExpectWholeFrame();
  d_.PressKey(Key::Escape);
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_TRUE(LastDamage().Intersects(AreaOf(kLabel))) << "the label shows again";
  ExpectWholeFrame();
}

}  // namespace
}  // namespace csu::ui
