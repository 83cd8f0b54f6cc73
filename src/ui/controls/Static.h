#pragma once

#include <cstdint>
#include <memory>

#include "ui/core/Window.h"

namespace csu::ui {

class Bitmap;

namespace style {
// Static kinds (class bits 0-3).
inline constexpr uint32_t StaticLeft = 0;
inline constexpr uint32_t StaticCenter = 1;
inline constexpr uint32_t StaticRight = 2;
inline constexpr uint32_t StaticIcon = 3;
inline constexpr uint32_t StaticBitmap = 4;
inline constexpr uint32_t StaticEtchedLine = 5;  // horizontal etched line
inline constexpr uint32_t StaticFrame = 6;       // empty frame (with StaticSunken: sunken)
inline constexpr uint32_t StaticKindMask = 0xF;
// A thin sunken edge around a frame or a text.
inline constexpr uint32_t StaticSunken = 1u << 4;
// Takes mouse input (otherwise clicks and movements go through to the parent).
inline constexpr uint32_t StaticNotify = 1u << 5;
// Text on one line, no word wrapping.
inline constexpr uint32_t StaticNoWrap = 1u << 6;
}  // namespace style

enum class StaticKind { Text, Icon, Bitmap, EtchedLine, Frame };
enum class TextAlign { Left, Center, Right };

// Text, an icon, a bitmap, a frame or an etched line. Texts wrap at word
// boundaries unless style::StaticNoWrap is set; "\r\n" and "\n" break lines.
class Static : public Window {
 public:
  StaticKind Kind() const;
  TextAlign Alignment() const;
  bool IsSunken() const { return HasStyle(style::StaticSunken); }
  bool WrapsText() const { return !HasStyle(style::StaticNoWrap); }

  // The icon or bitmap shown (shared: the caller may keep its own reference).
  // Returns the image shown before.
  std::shared_ptr<const Bitmap> SetImage(std::shared_ptr<const Bitmap> image);
  const std::shared_ptr<const Bitmap>& Image() const { return image_; }

  void SetText(std::string_view text) override;
  bool IsTransparentToMouse() const override;
  std::string_view ClassName() const override { return "Static"; }

 private:
  std::shared_ptr<const Bitmap> image_;
};

}  // namespace csu::ui
