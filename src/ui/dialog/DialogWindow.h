#pragma once

#include "ui/core/Window.h"

namespace csu::ui {

class Dialog;

// The window of a Dialog: passes its messages to the dialog object and carries
// the keyboard rules of dialogs (Tab, arrows in groups, Enter, Escape, F1, Ctrl+Tab).
class DialogWindow final : public Window {
 public:
  explicit DialogWindow(Dialog* owner) : dialog_(owner) {}
  Dialog* GetDialog() const { return dialog_; }
  std::string_view ClassName() const override { return "Dialog"; }
  bool TranslateKey(Window& focus, Key key, Modifiers mods) override;
  void MoveFocusFromUnusable(Window& focus) override;

 protected:
  LResult HandleMessage(const Message& m) override;

 private:
  friend class Dialog;
  LResult DefaultProcessing(const Message& m);
  Dialog* dialog_;
};

// The innermost dialog window that contains w (w itself included), or null.
DialogWindow* EnclosingDialog(Window* w);

}  // namespace csu::ui
