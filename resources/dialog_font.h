// dialog_font.h — the dialog's font: a proportional bitmap font with upper and lower case,
// the size of an 8-point dialog font on a 96-dpi screen (a 13-pixel line, capitals 9 pixels
// high), for the texts the program draws itself: the start-up dialog's controls and the
// page's message boxes. They show their texts exactly as written. The generated pictures keep
// their lettering in the capitals-only 5x7 font (font5x7.h), so their bytes do not change.
#pragma once
#include <cstdint>
#include <string_view>

constexpr int kDialogFontHeight = 13;  // rows of every glyph: the line's height
constexpr int kDialogFontAscent = 11;  // rows above the baseline (two below, for descenders)

struct DialogGlyph {
  char ch;
  uint8_t width;                     // columns of the glyph; one blank column follows it
  uint8_t rows[kDialogFontHeight];   // bit 7 is the leftmost column
};

// The glyph of printable ASCII c (' ' to '~'); null for anything else.
const DialogGlyph* DialogFontGlyph(char c);

// Width in pixels of text: every glyph and the blank column between two glyphs. Characters
// the font lacks take no room.
int DialogTextWidth(std::string_view text);

// Lays text out with the top-left corner of its line at (x, y): calls plot(px, py) for every
// lit pixel, glyph by glyph. The caller's plot draws and clips. Returns the pen's x after the
// text (the blank column after the last glyph included).
template <typename Plot>
int DialogDrawText(int x, int y, std::string_view text, Plot&& plot) {
  for (char ch : text) {
    const DialogGlyph* g = DialogFontGlyph(ch);
    if (!g) continue;
    for (int r = 0; r < kDialogFontHeight; ++r)
      for (int col = 0; col < g->width; ++col)
        if (g->rows[r] & (0x80 >> col)) plot(x + col, y + r);
    x += g->width + 1;
  }
  return x;
}
