// font5x7.h — a small built-in 5x7 bitmap font: lettering for the dialog, the generated
// pictures and the contact sheet, and the one routine that lays text out in it.
#pragma once
#include <cstdint>
#include <string_view>

// Rows of glyph `c` (7 rows, bit 4 = leftmost column); null for characters the font lacks.
// Lower-case letters are drawn as capitals.
const uint8_t* FontGlyph(char c);

constexpr int kFontWidth = 5;
constexpr int kFontHeight = 7;
constexpr int kFontAdvance = 6;  // glyph width plus one column of spacing

// Width in pixels of text at scale: every glyph's advance but the last one's spacing column.
constexpr int FontTextWidth(std::string_view text, int scale = 1) {
  return text.empty() ? 0 : (int(text.size()) * kFontAdvance - 1) * scale;
}

// Lays text out with its top-left corner at (x, y), each font pixel a scale x scale block:
// calls plot(px, py) with the top-left corner of every lit block, glyph by glyph, row by row.
// Characters the font lacks leave a blank advance. The caller's plot does the drawing, and
// the clipping: this routine knows nothing of the target. Returns the pen's x after the text.
template <typename Plot>
int FontDrawText(int x, int y, std::string_view text, int scale, Plot&& plot) {
  for (char ch : text) {
    if (const uint8_t* rows = FontGlyph(ch))
      for (int r = 0; r < kFontHeight; ++r)
        for (int col = 0; col < kFontWidth; ++col)
          if (rows[r] & (0x10 >> col)) plot(x + col * scale, y + r * scale);
    x += kFontAdvance * scale;
  }
  return x;
}
