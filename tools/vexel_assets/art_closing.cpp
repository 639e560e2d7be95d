// art_closing.cpp — pictures of the last acts: the sweep through the city and its sprites, the
// descending tower, the strip shot, the torn picture and its fragments, the credit cards and the
// final picture with the healed layer.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/vexel_assets/art_acts.h"
#include "tools/vexel_assets/art_backdrops.h"
#include "tools/vexel_assets/art_kit.h"

namespace {

const Rgb kDarkInk{24, 20, 40};

// A row of factories and tanks along the bottom, sky (key) above: the middle scrolling layer.
void Factories(Canvas& c, const Palette& p, uint32_t seed) {
  const int w = c.Width(), h = c.Height();
  Rng rng(seed);
  for (int x = 0; x < w;) {
    int bw = 60 + rng.Below(90), bh = 60 + rng.Below(h - 90);
    if (rng.Below(3) == 0) {  // a gas tank
      c.Ellipse(x + bw / 2, h - bh / 2, bw / 2, bh / 2, p.machine);
      c.Ellipse(x + bw / 2 - bw / 6, h - bh * 2 / 3, bw / 8, bh / 8, p.machineHi);
    } else {
      PaintMachine(c, x, h, bw, bh, p, seed + uint32_t(x));
    }
    x += bw + 10 + rng.Below(30);
  }
  c.FillRect(0, h - 12, w, h, p.ground);
}

// The sweeper: a big grobble pushing a broom that sweeps the little ones away.
void Sweeper(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  c.Line(w / 2, h / 3, 30, h - 30, 7, Rgb{140, 90, 50});  // the broom handle
  c.Polygon({{0, h - 40}, {70, h - 50}, {80, h - 4}, {0, h - 4}}, Rgb{220, 180, 80});
  for (int x = 4; x < 78; x += 6) c.Line(x, h - 44, x - 4, h - 4, 1, Rgb{170, 130, 50});
  PaintGrobble(c, w / 2 + 30, h / 2 + 20, h * 2 / 3, p, 1, -1);
}

// Little sprites on their brown key: grobbles of many colours, spray cans and O3 molecules.
void Sprite(Canvas& c, const Palette& p, int n) {
  const int w = c.Width(), h = c.Height();
  static constexpr Rgb kHues[] = {{240, 90, 90}, {90, 200, 240}, {250, 210, 70}, {140, 230, 110}, {210, 130, 240}};
  Palette q = p;
  q.creature = kHues[n % 5];
  q.creatureHi = Mix(q.creature, Rgb{255, 255, 255}, 120);
  switch (n % 3) {
    case 0: PaintGrobble(c, w / 2, h / 2 + 2, h - 6, q, n % 2, n % 3 - 1); break;
    case 1:  // a spray can: the culprit
      c.FillRect(w / 2 - 9, 12, w / 2 + 9, h - 4, q.creature);
      c.FillRect(w / 2 - 9, 12, w / 2 - 5, h - 4, q.creatureHi);
      c.FillRect(w / 2 - 4, 6, w / 2 + 4, 12, Rgb{200, 200, 210});
      c.FillRect(w / 2 - 2, 2, w / 2 + 6, 6, Rgb{90, 90, 100});
      c.Text(w / 2 - 8, h / 2, "CFC", 1, kDarkInk);
      break;
    default:  // an ozone molecule
      c.Line(w / 2, h / 3, w / 4, h * 2 / 3, 3, p.ozoneGlow);
      c.Line(w / 2, h / 3, w * 3 / 4, h * 2 / 3, 3, p.ozoneGlow);
      for (auto [x, y] : {std::pair{w / 2, h / 3}, std::pair{w / 4, h * 2 / 3}, std::pair{w * 3 / 4, h * 2 / 3}}) {
        c.Disc(x, y, 9, q.creature);
        c.Disc(x - 3, y - 3, 3, q.creatureHi);
      }
  }
}

// The tall tower that descends through the band: platforms, windows and pipes.
void Tower(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  int x0 = w / 2 - 120, x1 = w / 2 + 120;
  c.FillRect(x0, 40, x1, h, p.machine);
  c.FillRect(x0, 40, x0 + 10, h, p.machineHi);
  c.Polygon({{x0 - 20, 40}, {w / 2, 0}, {x1 + 20, 40}}, p.machineHi);  // roof
  for (int y = 90; y < h - 20; y += 85) {
    c.FillRect(x0 - 60, y, x1 + 60, y + 10, p.machineHi);  // platforms
    for (int x = x0 - 56; x < x1 + 60; x += 14) c.FillRect(x, y - 16, x + 2, y, p.machineHi);
    for (int x = x0 + 30; x < x1 - 30; x += 50) c.FillRect(x, y + 25, x + 24, y + 60, p.cityLit);
  }
  c.FillRect(x1 + 30, 60, x1 + 46, h, Mix(p.machine, Rgb{0, 0, 0}, 60));  // pipes down the side
  c.FillRect(x0 - 46, 120, x0 - 30, h, Mix(p.machine, Rgb{0, 0, 0}, 60));
  for (int y = 0; y < h; y += 40) c.Disc(x1 + 38, 80 + y, 4, p.ozoneGlow);
  FitText(c, x0 + 20, 48, x1 - 20, 84, "O3 HQ", p.cityLit, kDarkInk, 5);
}

// A panel of dials and switches standing at the left of the band.
void ControlPanel(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  Plate(c, 0, 20, w - 10, h, 16, p.machine, p.machineHi, 5);
  for (int i = 0; i < 3; ++i) {
    int cy = 80 + i * 90;
    c.Disc(w / 2 - 5, cy, 32, p.machineHi);
    c.Disc(w / 2 - 5, cy, 27, Rgb{245, 240, 220});
    c.Line(w / 2 - 5, cy, w / 2 - 5 + int(22 * std::cos(2.0 + i)), cy - int(22 * std::sin(2.0 + i)), 3, Rgb{200, 30, 30});
  }
  for (int i = 0; i < 6; ++i) c.FillRect(20 + i * 28, h - 40, 34 + i * 28, h - 20, i % 2 ? p.cityLit : p.ozoneGlow);
}

// A little truck that carries bottled ozone.
void Truck(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  c.FillRect(10, 30, w - 100, h - 30, p.machineHi);
  FitText(c, 20, 40, w - 110, h - 40, "BOTTLED O3", kDarkInk, p.cloud, 4);
  c.FillRect(w - 100, 60, w - 10, h - 30, p.creature);
  c.FillRect(w - 80, 70, w - 30, 100, p.ozoneGlow);  // windscreen
  for (int x : {60, w - 160, w - 50}) {
    c.Disc(x, h - 24, 22, kDarkInk);
    c.Disc(x, h - 24, 9, p.machineHi);
  }
}

// The strip: billboards and lamps in the top 150 rows; it wraps every 500 columns.
void Strip(Canvas& c, const Palette& p) {
  const int w = c.Width();
  c.FillRect(0, 130, w, 150, p.machine);
  for (int x = 0; x < w; x += 125) {
    c.FillRect(x + 58, 20, x + 66, 130, p.machine);  // lamp posts
    c.Disc(x + 62, 18, 8, p.cityLit);
  }
  const char* boards[] = {"OZONE", "SOLD OUT", "BUY O3", "SMOG"};
  for (int i = 0; i < 4; ++i) {
    int x = i * 125 + 6;
    Plate(c, x, 40, x + 48, 100, 6, i % 2 ? p.creature : p.ozone, p.machineHi, 2);
    FitText(c, x + 4, 44, x + 44, 96, boards[i], kDarkInk, p.cloud, 2);
  }
}

// A cockpit frame: thick struts and rivets around one wide windscreen (key). The sign of the
// shot hangs right behind its middle, so no strut may cross there.
void Cockpit(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  c.Fill(Mix(p.machine, Rgb{0, 0, 0}, 40));
  c.KeyRect(60, 20, w - 60, h - 80);
  for (int x = 20; x < w; x += 40) c.Disc(x, 8, 3, p.machineHi), c.Disc(x, h - 60, 3, p.machineHi);
  c.FillRect(0, h - 50, w, h, Mix(p.machine, Rgb{0, 0, 0}, 100));
  for (int i = 0; i < 8; ++i) c.Disc(120 + i * 60, h - 25, 8, i % 3 ? p.cityLit : Rgb{220, 60, 40});
}

// A torn picture of the evening city: the left and right halves drift apart.
void TornHalf(Canvas& c, const Palette& p, bool left) {
  const int w = c.Width(), h = c.Height();
  Canvas full(700, h);
  Scene s;
  s.seed = 80, s.sunR = 40, s.sunX = 350, s.sunY = 120, s.thinning = 150, s.horizon = h * 3 / 4, s.machines = 2;
  PaintLandscape(full, p, s);
  int offset = left ? 0 : 700 - w;
  for (int y = 0; y < h; ++y) {
    int tear = (left ? w - 24 : 24) + (ValueNoise(0, y, 12, 80) - 128) / 6;  // the ragged edge
    for (int x = 0; x < w; ++x)
      if (left ? x < tear : x > tear) c.Plot(x, y, full.Get(x + offset, y));
  }
}

// A flying shard of the torn sky: a polygon textured with the act's sky.
void SkyShard(Canvas& c, const Palette& p, int n) {
  const int w = c.Width(), h = c.Height();
  Canvas sky(w, h);
  Scene s;
  s.seed = 75 + uint32_t(n), s.thinning = 200, s.city = false, s.horizon = h * 4 / 5;
  PaintLandscape(sky, p, s);
  std::vector<std::pair<int, int>> pts;
  Rng rng(75 + uint32_t(n));
  for (int i = 0; i < 6; ++i) {
    double a = 6.2831853 * i / 6 + rng.Below(50) / 100.0;
    pts.push_back({w / 2 + int((w / 2 - 4 - rng.Below(w / 5)) * std::cos(a)), h / 2 + int((h / 2 - 4 - rng.Below(h / 5)) * std::sin(a))});
  }
  Canvas mask(w, h, true, 0);
  mask.Polygon(pts, Rgb{255, 255, 255});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!mask.IsKey(x, y)) c.Plot(x, y, sky.Get(x, y));
  for (size_t i = 0; i < pts.size(); ++i)
    c.Line(pts[i].first, pts[i].second, pts[(i + 1) % pts.size()].first, pts[(i + 1) % pts.size()].second, 2, p.ozoneGlow);
}

// The frame shared by the credit cards; the text strip goes at (29, 161), 410x61.
void CardFrame(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height();
  Scene s;
  s.seed = 100, s.sunR = 30, s.sunX = w / 2, s.sunY = 110, s.thinning = 60, s.horizon = 290, s.ozoneY = 60;
  PaintLandscape(c, p, s);
  c.Frame(0, 0, w, h, 6, p.machine);
  c.Frame(2, 2, w - 2, h - 2, 1, p.cityLit);
  Plate(c, 23, 155, 445, 228, 8, p.cloud, p.machine, 3);  // the strip lands at (29, 161)
  FitText(c, 20, 16, w - 20, 44, "VEXEL.GROBBLES.2", p.ink, p.inkShadow, 3);
}

// One credit line on the card's plate colour.
void CardText(Canvas& c, const Palette& p, std::string_view line) {
  c.Fill(p.cloud);
  FitText(c, 6, 6, c.Width() - 6, c.Height() - 6, line, kDarkInk, Mix(p.cloud, p.machine, 120), 5);
}

}  // namespace

bool PaintClosingActs(const CatalogueEntry& e, Canvas& c) {
  const Palette& sweep = PaletteOf(Act::Sweep);
  const Palette& column = PaletteOf(Act::Column);
  const Palette& strip = PaletteOf(Act::Strip);
  const Palette& frag = PaletteOf(Act::Fragments);
  const Palette& finale = PaletteOf(Act::Finale);
  const int w = c.Width(), h = c.Height();
  Scene s;
  if (e.entry >= 162 && e.entry <= 178) {
    Sprite(c, sweep, e.entry - 162);
    return true;
  }
  switch (e.entry) {
    case 90: Factories(c, sweep, 90); return true;
    case 91: Sweeper(c, sweep); return true;

    case 65: Tower(c, column); return true;
    case 161: ControlPanel(c, column); return true;
    case 69:
      s.seed = 69, s.sunR = 50, s.sunX = 460, s.sunY = 250, s.thinning = 140, s.horizon = 400, s.ozoneY = 190, s.machines = 2;
      PaintLandscape(c, column, s);
      return true;
    case 68: PaintGrobble(c, w / 2, h / 2 + 20, h - 50, column, 0, 1); return true;
    case 67: Truck(c, column); return true;

    case 83: Strip(c, strip); return true;
    case 84:
      // A grobble flying on a jet pack, its flame trailing below.
      c.FillRect(w / 2 - 50, h / 2 - 40, w / 2 - 30, h / 2 + 30, strip.machineHi);
      for (int k = 0; k < 60; ++k)
        for (int dx = -6 + k / 12; dx <= 6 - k / 12; ++dx) c.Blend(w / 2 - 40 + dx, h / 2 + 30 + k, strip.sunGlow, 230 - k * 3);
      PaintGrobble(c, w / 2 + 6, h / 2 - 30, w - 10, strip, 1, 0);
      c.KeyRect(0, h - 4, w, h);  // the bottom rows land on the bar: leave them out
      return true;
    case 85: Motorway(c, strip); return true;
    case 86: Cockpit(c, strip); return true;
    case 87:
      c.FillRect(0, 30, w, h, strip.machine);
      Plate(c, 40, 0, w - 40, 50, 14, strip.machineHi, strip.machine, 4);
      FitText(c, 60, 40, w - 60, h - 8, "ALTITUDE: OZONE LEVEL", strip.cityLit, kDarkInk, 3);
      return true;
    case 88:
      Plate(c, 0, 20, w, h, 12, Rgb{30, 110, 60}, Rgb{240, 240, 230}, 5);
      c.FillRect(60, 0, 68, 20, strip.machine), c.FillRect(w - 68, 0, w - 60, 20, strip.machine);
      FitText(c, 14, 28, w - 14, h - 8, "NEXT EXIT: OZONE", Rgb{245, 245, 235}, Rgb{10, 50, 20}, 4);
      return true;

    // No sun of its own: the torn halves drifting over it carry the evening's sun.
    case 82: NightSea(c, frag); return true;
    case 80: case 81: TornHalf(c, frag, e.entry == 80); return true;
    case 75: case 76: case 77: case 78: case 79: SkyShard(c, frag, e.entry - 75); return true;
    case 127: FitText(c, 2, 2, w - 2, h - 2, "ONE DAY", frag.ink, Rgb{60, 30, 30}, 8); return true;
    case 128: FitText(c, 2, 2, w - 2, h - 2, "THE LAYER", frag.ozoneGlow, Rgb{20, 50, 60}, 8); return true;
    case 89:
      // Top 17 rows: the stitched layer that wobbles; below, the caption in the left 176 columns.
      for (int x = 0; x < w; ++x) {
        int y = 11 + int(3 * std::sin(x / 18.0));  // the lower rows are the ones that show
        c.FillRect(x, y - 2, x + 1, y + 3, (x / 10) % 2 ? frag.ozone : frag.ozoneGlow);
      }
      FitText(c, 0, 17, 176, h, "HEALED", frag.sun, Rgb{70, 40, 20}, 8);
      return true;

    case 100: CardFrame(c, finale); return true;
    case 92: CardText(c, finale, "THE OZONE FIASCO"); return true;
    case 93: CardText(c, finale, "A TALE OF GROBBLES"); return true;
    case 94: CardText(c, finale, "CODE: THE VEXEL CREW"); return true;
    case 95: CardText(c, finale, "MUSIC: PURE SYNTHESIS"); return true;
    case 96: CardText(c, finale, "PICTURES: DRAWN IN CODE"); return true;
    case 97: CardText(c, finale, "NO GROBBLES WERE HARMED"); return true;
    case 108: CardText(c, finale, "MIND THE SKY"); return true;
    case 98: CardText(c, finale, "THANKS FOR WATCHING"); return true;

    case 181: HealedMeadow(c, finale); return true;
    case 103:
      PaintGrobble(c, w / 2, h / 2 + 20, h - 60, finale, 0, 0);
      FitText(c, 10, 0, w - 10, 50, "HOORAY!", finale.ink, finale.inkShadow, 6);
      return true;
    case 101: PaintGrobble(c, w / 2, h / 2, h - 10, finale, 0, 1); return true;
    case 102: {
      Palette q = finale;
      q.creature = Rgb{240, 140, 90}, q.creatureHi = Rgb{255, 210, 170};
      PaintGrobble(c, w / 2, h / 2, h - 10, q, 1, -1);
      return true;
    }
    default: return false;
  }
}
