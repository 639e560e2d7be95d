// standin.cpp — labelled stand-in pictures: right size, right key, entry number in large print.
#include <algorithm>
#include <string>

#include "tools/vexel_assets/pictures.h"

namespace {

Rgb Hue(int degrees, int light) {
  // A cheap hue wheel: three phase-shifted triangle waves, scaled to `light` (0..255).
  auto tri = [](int d) {
    d = ((d % 360) + 360) % 360;
    int v = d < 60 ? 255 : d < 120 ? 255 - (d - 60) * 255 / 60 : d < 240 ? 0 : d < 300 ? (d - 240) * 255 / 60 : 255;
    return v;
  };
  auto ch = [&](int d) { return uint8_t(40 + tri(d) * (light - 40) / 255); };
  return Rgb{ch(degrees), ch(degrees - 120), ch(degrees - 240)};
}

bool IsTile(int entry) { return entry == 62 || entry == 63 || entry == 64 || entry == 66; }

void Label(Canvas& c, const CatalogueEntry& e, int x0, int y0, int x1, int y1, Rgb ink, Rgb shadow) {
  std::string num = std::to_string(e.entry);
  int w = x1 - x0, h = y1 - y0;
  int scale = std::max(1, std::min(w * 3 / 4 / Canvas::TextWidth(num, 1), h * 3 / 5 / 7));
  c.TextCentred((x0 + x1) / 2, (y0 + y1) / 2 - (h > 60 ? h / 10 : 0), num, scale, ink, shadow);
  std::string size = std::to_string(e.width) + "X" + std::to_string(e.height);
  int small = std::max(1, scale / 4);
  if (h > 60 && Canvas::TextWidth(size, small) < w)
    c.TextCentred((x0 + x1) / 2, y1 - h / 8, size, small, ink, shadow);
}

}  // namespace

Canvas MakeStandIn(const CatalogueEntry& e) {
  Canvas c(e.width, e.height, e.keyed, e.key);
  const int w = e.width, h = e.height;
  const int hue = e.entry * 47;
  const Rgb ink{250, 250, 240}, shadow{20, 20, 30};

  if (e.format == PicFormat::Tga32) {
    // Soft-edged plate: alpha falls smoothly from opaque in the middle to nothing at the rim.
    c.VerticalGradient(0, h, Hue(hue, 230), Hue(hue + 60, 120));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int dx = (2 * x - w + 1) * 256 / w, dy = (2 * y - h + 1) * 256 / h;
        int r = dx * dx + dy * dy;  // 0 at the centre, 65536 on the inscribed ellipse
        int a = std::clamp((65536 - r) * 255 / 26000, 0, 255);
        c.SetAlpha(x, y, uint8_t(a));
      }
    Label(c, e, w / 6, h / 6, w - w / 6, h - h / 6, ink, shadow);
    return c;
  }

  if (IsTile(e.entry)) {
    // Periodic in both directions with the tile's own size, so the tiling shows no seam.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int n = ValueNoise(x, y, 16, uint32_t(e.entry), w / 16, h / 16);
        bool stripe = ((x + y) & 31) < 4;
        c.Plot(x, y, Mix(Hue(hue, 200), Hue(hue + 90, 90), n + (stripe ? 60 : 0)));
      }
    Label(c, e, 16, 16, w - 16, h - 16, ink, shadow);
    return c;
  }

  if (e.keyed && e.key == 0) {
    // Content on black: sparse bright specks and a bright label; black stays transparent.
    Rng rng(uint32_t(e.entry));
    for (int i = 0; i < w * h / 300; ++i) c.Plot(rng.Below(w), rng.Below(h), Hue(hue + rng.Below(90), 255));
    c.Frame(0, 0, w, h, std::max(1, std::min(w, h) / 40), Hue(hue, 200));
    Label(c, e, 0, 0, w, h, Hue(hue + 180, 255), Rgb{1, 1, 1});
    return c;
  }

  if (e.keyed) {
    // Key-coloured margins around an opaque plate.
    int mx = std::max(1, w / 10), my = std::max(1, h / 10);
    for (int y = my; y < h - my; ++y)
      c.FillRect(mx, y, w - mx, y + 1, Mix(Hue(hue, 230), Hue(hue + 60, 110), (y - my) * 256 / std::max(1, h - 2 * my)));
    c.Frame(mx, my, w - mx, h - my, std::max(1, std::min(w, h) / 50), ink);
    Label(c, e, mx, my, w - mx, h - my, ink, shadow);
    return c;
  }

  // Unkeyed: a full gradient with a grid, so scrolls and stretches are easy to follow.
  c.VerticalGradient(0, h, Hue(hue, 220), Hue(hue + 60, 90));
  const bool wrapsHorizontally = e.entry == 35;
  int step = wrapsHorizontally ? 50 : 40;  // 800 = 16 x 50: the grid wraps with the picture
  for (int x = 0; x < w; x += step) c.FillRect(x, 0, x + 1, h, Hue(hue + 180, 160));
  for (int y = 0; y < h; y += 40) c.FillRect(0, y, w, y + 1, Hue(hue + 180, 160));
  // Wide pictures get a label every 640 px so any window of them shows a number.
  for (int x0 = 0; x0 < w; x0 += 640) Label(c, e, x0, 0, std::min(w, x0 + 640), h, ink, shadow);
  return c;
}
