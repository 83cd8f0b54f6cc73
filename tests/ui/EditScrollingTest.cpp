// Scrolling a multi-line edit sideways, as a user would: the horizontal
// scroll bar (arrows, track, thumb), the wheel with Shift, and the keys that
// move the caret; and clicks on the scrolled text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/controls/ControlMetrics.h"
#include "ui/controls/Edit.h"
#include "ui/core/Input.h"
#include "ui/dialog/Dialog.h"
#include "ui/testing/Driver.h"

namespace csu::ui {
namespace {

using testing::Driver;

constexpr int kSummary = 31;  // both bars, as the summaries have
constexpr int kFollow = 32;   // no bars: the view only follows the caret

const std::string kShort = "Current settings: Applied to camera.";
const std::string kLong =
    "P.Fn-04-1  Sets the maximum and minimum shutter speeds to be used  Maximum:1/8000  "
    "Minimum:30";
const std::string kText = kShort + "\r\n" + kLong + "\r\n" + kShort + "\r\n" + kLong;

class SummaryDialog : public Dialog {
 public:
  static DialogTemplate Template() {
    using namespace style;
    constexpr uint32_t kBox =
        EditMultiLine | EditReadOnly | EditAutoHScroll | Border | TabStop | Visible;
    return {9,
            "Summary",
            {0, 0, 220, 130},
            Caption | CloseBox,
            {
                {ControlClass::Edit,
                 kSummary,
                 "",
                 {5, 5, 200, 60},
                 kBox | EditAutoVScroll | VerticalScroll | HorizontalScroll},
                {ControlClass::Edit, kFollow, "", {5, 75, 200, 40}, kBox},
            }};
  }

 protected:
  bool OnInitDialog() override {
    for (int id : {kSummary, kFollow}) {
      ControlAs<Edit>(id)->SetText(kText);
      ControlAs<Edit>(id)->SetSelection(0, 0);
    }
    return true;
  }
};

void RunSummary(const std::function<void(Driver&, SummaryDialog&)>& script) {
  SummaryDialog dialog;
  Driver driver;
  const bool ok = driver.RunScenario([&] { dialog.RunModal(SummaryDialog::Template()); },
                                     [&](Driver& d) {
                                       ASSERT_NE(d.WaitForWindow("Summary"), 0u);
                                       script(d, dialog);
                                       d.CloseActiveWindow();
                                     });
  EXPECT_TRUE(ok) << (driver.Failures().empty() ? "" : driver.Failures()[0]);
}

struct EditState {
  int offset = 0;
  int most = 0;
  int firstLine = 0;
  TextSelection selection;
  ScrollBarGeometry bar;
  Rect text;
  std::vector<int> longX;  // where each character of the long line starts, as scrolled
};

EditState Read(Driver& d, SummaryDialog& dialog, int id = kSummary) {
  EditState s;
  d.OnUiThread([&] {
    const auto* e = dialog.ControlAs<Edit>(id);
    s.offset = e->HorizontalOffset();
    s.most = e->MaxHorizontalOffset();
    s.firstLine = e->FirstVisibleLine();
    s.selection = e->Selection();
    s.bar = e->HorizontalScrollBar();
    s.text = e->TextRect();
    for (std::size_t i = 0; i <= kLong.size(); ++i)
      s.longX.push_back(s.text.x + MeasureText(std::string_view(kLong).substr(0, i)) - s.offset);
  });
  return s;
}

TEST(EditScrollingTest, TheHorizontalBarScrollsALongLineIntoView) {
  RunSummary([](Driver& d, SummaryDialog& dialog) {
    // The focus came in selecting everything; put the caret back at the start.
    d.OnUiThread([&] { dialog.ControlAs<Edit>(kSummary)->SetSelection(0, 0); });
    EditState s = Read(d, dialog);
    ASSERT_GT(s.most, 0) << "the long line is wider than the box";
    ASSERT_EQ(s.offset, 0);
    ASSERT_FALSE(s.bar.thumb.IsEmpty());
    const int page = s.text.width;
    d.ClickAt(kSummary, s.bar.forwardArrow.Center());
    const int step = Read(d, dialog).offset;
    EXPECT_GT(step, 0);
    EXPECT_LT(step, page / 4) << "an arrow steps a few characters";

    struct Step {
      const char* what;
      std::function<Point(const ScrollBarGeometry&)> where;
      std::function<int(int)> offset;  // from the offset before
    };
    const Step steps[] = {
        {"right arrow", [](const ScrollBarGeometry& g) { return g.forwardArrow.Center(); },
         [&](int o) { return o + step; }},
        {"track right of the thumb",
         [](const ScrollBarGeometry& g) {
           return Point{g.track.Right() - 1, g.track.y + 2};
         },
         [&](int o) { return std::min(s.most, o + page); }},
        {"track at the end",
         [](const ScrollBarGeometry& g) {
           return Point{g.track.Right() - 1, g.track.y + 2};
         },
         [&](int) { return s.most; }},
        {"left arrow", [](const ScrollBarGeometry& g) { return g.backArrow.Center(); },
         [&](int o) { return o - step; }},
        {"track left of the thumb",
         [](const ScrollBarGeometry& g) {
           return Point{g.track.x, g.track.y + 2};
         },
         [&](int o) { return std::max(0, o - page); }},
    };
    for (const Step& step : steps) {
      const EditState before = Read(d, dialog);
      d.ClickAt(kSummary, step.where(before.bar));
      s = Read(d, dialog);
      EXPECT_EQ(s.offset, step.offset(before.offset)) << step.what;
      EXPECT_EQ(s.selection, (TextSelection{0, 0})) << step.what << ": the caret stays";
      EXPECT_EQ(s.firstLine, 0) << step.what;
    }

    // The thumb follows the mouse to the end, even past the control, and back.
    s = Read(d, dialog);
    const Point grab{s.bar.thumb.x + 2, s.bar.thumb.y + 2};
    d.Drag(kSummary, grab, {grab.x + 2000, grab.y + 30});
    s = Read(d, dialog);
    EXPECT_EQ(s.offset, s.most);
    EXPECT_EQ(s.selection, (TextSelection{0, 0})) << "dragging the thumb selects no text";
    EXPECT_LE(s.longX.back(), s.text.Right()) << "the end of the long line shows";
    d.Drag(kSummary, {s.bar.thumb.x + 2, grab.y}, {-2000, grab.y});
    EXPECT_EQ(Read(d, dialog).offset, 0);

    // The wheel with Shift scrolls sideways, towards the end for a notch down.
    d.Wheel(kSummary, -1, Modifiers::Shift);
    s = Read(d, dialog);
    EXPECT_GT(s.offset, 0);
    EXPECT_EQ(s.firstLine, 0);
    d.Wheel(kSummary, 5, Modifiers::Shift);
    EXPECT_EQ(Read(d, dialog).offset, 0);
  });
}

// The keys keep the caret in view sideways, with a bar and without one.
TEST(EditScrollingTest, KeysKeepTheCaretInViewSideways) {
  RunSummary([](Driver& d, SummaryDialog& dialog) {
    for (int id : {kSummary, kFollow}) {
      SCOPED_TRACE(id);
      d.Focus(id);
      d.OnUiThread([&] { dialog.ControlAs<Edit>(id)->SetSelection(0, 0); });
      d.PressKey(Key::Down);
      d.PressKey(Key::End);
      EditState s = Read(d, dialog, id);
      const std::size_t lineStart = kShort.size() + 2;
      ASSERT_EQ(s.selection.end, lineStart + kLong.size());
      EXPECT_EQ(s.offset, s.most) << "the long line's end shows";
      EXPECT_LE(s.longX.back(), s.text.Right() - 1);
      // The first character shown is a whole one.
      bool whole = false;
      for (int x : s.longX) whole = whole || x == s.text.x;
      EXPECT_TRUE(whole);

      d.PressKey(Key::Left);
      EXPECT_EQ(Read(d, dialog, id).offset, s.most) << "the view moves only as far as needed";
      d.PressKey(Key::Home);
      EXPECT_EQ(Read(d, dialog, id).offset, 0);
      d.PressKey(Key::End);
      d.PressKey(Key::Right);  // to the start of the short line below
      EXPECT_EQ(Read(d, dialog, id).offset, 0);

      // Ctrl+A selects everything, with the caret, and the view, at the end.
      d.PressKey(LetterKey('A'), Modifiers::Control);
      s = Read(d, dialog, id);
      EXPECT_EQ(s.selection, (TextSelection{0, kText.size()}));
      EXPECT_EQ(s.offset, s.most);
    }
  });
}

TEST(EditScrollingTest, AClickOnScrolledTextLandsOnTheCharacterUnderThePointer) {
  RunSummary([](Driver& d, SummaryDialog& dialog) {
    EditState s = Read(d, dialog);
    for (int i = 0; i < 4; ++i) d.ClickAt(kSummary, s.bar.forwardArrow.Center());
    s = Read(d, dialog);
    ASSERT_GT(s.offset, 0);
    const std::size_t lineStart = kShort.size() + 2;
    const int lineY = 2 + TextLineHeight() + TextLineHeight() / 2;  // the long line, second
    // The first character shown whole at the left edge, and the last one at the right.
    std::size_t left = 0;
    while (s.longX[left] < s.text.x) ++left;
    std::size_t right = kLong.size() - 1;
    while (s.longX[right + 1] > s.text.Right()) --right;
    ASSERT_LT(left, right);
    for (const std::size_t index : {left, right}) {
      SCOPED_TRACE(index);
      d.ClickAt(kSummary, {s.longX[index] + 1, lineY});
      const EditState after = Read(d, dialog);
      EXPECT_EQ(after.selection, (TextSelection{lineStart + index, lineStart + index}));
      EXPECT_EQ(after.offset, s.offset) << "the view stays where it was";
    }
  });
}

}  // namespace
}  // namespace csu::ui
