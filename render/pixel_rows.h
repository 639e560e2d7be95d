// pixel_rows.h — the inner loops of the blends over one row of pixels, exact to the bit:
// colour bytes follow the blend's rule, byte X of the destination is kept. Four pixels at a
// time in 16-bit lanes where SSE2 is there (every x86-64), one at a time otherwise.
#pragma once
#include <cstdint>

// t = (s*a + t*(255-a)) >> 8 per colour byte, 0 <= a <= 255; keyed: skipped where s == key.
void MixRow(const uint32_t* s, uint32_t* t, int n, uint32_t a);
void MixRowKeyed(const uint32_t* s, uint32_t* t, int n, uint32_t a, uint32_t key);
// The source's byte X is its alpha; pixels with alpha 0 are skipped.
void MixRowSourceAlpha(const uint32_t* s, uint32_t* t, int n);
// t = (s*level) >> 8 per colour byte, 0 <= level <= 255.
void FadeRow(const uint32_t* s, uint32_t* t, int n, uint32_t level);
// t = (t*keep + add) >> 8 per colour byte, keep <= 255 and add <= 255*255 - 255*keep.
void TintRow(uint32_t* t, int n, uint32_t keep, uint32_t add);
// Each colour byte halved.
void HalveRow(uint32_t* t, int n);
