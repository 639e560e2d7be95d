// blit.cpp — clipping to the screen and the destination, and the fills, copies, stretches, keyed copies and
// tiling that the display device performs for the scenes.
#include <cstdint>

#include "platform/display.h"
#include "render/render.h"
#include "render/scaled_rects.h"

namespace {
// Fills and copies reach SurfaceBlt through one retry loop. Scaled and keyed copies first let
// ScaledRects fill in missing sizes and clip both rectangles, and tiling is a grid of scaled
// copies, so its edge tiles are cut the same way. The fills skip that step and hand over their
// rectangle as given.
HResult BltRepeated(Surface* dst, const Rect* d, Surface* src, const Rect* s, uint32_t flags,
                    uint32_t colour = 0) {
  HResult r;
  do {
    r = SurfaceBlt(dst, d, src, s, flags, colour);
  } while (r == DDERR_WASSTILLDRAWING);
  return r;
}
}  // namespace

void ScaledRects(Surface* dst, Surface* src, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy,
                 int32_t sw, int32_t sh, Rect& d, Rect& s) {
  SurfaceDesc desc;
  SurfaceGetDesc(src, &desc);
  // One zero is enough to replace both sizes: dw = 0 with dh = 50 draws at the source's full width
  // and height.
  if (dw == 0 || dh == 0) dw = int32_t(desc.width), dh = int32_t(desc.height);
  // The offset is reset as well, since the full size counted from sx, sy would reach past the
  // source.
  if (sw == 0 || sh == 0) sx = 0, sy = 0, sw = int32_t(desc.width), sh = int32_t(desc.height);
  d = Rect{dx, dy, dx + dw, dy + dh};
  s = Rect{sx, sy, sx + sw, sy + sh};
  ClipBlitRectsTo(d, s, dst);
}

HResult BlitScaled(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Surface* src,
                   int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  Rect d, s;
  ScaledRects(dst, src, dx, dy, dw, dh, sx, sy, sw, sh, d, s);
  return BltRepeated(dst, &d, src, &s, 0);
}

HResult BlitKeyed(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Surface* src,
                  int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t key) {
  Rect d, s;
  ScaledRects(dst, src, dx, dy, dw, dh, sx, sy, sw, sh, d, s);
  // Low and high key are equal, so exactly one colour is left out. The key is set on src itself
  // and is not taken back here.
  SurfaceSetColorKey(src, key, key);
  return BltRepeated(dst, &d, src, &s, BltFlags::KeySrc);
}

void TileSurface(Surface* dst, int32_t x, int32_t y, Surface* src) {
  SurfaceDesc desc;
  SurfaceGetDesc(src, &desc);
  const uint32_t W = desc.width, H = desc.height;
  // W and H are divisors below.
  if (W == 0 || H == 0) return;
  // Remainders of unsigned values: a negative offset counts as x + 2^32.
  const uint32_t ux = uint32_t(x), uy = uint32_t(y);
  // Whole tiles across, plus one for a cut tile at either edge. With W = 100 and x = 30: 6 + 1 + 1
  // = 8.
  uint32_t n = uint32_t(ScreenWidth) / W;
  if (ux % W != 0) ++n;
  if ((uint32_t(ScreenWidth) - ux) % W != 0) ++n;
  uint32_t m = uint32_t(ScreenHeight) / H;
  if (uy % H != 0) ++m;
  if ((uint32_t(ScreenHeight) - uy) % H != 0) ++m;
  // The first tile starts between 1 - W and 0. For W = 100, x = 30 gives 29 - 100 + 1 = -70, and
  // eight tiles from there reach 730; x = 0 gives 0, not -100.
  const int32_t x0 = int32_t((W + ux - 1) % W) - int32_t(W) + 1;
  const int32_t y0 = int32_t((H + uy - 1) % H) - int32_t(H) + 1;
  for (uint32_t r = 0; r < m; ++r)
    for (uint32_t c = 0; c < n; ++c)
      BlitScaled(dst, x0 + int32_t(c * W), y0 + int32_t(r * H), int32_t(W), int32_t(H), src, 0, 0,
                 int32_t(W), int32_t(H));
}

void ClearSurface(Surface* surface) { BltRepeated(surface, nullptr, nullptr, nullptr, BltFlags::ColorFill, 0); }

void FillRect(Surface* surface, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  const Rect r{left, top, right, bottom};
  BltRepeated(surface, &r, nullptr, nullptr, BltFlags::ColorFill, colour);
}
