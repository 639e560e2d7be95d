// art_backdrops.cpp — the later acts' backdrops, each a place of its own in the show's motifs
// (sky, layer, sun, machines), so that no two acts play in front of the same skyline.
#include "tools/vexel_assets/art_backdrops.h"

#include <algorithm>
#include <cmath>

namespace {

const Rgb kBlack{0, 0, 0};

// Water from `top` down: the sky above mirrored, darkened and broken by ripples.
void Water(Canvas& c, int top, Rgb deep, uint32_t seed) {
  const int w = c.Width(), h = c.Height();
  for (int y = top; y < h; ++y) {
    const int depth = (y - top) * 256 / std::max(1, h - top);
    const int mirror = std::max(0, 2 * top - y - 1);
    for (int x = 0; x < w; ++x) {
      const int wobble = (ValueNoise(x, y * 6, 8, seed) - 128) / 24;
      Rgb v = Mix(c.Get(std::clamp(x + wobble, 0, w - 1), mirror), deep, 110 + depth / 2);
      if (ValueNoise(x, y * 8, 6, seed + 1) > 215) v = Mix(v, Rgb{255, 255, 255}, 50);
      c.Plot(x, y, v);
    }
  }
}

// A dead tree: trunk and a few bare branches.
void DeadTree(Canvas& c, int x, int ground, int height, Rgb colour) {
  c.Line(x, ground, x, ground - height, std::max(2, height / 14), colour);
  for (int i = 0; i < 4; ++i) {
    const int y = ground - height * (4 + i) / 9, side = i % 2 ? 1 : -1, len = height / 3 - i * height / 20;
    c.Line(x, y, x + side * len, y - len * 2 / 3, std::max(1, height / 30), colour);
  }
}

}  // namespace

void SmogHarbour(Canvas& c, const Palette& p) {
  const int w = c.Width(), horizon = 250;
  PaintSky(c, 0, horizon, p, 105);
  PaintOzone(c, 56, 20, p, 122, 210);
  // Far shore: a low line of chimneys in the smog.
  for (int x = 0; x < w; x += 23) {
    const int ch = 10 + int((uint32_t(x) * 2654435761u >> 27) % 26);
    c.FillRect(x, horizon - ch, x + 6, horizon, Mix(p.city, p.skyLow, 150));
  }
  c.FillRect(0, horizon - 6, w, horizon, Mix(p.city, p.skyLow, 130));
  // Cranes on the quay, their jibs over the water.
  for (int i = 0; i < 3; ++i) {
    const int x = 250 + i * 130;
    c.FillRect(x, 100 + i * 8, x + 8, horizon + 6, p.machine);
    for (int y = 106 + i * 8; y < horizon; y += 14) c.Line(x, y, x + 8, y + 14, 1, p.machineHi);
    c.Line(x + 4, 104 + i * 8, x + 100, 94 + i * 8, 4, p.machine);
    c.Line(x + 4, 104 + i * 8, x - 30, 110 + i * 8, 4, p.machine);
    c.FillRect(x - 36, 104 + i * 8, x - 20, 120 + i * 8, Mix(p.machine, kBlack, 90));  // counterweight
    c.Line(x + 90, 96 + i * 8, x + 90, 170 + i * 12, 1, p.machineHi);
    c.FillRect(x + 84, 170 + i * 12, x + 96, 180 + i * 12, p.ozoneGlow);  // a crate on the hook
  }
  Water(c, horizon + 6, Mix(p.ground, p.city, 100), 105);
  // The freighter, low in the water, smoke from its funnel.
  c.Polygon({{200, 240}, {620, 240}, {598, 274}, {222, 274}}, p.city);
  c.FillRect(200, 240, 620, 244, Mix(p.city, p.cityLit, 60));
  for (int x = 240; x < 470; x += 38) c.FillRect(x, 214, x + 32, 240, Mix(p.machine, p.cloud, 40 + x % 60));
  c.FillRect(488, 196, 574, 240, p.machine);
  for (int x = 494; x < 566; x += 12) c.FillRect(x, 204, x + 6, 212, p.cityLit);
  c.FillRect(530, 164, 548, 196, Mix(p.machine, kBlack, 110));
  PaintSmoke(c, 539, 164, 90, p.cloud, 106);
}

void Dunes(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height(), horizon = 330;
  PaintSky(c, 0, horizon, p, 106);
  PaintSun(c, 200, 160, 50, p);
  PaintOzone(c, 90, 26, p, 123, 200);
  // Three ranges of dunes, lighter towards the front, each with its lit crest.
  const Rgb sand[3] = {Mix(p.skyLow, p.city, 120), Mix(p.skyLow, p.ground, 70), Mix(p.cloud, p.skyLow, 90)};
  for (int layer = 0; layer < 3; ++layer) {
    const int base = horizon + layer * 55, amp = 40 + layer * 20;
    for (int x = 0; x < w; ++x) {
      const int top = base - ValueNoise(x, layer * 50, 150 - layer * 30, 106 + uint32_t(layer)) * amp / 256;
      for (int y = std::max(0, top); y < h; ++y)
        c.Plot(x, y, y < top + 2 ? Mix(sand[layer], p.sunGlow, 120) : Mix(sand[layer], kBlack, std::min(90, (y - top) / 3)));
    }
  }
  DeadTree(c, 90, 400, 90, Mix(p.city, kBlack, 60));
  DeadTree(c, 320, 372, 60, Mix(p.city, kBlack, 40));
  // The machine that drank the rain stands in the strip the bars leave open on the right.
  PaintMachine(c, 430, h, 180, 420, p, 106);
}

void Motorway(Canvas& c, const Palette& p) {
  const int h = c.Height(), horizon = 200, vx = 330;
  PaintSky(c, 0, horizon, p, 85);
  PaintStars(c, 0, 120, 90, Rgb{230, 240, 255}, 85);
  PaintOzone(c, 70, 20, p, 102, 180);
  PaintHills(c, horizon + 2, 30, Mix(p.ground, p.skyLow, 70), 85);
  // The road in perspective: asphalt, edge lines and the dashed middle, all meeting at (vx, horizon).
  for (int y = horizon; y < h; ++y) {
    const int k = y - horizon, half = 4 + k * 2;
    c.FillRect(vx - half, y, vx + half, y + 1, Mix(p.city, p.machine, 60));
    c.FillRect(vx - half, y, vx - half + 1 + k / 40, y + 1, p.cloud);
    c.FillRect(vx + half - 1 - k / 40, y, vx + half, y + 1, p.cloud);
    if (((k * k) / 160) % 2 == 0) c.FillRect(vx - 1 - k / 50, y, vx + 1 + k / 50, y + 1, p.cityLit);
  }
  // Lamps along both sides, smaller with distance, each with a pool of amber light.
  for (int i = 1; i <= 6; ++i) {
    const int k = i * i * 4, y = horizon + k, half = 4 + k * 2, pole = 6 + k * 3 / 4;
    for (int side : {-1, 1}) {
      const int x = vx + side * (half + 6 + k / 6);
      c.Line(x, y, x, y - pole, std::max(1, k / 30), p.machine);
      c.Disc(x, y - pole, std::max(1, k / 20), p.cityLit);
      const int g = 4 + k / 6;
      for (int dy = -g; dy <= g; ++dy)
        for (int dx = -g; dx <= g; ++dx) {
          const int a = 120 - (dx * dx + dy * dy) * 120 / (g * g);
          if (a > 0) c.Blend(x + dx, y - pole + dy, p.sunGlow, a);
        }
    }
  }
  // The green sign far ahead that the shot before promised.
  Plate(c, vx + 30, horizon - 46, vx + 118, horizon - 18, 4, Rgb{30, 110, 60}, Rgb{240, 240, 230}, 2);
  c.FillRect(vx + 50, horizon - 18, vx + 53, horizon + 10, p.machine);
  c.FillRect(vx + 96, horizon - 18, vx + 99, horizon + 10, p.machine);
  FitText(c, vx + 34, horizon - 42, vx + 114, horizon - 22, "OZONE", Rgb{245, 245, 235}, Rgb{10, 50, 20}, 2);
}

void NightSea(Canvas& c, const Palette& p) {
  const int horizon = 260;
  Palette night = p;
  night.skyTop = Mix(p.skyTop, kBlack, 120);
  night.skyLow = Mix(p.skyTop, p.ozone, 70);
  night.cloud = Mix(p.skyTop, p.cloud, 60);
  PaintSky(c, 0, horizon, night, 82);
  PaintStars(c, 0, horizon - 20, 420, Rgb{255, 250, 235}, 82);
  PaintOzone(c, 90, 24, p, 99, 110);
  // A far island with one lighthouse; everything else is open sea.
  for (int x = 60; x < 210; ++x) {
    const int top = horizon - int(18 * std::sin((x - 60) * 3.14159 / 150));
    c.FillRect(x, top, x + 1, horizon, Mix(p.city, kBlack, 80));
  }
  c.FillRect(132, horizon - 44, 138, horizon - 16, p.cloud);
  c.Disc(135, horizon - 46, 3, p.cityLit);
  for (int dy = -14; dy <= 14; ++dy)
    for (int dx = -14; dx <= 14; ++dx) {
      const int a = 140 - (dx * dx + dy * dy) * 140 / 196;
      if (a > 0) c.Blend(135 + dx, horizon - 46 + dy, p.cityLit, a);
    }
  Water(c, horizon, Mix(p.skyTop, kBlack, 140), 82);
}

void HealedMeadow(Canvas& c, const Palette& p) {
  const int w = c.Width(), h = c.Height(), horizon = 280;
  PaintSky(c, 0, horizon, p, 181);
  PaintSun(c, 500, 140, 46, p);
  // The rainbow, faint, rising behind the hills.
  const Rgb bands[] = {{255, 90, 80}, {255, 170, 70}, {250, 230, 90}, {110, 210, 110}, {90, 160, 240}, {150, 110, 220}};
  for (int i = 0; i < 6; ++i)
    for (int r = 0; r < 7; ++r)
      for (int a = 0; a < 1200; ++a) {
        const double t = 3.14159265 * a / 1200;
        const int rad = 250 - i * 7 - r;
        c.Blend(300 + int(rad * std::cos(t)), horizon + 20 - int(rad * std::sin(t)), bands[i], 70);
      }
  PaintOzone(c, 70, 20, p, 198, 0);
  PaintHills(c, horizon, 50, Mix(p.ground, p.skyLow, 40), 181);
  PaintHills(c, horizon + 40, 40, p.ground, 182);
  // Trees in leaf again, and flowers in the grass.
  for (int i = 0; i < 5; ++i) {
    const int x = 40 + i * 140 + (i % 2) * 30, y = horizon + 30 + (i % 3) * 12;
    c.FillRect(x - 3, y - 10, x + 3, y + 20, Mix(p.city, p.ground, 60));
    c.Disc(x, y - 22, 20, Mix(p.ground, p.creature, 90));
    c.Disc(x - 6, y - 28, 8, Mix(p.creature, p.creatureHi, 100));
  }
  Rng rng(181);
  for (int i = 0; i < 260; ++i) {
    const int x = rng.Below(w), y = horizon + 30 + rng.Below(h - horizon - 30);
    c.Plot(x, y, i % 3 ? p.cityLit : Rgb{255, 150, 190});
  }
}
