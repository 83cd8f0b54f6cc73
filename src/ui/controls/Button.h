#pragma once

#include <cstdint>
#include <memory>

#include "ui/core/Window.h"

namespace csu::ui {

class Bitmap;

namespace style {
// Button kinds (class bits 0-3).
inline constexpr uint32_t ButtonPush = 0;
inline constexpr uint32_t ButtonDefaultPush = 1;
inline constexpr uint32_t ButtonCheckBox = 2;
inline constexpr uint32_t ButtonAutoCheckBox = 3;
inline constexpr uint32_t ButtonThreeState = 4;
inline constexpr uint32_t ButtonAutoThreeState = 5;
inline constexpr uint32_t ButtonRadio = 6;
inline constexpr uint32_t ButtonAutoRadio = 7;
inline constexpr uint32_t ButtonGroupBox = 8;
inline constexpr uint32_t ButtonKindMask = 0xF;
inline constexpr uint32_t ButtonMultiLine = 1u << 4;
// Shows its image (SetImage) instead of its text.
inline constexpr uint32_t ButtonIcon = 1u << 5;
}  // namespace style

enum class ButtonKind {
  Push,
  DefaultPush,
  CheckBox,
  AutoCheckBox,
  ThreeState,
  AutoThreeState,
  Radio,
  AutoRadio,
  GroupBox,
};

enum class CheckState { Unchecked = 0, Checked = 1, Indeterminate = 2 };

// Push buttons, check boxes (two or three states), radio buttons and group
// boxes. A click (mouse down and up inside, Space, or Click()) toggles an
// automatic box, checks an automatic radio button and unchecks the others of
// its group, then notifies Clicked.
class Button : public Window {
 public:
  ButtonKind Kind() const;
  // The kind can change at run time (a three-state box becomes a two-state one).
  void SetKind(ButtonKind kind);
  bool IsPushButton() const;
  bool IsCheckable() const;
  bool IsRadio() const;

  CheckState Check() const { return check_; }
  // Sets the state without a notification. Indeterminate is kept only by three-state kinds.
  void SetCheck(CheckState state);
  bool IsChecked() const { return check_ == CheckState::Checked; }

  // Pressed look while the mouse is held down over it.
  bool IsPressed() const { return pressed_; }
  // Acts as a user's click: state change of automatic kinds, then Clicked.
  void Click();

  std::shared_ptr<const Bitmap> SetImage(std::shared_ptr<const Bitmap> image);
  const std::shared_ptr<const Bitmap>& Image() const { return image_; }

  // The radio buttons and boxes of this button's group (style::Group starts one).
  std::vector<Button*> GroupMembers() const;

  bool AcceptsFocus() const override;
  bool WantsKey(Key key, Modifiers mods) const override;
  bool IsTransparentToMouse() const override;
  std::string_view ClassName() const override { return "Button"; }

 protected:
  LResult HandleMessage(const Message& m) override;

 private:
  void SetPressed(bool pressed);
  CheckState check_ = CheckState::Unchecked;
  bool pressed_ = false;
  bool tracking_ = false;
  std::shared_ptr<const Bitmap> image_;
};

}  // namespace csu::ui
