// clip.cpp — cuts a destination rectangle to the screen and the source in proportion.
#include "platform/display.h"
#include "render/render.h"

namespace {
// Products of 32-bit edges can pass 2^31 for extreme rectangles; forming them in 64 bits
// gives the same floors wherever the 32-bit products fit, and sane ones where they don't.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) { return int32_t(int64_t(a) * b / c); }
}  // namespace

void ClipBlitRects(Rect& d, Rect& s) {
  const Rect zero{0, 0, 0, 0};
  if (d.left < 0) {
    if (d.right <= 0) return void(d = zero);
    s.left = s.left + MulDiv(s.right - s.left, -d.left, d.right - d.left);
    d.left = 0;
  }
  if (d.right > ScreenWidth) {
    if (d.left >= ScreenWidth) return void(d = zero);
    s.right = s.right - MulDiv(s.right - s.left, d.right - ScreenWidth, d.right - d.left);
    d.right = ScreenWidth;
  }
  if (d.top < 0) {
    if (d.bottom <= 0) return void(d = zero);
    s.top = s.top + MulDiv(s.bottom - s.top, -d.top, d.bottom - d.top);
    d.top = 0;
  }
  if (d.bottom > ScreenHeight) {
    if (d.top >= ScreenHeight) return void(d = zero);
    s.bottom = s.bottom - MulDiv(s.bottom - s.top, d.bottom - ScreenHeight, d.bottom - d.top);
    d.bottom = ScreenHeight;
  }
}
