// The program's one font: "MS Sans Serif" at 8 points, or the closest
// sans-serif face where the system lacks it (DejaVu Sans on Debian).
#pragma once

#include <QFont>

// 8 points at 96 dpi: 11 pixels, whatever the screen's resolution.
inline constexpr int SmallFontPixels = 11;

QFont SmallSansFont(bool bold = false);
