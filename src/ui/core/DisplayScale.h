#pragma once

#include <optional>
#include <string_view>

namespace csu::ui {

// The factor every pixel figure is multiplied with, chosen as the desktop's
// own programs choose theirs: CAMSETUI_SCALE when set, else GDK_SCALE, else
// QT_SCALE_FACTOR, else the display's font resolution (SetDesktopDpi) / 96;
// each rounded to a whole factor from 1 to 4 (any larger number gives 4),
// and 1 when none is given. The variables are read once. Tests may override
// the result.
int DisplayScale();
void SetDisplayScale(int scale);
// The font resolution the display announces (its Xft.dpi resource; 0: none).
void SetDesktopDpi(double dpi);
// Forgets an override and reads the variables again (tests).
void ResetDisplayScale();

// The rule itself: the three variables' values (null when unset) and the
// display's font resolution. A value that is not a plain positive number
// (PlainPositiveNumber) counts as unset; halves round up, and every number
// above 4 gives 4, however large.
int ChooseDisplayScale(const char* camsetuiScale, const char* gdkScale, const char* qtScaleFactor,
                       double desktopDpi);

// A plain positive decimal number: digits with an optional fraction and an
// optional exponent ("2", "1.5", ".5", "2e0", "1e308"), above zero. Anything
// else ("0x2", " 2", "2 ", "+2", "inf", "nan", "") is nothing. A number too
// large for a double is infinity, one too small for it the smallest positive
// double.
std::optional<double> PlainPositiveNumber(std::string_view text);

}  // namespace csu::ui
