// clip.cpp — cuts a destination rectangle to the screen (and to a smaller destination surface)
// and the source in proportion.
#include "platform/display.h"
#include "render/render.h"

namespace {
// Products of 32-bit edges can pass 2^31 for extreme rectangles; forming them in 64 bits
// gives the same floors wherever the 32-bit products fit, and sane ones where they don't.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) { return int32_t(int64_t(a) * b / c); }
}  // namespace

void ClipBlitRects(Rect& d, Rect& s) { ClipBlitRectsWithin(d, s, ScreenWidth, ScreenHeight); }

void DrawableSize(const Surface* dst, int32_t& width, int32_t& height) {
  width = ScreenWidth, height = ScreenHeight;
  if (!dst) return;
  if (dst->width < uint32_t(width)) width = int32_t(dst->width);
  if (dst->height < uint32_t(height)) height = int32_t(dst->height);
}

void ClipBlitRectsTo(Rect& d, Rect& s, const Surface* dst) {
  int32_t width, height;
  DrawableSize(dst, width, height);
  ClipBlitRectsWithin(d, s, width, height);
}

void ClipBlitRectsWithin(Rect& d, Rect& s, int32_t width, int32_t height) {
  const Rect zero{0, 0, 0, 0};
  if (d.left < 0) {
    if (d.right <= 0) return void(d = zero);
    s.left = s.left + MulDiv(s.right - s.left, -d.left, d.right - d.left);
    d.left = 0;
  }
  if (d.right > width) {
    if (d.left >= width) return void(d = zero);
    s.right = s.right - MulDiv(s.right - s.left, d.right - width, d.right - d.left);
    d.right = width;
  }
  if (d.top < 0) {
    if (d.bottom <= 0) return void(d = zero);
    s.top = s.top + MulDiv(s.bottom - s.top, -d.top, d.bottom - d.top);
    d.top = 0;
  }
  if (d.bottom > height) {
    if (d.top >= height) return void(d = zero);
    s.bottom = s.bottom - MulDiv(s.bottom - s.top, d.bottom - height, d.bottom - d.top);
    d.bottom = height;
  }
}
