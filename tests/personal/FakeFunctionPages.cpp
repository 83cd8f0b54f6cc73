// Stand-ins for the eight function pages, enough to drive the dialogs: a
// check box per function (checked, grey or empty), the P.Fn-05 pair on two
// lists, and the P.Fn-20 frame limit in a box with its range check. They
// follow the protocol of the real pages: ShowFunction ends in the host's
// FunctionChanged, ReadFunction stores what the controls show.
#include <array>
#include <string>
#include <vector>

#include "FakeFunctionPageIds.h"
#include "dialogs/MessageBoxDialog.h"
#include "personal/FunctionPage.h"
#include "personal/FunctionSummary.h"
#include "personal/PersonalFunctionCatalogue.h"
#include "resources/DialogTemplates.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"

namespace csu {
namespace {

using namespace fakepage;

struct Code {
  const char* text;
  uint32_t code;
};
constexpr Code kMaxApertures[] = {{"1.4", 16}, {"2.8", 32}, {"5.6", 48}, {"91", 112}};
constexpr Code kMinApertures[] = {{"1.0", 8}, {"1.4", 16}, {"5.6", 48}, {"72", 107}};

// The function numbers of each tab, for either kind.
std::vector<unsigned> TabFunctions(int tab, ModelKind kind) {
  // The tab must be 0 to 7. Delta differs on two tabs: tab 3 lacks function 13, and tab 7 adds 30
  // and 31.
  static const std::vector<unsigned> kOne[8] = {
      {1, 2},   {3, 4, 5}, {6, 7, 8, 9, 10}, {13, 14, 15, 16, 17, 18}, {19, 20, 21},
      {23, 24}, {25},      {27, 28}};
  if (kind == ModelKind::Delta) {
    if (tab == 3) return {14, 15, 16, 17, 18};
    if (tab == 7) return {27, 28, 30, 31};
  }
  return kOne[tab];
}

std::span<const ui::DialogTemplate> FakeTemplates() {
  // Built once, on the first call, and kept until the program ends, so the returned span stays
  // valid.
  static const std::vector<ui::DialogTemplate> templates = [] {
    using namespace ui::style;
    std::vector<ui::DialogTemplate> all;
    for (ModelKind kind : {ModelKind::Alpha, ModelKind::Delta}) {
      for (int tab = 0; tab < 8; ++tab) {
        ui::DialogTemplate t{TemplateFor(kind, tab), "", {0, 0, 370, 187}, 0, {}};
        int y = 7;
        // y runs down the page: each box takes 14 units, and the extra controls of 5 and 20 take
        // 16 more. On tab 1 the boxes for 3, 4 and 5 sit at 7, 21 and 35, and the two lists at 49.
        for (unsigned n : TabFunctions(tab, kind)) {
          const PersonalFunctionInfo* info = FindPersonalFunction(n);
          t.controls.push_back({ui::ControlClass::Button,
                                BoxId(n),
                                std::string(info->title),
                                {7, y, 356, 10},
                                ButtonThreeState | TabStop | Visible});
          y += 14;
          if (n == 5) {
            t.controls.push_back(
                {ui::ControlClass::ComboBox, kMaxList, "", {20, y, 60, 80}, TabStop | Visible});
            t.controls.push_back(
                {ui::ControlClass::ComboBox, kMinList, "", {90, y, 60, 80}, TabStop | Visible});
            y += 16;
          }
          if (n == 20) {
            t.controls.push_back({ui::ControlClass::Edit,
                                  kFrameLimit,
                                  "",
                                  {20, y, 40, 12},
                                  Border | TabStop | Visible});
            y += 16;
          }
        }
        all.push_back(std::move(t));
      }
    }
    return all;
  }();
  return templates;
}

// The controls themselves hold the current values. A click or a new selection goes to the host's
// FunctionChanged, and the host can call ReadFunction straight back to copy the controls into its
// working set. The host must outlive the page and be able to answer Kind() while the page is
// constructed.
class FakePage : public FunctionPage {
 public:
  FakePage(FunctionPageHost& host, int tab)
      : FunctionPage(OriginCode::PersonalFunctions),
        host_(host),
        tab_(tab),
        numbers_(TabFunctions(tab, host.Kind())) {
    for (unsigned n : numbers_) {
      On(BoxId(n), ui::Notification::Clicked, [this, n](const ui::NotifyEvent&) -> ui::LResult {
        Toggle(n);
        return 0;
      });
    }
    for (int list : {kMaxList, kMinList}) {
      On(list, ui::Notification::SelectionChanged, [this](const ui::NotifyEvent&) -> ui::LResult {
        host_.FunctionChanged(5);
        return 0;
      });
    }
    On(kFrameLimit, ui::Notification::EditChanged, [this](const ui::NotifyEvent&) -> ui::LResult {
      // Ignores changes made while ShowFunction fills the box, since ShowFunction makes its own
      // report once all controls are set.
      if (!filling_) host_.FunctionChanged(20);
      return 0;
    });
  }

  int TemplateId() const override { return TemplateFor(host_.Kind(), tab_); }
  bool Carries(unsigned number) const override {
    return std::find(numbers_.begin(), numbers_.end(), number) != numbers_.end();
  }

  bool ReadFunction(unsigned number, FunctionSet& working) override {
    if (!Carries(number)) return false;
    // The state is stored before the lists are looked at. If either list has no selection, the
    // result is false and both aperture values stay as they were, but the new state is kept.
    working.SetState(number, StateOf(number));
    if (number == 5) {
      const int max = List(kMaxList)->Selection(), min = List(kMinList)->Selection();
      if (max < 0 || min < 0) return false;
      StoreLowByte(working, 1, static_cast<uint32_t>(List(kMaxList)->ItemData(max)));
      StoreLowByte(working, 2, static_cast<uint32_t>(List(kMinList)->ItemData(min)));
    }
    // No range check happens here: an empty box is stored as 0, and CheckRanges is what rejects
    // it.
    if (number == 20)
      working.SetValue(20, 1, static_cast<uint32_t>(std::atoi(Limit()->Text().c_str())));
    return true;
  }

  bool ShowFunction(unsigned number, FunctionState state, const FunctionSet* values) override {
    if (!Carries(number)) return false;
    ++shows[number];
    auto* box = ControlAs<ui::Button>(BoxId(number));
    box->SetCheck(state == FunctionState::Checked ? ui::CheckState::Checked
                  : state == FunctionState::Grey  ? ui::CheckState::Indeterminate
                                                  : ui::CheckState::Unchecked);
    // Without a value set only the state is shown and the box is enabled; with one, a function it
    // lacks gets a disabled box.
    box->Enable(!values || values->Has(number));
    bool matched = true;
    if (values && number == 5) {
      matched =
          SelectCode(kMaxList, values->Value(5, 1)) && SelectCode(kMinList, values->Value(5, 2));
    }
    if (values && number == 20) {
      if (std::optional<uint32_t> v = values->Value(20, 1)) {
        filling_ = true;
        Limit()->SetText(std::to_string(*v));
        filling_ = false;
        // A value from the set becomes the text to fall back on without a range check. If the set
        // has no value, both the box and the fallback keep their old text.
        lastValid_ = Limit()->Text();
      }
    }
    // Comes after all controls are set, because a host that reads the function back at once would
    // otherwise store the old contents.
    host_.FunctionChanged(number);
    return matched;
  }

  bool DescribeFunction(unsigned number, std::string& line) override {
    line.clear();
    if (!Carries(number)) return false;
    FunctionShown shown;
    shown.state = StateOf(number);
    if (number == 5) {
      for (auto [list, label] :
           {std::pair{kMaxList, "Maximum:"}, std::pair{kMinList, "Minimum:"}}) {
        const int at = List(list)->Selection();
        if (at >= 0) shown.items.emplace_back(label, List(list)->ItemText(at));
      }
    }
    line = ComposeFunctionLine(number, shown);
    return !line.empty();
  }

  bool CheckRanges() override {
    // Carries(20) has to come first: the other pages have no limit box to ask.
    if (!Carries(20) || !Limit()->IsEnabled()) return true;
    const int value = std::atoi(Limit()->Text().c_str());
    // The limit is 2 to 10 for Delta and 2 to 21 otherwise, so 15 passes on Alpha and is refused
    // on Delta.
    const int high = host_.Kind() == ModelKind::Delta ? 10 : 21;
    if (value >= 2 && value <= high) {
      lastValid_ = Limit()->Text();
      return true;
    }
    MessageBoxDialog box;
    box.Run(host_.Kind() == ModelKind::Delta ? 4403 : 4402, 4401, mbstyle::kIconStop, host_.Port());
    // filling_ is not set here, so a change event from the restored text still reaches the host
    // and its working copy can follow the box.
    Limit()->SetText(lastValid_);
    return false;
  }

  std::array<int, 32> shows{};

 protected:
  bool OnInitDialog() override {
    for (int list : {kMaxList, kMinList}) {
      // Only the page with function 5 has these lists; on the others the lookup gives null.
      if (!List(list)) continue;
      for (const Code& c : list == kMaxList ? std::span(kMaxApertures) : std::span(kMinApertures))
        List(list)->AddItem(c.text, c.code);
    }
    return true;
  }

 private:
  // Empty -> checked -> empty; a grey box turns checked.
  void Toggle(unsigned n) {
    auto* box = ControlAs<ui::Button>(BoxId(n));
    box->SetCheck(box->Check() == ui::CheckState::Checked ? ui::CheckState::Unchecked
                                                          : ui::CheckState::Checked);
    host_.FunctionChanged(n);
  }
  FunctionState StateOf(unsigned n) const {
    switch (ControlAs<ui::Button>(BoxId(n))->Check()) {
      case ui::CheckState::Checked:
        return FunctionState::Checked;
      case ui::CheckState::Indeterminate:
        return FunctionState::Grey;
      default:
        return FunctionState::Empty;
    }
  }
  bool SelectCode(int list, std::optional<uint32_t> value) {
    ui::ComboBox* combo = List(list);
    // Only the low byte is compared, so 0x0110 selects the entry with code 16. A missing value
    // skips the loop and, like an unknown code, clears the selection and returns false.
    for (int i = 0; value && i < combo->Count(); ++i) {
      if (combo->ItemData(i) == (*value & 0xFF)) return combo->SetSelection(i);
    }
    combo->SetSelection(-1);
    return false;
  }
  static void StoreLowByte(FunctionSet& set, unsigned k, uint32_t code) {
    const uint32_t old = set.Value(5, k).value_or(0);
    // Keeps the upper bits that SelectCode ignores: 0x0110 with code 32 becomes 0x0120. The code
    // must fit one byte, which holds for both aperture tables, where the largest is 112.
    set.SetValue(5, k, (old & ~0xFFu) | code);
  }
  ui::ComboBox* List(int id) const { return ControlAs<ui::ComboBox>(id); }
  ui::Edit* Limit() const { return ControlAs<ui::Edit>(kFrameLimit); }

  FunctionPageHost& host_;
  int tab_;
  std::vector<unsigned> numbers_;
  bool filling_ = false;
  std::string lastValid_;
};

}  // namespace

std::vector<std::unique_ptr<FunctionPage>> MakeFunctionPages(FunctionPageHost& host) {
  // A page only names its template by id, so the templates are registered before any page can be
  // opened.
  RegisterDialogTemplates(FakeTemplates());
  std::vector<std::unique_ptr<FunctionPage>> pages;
  for (int tab = 0; tab < 8; ++tab) pages.push_back(std::make_unique<FakePage>(host, tab));
  return pages;
}

}  // namespace csu
