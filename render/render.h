// render.h — the rendering primitives the scenes compose frames with: clipping, fills,
// copies, stretches, keyed copies, tiling, and the software blends, fades and tints.
// The render layer: it uses the platform (surfaces, blits) and nothing above it.
#pragma once
#include <cstdint>

#include "platform/surface.h"

// Cuts the destination rectangle to the 640x480 screen and shrinks the source in proportion.
// An all-zero destination afterwards means there is nothing to draw.
void ClipBlitRects(Rect& d, Rect& s);
// The same cut to width x height instead of the screen.
void ClipBlitRectsWithin(Rect& d, Rect& s, int32_t width, int32_t height);
// The cut every primitive makes: to the screen and to the destination surface, whichever is
// smaller in each direction, so that no caller can make a primitive write outside its surface.
// On a 640x480 destination it is ClipBlitRects to the bit. A null dst counts as the screen.
void ClipBlitRectsTo(Rect& d, Rect& s, const Surface* dst);
// Where a primitive may draw on dst: the screen, cut to the surface where it is smaller.
void DrawableSize(const Surface* dst, int32_t& width, int32_t& height);

HResult BlitScaled(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Surface* src,
                   int32_t sx, int32_t sy, int32_t sw, int32_t sh);
HResult BlitKeyed(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Surface* src,
                  int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t key);
void TileSurface(Surface* dst, int32_t x, int32_t y, Surface* src);
void ClearSurface(Surface* surface);
void FillRect(Surface* surface, int32_t left, int32_t top, int32_t right, int32_t bottom,
              uint32_t colour);

void BlendAlpha(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t alpha);
void BlendAlphaKeyed(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t alpha, uint32_t key);
void BlendAlphaScaled(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Surface* src,
                      int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t alpha);
void BlendAlphaScaledKeyed(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                           Surface* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                           int32_t alpha, uint32_t key);
void BlendSourceAlpha(Surface* dst, int32_t x, int32_t y, Surface* src);
void BlitFaded(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t level);
void TintRect(Surface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
              int32_t amount, uint32_t colour);
void DarkenScanlines(Surface* surface, int32_t x, int32_t y, int32_t width, int32_t height);
