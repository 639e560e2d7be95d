// art_middle.cpp — pictures of the endless scroll with its screen and flying grobbles, the
// stretching caption and its panel, the rising airship, and the hazy drifting backdrops.
#include <algorithm>
#include <cmath>

#include "tools/vexel_assets/art_acts.h"
#include "tools/vexel_assets/art_backdrops.h"
#include "tools/vexel_assets/art_kit.h"

namespace {

const Rgb kBlack{8, 8, 12};

// The giant "ozone-vision" set: a machine housing whose screen (x 198..451 from row 125 down)
// is cut out, so the scrolling sky shows through it and through everything above the housing.
void ScreenFrame(Canvas& c, const Palette& p) {
  const int h = c.Height();
  c.FillRect(120, 90, 530, h, p.machine);
  c.FillRect(120, 90, 530, 96, p.machineHi);
  c.Frame(120, 90, 530, h, 3, Mix(p.machine, Rgb{0, 0, 0}, 120));
  c.FillRect(186, 113, 464, h, Mix(p.machine, Rgb{0, 0, 0}, 90));  // the screen's bezel
  c.KeyRect(198, 125, 452, h);
  for (int i = 0; i < 5; ++i) c.Disc(150, 130 + i * 40, 8, i % 2 ? p.cityLit : p.ozoneGlow);  // knobs
  for (int i = 0; i < 5; ++i) c.Disc(497, 130 + i * 40, 8, i % 2 ? p.ozoneGlow : p.cityLit);
  c.Line(200, 90, 150, 20, 4, p.machineHi);  // rabbit-ear antennae
  c.Line(450, 90, 500, 20, 4, p.machineHi);
  c.Disc(150, 20, 7, p.sun);
  c.Disc(500, 20, 7, p.sun);
  FitText(c, 200, 96, 450, 112, "OZONE-VISION", p.cityLit, kBlack, 2);
}

// Rubble, weeds and pipes along the bottom of the band; the top is key.
void ForegroundStrip(Canvas& c, const Palette& p, uint32_t seed) {
  const int w = c.Width(), h = c.Height();
  PaintHills(c, h / 2, h / 3, Mix(p.ground, p.machine, 60), seed);
  Rng rng(seed);
  for (int i = 0; i < 30; ++i) {  // weeds
    int x = rng.Below(w), y = h / 2 + rng.Below(h / 3);
    c.Line(x, y, x + rng.Below(9) - 4, y - 8 - rng.Below(16), 2, Mix(p.creature, p.ground, 80));
  }
  c.FillRect(0, h - 16, w, h - 8, p.machine);  // a pipe along the ground
  for (int x = 30; x < w; x += 90) c.FillRect(x, h - 20, x + 8, h - 4, p.machineHi);
}

// A billboard on legs: plate, lettering and a grinning grobble selling the sky.
void Billboard(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  c.FillRect(60, h - 70, 76, h, p.machine);
  c.FillRect(w - 76, h - 70, w - 60, h, p.machine);
  Plate(c, 0, 0, w, h - 60, 14, p.cloud, p.inkShadow, 6);
  FitText(c, 20, 14, w - 20, 80, "OZONE FOR SALE", p.inkShadow, p.cityLit, 6);
  FitText(c, 190, 100, w - 20, 160, "HALF PRICE!", Rgb{220, 40, 40}, p.inkShadow, 5);
  FitText(c, 190, 170, w - 20, 220, "WHILE IT LASTS", p.inkShadow, p.cloud, 3);
  PaintGrobble(c, 100, 150, 150, p, 1, 1);
}

// An airship carrying a patch for the hole in the layer.
void Airship(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  c.Ellipse(w / 2, h / 3, w * 2 / 5 + 3, h / 4 + 3, Mix(p.machine, Rgb{0, 0, 0}, 100));
  c.Ellipse(w / 2, h / 3, w * 2 / 5, h / 4, p.machineHi);
  for (int k = -3; k <= 3; ++k) c.FillRect(w / 2 + k * w / 10, h / 3 - h / 4 + 6, w / 2 + k * w / 10 + 2, h / 3 + h / 4 - 6, p.machine);
  c.Polygon({{w / 10, h / 3}, {0, h / 3 - 40}, {0, h / 3 + 40}}, p.machine);  // tail fins
  c.FillRect(w / 2 - 60, h / 3 + h / 4, w / 2 + 60, h / 3 + h / 4 + 30, p.machine);  // gondola
  for (int x = w / 2 - 50; x < w / 2 + 50; x += 20) c.FillRect(x, h / 3 + h / 4 + 8, x + 10, h / 3 + h / 4 + 18, p.cityLit);
  // The patch hangs below on ropes.
  int py = h - 60;
  c.Line(w / 2 - 40, h / 3 + h / 4 + 30, w / 2 - 80, py, 2, p.inkShadow);
  c.Line(w / 2 + 40, h / 3 + h / 4 + 30, w / 2 + 80, py, 2, p.inkShadow);
  Plate(c, w / 2 - 110, py, w / 2 + 110, h - 6, 10, p.ozone, p.ozoneGlow, 4);
  FitText(c, w / 2 - 100, py + 6, w / 2 + 100, h - 12, "PATCH", Rgb{20, 60, 70}, p.ozoneGlow, 5);
  FitText(c, w / 2 - 120, h / 3 - 20, w / 2 + 120, h / 3 + 20, "O3 AIR", Rgb{200, 50, 40}, p.machine, 5);
}

// A label in dark letters straight on white (the key): only the letters and their shadow show.
void Label(Canvas& c, std::string_view text, Rgb ink, Rgb shadow) {
  FitText(c, 2, 2, c.Width() - 2, c.Height() - 2, text, ink, shadow, 8);
}

// Soft texture of drifting smog; no landmarks, so the backdrop's jumps stay invisible.
void Smog(Canvas& c, const Palette& p, uint32_t seed) {
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      int n = (ValueNoise(x, y, 64, seed) * 2 + ValueNoise(x, y, 16, seed + 1)) / 3;
      c.Plot(x, y, Mix(Mix(p.skyTop, p.skyLow, y * 256 / c.Height()), p.cloud, n));
    }
}

// A factory wall with three tall windows (key) onto the smog; solid above band row 95.
void FactoryWall(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  c.VerticalGradient(0, h, Mix(p.city, p.machine, 90), p.city);
  for (int y = 0; y < h; y += 12)  // brickwork
    for (int x = (y / 12) % 2 * 12; x < w; x += 24) c.FillRect(x, y, x + 1, y + 12, Mix(p.city, Rgb{0, 0, 0}, 80));
  for (int y = 0; y < h; y += 12) c.FillRect(0, y, w, y + 1, Mix(p.city, Rgb{0, 0, 0}, 80));
  for (int i = 0; i < 3; ++i) {
    int x0 = 40 + i * 200, x1 = x0 + 160;
    c.FillRect(x0 - 8, 40, x1 + 8, 300, p.machine);
    c.KeyRect(x0, 48, x1, 292);
    c.FillRect((x0 + x1) / 2 - 3, 48, (x0 + x1) / 2 + 3, 292, p.machine);  // mullions
    c.FillRect(x0, 168, x1, 174, p.machine);
  }
  c.FillRect(0, 310, w, h, p.ground);
  PaintGrobble(c, 600, 300, 90, p, 0, -1);
}

// A tall parchment-like card (sand, the key of its lower copy) with an ink drawing on it.
void Parchment(Canvas& c, const Palette& p) {
  const int w = c.Width();
  Rgb ink{92, 60, 30};
  FitText(c, 20, 10, w - 20, 80, "ONCE THERE WAS OZONE", ink, Rgb{170, 130, 80}, 5);
  for (int x = 0; x < w; ++x) {  // the layer as a hand-drawn wavy line
    int y = 120 + int(10 * std::sin(x / 40.0));
    if ((x / 30) % 5 != 4) c.FillRect(x, y, x + 1, y + 3, ink);
  }
  c.Ring(520, 200, 40, 3, ink);  // the sun
  for (int k = 0; k < 12; ++k) {
    double a = k * 3.14159 / 6;
    c.Line(520 + int(48 * std::cos(a)), 200 + int(48 * std::sin(a)), 520 + int(62 * std::cos(a)), 200 + int(62 * std::sin(a)), 2, ink);
  }
  PaintGrobble(c, 160, 220, 120, p, 0, 1);
  FitText(c, 240, 250, 460, 290, "...AND THEN?", ink, Rgb{170, 130, 80}, 3);
}

}  // namespace

bool PaintMiddleActs(const CatalogueEntry& e, Canvas& c) {
  const Palette& toxic = PaletteOf(Act::Toxic);
  const Palette& teal = PaletteOf(Act::Caption);
  const Palette& morning = PaletteOf(Act::Morning);
  const Palette& haze = PaletteOf(Act::Haze);
  const int w = c.Width(), h = c.Height();
  Scene s;
  switch (e.entry) {
    case 35:
      // Wraps: every motif repeats across the 800-pixel period, so the two ends join.
      s.seed = 35, s.sunR = 36, s.sunX = 400, s.sunY = 120, s.thinning = 190, s.horizon = 270, s.machines = 3;
      s.wrap.period = 800;
      PaintLandscape(c, toxic, s);
      return true;
    case 42: PaintWalker(c, toxic, 1, Rgb{120, 60, 160}); return true;
    case 43: ScreenFrame(c, toxic); return true;
    case 44: ForegroundStrip(c, toxic, 44); return true;
    case 45: PaintGrobble(c, w / 2, h / 2 - 10, h * 4 / 5, toxic, 1, 0); return true;

    case 48: FitText(c, 0, 0, w, h, "THE OZONE LAYER IS LEAVING TOWN", teal.ink, teal.inkShadow, 3); return true;
    case 49:
      s.seed = 49, s.sunR = 30, s.sunX = 520, s.sunY = 150, s.thinning = 120, s.horizon = 280, s.ozoneY = 110;
      PaintLandscape(c, teal, s);
      c.VerticalGradient(5, 28, Mix(teal.skyTop, teal.cloud, 60), Mix(teal.skyTop, teal.cloud, 100));  // caption strip
      return true;
    case 50: Billboard(c, teal); return true;

    case 51:
      Plate(c, 4, 4, w - 4, h - 4, 18, morning.cloud, morning.inkShadow, 4);
      FitText(c, 14, 10, w - 14, h - 10, "HURRY UP!", Rgb{210, 50, 40}, morning.inkShadow, 6);
      return true;
    case 52:
      s.seed = 52, s.sunR = 40, s.sunX = 120, s.sunY = 110, s.thinning = 160, s.horizon = 250, s.machines = 2, s.city = false;
      PaintLandscape(c, morning, s);
      return true;
    case 53: Airship(c, morning); return true;

    case 54: Label(c, "GROBBLES", Rgb{40, 30, 80}, Rgb{160, 150, 200}); return true;
    case 55: Label(c, "OZONE", Rgb{20, 90, 100}, Rgb{140, 200, 200}); return true;
    case 56: Label(c, "GONE", Rgb{180, 30, 30}, Rgb{240, 170, 160}); return true;
    case 57: Smog(c, haze, 57); return true;
    case 58: FactoryWall(c, haze); return true;
    case 105: SmogHarbour(c, haze); return true;
    // Full screen; the right part of the bars stays visible, so a tall machine fills that side.
    case 106: Dunes(c, haze); return true;
    case 107: Parchment(c, haze); return true;
    case 109: case 121: PaintWalker(c, e.entry == 121 ? haze : PaletteOf(Act::Ghosts), 0, e.entry == 121 ? Rgb{200, 120, 60} : Rgb{110, 200, 220}); return true;
    default: return false;
  }
}
