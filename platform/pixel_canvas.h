// pixel_canvas.h — plain drawing into 0x00RRGGBB pixels for the few pictures the program draws
// itself (the start-up dialog, the page's error box, the contact sheet's labels): points,
// filled and outlined rectangles, and text in either built-in font, all clipped to the picture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "resources/dialog_font.h"
#include "resources/font5x7.h"

struct PixelCanvas {
  uint32_t* pixels;
  int width, height;
  int pitch;  // pixels from one row to the next

  void Put(int x, int y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * size_t(pitch) + size_t(x)] = colour;
  }
  void Fill(int x, int y, int w, int h, uint32_t colour) {
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) Put(xx, yy, colour);
  }
  // A one-pixel outline of the rectangle.
  void Frame(int x, int y, int w, int h, uint32_t colour) {
    for (int xx = x; xx < x + w; ++xx) Put(xx, y, colour), Put(xx, y + h - 1, colour);
    for (int yy = y; yy < y + h; ++yy) Put(x, yy, colour), Put(x + w - 1, yy, colour);
  }
  // In the capitals-only 5x7 font: labels of the contact sheet.
  void Text(int x, int y, std::string_view text, uint32_t colour) {
    FontDrawText(x, y, text, 1, [this, colour](int px, int py) { Put(px, py, colour); });
  }
  // In the dialog's font, as written, with (x, y) the top-left corner of its 13-pixel line.
  void DialogText(int x, int y, std::string_view text, uint32_t colour) {
    DialogDrawText(x, y, text, [this, colour](int px, int py) { Put(px, py, colour); });
  }
};
