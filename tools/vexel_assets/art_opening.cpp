// art_opening.cpp — pictures of the first three acts: the dawn panoramas and title, the noon
// collage, and the sunset flight of the ozone canister that bursts over the city.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/vexel_assets/art_acts.h"
#include "tools/vexel_assets/art_kit.h"

namespace {

const Rgb kWhite{250, 250, 245};

// Title lettering with a vertical gradient and a dark outline, on black (key 0).
void Title(Canvas& c, int y0, int y1, std::string_view text, Rgb top, Rgb bottom, int maxScale) {
  int scale = std::max(1, std::min({maxScale, (c.Width() - 8) / Canvas::TextWidth(text, 1), (y1 - y0) / 8}));
  int tw = Canvas::TextWidth(text, scale), x = (c.Width() - tw) / 2, y = (y0 + y1 - 7 * scale) / 2;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) c.Text(x + dx, y + dy, text, scale, Rgb{40, 20, 60});
  for (int band = 0; band < 7; ++band) {  // one colour per font row: a gradient through the letters
    Canvas row(c.Width(), c.Height(), true, 0);
    row.Text(x, y, text, scale, Mix(top, bottom, band * 256 / 6));
    for (int yy = y + band * scale; yy < y + (band + 1) * scale; ++yy)
      for (int xx = x; xx < x + tw; ++xx)
        if (!row.IsKey(xx, yy)) c.Plot(xx, yy, row.Get(xx, yy));
  }
}

// A framed snapshot for the collage: white photo border around a small scene.
void Snapshot(Canvas& c, const Palette& p, uint32_t seed, int kind) {
  const int w = c.Width(), h = c.Height(), b = 6;
  c.Fill(kWhite);
  Canvas inner(w - 2 * b, h - 2 * b);
  Scene s;
  s.seed = seed;
  s.sunR = kind == 1 ? inner.Height() / 4 : 0;
  s.machines = kind == 0 ? 1 : 0;
  s.thinning = 150;
  PaintLandscape(inner, p, s);
  if (kind == 2) PaintGrobble(inner, inner.Width() / 2, inner.Height() / 2, inner.Height() * 4 / 5, p, 0, 1);
  for (int y = 0; y < inner.Height(); ++y)
    for (int x = 0; x < inner.Width(); ++x) c.Plot(b + x, b + y, inner.Get(x, y));
  c.Frame(0, 0, w, h, 1, Rgb{120, 120, 130});
}

// An ozone gauge: dial with a needle near empty.
void Gauge(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  c.VerticalGradient(0, h, p.machineHi, p.machine);
  int r = w * 2 / 5, cx = w / 2, cy = h / 2;
  c.Disc(cx, cy, r + 3, Rgb{30, 30, 40});
  c.Disc(cx, cy, r, Rgb{245, 240, 220});
  for (int k = 0; k <= 8; ++k) {  // scale marks over the upper half
    double a = 3.14159 * (1 + k / 8.0);
    c.Line(cx + int(r * 0.8 * std::cos(a)), cy + int(r * 0.8 * std::sin(a)), cx + int(r * 0.95 * std::cos(a)),
           cy + int(r * 0.95 * std::sin(a)), 2, k < 2 ? Rgb{210, 30, 30} : Rgb{40, 40, 50});
  }
  c.Line(cx, cy, cx - r * 3 / 4, cy - r / 6, 3, Rgb{200, 20, 20});
  c.Disc(cx, cy, 4, Rgb{30, 30, 40});
  c.TextCentred(cx, cy + r / 2, "O3", 2, Rgb{40, 40, 50}, Rgb{200, 200, 190});
  FitText(c, 4, h - 22, w - 4, h - 4, "LOW", Rgb{255, 80, 60}, Rgb{20, 10, 10}, 2);
}

// A chart of the ozone column falling year by year.
void Chart(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  c.Fill(Rgb{236, 240, 232});
  for (int x = 10; x < w; x += 14) c.FillRect(x, 8, x + 1, h - 14, Rgb{200, 210, 200});
  for (int y = 8; y < h - 14; y += 14) c.FillRect(8, y, w - 6, y + 1, Rgb{200, 210, 200});
  c.FillRect(8, 8, 10, h - 12, Rgb{40, 40, 60});
  c.FillRect(8, h - 14, w - 6, h - 12, Rgb{40, 40, 60});
  int px = 10, py = 20;
  for (int x = 10; x < w - 8; x += 8) {
    int y = 20 + (x - 10) * (x - 10) * (h - 44) / ((w - 18) * (w - 18)) + (x * 37 % 7);
    c.Line(px, py, x, y, 3, Rgb{210, 40, 40});
    px = x, py = y;
  }
  c.Text(14, h - 10, "OZONE", 1, p.machine);
}

// Soft per-pixel alpha: opaque inside a blobby outline, fading smoothly across `feather` pixels.
void SoftAlpha(Canvas& c, uint32_t seed, int feather) {
  const int w = c.Width(), h = c.Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int dx = (2 * x - w + 1) * 1000 / w, dy = (2 * y - h + 1) * 1000 / h;
      int edge = 1000 - (ValueNoise(x, y, 24, seed) - 128) * 2;  // wobbly rim
      int d = int(std::sqrt(double(dx * dx + dy * dy)));
      int a = (edge - 120 - d) * 255 / std::max(1, feather * 2000 / std::min(w, h));
      c.SetAlpha(x, y, uint8_t(std::clamp(a, 0, 255)));
    }
}

// A burst fragment: a jagged shard of the canister's shell on the fragments' key.
void Shard(Canvas& c, const Palette& p, int shape) {
  const int w = c.Width(), h = c.Height();
  std::vector<std::pair<int, int>> pts;
  Rng rng(uint32_t(100 + shape));
  int n = 5 + shape % 3;
  for (int i = 0; i < n; ++i) {
    double a = 6.2831853 * i / n + rng.Below(40) / 100.0;
    int r = w / 4 + rng.Below(w / 4);
    pts.push_back({w / 2 + int(r * std::cos(a)), h / 2 + int(r * std::sin(a))});
  }
  c.Polygon(pts, Mix(p.machine, p.sunGlow, 60 + shape * 30));
  for (size_t i = 0; i < pts.size(); ++i) {
    auto [ax, ay] = pts[i];
    auto [bx, by] = pts[(i + 1) % pts.size()];
    c.Line(ax, ay, bx, by, 1, i % 2 ? p.machineHi : p.sun);
  }
  c.Disc(w / 2, h / 2, 2, p.sunGlow);
}

// The ozone canister that flies across the sunset: round shell, fins and a hot nozzle.
void Canister(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  c.Ellipse(w / 2, h / 2, w * 3 / 8, h / 4, Mix(p.machine, Rgb{0, 0, 0}, 80));
  c.Ellipse(w / 2, h / 2, w * 3 / 8 - 2, h / 4 - 2, p.machineHi);
  c.Ellipse(w / 2 - 3, h / 2 - 3, w / 6, h / 12 + 1, kWhite);
  c.Polygon({{w / 8, h / 4}, {w / 4, h / 2}, {w / 8, h * 3 / 4}}, p.sunGlow);
  c.Disc(w * 7 / 8 - 1, h / 2, 3, p.sun);
  c.Text(w / 2 - 5, h / 2 - 3, "O3", 1, Rgb{30, 30, 60});
}

// The tiny screen of the control console (insets 20, 21, 22).
void Inset(Canvas& c, const Palette& p, std::string_view text, Rgb ink) {
  c.Fill(Rgb{10, 24, 20});
  for (int y = 0; y < c.Height(); y += 2) c.FillRect(0, y, c.Width(), y + 1, Rgb{16, 40, 32});
  c.Frame(0, 0, c.Width(), c.Height(), 2, p.machine);
  FitText(c, 3, 3, c.Width() - 3, c.Height() - 3, text, ink, Rgb{0, 40, 20}, 2);
}

// The control room of the last flight scene: a console whose screen holds the inset at
// (252, 143) of the band, a window on the sunset above it.
void ControlRoom(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  Canvas view(w, 150);
  Scene s;
  s.seed = 33, s.sunR = 26, s.sunX = 330, s.sunY = 110, s.thinning = 180, s.machines = 2, s.horizon = 120;
  PaintLandscape(view, p, s);
  c.VerticalGradient(0, h, Mix(p.city, p.machine, 128), Mix(p.city, Rgb{0, 0, 0}, 100));
  for (int y = 0; y < 150; ++y)
    for (int x = 40; x < w - 40; ++x) c.Plot(x, y + 10, view.Get(x, y));
  c.Frame(36, 6, w - 36, 164, 5, p.machine);
  for (int x = 36 + 142; x < w - 40; x += 142) c.FillRect(x, 6, x + 5, 164, p.machine);
  // Console desk, with the screen frame around (252, 143) 71x37.
  c.Polygon({{60, 230}, {w - 60, 230}, {w, h}, {0, h}}, p.machine);
  c.FillRect(60, 226, w - 60, 232, p.machineHi);
  c.FillRect(236, 130, 340, 196, Mix(p.machine, Rgb{0, 0, 0}, 90));
  c.Frame(236, 130, 340, 196, 3, p.machineHi);
  c.FillRect(252, 143, 323, 180, Rgb{10, 24, 20});
  Rng rng(5);
  for (int i = 0; i < 40; ++i) {  // buttons and lamps on the desk
    int x = 90 + rng.Below(w - 180), y = 245 + rng.Below(90);
    c.Disc(x, y, 3 + rng.Below(3), rng.Below(3) == 0 ? p.cityLit : rng.Below(2) ? p.ozoneGlow : Rgb{220, 60, 50});
  }
  FitText(c, 236, 198, 340, 214, "OZONE CONTROL", p.cityLit, Rgb{0, 0, 0}, 1);
}

}  // namespace

bool PaintOpeningActs(const CatalogueEntry& e, Canvas& c) {
  const Palette& dawn = PaletteOf(Act::Dawn);
  const Palette& noon = PaletteOf(Act::Noon);
  const Palette& dusk = PaletteOf(Act::Sunset);
  const int w = c.Width(), h = c.Height();
  Scene s;
  switch (e.entry) {
    // Dawn: two panoramas and a wide view, each with a glowing twin drawn over it.
    case 0: case 1:
      s.seed = 1, s.sunR = 34, s.sunX = 900, s.sunY = 150, s.machines = 3, s.thinning = 80;
      PaintLandscape(c, dawn, s);
      if (e.entry == 0) GlowTwin(c, dawn);
      return true;
    case 2: case 3:
      s.seed = 3, s.sunR = 40, s.sunX = 420, s.sunY = 170, s.machines = 2, s.thinning = 120, s.stars = true;
      PaintLandscape(c, dawn, s);
      if (e.entry == 2) GlowTwin(c, dawn);
      return true;
    case 4: case 5:
      // The same view twice: in 5 the layer has worn through and the sky has turned.
      s.seed = 4, s.sunR = 50, s.sunX = 560, s.sunY = 150, s.machines = 2, s.thinning = e.entry == 4 ? 60 : 230;
      PaintLandscape(c, e.entry == 4 ? dawn : dusk, s);
      return true;
    case 6: Title(c, 0, h, "VEXEL", dawn.sun, dawn.sunGlow, 64); return true;
    case 7:
      Title(c, 0, h / 2, "THE OZONE", dawn.ozoneGlow, dawn.ozone, 64);
      Title(c, h / 2, h, "FIASCO", dawn.sun, Rgb{255, 90, 60}, 64);
      return true;
    case 8: FitText(c, 0, 0, w, h, "OZONE 97%", dawn.ozoneGlow, Rgb{0, 40, 40}); return true;
    case 9: case 10: {
      // A warning lamp in two frames: lit and dim, same place.
      Rgb lamp = e.entry == 9 ? Rgb{255, 70, 50} : Rgb{110, 30, 24};
      c.Disc(20, h / 2, 14, lamp);
      c.Disc(16, h / 2 - 4, 4, e.entry == 9 ? Rgb{255, 220, 200} : Rgb{150, 60, 50});
      FitText(c, 38, 0, w, h, "ALERT", e.entry == 9 ? Rgb{255, 230, 120} : Rgb{120, 100, 50}, Rgb{60, 10, 10}, 3);
      return true;
    }
    case 11:
      // Portrait of a grobble at dawn, framed.
      s.seed = 11, s.sunR = 20, s.sunX = 130, s.sunY = 70, s.city = false, s.horizon = 220;
      PaintLandscape(c, dawn, s);
      PaintGrobble(c, w / 2, h / 2 + 20, 170, dawn, 0, -1);
      c.Frame(0, 0, w, h, 4, dawn.inkShadow);
      return true;

    // Noon collage over a full-screen background.
    case 19:
      s.seed = 19, s.sunR = 44, s.sunX = 560, s.sunY = 70, s.machines = 3, s.thinning = 140, s.horizon = 350, s.ozoneY = 110;
      PaintLandscape(c, noon, s);
      return true;
    case 12: Snapshot(c, noon, 12, 0); return true;
    case 13: Snapshot(c, noon, 13, 2); return true;
    case 14: Snapshot(c, noon, 14, 1); return true;
    case 16: Gauge(c, noon); return true;
    case 129: Chart(c, noon); return true;
    case 15: case 17: case 18: {
      // Soft pieces: a puff of smog, a sunny haze and a glowing scrap of the ozone layer.
      Rgb a = e.entry == 15 ? noon.cloud : e.entry == 17 ? Rgb{150, 150, 140} : noon.ozone;
      Rgb b = e.entry == 15 ? noon.skyLow : e.entry == 17 ? Rgb{90, 90, 84} : noon.ozoneGlow;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.Plot(x, y, Mix(a, b, ValueNoise(x, y, 20, uint32_t(e.entry))));
      if (e.entry == 15) FitText(c, 20, 20, w - 20, h - 20, "OZONE?", noon.ink, noon.cloud, 6);
      if (e.entry == 18) FitText(c, 30, 40, w - 30, h - 40, "O3", Rgb{20, 90, 110}, noon.ozoneGlow, 6);
      SoftAlpha(c, uint32_t(e.entry), 40);
      return true;
    }

    // Sunset flight.
    case 31: case 32:
      s.seed = 31, s.sunR = 46, s.sunX = 320, s.sunY = 190, s.machines = 2, s.thinning = 120, s.horizon = 280;
      PaintLandscape(c, dusk, s);
      if (e.entry == 32) GlowTwin(c, dusk);
      return true;
    case 29: case 30:
      // 29 is drawn at x = 118, 30 at x = 0: the same place, before and after the burst.
      s.seed = 29, s.sunR = 30, s.sunX = 202 - (e.entry == 30 ? 0 : 118), s.sunY = 200, s.thinning = 140, s.horizon = 290;
      if (e.entry == 29) {
        PaintLandscape(c, dusk, s);
      } else {
        s.sunX = 320, s.sunY = 160, s.sunR = 36, s.thinning = 240;
        PaintLandscape(c, dusk, s);
        for (int y = 0; y < h; ++y)  // the flash of the burst over the arc's top (band y 220)
          for (int x = 0; x < w; ++x) {
            int d2 = (x - 320) * (x - 320) + (y - 220) * (y - 220);
            if (d2 < 140 * 140) c.Blend(x, y, dusk.sun, (140 * 140 - d2) * 220 / (140 * 140));
          }
      }
      return true;
    case 28: {
      // Foreground: a tower of machinery on the left and the ground in front. The band right of
      // x = 118 is picture 29; left of it nothing is redrawn during the flight, so the tower has
      // a wide open bay (key colour) across the object's path (rows 240 to 311 here): through
      // it the dark sky keeps every earlier frame of the half-transparent object, a glowing
      // trail. Entry 21 shows the bay dark, before the object appears.
      const Rgb body = Mix(dusk.city, dusk.machine, 100);
      c.FillRect(0, 0, 118, h, body);
      for (int y = 10; y < h; y += 28) c.FillRect(0, y, 118, y + 3, dusk.machine);
      for (int y = 18; y < h - 40; y += 28)
        for (int x = 10; x < 110; x += 20) c.FillRect(x, y, x + 8, y + 10, dusk.cityLit);
      c.Polygon({{118, 0}, {150, 0}, {128, 60}, {118, 60}}, dusk.city);
      PaintHills(c, h - 20, 30, dusk.ground, 28);
      constexpr int kBayTop = 202, kBayBottom = 322, kPillar = 104;
      c.KeyRect(0, kBayTop, kPillar, kBayBottom);
      // Girders above and below the bay, the pillar that carries the upper floors, and a row of
      // warning lights along the lintel so the opening reads as part of the building.
      c.FillRect(0, kBayTop - 4, 118, kBayTop, dusk.machineHi);
      c.FillRect(0, kBayBottom, 118, kBayBottom + 4, dusk.machineHi);
      c.FillRect(kPillar, kBayTop, kPillar + 3, kBayBottom, dusk.machine);
      for (int x = 8; x < kPillar; x += 24) c.Disc(x, kBayTop + 2, 2, dusk.sun);
      c.FillRect(470, 200, 478, h, Mix(dusk.city, Rgb{0, 0, 0}, 60));  // a lamp post
      c.Disc(474, 196, 9, dusk.cityLit);
      return true;
    }
    case 34: Canister(c, dusk); return true;
    case 23: case 24: case 25: case 26: case 27: Shard(c, dusk, e.entry - 23); return true;
    case 20: Inset(c, dusk, "O3 LOW", Rgb{120, 255, 160}); return true;
    case 21: Inset(c, dusk, "O3 ...", Rgb{60, 160, 100}); return true;
    case 22: Inset(c, dusk, "GONE!", Rgb{255, 90, 70}); return true;
    case 33: ControlRoom(c, dusk); return true;
    default: return false;
  }
}
