// art_later.cpp — pictures of the storm act (observatory, captions, scanline panorama, emblem),
// the parallax valley, the tiled pop-art act and the pulsing act.
#include <algorithm>
#include <cmath>

#include "tools/vexel_assets/art_acts.h"
#include "tools/vexel_assets/art_kit.h"

namespace {

// Storm clouds with a few lightning streaks: texture without landmarks.
void StormClouds(Canvas& c, const Palette& p, uint32_t seed) {
  const int w = c.Width(), h = c.Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int n = (ValueNoise(x, y, 48, seed) * 2 + ValueNoise(x, y, 12, seed + 1)) / 3;
      c.Plot(x, y, Mix(Mix(p.skyTop, p.skyLow, y * 256 / h), p.cloud, std::max(0, n - 60)));
    }
  Rng rng(seed);
  for (int bolt = 0; bolt < 3; ++bolt) {
    int x = 80 + rng.Below(w - 160), y = 0;
    while (y < h * 2 / 3) {
      int nx = x + rng.Below(31) - 15, ny = y + 10 + rng.Below(20);
      c.Line(x, y, nx, ny, 2, p.ozoneGlow);
      x = nx, y = ny;
    }
  }
}

// The observatory: a dark room, opaque above band row 95, with a round window on the storm.
void Observatory(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  c.VerticalGradient(0, h, p.machine, Mix(p.city, Rgb{0, 0, 0}, 60));
  for (int x = 0; x < w; x += 40) c.FillRect(x, 0, x + 2, h, Mix(p.machine, Rgb{0, 0, 0}, 60));
  c.Disc(320, 200, 150, p.machineHi);
  c.KeyEllipse(320, 200, 138, 138);
  c.FillRect(316, 62, 324, 338, p.machineHi);  // window bars
  c.FillRect(182, 196, 458, 204, p.machineHi);
  c.Polygon({{60, 330}, {210, 250}, {230, 270}, {90, 350}}, p.machine);  // the telescope
  c.Disc(70, 340, 26, Mix(p.machine, Rgb{0, 0, 0}, 60));
  c.FillRect(0, 340, w, h, p.city);
}

// A caption in the white-keyed style: bold dark letters with a coloured shadow.
void Caption(Canvas& c, std::string_view text, Rgb ink, Rgb shadow) {
  FitText(c, 2, 2, c.Width() - 2, c.Height() - 2, text, ink, shadow, 8);
}

// Theatre frame around the scanline panorama: curtains, valance and stage edge; middle is key.
void Theatre(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  Rgb curtain{150, 24, 40}, fold{100, 12, 28};
  for (int x = 0; x < 90; ++x) {
    Rgb col = (x / 15) % 2 ? curtain : fold;
    c.FillRect(x, 0, x + 1, h, col);
    c.FillRect(w - 1 - x, 0, w - x, h, col);
  }
  for (int x = 0; x < w; ++x) {  // scalloped valance
    int depth = 40 + int(10 * std::abs(std::sin(x * 3.14159 / 64)));
    c.FillRect(x, 0, x + 1, depth, (x / 32) % 2 ? curtain : fold);
  }
  c.FillRect(0, 0, w, 8, p.cityLit);
  c.FillRect(0, h - 30, w, h, Rgb{90, 60, 40});  // the stage
  c.FillRect(0, h - 30, w, h - 26, p.cityLit);
}

// The sky patrol's emblem: a shield with the O3 molecule and a banner.
void Emblem(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  Plate(c, 0, h / 3, w, h * 2 / 3 + 10, 20, Rgb{200, 40, 50}, Rgb{250, 220, 120}, 5);  // banner
  FitText(c, 10, h / 3 + 6, w / 2 - 84, h * 2 / 3 + 4, "SKY", Rgb{255, 245, 220}, Rgb{90, 10, 20}, 4);
  FitText(c, w / 2 + 84, h / 3 + 6, w - 10, h * 2 / 3 + 4, "PATROL", Rgb{255, 245, 220}, Rgb{90, 10, 20}, 4);
  c.Polygon({{w / 2 - 80, 4}, {w / 2 + 80, 4}, {w / 2 + 80, h / 2}, {w / 2, h - 4}, {w / 2 - 80, h / 2}}, Rgb{250, 220, 120});
  c.Polygon({{w / 2 - 72, 12}, {w / 2 + 72, 12}, {w / 2 + 72, h / 2}, {w / 2, h - 16}, {w / 2 - 72, h / 2}}, p.skyTop);
  for (auto [dx, dy] : {std::pair{0, -30}, std::pair{-30, 20}, std::pair{30, 20}}) {  // O3: three atoms
    c.Line(w / 2, h / 2 - 10, w / 2 + dx, h / 2 - 10 + dy, 4, p.ozoneGlow);
  }
  for (auto [dx, dy] : {std::pair{0, -30}, std::pair{-30, 20}, std::pair{30, 20}}) {
    c.Disc(w / 2 + dx, h / 2 - 10 + dy, 16, p.ozone);
    c.Disc(w / 2 + dx - 5, h / 2 - 15 + dy, 5, p.ozoneGlow);
  }
}

// Parallax layers of the valley, back to front. Key wherever a layer leaves the view open.
void FarSky(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  Scene s;
  s.seed = 113, s.sunR = 40, s.sunX = 380, s.sunY = 110, s.thinning = 130, s.horizon = h - 40, s.city = false;
  PaintLandscape(c, p, s);
  PaintHills(c, h - 90, 70, Mix(p.skyLow, p.skyTop, 90), 113);
  c.KeyRect(0, h - 20, w, h);  // hidden behind the hills in front
}

void Ridge(Canvas& c, const Palette& p, int base, int amp, Rgb colour, uint32_t seed, bool trees) {
  const int w = c.Width();
  PaintHills(c, base, amp, colour, seed);
  if (!trees) return;
  Rng rng(seed);
  for (int i = 0; i < w / 30; ++i) {  // pines along the ridge
    int x = rng.Below(w), top = base - ValueNoise(x, 0, 160, seed) * amp / 256;
    int th = 24 + rng.Below(30);
    c.Polygon({{x, top - th}, {x - th / 3, top + 4}, {x + th / 3, top + 4}}, Mix(colour, p.creature, 40));
  }
}

// Front layers: a fence, grobbles and a machine standing in the meadow.
void Meadow(Canvas& c, const Palette& p, uint32_t seed, int ground) {
  const int w = c.Width(), h = c.Height();
  PaintHills(c, ground, 24, p.ground, seed);
  for (int x = 10; x < w; x += 46) c.FillRect(x, ground - 40, x + 6, h, Rgb{120, 80, 50});  // fence
  c.FillRect(0, ground - 34, w, ground - 30, Rgb{140, 96, 60});
  c.FillRect(0, ground - 18, w, ground - 14, Rgb{140, 96, 60});
  Rng rng(seed);
  for (int i = 0; i < 3; ++i) PaintGrobble(c, 120 + i * w / 3 + rng.Below(60), ground + 20, 70, p, i % 2, i % 3 - 1);
  PaintMachine(c, w - 200, ground + 30, 120, 150, p, seed);
}

// Seamless tiles: every motif is plotted modulo the tile size.
void TileDisc(Canvas& c, int cx, int cy, int r, Rgb col) {
  const int w = c.Width(), h = c.Height();
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r) c.Plot(((cx + x) % w + w) % w, ((cy + y) % h + h) % h, col);
}

void Tile(Canvas& c, const Palette& p, int kind) {
  const int w = c.Width(), h = c.Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int stripe = ((x + y) % 32 < 16) ? 0 : 40;
      c.Plot(x, y, Mix(p.skyTop, p.skyLow, stripe + ValueNoise(x, y, 32, uint32_t(kind), w / 32, h / 32) / 4));
    }
  for (int i = 0; i < 4; ++i) {
    int cx = (i % 2) * w / 2 + w / 4 + (i / 2) * 8, cy = (i / 2) * h / 2 + h / 4;
    if (kind == 0) {  // ozone molecules
      TileDisc(c, cx, cy - 10, 10, p.ozone);
      TileDisc(c, cx - 10, cy + 8, 10, p.ozone);
      TileDisc(c, cx + 10, cy + 8, 10, p.ozone);
      TileDisc(c, cx - 3, cy - 13, 3, p.ozoneGlow);
    } else if (kind == 1) {  // little suns
      TileDisc(c, cx, cy, 14, p.sunGlow);
      TileDisc(c, cx, cy, 10, p.sun);
    } else if (kind == 2) {  // grobble faces
      TileDisc(c, cx, cy, 16, p.creature);
      TileDisc(c, cx - 6, cy - 4, 5, Rgb{250, 250, 245});
      TileDisc(c, cx + 6, cy - 4, 5, Rgb{250, 250, 245});
      TileDisc(c, cx - 5, cy - 3, 2, Rgb{10, 10, 20});
      TileDisc(c, cx + 7, cy - 3, 2, Rgb{10, 10, 20});
    } else {  // rising bubbles
      TileDisc(c, cx, cy, 12, p.ozoneGlow);
      TileDisc(c, cx, cy, 9, Mix(p.skyLow, p.ozone, 128));
      TileDisc(c, cx - 4, cy - 4, 3, Rgb{255, 255, 255});
    }
  }
}

// Caption on black (key 0) in bright letters with a dark-but-not-black outline.
void NightCaption(Canvas& c, std::string_view text, Rgb ink) {
  FitText(c, 2, 2, c.Width() - 2, c.Height() - 2, text, ink, Rgb{40, 30, 60}, 8);
}

}  // namespace

bool PaintLaterActs(const CatalogueEntry& e, Canvas& c) {
  const Palette& storm = PaletteOf(Act::Storm);
  const Palette& valley = PaletteOf(Act::Parallax);
  const Palette& pop = PaletteOf(Act::Tiles);
  const Palette& pulse = PaletteOf(Act::Pulse);
  const Palette& column = PaletteOf(Act::Column);
  const int w = c.Width(), h = c.Height();
  switch (e.entry) {
    case 70: Observatory(c, storm); return true;
    case 73: StormClouds(c, storm, 73); return true;
    case 71: Caption(c, "STORM WARNING", Rgb{30, 30, 90}, Rgb{150, 160, 230}); return true;
    case 72: Caption(c, "UV INDEX 11", Rgb{200, 40, 30}, Rgb{250, 180, 120}); return true;
    case 74: Caption(c, "SUNBURN!", Rgb{220, 90, 20}, Rgb{250, 210, 150}); return true;
    case 110: Caption(c, "OUCH", Rgb{140, 20, 60}, Rgb{240, 170, 190}); return true;
    case 117: Theatre(c, storm); return true;
    case 118:
      // Seen stretched ten times: only broad, smooth shapes.
      c.VerticalGradient(0, h, storm.skyTop, storm.sunGlow);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          int d2 = (x - 50) * (x - 50) * 4 + (y - 55) * (y - 55);
          if (d2 < 900) c.Blend(x, y, storm.sun, (900 - d2) * 256 / 900);
        }
      for (int x = 0; x < w; ++x) c.Blend(x, 18 + x % 3 / 2, storm.ozone, 160);
      c.FillRect(0, 75, w, h, storm.city);
      return true;
    case 119: Emblem(c, storm); return true;

    case 113: FarSky(c, valley); return true;
    case 112: Ridge(c, valley, 250, 90, Mix(valley.ground, valley.skyLow, 120), 112, false); return true;
    case 111: Ridge(c, valley, 290, 80, Mix(valley.ground, valley.skyLow, 60), 111, true); return true;
    case 114: Meadow(c, valley, 114, 200); return true;
    case 115: Meadow(c, valley, 115, 260); return true;

    case 62: Tile(c, pop, 0); return true;
    case 63: Tile(c, pop, 1); return true;
    case 64: Tile(c, pop, 2); return true;
    case 66: Tile(c, column, 3); return true;
    case 59:  // a chorus line of grobbles on a stage
      c.FillRect(0, h - 40, w, h, pop.machine);
      c.FillRect(0, h - 40, w, h - 34, pop.cityLit);
      for (int i = 0; i < 5; ++i) PaintGrobble(c, 64 + i * 128, h - 120, 150, pop, i % 2, (i % 3) - 1);
      return true;
    case 60:  // a jukebox-like machine with round windows onto the pattern
      Plate(c, 20, 20, w - 20, h, 60, pop.machine, pop.machineHi, 8);
      for (int y = 90; y < h - 40; y += 110)
        for (int x = 110; x < w - 60; x += 150) {
          c.Disc(x, y, 50, pop.machineHi);
          c.KeyEllipse(x, y, 42, 42);
        }
      FitText(c, 60, 30, w - 60, 70, "OZONE-O-MAT", pop.cityLit, pop.skyTop, 4);
      return true;
    case 61: PaintGrobble(c, w / 2, h / 2 + 20, h - 40, pop, 0, 1); return true;
    case 122: NightCaption(c, "FIRST THE SMOG", pop.cityLit); return true;
    case 123: NightCaption(c, "THEN", pop.sun); return true;
    case 124: NightCaption(c, "THE HOLE", pop.ozone); return true;
    case 125:
      FitText(c, 2, 2, w - 2, h / 2, "LOOK", pop.sun, Rgb{40, 30, 60}, 8);
      FitText(c, 2, h / 2, w - 2, h - 2, "UP!", pop.sunGlow, Rgb{40, 30, 60}, 8);
      return true;
    case 126:
      FitText(c, 4, 4, w - 4, h / 2, "RUN", Rgb{40, 10, 60}, Rgb{255, 220, 120}, 8);
      FitText(c, 4, h / 2, w - 4, h - 4, "AWAY!", Rgb{40, 10, 60}, Rgb{255, 220, 120}, 8);
      return true;

    case 104:
      // Blown up eight to ten times: a soft red glow breathing behind everything.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          int d2 = (x - 40) * (x - 40) + (y - 22) * (y - 22) * 3;
          c.Plot(x, y, Mix(pulse.skyLow, pulse.skyTop, std::min(256, d2 * 256 / 2400)));
        }
      return true;
    case 120: PaintGrobble(c, w / 2, h / 2 + 10, h - 30, pulse, 0, 1); return true;
    case 116: PaintWalker(c, pulse, 1, Rgb{80, 150, 230}); return true;
    default: return false;
  }
}
