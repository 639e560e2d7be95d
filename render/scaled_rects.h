// scaled_rects.h — the rectangles of a scaled operation: size defaults, then clipping to the
// screen and the destination.
#pragma once
#include "platform/surface.h"

// The rectangles of BlitScaled and the scaled blends: 0 in a size stands for the source's own;
// both are then clipped to the screen and to the destination by ClipBlitRectsTo.
void ScaledRects(Surface* dst, Surface* src, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                 int32_t sy, int32_t sw, int32_t sh, Rect& d, Rect& s);
