// resources.cpp — draws the dialog bitmap and the icon in code, in 16 colours, on first use.
#include "resources/resources.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "resources/font5x7.h"

namespace {

// The sixteen colours of both pictures: a dusk over a city under a thinning ozone layer.
enum Colour : uint8_t {
  Black, Night, Indigo, Violet, Rose, Orange, Sun, Cream,
  Ozone, Ice, Tower, Window, Smoke, White, Leaf, Alarm,
};
constexpr uint32_t kPalette[16] = {
    0x000000, 0x0B0F2E, 0x231A5C, 0x5B2C8F, 0xC2407A, 0xF08A3C, 0xFFD75E, 0xFFF4D0,
    0x3FB8AF, 0xA6F0E8, 0x1A1A26, 0xFFB347, 0x7A7A8C, 0xFFFFFF, 0x4CAF50, 0xD03030,
};

// 4x4 ordered dither: blends of two palette colours without any colour outside the sixteen.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

struct Picture {
  int w, h;
  std::vector<uint8_t> idx;    // palette index per pixel
  std::vector<uint8_t> alpha;  // 0 or 255
  Picture(int width, int height) : w(width), h(height), idx(size_t(width) * height, Black), alpha(idx.size(), 255) {}
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) idx[size_t(y) * w + x] = c, alpha[size_t(y) * w + x] = 255;
  }
  // Mix of colours a and b, `t` of 16 parts b, dithered at (x, y).
  void Dither(int x, int y, uint8_t a, uint8_t b, int t) { Set(x, y, kBayer[y & 3][x & 3] < t ? b : a); }
  void Disc(int cx, int cy, int r, uint8_t c) {
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= r * r) Set(cx + x, cy + y, c);
  }
  int Text(int x, int y, std::string_view s, int scale, uint8_t c) {
    return FontDrawText(x, y, s, scale, [&](int px, int py) {
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) Set(px + dx, py + dy, c);
    });
  }
  void TextCentred(int y, std::string_view s, int scale, uint8_t ink, uint8_t shadow) {
    int x = (w - FontTextWidth(s, scale)) / 2;
    Text(x + 1, y + 1, s, scale, shadow);
    Text(x, y, s, scale, ink);
  }
};

// Sky bands from the zenith down to the horizon, each a dithered blend of two neighbours.
void Sky(Picture& p, int horizon) {
  constexpr uint8_t stops[] = {Night, Indigo, Violet, Rose, Orange};
  constexpr int n = sizeof stops - 1;
  for (int y = 0; y < horizon; ++y) {
    int pos = y * n * 16 / horizon;  // sixteenths along the stops
    for (int x = 0; x < p.w; ++x) p.Dither(x, y, stops[pos / 16], stops[std::min(pos / 16 + 1, n)], pos % 16);
  }
}

// The ozone layer: a wavy band of light that is worn through in places.
void OzoneLayer(Picture& p, int y0, int thickness) {
  for (int x = 0; x < p.w; ++x) {
    int wave = ((x * 7) % 40 < 20 ? (x * 7) % 40 : 40 - (x * 7) % 40) / 7;  // 0..2
    int hole = (x / 9 * 37 + 11) % 23;  // a pseudo-random gap now and then
    if (hole < 3) continue;
    for (int t = 0; t < thickness; ++t) {
      int y = y0 + wave + t;
      uint8_t c = t == 0 || t == thickness - 1 ? Ozone : Ice;
      if (hole < 6) p.Dither(x, y, Indigo, c, 6);  // thinning edges of the gaps
      else p.Set(x, y, c);
    }
  }
}

void City(Picture& p, int ground) {
  // Towers of fixed widths and heights, repeated across the picture; a few windows lit.
  constexpr int widths[] = {14, 9, 18, 11, 7, 16, 12, 20, 8, 13};
  constexpr int heights[] = {30, 18, 42, 24, 14, 36, 20, 28, 12, 33};
  int x = 0;
  for (int i = 0; x < p.w; ++i) {
    int bw = widths[i % 10], bh = heights[(i * 3) % 10];
    for (int y = ground - bh; y < p.h; ++y)
      for (int dx = 0; dx < bw; ++dx) p.Set(x + dx, y, Tower);
    for (int wy = ground - bh + 3; wy < ground - 2; wy += 4)
      for (int wx = x + 2; wx < x + bw - 2; wx += 3)
        if ((wx * 13 + wy * 7) % 5 < 2) p.Set(wx, wy, Window), p.Set(wx, wy + 1, Window);
    if (i % 4 == 2) {  // a chimney puffing smoke into the sky
      int cx = x + bw / 2;
      for (int y = ground - bh - 6; y < ground - bh; ++y) p.Set(cx, y, Tower), p.Set(cx + 1, y, Tower);
      for (int k = 0; k < 4; ++k) p.Disc(cx + 2 + k * 3, ground - bh - 9 - k * 3, 2 + k / 2, Smoke);
    }
    x += bw + 1;
  }
}

Picture MakeDialog() {
  Picture p(182, 150);
  const int horizon = 118;
  Sky(p, horizon);
  p.Disc(142, horizon - 16, 22, Orange);
  p.Disc(142, horizon - 16, 18, Sun);
  p.Disc(137, horizon - 22, 6, Cream);
  OzoneLayer(p, 49, 6);
  City(p, horizon + 14);
  for (int x = 0; x < p.w; ++x) p.Set(x, p.h - 1, Black);
  p.TextCentred(6, "VEXEL", 4, Cream, Rose);
  p.TextCentred(36, ".GROBBLES.2", 2, Sun, Black);
  p.TextCentred(62, "THE OZONE FIASCO", 1, Ice, Night);
  // A thin frame, as the bitmap sits flush in the borderless dialog.
  for (int x = 0; x < p.w; ++x) p.Set(x, 0, Violet), p.Set(x, p.h - 1, Violet);
  for (int y = 0; y < p.h; ++y) p.Set(0, y, Violet), p.Set(p.w - 1, y, Violet);
  return p;
}

Picture MakeIcon(int size) {
  Picture p(size, size);
  std::fill(p.alpha.begin(), p.alpha.end(), 0);
  const int c = size / 2;
  // A sun under a broken ring of ozone: the program's emblem at any size.
  p.Disc(c, c, size * 15 / 32, Night);
  p.Disc(c, c + size / 16, size * 7 / 32, Orange);
  p.Disc(c, c + size / 16, size * 5 / 32, Sun);
  const int r = size * 13 / 32, inner = size * 10 / 32;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int dx = 2 * x + 1 - size, dy = 2 * y + 1 - size;
      int d2 = dx * dx + dy * dy;
      if (d2 > 4 * r * r || d2 < 4 * inner * inner || dy > 0) continue;
      bool gap = dx > 0 && dx < size / 2 && dy < -size / 3;  // the hole in the layer
      if (!gap) p.Set(x, y, d2 < 4 * (inner + 1) * (inner + 1) ? Ozone : Ice);
    }
  return p;
}

std::vector<uint32_t> Pixels(const Picture& p, bool withAlpha) {
  std::vector<uint32_t> out(p.idx.size());
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = kPalette[p.idx[i]] | (withAlpha ? uint32_t(p.alpha[i]) << 24 : 0);
  return out;
}

}  // namespace

const uint32_t* DialogBitmapPixels(int* width, int* height) {
  static const Picture dialog = MakeDialog();
  static const std::vector<uint32_t> pixels = Pixels(dialog, false);
  if (width) *width = dialog.w;
  if (height) *height = dialog.h;
  return pixels.data();
}

const uint32_t* IconPixels(int size) {
  static const std::vector<uint32_t> icon32 = Pixels(MakeIcon(32), true);
  static const std::vector<uint32_t> icon16 = Pixels(MakeIcon(16), true);
  if (size == 32) return icon32.data();
  if (size == 16) return icon16.data();
  return nullptr;
}
