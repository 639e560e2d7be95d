// font5x7.h — a small built-in 5x7 bitmap font: lettering for the dialog bitmap and the generated pictures.
#pragma once
#include <cstdint>

// Rows of glyph `c` (7 rows, bit 4 = leftmost column); null for characters the font lacks.
// Lower-case letters are drawn as capitals.
const uint8_t* FontGlyph(char c);

constexpr int kFontWidth = 5;
constexpr int kFontHeight = 7;
constexpr int kFontAdvance = 6;  // glyph width plus one column of spacing
