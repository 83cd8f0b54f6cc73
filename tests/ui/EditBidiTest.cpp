// Edits holding right-to-left text inside Latin text, on the dialog font and
// the fonts that stand in for it: the caret, the arrow keys, a click and the
// selection follow the text as it is shown, while the selection stays in the
// text's own order.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/controls/ControlMetrics.h"
#include "ui/controls/Edit.h"
#include "ui/core/Input.h"
#include "ui/dialog/Dialog.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/TextMetrics.h"
#include "ui/testing/Driver.h"

namespace csu::ui {

void PrintTo(const TextSelection& s, std::ostream* out) {
  *out << "[" << s.start << ", " << s.end << "]";
}

namespace {

using testing::Driver;

constexpr int kWide = 11;
constexpr int kNarrow = 12;
constexpr int kLines = 13;

const std::string kShalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";           // שלום
const std::string kMarhaba = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";  // مرحبا

class FieldsDialog : public Dialog {
 public:
  static DialogTemplate Template() {
    using namespace style;
    constexpr uint32_t kField = EditAutoHScroll | Border | TabStop | Visible;
    return {9,
            "Fields",
            {0, 0, 220, 90},
            Caption | CloseBox,
            {
                {ControlClass::Edit, kWide, "", {5, 5, 200, 14}, kField},
                {ControlClass::Edit, kNarrow, "", {5, 25, 40, 14}, kField},
                {ControlClass::Edit,
                 kLines,
                 "",
                 {5, 45, 200, 30},
                 kField | EditMultiLine | EditWantReturn},
            }};
  }
};

// A dialog of fields measured and painted with the dialog font.
void RunFields(const std::function<void(Driver&, FieldsDialog&)>& script) {
  InstallTextMetrics(&Font::Dialog());
  FieldsDialog dialog;
  Driver driver;
  const bool ok = driver.RunScenario([&] { dialog.RunModal(FieldsDialog::Template()); },
                                     [&](Driver& d) {
                                       ASSERT_NE(d.WaitForWindow("Fields"), 0u);
                                       script(d, dialog);
                                       d.CloseActiveWindow();
                                     });
  InstallTextMetrics(nullptr);
  EXPECT_TRUE(ok) << (driver.Failures().empty() ? "" : driver.Failures()[0]);
}

void SetField(Driver& d, FieldsDialog& dialog, int id, const std::string& text) {
  d.OnUiThread([&] { dialog.ControlAs<Edit>(id)->SetText(text); });
  d.Focus(id);
}

TextSelection SelectionOf(Driver& d, FieldsDialog& dialog, int id) {
  TextSelection s;
  d.OnUiThread([&] { s = dialog.ControlAs<Edit>(id)->Selection(); });
  return s;
}

// A run of letters from right to left between Latin words: where Right
// takes the caret from the start, one character on the screen at a time.
struct BidiCase {
  const char* script;
  std::string text;
  std::vector<std::size_t> rightward;
  std::size_t lastLetter;  // the start of the run's last letter, shown leftmost
  std::size_t twoBack;     // two letters before it, in the text
};

std::vector<BidiCase> Cases() {
  return {
      {"Hebrew", "ab " + kShalom + " cd", {1, 2, 3, 9, 7, 5, 11, 12, 13, 14}, 9, 5},
      {"Arabic", "ab " + kMarhaba + " cd", {1, 2, 3, 11, 9, 7, 5, 13, 14, 15, 16}, 11, 7},
  };
}

TEST(EditBidiTest, ArrowsMoveTheCaretAlongTheLineAsItIsShown) {
  RunFields([](Driver& d, FieldsDialog& dialog) {
    for (const BidiCase& c : Cases()) {
      SCOPED_TRACE(c.script);
      SetField(d, dialog, kWide, c.text);
      d.PressKey(Key::Home);
      std::vector<std::size_t> right;
      for (std::size_t i = 0; i < c.rightward.size(); ++i) {
        d.PressKey(Key::Right);
        right.push_back(SelectionOf(d, dialog, kWide).end);
      }
      EXPECT_EQ(right, c.rightward);
      d.PressKey(Key::Right);
      EXPECT_EQ(SelectionOf(d, dialog, kWide).end, c.text.size()) << "the line's right end";
      // Left goes back the same way, to the start.
      std::vector<std::size_t> left;
      for (std::size_t i = 0; i < c.rightward.size(); ++i) {
        d.PressKey(Key::Left);
        left.push_back(SelectionOf(d, dialog, kWide).end);
      }
      std::vector<std::size_t> back(c.rightward.rbegin() + 1, c.rightward.rend());
      back.push_back(0);
      EXPECT_EQ(left, back);

      // A selection over part of the run gives way to the end the arrow points
      // at on the screen, not in the text.
      for (const Key arrow : {Key::Right, Key::Left}) {
        d.PressKey(Key::Home);
        for (int i = 0; i < 4; ++i) d.PressKey(Key::Right);
        ASSERT_EQ(SelectionOf(d, dialog, kWide).end, c.lastLetter);
        d.PressKey(Key::Right, Modifiers::Shift);
        d.PressKey(Key::Right, Modifiers::Shift);
        EXPECT_EQ(SelectionOf(d, dialog, kWide), (TextSelection{c.lastLetter, c.twoBack}))
            << "the selection is kept in the text's order";
        d.PressKey(arrow);
        const std::size_t end = arrow == Key::Right ? c.twoBack : c.lastLetter;
        EXPECT_EQ(SelectionOf(d, dialog, kWide), (TextSelection{end, end}));
      }
    }
  });
}

TEST(EditBidiTest, AClickPutsTheCaretWhereItIsShownAndTheSelectionIsLitWhereItsLettersAre) {
  RunFields([](Driver& d, FieldsDialog& dialog) {
    for (const BidiCase& c : Cases()) {
      SCOPED_TRACE(c.script);
      SetField(d, dialog, kWide, c.text);
      Rect area;
      LineLayout layout;
      d.OnUiThread([&] {
        area = dialog.ControlAs<Edit>(kWide)->TextRect();
        layout = *LayOutText(c.text);
      });
      const int middle = area.y + area.height / 2;
      std::vector<std::size_t> stops = c.rightward;
      stops.insert(stops.begin(), 0);
      for (const std::size_t stop : stops) {
        d.ClickAt(kWide, {area.x + layout.CaretX(stop) + 1, middle});
        EXPECT_EQ(SelectionOf(d, dialog, kWide), (TextSelection{stop, stop})) << stop;
      }

      // The space and every letter of the run but its last: the letters lit
      // are at the run's right end, and the last, shown next to the space,
      // is not.
      const std::size_t from = 2;
      const std::size_t to = c.lastLetter;
      d.OnUiThread([&] { dialog.ControlAs<Edit>(kWide)->SetSelection(from, to); });
      const Bitmap shot = d.ControlImage(kWide);
      const Color lit = SystemColorValue(SystemColor::Selection);
      auto litAt = [&](std::size_t offset) {
        for (const LineLayout::Span& s : layout.spans) {
          if (s.from != offset) continue;
          const int x = area.x + (s.left + s.right) / 2;
          for (int y = area.y; y < area.Bottom(); ++y) {
            if (shot.At(x, y) == lit) return true;
          }
          return false;
        }
        ADD_FAILURE() << "no character starts at " << offset;
        return false;
      };
      EXPECT_TRUE(litAt(2)) << "the space";
      EXPECT_TRUE(litAt(3)) << "the run's first letter";
      EXPECT_FALSE(litAt(c.lastLetter)) << "its last letter, shown next to the space";
      EXPECT_FALSE(litAt(0));
    }
  });
}

TEST(EditBidiTest, TheViewFollowsTheCaretAcrossALongRunAndLinesAreLeftAtTheirEnds) {
  RunFields([](Driver& d, FieldsDialog& dialog) {
    std::string text = "ab ";
    for (int i = 0; i < 4; ++i) text += kShalom + " " + kMarhaba + " ";
    text += "cd";
    SetField(d, dialog, kNarrow, text);
    d.PressKey(Key::End);
    auto caretShown = [&] {
      bool shown = false;
      d.OnUiThread([&] {
        const Edit* e = dialog.ControlAs<Edit>(kNarrow);
        const std::string& t = e->Text();
        const int x = LayOutText(t)->CaretX(e->Selection().end) - e->HorizontalOffset();
        shown = x >= 0 && x < e->TextRect().width;
      });
      return shown;
    };
    int offset = 0;
    d.OnUiThread([&] { offset = dialog.ControlAs<Edit>(kNarrow)->HorizontalOffset(); });
    EXPECT_GT(offset, 0);
    EXPECT_TRUE(caretShown());
    for (int i = 0; i < 60; ++i) {
      d.PressKey(Key::Left);
      ASSERT_TRUE(caretShown()) << "after " << i + 1 << " steps left";
    }
    d.PressKey(Key::Home);
    d.OnUiThread([&] { offset = dialog.ControlAs<Edit>(kNarrow)->HorizontalOffset(); });
    EXPECT_EQ(offset, 0);

    // Right at a line's right end goes on to the next line, Left at its
    // left end to the line before.
    SetField(d, dialog, kLines, kShalom + "\r\nab");
    d.OnUiThread([&] { dialog.ControlAs<Edit>(kLines)->SetSelection(0, 0); });
    d.PressKey(Key::Left);
    EXPECT_EQ(SelectionOf(d, dialog, kLines).end, 0u);
    std::vector<std::size_t> right;
    for (int i = 0; i < 6; ++i) {
      d.PressKey(Key::Right);
      right.push_back(SelectionOf(d, dialog, kLines).end);
    }
    EXPECT_EQ(right, (std::vector<std::size_t>{6, 4, 2, 8, 10, 11}));
    d.PressKey(Key::Home);
    d.PressKey(Key::Left);
    EXPECT_EQ(SelectionOf(d, dialog, kLines).end, 8u);
  });
}

}  // namespace
}  // namespace csu::ui
