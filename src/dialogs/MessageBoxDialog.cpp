/*
 * Shows one modal box whose buttons, icon and default are worked out from a style word at run
 * time. Run stores its arguments in members and starts the template; OnInitDialog then reads those
 * members while the window is being set up, lays out the buttons, loads the icon and picks the
 * default. A click comes back through Press, which ends the box with the button's id, and that id
 * is what Run returns.
 */
#include "dialogs/MessageBoxDialog.h"

#include <utility>

#include "dialogs/MessageBoxIds.h"
#include "dialogs/ReportError.h"
#include "resources/ResourceStrings.h"
#include "ui/controls/Button.h"
#include "ui/controls/Static.h"
#include "ui/core/WindowTable.h"
#include "ui/system/Services.h"
#include "ui/system/StockIcons.h"

namespace csu {
namespace {

struct ButtonSet {
  uint32_t style;
  int count;
  int ids[3];
};

// Ids stand in left-to-right order, the first being the fallback default. Slots past count are
// zero and are not read.
constexpr ButtonSet kButtonSets[] = {
    {mbstyle::kOk, 1, {mbox::kOkId}},
    {mbstyle::kOkCancel, 2, {mbox::kOkId, mbox::kCancelId}},
    {mbstyle::kYesNoCancel, 3, {mbox::kYesId, mbox::kNoId, mbox::kCancelId}},
    {mbstyle::kYesNo, 2, {mbox::kYesId, mbox::kNoId}},
};

constexpr int kAllButtons[] = {mbox::kOkId, mbox::kCancelId, mbox::kYesId, mbox::kNoId};

}  // namespace

MessageBoxDialog::MessageBoxDialog() : StandardModalDialog(OriginCode::MessageBox) {
  // Handlers are bound once for all four buttons, before any style is known; Press sorts out the
  // hidden ones. The id is captured by value, so each handler keeps its own.
  for (int id : kAllButtons) {
    On(id, ui::Notification::Clicked, [this, id](const ui::NotifyEvent&) -> ui::LResult {
      Press(id);
      return 0;
    });
  }
}

MessageBoxDialog::~MessageBoxDialog() = default;

DialogResult MessageBoxDialog::Run(int textId, int captionId, uint32_t style, CameraPort* port,
                                   int defaultButton) {
  return Run(LoadResourceString(textId), LoadResourceString(captionId), style, port, defaultButton);
}

DialogResult MessageBoxDialog::Run(std::string text, std::string caption, uint32_t style,
                                   CameraPort* port, int defaultButton) {
  // The members must be filled before RunTemplate, because OnInitDialog runs inside it.
  text_ = std::move(text);
  caption_ = std::move(caption);
  style_ = style;
  defaultButton_ = defaultButton;
  const DialogResult result = RunTemplate(mbox::kTemplateId, port);
  icon_.reset();
  return result;
}

bool MessageBoxDialog::OnInitDialog() {
  // Drops the class and number that an earlier run of the same object may have left.
  endCode_ = EndCode(OriginCode::MessageBox);
  GetWindow()->SetText(caption_);
  if (ui::Window* text = Control(mbox::kTextId)) text->SetText(text_);

  const ButtonSet* set = nullptr;
  for (const ButtonSet& candidate : kButtonSets) {
    // The mask strips the icon bits: style 0x31 gives 1, the OK/Cancel set, while ShowIcon reads
    // 0x30 from the same word.
    if (candidate.style == (style_ & 0x0F)) set = &candidate;
  }
  if (!set) {
    endCode_.SetInvalidInput();
    ReportError(Handle(), endCode_, Port());
    return true;
  }
  LayOutButtons(set->ids, set->count);
  ShowIcon();
  ChooseDefaultButton();
  return true;
}

// The visible buttons keep their row and share the box's width evenly: with
// widths w1..wk the gap is (W - sum) / (k + 1) and button i starts at
// i * gap + w1 + ... + w(i-1). A single OK button is centred.
void MessageBoxDialog::LayOutButtons(const int* ids, int count) {
  // The template creates all four buttons visible, so they are all hidden first and just the
  // chosen set is shown again.
  for (int id : kAllButtons) {
    if (ui::Window* b = Control(id)) b->Show(false);
  }
  const int outerWidth = GetWindow()->Bounds().width;
  int total = 0;
  for (int i = 0; i < count; ++i) {
    if (ui::Window* b = Control(ids[i])) total += b->Bounds().width;
  }
  // For a width of 300 and two buttons of 50, the gap is (300 - 100) / 3 = 66; the buttons start
  // at 66 and at 2 * 66 + 50 = 182.
  const int gap = (outerWidth - total) / (count + 1);
  int before = 0;
  for (int i = 0; i < count; ++i) {
    ui::Window* b = Control(ids[i]);
    if (!b) continue;
    const int x = count == 1 ? (outerWidth - b->Bounds().width) / 2 : (i + 1) * gap + before;
    b->MoveTo({x, b->Bounds().y});
    b->Show(true);
    before += b->Bounds().width;
  }
}

void MessageBoxDialog::ShowIcon() {
  ui::Static* iconStatic = ControlAs<ui::Static>(mbox::kIconId);
  if (!iconStatic) return;
  ui::StockIcon which;
  switch (style_ & 0xF0) {
    case mbstyle::kIconStop:
      which = ui::StockIcon::Error;
      break;
    case mbstyle::kIconQuestion:
      which = ui::StockIcon::Question;
      break;
    case mbstyle::kIconExclamation:
      which = ui::StockIcon::Warning;
      break;
    case mbstyle::kIconInformation:
      which = ui::StockIcon::Information;
      break;
    default:
      // Without icon bits, or when the image fails to load, the static is hidden and the box still
      // opens.
      iconStatic->Show(false);
      return;
  }
  icon_ = ui::Services().icons->Load(which);
  if (!icon_) {
    iconStatic->Show(false);
    return;
  }
  iconStatic->SetImage(icon_);
}

void MessageBoxDialog::ChooseDefaultButton() {
  int chosen;
  switch (style_ & 0x0F) {
    case mbstyle::kOkCancel:
      // A default that the set lacks falls back to its first button: 7 with OK/Cancel chooses OK.
      chosen = defaultButton_ == mbox::kCancelId ? mbox::kCancelId : mbox::kOkId;
      break;
    case mbstyle::kYesNoCancel:
      chosen = defaultButton_ == mbox::kCancelId ? mbox::kCancelId
               : defaultButton_ == mbox::kNoId   ? mbox::kNoId
                                                 : mbox::kYesId;
      break;
    case mbstyle::kYesNo:
      chosen = defaultButton_ == mbox::kNoId ? mbox::kNoId : mbox::kYesId;
      break;
    default:
      chosen = mbox::kOkId;
      break;
  }
  // Every button is set, not just the chosen one, so that a single default remains.
  for (int id : kAllButtons) {
    if (ui::Button* b = ControlAs<ui::Button>(id)) {
      b->SetKind(id == chosen ? ui::ButtonKind::DefaultPush : ui::ButtonKind::Push);
    }
  }
  ui::SetFocus(Control(chosen));
}

// Escape and the close box arrive as command 2 and end every box with 2.
// Enter in a box without OK still arrives as command 1; only a shown button
// may end the box.
void MessageBoxDialog::Press(int id) {
  ui::Window* b = Control(id);
  // Cancel skips the visibility test because Escape must also close a box whose Cancel button is
  // hidden. The cast works because button ids equal the DialogResult values.
  if (id == mbox::kCancelId || (b && b->IsVisible())) End(static_cast<DialogResult>(id));
}

}  // namespace csu
