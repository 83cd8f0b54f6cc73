/*
 * Lays out a dialog with controls of many kinds, paints it into a bitmap without a display and
 * checks single pixels, colour counts and whole areas of the result. The fixture creates a host
 * window and puts the gallery dialog in it; a test then changes control states, calls Paint() for
 * a fresh snapshot and finds each control in it through RectOf(). The display scale is state
 * shared by the whole process and is read while the windows are created, so a test that changes it
 * runs TearDown, SetDisplayScale and SetUp in that order and puts the scale back to 1 at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ImageList.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Static.h"
#include "ui/controls/TabControl.h"
#include "ui/controls/Trackbar.h"
#include "ui/controls/UpDown.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/Message.h"
#include "ui/core/Popup.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/Dialog.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Png.h"
#include "ui/render/Renderer.h"

namespace csu::ui {
namespace {

using namespace style;

// The ids run on from 10, so kPicture is 28. Gallery() gives each of them to one control, and the
// tests reach controls by id alone.
enum : int {
  kPush = 10,
  kDefault,
  kDisabled,
  kCheck,
  kThree,
  kRadio,
  kGroup,
  kEdit,
  kMulti,
  kCombo,
  kList,
  kSpin,
  kTrack,
  kTab,
  kLabel,
  kLine,
  kFrame,
  kWhiteEdit,
  kPicture
};

// Positions here are template units, not pixels, so tests take pixel rectangles from RectOf() and
// never from these numbers.
DialogTemplate Gallery() {
  DialogTemplate t;
  t.id = 1;
  t.title = "Gallery";
  t.rect = {0, 0, 260, 200};
  t.style = Visible;
  // Visible is added to every control here, so the entries below name only the styles that set
  // them apart.
  auto add = [&](ControlClass cls, int id, std::string text, UnitRect r, uint32_t st) {
    t.controls.push_back({cls, id, std::move(text), r, st | Visible});
  };
  add(ControlClass::Button, kPush, "Format...", {7, 7, 50, 14}, ButtonPush | TabStop);
  add(ControlClass::Button, kDefault, "OK", {62, 7, 50, 14}, ButtonDefaultPush | TabStop);
  add(ControlClass::Button, kDisabled, "Apply", {117, 7, 50, 14}, ButtonPush | TabStop | Disabled);
  // The group box spans y 26 to 76 and so encloses the three boxes that follow it, the last of
  // which ends at y 72.
  add(ControlClass::Button, kGroup, "Status", {7, 26, 120, 50}, ButtonGroupBox);
  add(ControlClass::Button, kCheck, "Checked box", {14, 38, 100, 10}, ButtonAutoCheckBox | TabStop);
  add(ControlClass::Button, kThree, "Grey box", {14, 50, 100, 10}, ButtonAutoThreeState | TabStop);
  add(ControlClass::Button, kRadio, "Slot 1", {14, 62, 100, 10}, ButtonAutoRadio | TabStop | Group);
  add(ControlClass::Edit, kEdit, "Owner name", {134, 26, 100, 12}, Border | TabStop);
  add(ControlClass::Edit, kMulti, "line 1\r\nline 2\r\nline 3\r\nline 4\r\nline 5\r\nline 6",
      {134, 42, 100, 34}, Border | EditMultiLine | EditReadOnly | VerticalScroll);
  add(ControlClass::ComboBox, kCombo, "", {7, 82, 60, 12}, TabStop);
  add(ControlClass::ListBox, kList, "", {72, 82, 60, 36}, Border | TabStop);
  // The only control that OnColorRequest answers for. It has no TabStop, and
  // ColourRequestPaintsBlackOnWhite relies on it not holding the focus.
  add(ControlClass::Edit, kWhiteEdit, "12", {137, 82, 20, 12}, Border);
  add(ControlClass::UpDown, kSpin, "", {157, 82, 10, 14}, 0);
  add(ControlClass::Trackbar, kTrack, "", {172, 82, 80, 20}, TrackAutoTicks | TabStop);
  add(ControlClass::TabControl, kTab, "", {7, 122, 160, 60}, TabStop);
  add(ControlClass::Static, kLabel, "Camera Model:", {172, 110, 80, 8}, StaticRight);
  add(ControlClass::Static, kLine, "", {172, 122, 80, 1}, StaticEtchedLine);
  // At 80 x 40 units the frame leaves room on the right and at the bottom around the 70 x 30 page
  // that AFrameStaysWholeAroundThePageItHolds puts inside it.
  add(ControlClass::Static, kFrame, "", {172, 130, 80, 40}, StaticFrame | StaticSunken);
  add(ControlClass::Static, kPicture, "", {172, 174, 30, 20}, StaticBitmap);
  return t;
}

// Adds what the template does not carry: check states, list items, the tab image, the picture and
// the colours of one edit.
class GalleryDialog : public Dialog {
 protected:
  // The starting states differ from those StatesChangeTheLookOfTheirControl sets later: the list
  // goes from item 1 to 3, the trackbar from 1 to 2. A start value equal to its later one would
  // leave that test no change to see.
  bool OnInitDialog() override {
    ControlAs<Button>(kCheck)->SetCheck(CheckState::Checked);
    ControlAs<Button>(kThree)->SetCheck(CheckState::Indeterminate);
    ControlAs<Button>(kRadio)->SetCheck(CheckState::Checked);
    auto* combo = ControlAs<ComboBox>(kCombo);
    // The number of items matters: the drop-down tests expect a list four rows high, and top index
    // 1 when three rows show and item 3 is selected.
    for (const char* s : {"RGB", "R", "G", "B"}) combo->AddItem(s);
    combo->SetSelection(0);
    auto* list = ControlAs<ListBox>(kList);
    for (const char* s : {"P.Fn-01", "P.Fn-02", "P.Fn-03", "P.Fn-04", "P.Fn-05"}) list->AddItem(s);
    list->SetSelection(1);
    // Selects the five letters of "Owner", which gives the edit something to show once it gets the
    // focus.
    ControlAs<Edit>(kEdit)->SetSelection(0, 5);
    auto* tabs = ControlAs<TabControl>(kTab);
    // Tab images cut from a strip, with a transparent colour around a dark square.
    Bitmap strip(12, 12, Color::Rgb(0, 128, 128));
    // The square covers pixels 3 to 8 both ways, which leaves a border three pixels wide of the
    // transparent colour.
    for (int y = 3; y < 9; ++y)
      for (int x = 3; x < 9; ++x) strip.Set(x, y, Color::Rgb(0, 0, 128));
    // The strip is exactly one image wide, so it yields index 0 alone and both tabs use it.
    // 0x008080, read as red, green and blue, is the strip's background of 0, 128, 128.
    images_ = ImageList::FromStrip(strip, 12, 0x008080);
    tabs->SetImageList(images_.get());
    tabs->AddItem("Set1", 0, 0);
    tabs->AddItem("Set2", 0, 0);
    tabs->SetSelection(0);
    ControlAs<Trackbar>(kTrack)->SetRange(0, 2);
    ControlAs<Trackbar>(kTrack)->SetPosition(1);
    // A 20 x 20 picture drawn by the program at scale 1, red with a black corner pixel.
    auto picture = std::make_shared<Bitmap>(20, 20, Color::Rgb(255, 0, 0));
    // (19, 19) is the picture's last pixel. The bitmap scaling test samples just inside and just
    // outside it, so both size and position of the enlarged picture are pinned by this one pixel.
    picture->Set(19, 19, colors::Black);
    ControlAs<Static>(kPicture)->SetImage(picture);
    return true;
  }
  // Owned here because the tab control is handed a bare pointer. When a test runs SetUp again, the
  // old list is replaced only after TearDown has destroyed the dialog that used it.
  std::unique_ptr<ImageList> images_;
  // For every other control the early return leaves both Set flags as they came, so nothing is
  // overridden. A colour goes together with its flag: text and background are each marked as
  // given.
  void OnColorRequest(Window& control, ControlColors& colors) override {
    if (control.Id() != kWhiteEdit) return;
    colors.textSet = true;
    colors.text = 0x000000;
    colors.backgroundSet = true;
    colors.background = 0xFFFFFF;
  }
};

// Tests may call TearDown and SetUp themselves to build the windows again at another scale.
// GoogleTest still runs TearDown after the test body, so each such TearDown must be followed by a
// SetUp.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The gallery is a page inside a plain top-level window, as pages are.
    auto host = std::make_unique<Window>();
    host->SetStyle(TopLevel | Visible);
    // These bounds are pixels and have to be scaled by hand: 400 x 340 at scale 1, 800 x 680 at
    // scale 2.
    host->SetBounds({0, 0, 400 * DisplayScale(), 340 * DisplayScale()});
    // The unique_ptr is given away here; window_ is a plain pointer to the window, whose life ends
    // with DestroyWindow in TearDown.
    window_ = CreateWindow(std::move(host), nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(dialog_.CreateModeless(Gallery(), window_->Handle()));
    dialog_.GetWindow()->Show(true);
  }
  // The page goes before the host that is its parent. window_ keeps its old value afterwards and
  // must not be used until SetUp assigns it again.
  void TearDown() override {
    dialog_.Destroy();
    DestroyWindow(window_->Handle());
  }

  // The scale passed must be the one the windows were laid out with; painting does not lay them
  // out again. The frame is returned by value, so it stays as a snapshot when controls change
  // later.
  Bitmap Paint(int scale = 1) {
    Bitmap frame;
    render::PaintTopLevel(*window_, frame, scale, Font::Dialog());
    // With this variable set, every call also writes its frame to that directory. The name holds
    // only the scale, so a later frame of the same scale replaces the earlier one. The result is
    // ignored, as the dump is no part of the test.
    if (const char* dir = std::getenv("CAMSETUI_RENDER_DUMP")) {
      WritePngFile(frame, std::string(dir) + "/gallery-" + std::to_string(scale) + ".png");
    }
    return frame;
  }
  // The control's rectangle in the frame at scale 1.
  Rect RectOf(int id) { return dialog_.Control(id)->BoundsInTopLevel(); }
  // Right() and Bottom() are exclusive, so an area filled with one colour counts exactly width *
  // height, which several tests compare against. An empty rectangle counts 0.
  static int CountColor(const Bitmap& b, const Rect& r, Color c) {
    int n = 0;
    for (int y = r.y; y < r.Bottom(); ++y)
      for (int x = r.x; x < r.Right(); ++x) n += b.At(x, y) == c ? 1 : 0;
    return n;
  }
  // Compares the same coordinates in both bitmaps. An empty rectangle gives true, so a caller that
  // expects sameness should first make sure there is something to compare.
  static bool SameArea(const Bitmap& a, const Bitmap& b, const Rect& r) {
    for (int y = r.y; y < r.Bottom(); ++y)
      for (int x = r.x; x < r.Right(); ++x)
        if (!(a.At(x, y) == b.At(x, y))) return false;
    return true;
  }

  GalleryDialog dialog_;
  Window* window_ = nullptr;
};

// Paint() starts from an empty bitmap, so the size checked here is the one the renderer gave it.
TEST_F(RendererTest, FrameCoversTheClientAreaInTheFaceColour) {
  const Bitmap frame = Paint();
  EXPECT_EQ(frame.Width(), window_->ClientRect().width);
  EXPECT_EQ(frame.Height(), window_->ClientRect().height);
  EXPECT_EQ(frame.At(frame.Width() - 1, frame.Height() - 1), SystemColorValue(SystemColor::Face));
}

// Samples the leftmost column at half height, where only the vertical edge of the button is met
// and its corners play no part.
TEST_F(RendererTest, DefaultButtonHasABlackFrameAndOthersDoNot) {
  const Bitmap frame = Paint();
  const Rect ok = RectOf(kDefault);
  const Rect push = RectOf(kPush);
  EXPECT_EQ(frame.At(ok.x, ok.y + ok.height / 2), colors::Black);
  EXPECT_NE(frame.At(push.x, push.y + push.height / 2), colors::Black);
  // Focusing another push button moves the default look to it.
  SetFocus(dialog_.Control(kPush));
  // The first frame does not follow the focus, so the move is visible only in a second one.
  const Bitmap focused = Paint();
  EXPECT_EQ(focused.At(push.x, push.y + push.height / 2), colors::Black);
  EXPECT_NE(focused.At(ok.x, ok.y + ok.height / 2), colors::Black);
}

// The cases build on one another: nothing is undone, and each frame is compared with the one
// before it. The order therefore matters, as when the edit takes the focus before the later cases
// run.
TEST_F(RendererTest, StatesChangeTheLookOfTheirControl) {
  const Bitmap before = Paint();
  // Every state change shows, and only inside its own control.
  struct Case {
    int id;
    std::function<void()> change;
  };
  const Case cases[] = {
      {kCheck, [&] { dialog_.ControlAs<Button>(kCheck)->SetCheck(CheckState::Unchecked); }},
      {kThree, [&] { dialog_.ControlAs<Button>(kThree)->SetCheck(CheckState::Checked); }},
      {kRadio, [&] { dialog_.ControlAs<Button>(kRadio)->SetCheck(CheckState::Unchecked); }},
      {kEdit, [&] { SetFocus(dialog_.Control(kEdit)); }},  // selection shows with the focus
      {kCombo, [&] { dialog_.ControlAs<ComboBox>(kCombo)->SetSelection(2); }},
      {kList, [&] { dialog_.ControlAs<ListBox>(kList)->SetSelection(3); }},
      {kTrack, [&] { dialog_.ControlAs<Trackbar>(kTrack)->SetPosition(2); }},
      {kTab, [&] { dialog_.ControlAs<TabControl>(kTab)->SetSelection(1); }},
      {kPush, [&] { dialog_.Control(kPush)->Enable(false); }},
      {kLabel, [&] { dialog_.Control(kLabel)->SetText("Firmware Version:"); }},
  };
  Bitmap previous = before;
  for (const Case& c : cases) {
    c.change();
    const Bitmap after = Paint();
    EXPECT_FALSE(SameArea(previous, after, RectOf(c.id))) << "control " << c.id;
    // Outside the control (and away from the focus, which may have moved) nothing changed.
    const Rect below{0, RectOf(kTab).Bottom() + 2, after.Width(),
                     after.Height() - RectOf(kTab).Bottom() - 2};
    // The strip starts two pixels below the tab control and runs to the bottom of the frame. An
    // empty one would pass without comparing a pixel.
    if (!below.IsEmpty()) {
      EXPECT_TRUE(SameArea(previous, after, below)) << "control " << c.id;
    }
    // Moving the reference on keeps an earlier change from counting as the next control's own.
    previous = after;
  }
}

TEST_F(RendererTest, ColourRequestPaintsBlackOnWhite) {
  // The edit has no focus and is not read-only either way: only the answer decides its colours.
  dialog_.Control(kWhiteEdit)->Enable(false);
  const Bitmap frame = Paint();
  const Rect r = RectOf(kWhiteEdit);
  // Three pixels are cut off on each side, so that the border is counted neither as paper nor as
  // text.
  const Rect inside{r.x + 3, r.y + 3, r.width - 6, r.height - 6};
  EXPECT_GT(CountColor(frame, inside, colors::White), inside.width * inside.height / 2);
  // The text is black, not the grey of disabled text.
  int dark = 0;
  // Counts pixels with a red value below 60 instead of exact black, so a text pixel that is only
  // nearly black counts too.
  for (int y = inside.y; y < inside.Bottom(); ++y)
    for (int x = inside.x; x < inside.Right(); ++x) dark += frame.At(x, y).r < 60 ? 1 : 0;
  EXPECT_GT(dark, 3);
}

TEST_F(RendererTest, OpenDropDownListIsPaintedOverTheControlsBelow) {
  auto* combo = dialog_.ControlAs<ComboBox>(kCombo);
  const Bitmap closed = Paint();
  combo->ShowDropDown(true);
  ASSERT_TRUE(combo->IsDropped());
  // This rectangle is in the coordinates of the whole frame, like RectOf(), so it can be compared
  // with the combo box's bottom edge and used on both frames.
  const Rect list = render::DropListRect(*combo);
  EXPECT_EQ(list.y, RectOf(kCombo).Bottom());
  // One row each for RGB, R, G and B, and one pixel more.
  EXPECT_EQ(list.height, 4 * combo->ItemHeight() + 1);
  const Bitmap open = Paint();
  EXPECT_FALSE(SameArea(closed, open, list));
  EXPECT_GT(CountColor(open, list, SystemColorValue(SystemColor::Selection)),
            0);  // the current item
  // The open list is the window's popup, painted alone for a presenter that
  // shows it past the dialog's edges.
  EXPECT_EQ(OpenPopupSource(), combo);
  EXPECT_EQ(OpenPopupArea(*window_), list);
  Bitmap alone;
  // The popup's bitmap has its own origin: its size is that of the list, and the list's place in
  // the window is not part of it.
  render::PaintPopup(*combo, alone);
  EXPECT_EQ(alone.Width(), list.width);
  EXPECT_EQ(alone.Height(), list.height);
  combo->ShowDropDown(false);
  EXPECT_EQ(OpenPopupSource(), nullptr);
  EXPECT_TRUE(OpenPopupArea(*window_).IsEmpty());
}

// With four items and three rows, showing item 3 means rows 1, 2 and 3, so the top index is 1.
// That is also the last possible top index (4 - 3), which is why the thumb is expected at the end
// of its track.
TEST_F(RendererTest, OpenListWithMoreItemsThanItShowsHasTheScrollBarLook) {
  auto* combo = dialog_.ControlAs<ComboBox>(kCombo);
  combo->SetMaxDropItems(3);
  combo->SetSelection(3);
  combo->ShowDropDown(true);
  ASSERT_EQ(combo->DropTopIndex(), 1) << "the selected item shows";
  Bitmap list;
  render::PaintPopup(*combo, list);
  ASSERT_EQ(list.Height(), 3 * combo->ItemHeight() + 1);
  // The combo box measures its list from its own top edge, whereas the popup bitmap starts at the
  // list. Taking off the combo box's height turns one into the other; the arrow and the thumb
  // below need the same shift.
  const Rect bar = combo->DropScrollBarRect().Translated(0, -combo->Bounds().height);
  ASSERT_FALSE(bar.IsEmpty());
  // The right end is 1 + (bar.x - 1) = bar.x, so the item area ends exactly where the bar begins.
  const Rect items{1, 1, bar.x - 1, list.Height() - 2};
  const Color selection = SystemColorValue(SystemColor::Selection);
  EXPECT_GT(CountColor(list, items, selection), 0);
  EXPECT_EQ(CountColor(list, bar, selection), 0) << "the highlight stops at the bar";
  // Raised arrow buttons at both ends, the thumb at the end of the track.
  const ScrollBarGeometry g = combo->DropScrollBar();
  const Rect up = g.backArrow.Translated(0, -combo->Bounds().height);
  const Rect thumb = g.thumb.Translated(0, -combo->Bounds().height);
  EXPECT_EQ(list.At(up.x, up.y + 1), SystemColorValue(SystemColor::Highlight3d))
      << "light outer edge of a raised button";
  EXPECT_EQ(list.At(up.Right() - 1, up.Bottom() - 1), SystemColorValue(SystemColor::DarkShadow));
  EXPECT_EQ(thumb.Bottom(), g.track.Bottom() - combo->Bounds().height);
  EXPECT_EQ(list.At(thumb.Right() - 1, thumb.Bottom() - 1),
            SystemColorValue(SystemColor::DarkShadow));
  combo->ShowDropDown(false);
}

TEST_F(RendererTest, AScrollBarThatCannotScrollShowsGreyArrowsThatDoNothing) {
  auto* list = dialog_.ControlAs<ListBox>(kList);
  // The first argument names the styles to remove, here none; the second adds the bar.
  list->ModifyStyle(0, VerticalScroll);  // the bar shows whether or not the items fit
  const Color black = SystemColorValue(SystemColor::WindowText);
  const Color grey = SystemColorValue(SystemColor::GrayText);
  struct Case {
    int items;
    bool scrolls;
  } cases[] = {{5, true}, {2, false}};
  // Five items overflow the list and two fit in it. The assertion on g.scrolls keeps the colour
  // checks from running on a list that turned out otherwise.
  for (const Case& c : cases) {
    list->Clear();
    for (int i = 0; i < c.items; ++i) list->AddItem("Set" + std::to_string(i + 1));
    const ScrollBarGeometry g = list->ScrollBar();
    ASSERT_EQ(g.scrolls, c.scrolls) << c.items << " items";
    const Bitmap frame = Paint();
    const Rect at = RectOf(kList);
    for (const Rect& arrow : {g.backArrow, g.forwardArrow}) {
      // The face inside the button's edges holds the arrow alone.
      const Rect face{at.x + arrow.x + 2, at.y + arrow.y + 2, arrow.width - 4, arrow.height - 4};
      // Both counts are tied to the same flag, so exactly one of the two colours must appear:
      // black when the bar scrolls, grey when it does not.
      EXPECT_EQ(CountColor(frame, face, black) > 0, c.scrolls) << c.items << " items";
      EXPECT_EQ(CountColor(frame, face, grey) > 0, !c.scrolls) << c.items << " items";
    }
    // The geometry is relative to the list box, so the point is not moved by the control's place
    // in the frame as the painted rectangles are.
    EXPECT_EQ(g.PartAt({g.forwardArrow.x + 1, g.forwardArrow.y + 1}),
              c.scrolls ? ScrollBarPart::ForwardArrow : ScrollBarPart::None);
  }
}

TEST_F(RendererTest, ScaleTwoLayoutPaintsTwiceAsLargeWithDoubleEdges) {
  const Bitmap one = Paint(1);
  // The old windows must be gone before the scale changes, and SetUp must come after it, since
  // host bounds and layout are worked out at creation.
  TearDown();
  SetDisplayScale(2);
  SetUp();
  const Bitmap two = Paint(2);
  // Can be put back before the checks: the windows keep the bounds they were created with, so
  // RectOf() still returns scale 2 pixels.
  SetDisplayScale(1);
  EXPECT_NEAR(two.Width(), 2 * one.Width(), 2);
  const Rect ok = RectOf(kDefault);  // at scale 2 now
  // Every edge line is two pixels thick: the default frame, then the light edge.
  EXPECT_EQ(two.At(ok.x, ok.y + ok.height / 2), colors::Black);
  EXPECT_EQ(two.At(ok.x + 1, ok.y + ok.height / 2), colors::Black);
  EXPECT_EQ(two.At(ok.x + 2, ok.y + ok.height / 2), colors::White);
}

TEST_F(RendererTest, ProgramBitmapsGrowWithTheScaleAndKeepTheirPixels) {
  for (int scale : {1, 2}) {
    TearDown();
    SetDisplayScale(scale);
    SetUp();
    const Bitmap frame = Paint(scale);
    const Rect r = RectOf(kPicture);
    // Each picture pixel becomes scale x scale frame pixels; nothing is smoothed.
    EXPECT_EQ(frame.At(r.x + 20 * scale - 1, r.y + 20 * scale - 1), colors::Black) << scale;
    // At scale 2 the black corner covers offsets 38 and 39 both ways. These checks find black at
    // 39 and at 38, red one column to the left at 37, and the dialog face at 40, just past the
    // picture.
    EXPECT_EQ(frame.At(r.x + 19 * scale, r.y + 19 * scale), colors::Black) << scale;
    EXPECT_EQ(frame.At(r.x + 19 * scale - 1, r.y + 19 * scale), Color::Rgb(255, 0, 0)) << scale;
    EXPECT_EQ(frame.At(r.x + 20 * scale, r.y + 20 * scale), SystemColorValue(SystemColor::Face))
        << scale;
  }
  SetDisplayScale(1);
}

TEST_F(RendererTest, AnOwnerDisabledUnderAModalDialogKeepsItsLook) {
  // A modal dialog disables its owner; the owner only refuses input.
  const Bitmap before = Paint();
  // Disables the host window, not the gallery's controls, which is what the comparison of the
  // whole frame depends on.
  window_->Enable(false);
  const Bitmap during = Paint();
  window_->Enable(true);
  EXPECT_TRUE(SameArea(before, during, {0, 0, before.Width(), before.Height()}));
  // A control disabled on its own still looks disabled.
  dialog_.Control(kPush)->Enable(false);
  // Comparing with the first frame is valid because the host was enabled again, so the button's
  // own state is the only difference left.
  EXPECT_FALSE(SameArea(before, Paint(), RectOf(kPush)));
}

// A page laid over a frame's top-left corner, as the single-page dialog lays
// its page, leaves the frame's edge whole: no piece of it shows beside the
// page alone.
TEST_F(RendererTest, AFrameStaysWholeAroundThePageItHolds) {
  for (int scale : {1, 2}) {
    TearDown();
    SetDisplayScale(scale);
    SetUp();
    Dialog page;
    // An empty page: no title, no style bits and no controls, only 70 x 30 units of area.
    const DialogTemplate t{2, "", {0, 0, 70, 30}, 0, {}};
    ASSERT_TRUE(page.CreateModeless(t, dialog_.ControlHandle(kFrame)));
    // One pixel up and left of the frame's inner origin, so the page reaches towards the edge
    // lines that must survive.
    page.GetWindow()->MoveTo({-1, -1});
    page.GetWindow()->Show(true);
    const Bitmap frame = Paint(scale);
    const Rect r = RectOf(kFrame);
    const Color shadow = SystemColorValue(SystemColor::Shadow);
    const Color light = SystemColorValue(SystemColor::Highlight3d);
    for (int i = 0; i < scale; ++i) {
      // Edge lines are as many pixels thick as the scale, hence the loop. The left and top lines
      // are counted short by that thickness because the far corners belong to the light edges; the
      // bottom line is counted over its full width.
      EXPECT_EQ(CountColor(frame, {r.x + i, r.y, 1, r.height - scale}, shadow), r.height - scale)
          << "left edge, scale " << scale;
      EXPECT_EQ(CountColor(frame, {r.x, r.y + i, r.width - scale, 1}, shadow), r.width - scale)
          << "top edge, scale " << scale;
      EXPECT_EQ(CountColor(frame, {r.x, r.Bottom() - 1 - i, r.width, 1}, light), r.width)
          << "bottom edge, scale " << scale;
    }
    // The page is a child of the frame control, so it is destroyed before TearDown takes the
    // gallery and the frame away.
    page.Destroy();
  }
  SetDisplayScale(1);
}

TEST_F(RendererTest, SingleLineEditTextKeepsAnInnerMarginFromTheBorder) {
  for (int scale : {1, 2}) {
    TearDown();
    SetDisplayScale(scale);
    SetUp();
    dialog_.Control(kEdit)->SetText("Jane Photographer");
    const Bitmap frame = Paint(scale);
    const Rect r = RectOf(kEdit);
    const Color paper = SystemColorValue(SystemColor::Window);
    // Inside the two-pixel sunken edge, the first columns stay paper-white.
    int firstInk = r.width;
    // Looks for the leftmost pixel that is not paper. firstInk starts at r.width, which no column
    // can reach, so that value at the end means no text was found.
    for (int y = r.y + 2 * scale; y < r.Bottom() - 2 * scale; ++y)
      for (int x = r.x + 2 * scale; x < r.Right() - 2 * scale; ++x)
        if (!(frame.At(x, y) == paper)) firstInk = std::min(firstInk, x - r.x);
    // Two of these four pixels per scale step are the sunken edge, so the margin proper is at
    // least two. The second check fails on an edit with no visible text, which would otherwise
    // meet the first.
    EXPECT_GE(firstInk, 4 * scale) << "scale " << scale;
    EXPECT_LT(firstInk, r.width) << "scale " << scale;
  }
  SetDisplayScale(1);
}

// A multi-line edit with both bars: the horizontal one along the bottom,
// the face-coloured square where the bars meet, the text clipped to the area
// above the bar and moved by exactly the offset the edit scrolled to.
TEST_F(RendererTest, HorizontalEditBarIsPaintedBelowTheTextWhichScrollsWithIt) {
  const Color face = SystemColorValue(SystemColor::Face);
  const Color light = SystemColorValue(SystemColor::Highlight3d);
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    TearDown();
    SetDisplayScale(scale);
    SetUp();
    auto* e = dialog_.ControlAs<Edit>(kMulti);
    e->ModifyStyle(0, HorizontalScroll);
    std::string text;
    // Six lines, each meant to be wider than the edit, so that there is something to scroll to
    // sideways.
    for (int i = 1; i <= 6; ++i) text += "Line " + std::to_string(i) + " runs on past the edge\r\n";
    e->SetText(text);
    // Brings caret and text back to the start, so that the first frame shows the unscrolled text
    // and the thumb rests at the left end of its track.
    e->SetSelection(0, 0);
    e->ScrollLines(-10);
    const Bitmap before = Paint(scale);
    const Rect at = RectOf(kMulti);
    // The edit reports its bars and text area relative to itself; pixels are read in frame
    // coordinates.
    auto inFrame = [&](const Rect& r) { return r.Translated(at.x, at.y); };
    const ScrollBarGeometry g = e->HorizontalScrollBar();
    ASSERT_FALSE(g.thumb.IsEmpty());
    ASSERT_EQ(g.thumb.x, g.track.x);

    // Raised arrows at the bottom corners inside the border, short of the vertical bar.
    const Rect back = inFrame(g.backArrow);
    EXPECT_EQ(back.x, at.x + 2 * scale);
    EXPECT_EQ(back.Bottom(), at.Bottom() - 2 * scale);
    EXPECT_EQ(before.At(back.x, back.y + back.height / 2), light) << "light outer edge";
    EXPECT_EQ(before.At(back.Right() - 1, back.Bottom() - 1),
              SystemColorValue(SystemColor::DarkShadow));
    EXPECT_EQ(inFrame(g.forwardArrow).Right(), inFrame(e->VerticalScrollBarRect()).x);
    EXPECT_EQ(e->VerticalScrollBarRect().Bottom(), e->ScrollBarCorner().y);
    const Rect corner = inFrame(e->ScrollBarCorner());
    EXPECT_EQ(CountColor(before, corner, face), corner.width * corner.height);
    // Beside the thumb the track shows its checkerboard only: no text runs over the bar.
    const Rect thumb = inFrame(g.thumb);
    const Rect track = inFrame(g.track);
    const Rect rest{thumb.Right(), track.y, track.Right() - thumb.Right(), track.height};
    // Without this check an empty rest would satisfy the comparison below as 0 equals 0.
    ASSERT_GT(rest.width, 0);
    // The checkerboard consists of these two colours alone, so one pixel of text over the track
    // would make the sum fall short.
    EXPECT_EQ(CountColor(before, rest, light) + CountColor(before, rest, face),
              rest.width * rest.height);
    const Rect area = inFrame(e->TextRect());
    EXPECT_EQ(area.Bottom(), track.y);
    EXPECT_LT(CountColor(before, area, face), area.width * area.height) << "the text shows";

    // Scrolled sideways, every pixel of the text moves left by the offset.
    e->ScrollSideways(10 * scale);
    // Read back instead of assuming 10 * scale, since the comparison needs the offset the edit
    // really took.
    const int by = e->HorizontalOffset();
    ASSERT_GT(by, 0);
    const Bitmap after = Paint(scale);
    int moved = 0;
    int differing = 0;
    for (int y = area.y; y < area.Bottom(); ++y) {
      // Stops short by the offset so that x + by stays inside the text area: with an area 200 wide
      // and an offset of 10, x runs from 0 to 189 and reads the old frame up to 199.
      for (int x = area.x; x < area.Right() - by; ++x) {
        ++moved;
        differing += after.At(x, y) == before.At(x + by, y) ? 0 : 1;
      }
    }
    EXPECT_EQ(differing, 0) << "of " << moved;
    // A blank area would also pass the shifted comparison; a difference between the frames shows
    // that something really moved.
    EXPECT_FALSE(SameArea(before, after, area));
  }
  SetDisplayScale(1);
}

}  // namespace
}  // namespace csu::ui
