/*
 * Runs a small modal box that either asks yes or no or gives a notice. Show keeps its arguments in
 * members and then enters the modal loop, where OnInitDialog reads them to fill in the controls.
 * The loop ends through End, called by the button handlers, OnCommand or Close, and the value
 * given there is what Show returns.
 */
#include "ui/filedialog/FileMessageBox.h"

#include "ui/controls/Button.h"
#include "ui/controls/Static.h"
#include "ui/core/WindowTable.h"
#include "ui/filedialog/FileDialogIds.h"
#include "ui/filedialog/FileDialogTemplates.h"
#include "ui/system/Services.h"

namespace csu::ui {

using namespace filedialogids;

FileMessageBox::FileMessageBox() {
  On(kYes, Notification::Clicked, [this](const NotifyEvent&) -> LResult {
    End(kYes);
    return 0;
  });
  On(kNo, Notification::Clicked, [this](const NotifyEvent&) -> LResult {
    End(kNo);
    return 0;
  });
}

FileMessageBox::~FileMessageBox() = default;

LResult FileMessageBox::Show(Kind kind, const std::string& title, const std::string& text,
                             StockIcon icon) {
  kind_ = kind;
  title_ = title;
  text_ = text;
  icon_ = icon;
  const LResult result =
      RunModal(kind == Kind::Notice ? FileNoticeTemplate() : FileQuestionTemplate());
  // The image is held for as long as the box runs and let go here, so a box that is reused loads
  // the icon afresh.
  iconImage_.reset();
  return result;
}

bool FileMessageBox::OnInitDialog() {
  GetWindow()->SetText(title_);
  if (Window* text = Control(kText)) text->SetText(text_);
  if (auto* icon = ControlAs<Static>(kIcon)) {
    iconImage_ = Services().icons->Load(icon_);
    if (iconImage_) {
      icon->SetImage(iconImage_);
    } else {
      icon->Show(false);
    }
  }
  if (kind_ == Kind::Notice) {
    SetFocus(Control(kOk));
    return true;
  }
  // Enter pressed by habit gives the default answer.
  const bool yes = kind_ == Kind::QuestionYesDefault;
  auto* yesButton = ControlAs<Button>(kYes);
  auto* noButton = ControlAs<Button>(kNo);
  // Both kinds are set, because Enter must have exactly one default button: QuestionYesDefault
  // makes Yes the default, Question makes No.
  if (yesButton) yesButton->SetKind(yes ? ButtonKind::DefaultPush : ButtonKind::Push);
  if (noButton) noButton->SetKind(yes ? ButtonKind::Push : ButtonKind::DefaultPush);
  SetFocus(yes ? static_cast<Window*>(yesButton) : noButton);
  return true;
}

// Enter on a focused button presses it; Enter elsewhere, Escape and the
// close box come here as commands 1 and 2.
void FileMessageBox::OnCommand(int id, Notification code) {
  if (code != Notification::Clicked) return;
  // A notice has one answer, so cancelling it also gives kOk; a question takes cancelling as kNo.
  // Yes and No themselves end the box in the constructor's handlers.
  if (kind_ == Kind::Notice && (id == kOk || id == kCancel)) End(kOk);
  if (kind_ != Kind::Notice && id == kCancel) End(kNo);
}

}  // namespace csu::ui
