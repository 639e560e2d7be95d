// yuv_convert.cpp — RGB to planar YUV in 8.8 fixed point (BT.601, limited range).
#include "render/yuv_convert.h"

#include <cstddef>

namespace {
// Turns packed RGB pixels into three separate planes with integer weights scaled by 256, where
// adding 128 rounds before the shift. Luma runs from 16 to 235 and the colour differences from 16
// to 240, so no clamping is needed. The 4:4:4 path converts each pixel, while 4:2:0 takes luma per
// pixel and colour from averaged 2x2 blocks.
inline uint8_t Luma(int r, int g, int b) { return uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16); }
// The weights add up to 0, so any grey gives 128. Sums can be negative and rely on a shift that
// rounds down: pure red gives -9562 >> 8 = -38, hence 90.
inline uint8_t BlueDiff(int r, int g, int b) { return uint8_t(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128); }
inline uint8_t RedDiff(int r, int g, int b) { return uint8_t(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128); }
}  // namespace

void ConvertToYuv444(const uint32_t* pixels, int w, int h, int pitch, uint8_t* y, uint8_t* u, uint8_t* v) {
  for (int row = 0; row < h; ++row) {
    const uint32_t* in = pixels + size_t(row) * pitch;
    // The planes are packed at w bytes a row, whatever the input's pitch.
    const size_t o = size_t(row) * w;
    for (int x = 0; x < w; ++x) {
      const int r = int(in[x] >> 16 & 255), g = int(in[x] >> 8 & 255), b = int(in[x] & 255);
      y[o + x] = Luma(r, g, b);
      u[o + x] = BlueDiff(r, g, b);
      v[o + x] = RedDiff(r, g, b);
    }
  }
}

void ConvertToYuv420(const uint32_t* pixels, int w, int h, int pitch, uint8_t* y, uint8_t* u, uint8_t* v) {
  for (int row = 0; row < h; ++row) {
    const uint32_t* in = pixels + size_t(row) * pitch;
    uint8_t* out = y + size_t(row) * w;
    for (int x = 0; x < w; ++x) out[x] = Luma(int(in[x] >> 16 & 255), int(in[x] >> 8 & 255), int(in[x] & 255));
  }
  const int cw = w / 2;
  // A block needs both its rows, so a last odd row would get luma but no colour.
  for (int row = 0; row + 1 < h; row += 2) {
    const uint32_t* a = pixels + size_t(row) * pitch;
    const uint32_t* b = a + pitch;
    const size_t o = size_t(row / 2) * cw;
    for (int x = 0; x < cw; ++x) {
      const uint32_t p0 = a[2 * x], p1 = a[2 * x + 1], p2 = b[2 * x], p3 = b[2 * x + 1];
      // Adding 2 rounds the mean: 10, 10, 11, 11 gives 44 >> 2 = 11.
      const int r = int((p0 >> 16 & 255) + (p1 >> 16 & 255) + (p2 >> 16 & 255) + (p3 >> 16 & 255) + 2) >> 2;
      const int g = int((p0 >> 8 & 255) + (p1 >> 8 & 255) + (p2 >> 8 & 255) + (p3 >> 8 & 255) + 2) >> 2;
      const int bl = int((p0 & 255) + (p1 & 255) + (p2 & 255) + (p3 & 255) + 2) >> 2;
      u[o + x] = BlueDiff(r, g, bl);
      v[o + x] = RedDiff(r, g, bl);
    }
  }
}
