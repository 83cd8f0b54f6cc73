#pragma once

#include <cstdint>
#include <type_traits>

namespace csu::ui {

// One pixel, 8 bits per channel, not premultiplied, made from red, green,
// blue and alpha in that order. In memory the bytes are blue, green, red,
// alpha: the layout of a 32-bit pixel of an X server's true-colour visual on
// this machine, so that a frame is painted straight into the image shown.
struct Color {
  uint8_t b = 0;
  uint8_t g = 0;
  uint8_t r = 0;
  uint8_t a = 255;

  constexpr Color() = default;
  constexpr Color(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
      : b(blue), g(green), r(red), a(alpha) {}

  static constexpr Color Rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return Color{red, green, blue, 255};
  }
  static constexpr Color Transparent() { return Color{0, 0, 0, 0}; }

  constexpr bool IsOpaque() const { return a == 255; }
  constexpr bool SameRgb(Color other) const { return r == other.r && g == other.g && b == other.b; }
  friend constexpr bool operator==(Color, Color) = default;
};
static_assert(sizeof(Color) == 4 && std::is_trivially_copyable_v<Color>);

namespace colors {
inline constexpr Color Black = Color::Rgb(0, 0, 0);
inline constexpr Color White = Color::Rgb(255, 255, 255);
}  // namespace colors

// The colours of the classic desktop look. Controls and the tone-curve plot
// ask for these by role, never by value.
enum class SystemColor {
  Face,           // three-dimensional faces: dialogs, buttons, tabs
  Shadow,         // the shaded edge of a raised face
  DarkShadow,     // the outer shaded edge
  Highlight3d,    // the lit edge of a raised face
  Window,         // background of edits and lists
  WindowText,     // text in windows and on faces
  GrayText,       // text of disabled controls
  Selection,      // background of selected text and list items
  SelectionText,  // text on the selection background
};

constexpr Color SystemColorValue(SystemColor role) {
  switch (role) {
    case SystemColor::Face:
      return Color::Rgb(212, 208, 200);
    case SystemColor::Shadow:
      return Color::Rgb(128, 128, 128);
    case SystemColor::DarkShadow:
      return Color::Rgb(64, 64, 64);
    case SystemColor::Highlight3d:
      return Color::Rgb(255, 255, 255);
    case SystemColor::Window:
      return Color::Rgb(255, 255, 255);
    case SystemColor::WindowText:
      return Color::Rgb(0, 0, 0);
    case SystemColor::GrayText:
      return Color::Rgb(128, 128, 128);
    case SystemColor::Selection:
      return Color::Rgb(10, 36, 106);
    case SystemColor::SelectionText:
      return Color::Rgb(255, 255, 255);
  }
  return Color::Rgb(0, 0, 0);
}

// The display is true colour, so the nearest colour it can show is the colour
// itself, made opaque.
constexpr Color NearestColor(Color c) {
  return Color::Rgb(c.r, c.g, c.b);
}

}  // namespace csu::ui
