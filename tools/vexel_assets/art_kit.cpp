// art_kit.cpp — the motifs and palettes shared by every act's pictures.
#include "tools/vexel_assets/art_kit.h"

#include <algorithm>
#include <cmath>

namespace {

// Packs the colours of the table below. Its rows are positional: sixteen values each, in the field
// order listed there, so swapping two still compiles and only shows up as a wrong colour in the
// pictures.
constexpr Rgb C(uint32_t v) { return RgbOf(v); }

// skyTop, skyLow, cloud, ozone, ozoneGlow, sun, sunGlow, city, cityLit, ground, machine, machineHi,
// creature, creatureHi, ink, inkShadow
const Palette kPalettes[] = {
    // Dawn: violet night giving way to a pink horizon.
    {C(0x140F3A), C(0xF08A6C), C(0xC98AB8), C(0x5FD8C8), C(0xC8FFF4), C(0xFFD36A), C(0xFF9A5A),
     C(0x241A3A), C(0xFFC870), C(0x1A1228), C(0x5A5A78), C(0xA8A8C8), C(0x8AD05A), C(0xD8FFA0),
     C(0xFFF2D8), C(0x401838)},
    // Noon: hard blue sky, white sun.
    {C(0x1E5AC8), C(0x9CD8FF), C(0xF4FAFF), C(0x7FE8E0), C(0xE8FFFF), C(0xFFF6C0), C(0xFFE070),
     C(0x30405A), C(0xFFE6A0), C(0x4A7A38), C(0x707C8C), C(0xD0D8E0), C(0xF0A040), C(0xFFE0A0),
     C(0x102040), C(0xE8F0FF)},
    // Sunset: orange and blood red.
    {C(0x3A1450), C(0xFF7A30), C(0xFFB080), C(0x60C0D0), C(0xD0F8FF), C(0xFFE080), C(0xFF5020),
     C(0x2A1020), C(0xFFB040), C(0x1C0A10), C(0x6A4A50), C(0xC89080), C(0x50B0F0), C(0xC0F0FF),
     C(0xFFF0C0), C(0x501010)},
    // Ghosts: grey fog and cold cyan.
    {C(0x202830), C(0x8A98A0), C(0xC0C8CC), C(0x70E0F0), C(0xE0FFFF), C(0xE8F0F0), C(0xA0B0B8),
     C(0x303840), C(0xC0E8F0), C(0x283038), C(0x606870), C(0xB0B8C0), C(0xB0C8D0), C(0xF0FFFF),
     C(0xE8F8FF), C(0x101820)},
    // Night city: deep blue, neon windows.
    {C(0x04061A), C(0x1A2A5A), C(0x38406A), C(0x40A0C0), C(0x90F0FF), C(0xF0F0FF), C(0x8090C0),
     C(0x0A0E20), C(0xFF60C0), C(0x060810), C(0x384060), C(0x90A0D0), C(0xF07080), C(0xFFC0D0),
     C(0xFFE860), C(0x300818)},
    // Toxic: green-yellow smog.
    {C(0x1C3010), C(0xC8D840), C(0xE0F080), C(0x60F0A0), C(0xE0FFD0), C(0xFFFFA0), C(0xE0E040),
     C(0x182010), C(0xF0FF60), C(0x101808), C(0x586040), C(0xB0C080), C(0xF09030), C(0xFFD0A0),
     C(0xF8FFE0), C(0x203000)},
    // Caption: clean teal and white.
    {C(0x0A3A4A), C(0x70C8C8), C(0xD0F0F0), C(0x80FFE8), C(0xF0FFFF), C(0xFFF0B0), C(0xFFC060),
     C(0x103038), C(0xFFE080), C(0x082028), C(0x508088), C(0xB0E0E0), C(0xFF9060), C(0xFFD0B0),
     C(0xFFFFF0), C(0x002830)},
    // Morning: soft gold over green hills.
    {C(0x5A90D0), C(0xFFE0A0), C(0xFFF4E0), C(0x70E0D8), C(0xF0FFFF), C(0xFFF0A0), C(0xFFC860),
     C(0x405060), C(0xFFE8A0), C(0x3A7A30), C(0x808890), C(0xE0E8F0), C(0xF07050), C(0xFFC0A0),
     C(0x203040), C(0xFFF8E0)},
    // Haze: brown smog and a sick sun.
    {C(0x403028), C(0xC0A070), C(0xD8C098), C(0x80C0B0), C(0xE0F0E0), C(0xFFE0A0), C(0xE09040),
     C(0x302420), C(0xFFD070), C(0x201810), C(0x6A5A48), C(0xC0A888), C(0x90C070), C(0xE0FFC0),
     C(0xFFF0D0), C(0x281808)},
    // Storm: indigo clouds and lightning white.
    {C(0x101028), C(0x505888), C(0x8088B0), C(0x60A8FF), C(0xE0F0FF), C(0xE0E8FF), C(0x8090FF),
     C(0x141428), C(0xFFF080), C(0x0C0C18), C(0x484C68), C(0xA0A8D0), C(0xFFB040), C(0xFFE0A0),
     C(0xF0F4FF), C(0x080818)},
    // Parallax: layered blues and a pale sky.
    {C(0x2A4A8A), C(0xC0D8F0), C(0xF0F8FF), C(0x70D0F0), C(0xF0FFFF), C(0xFFF8D0), C(0xFFE0A0),
     C(0x203058), C(0xFFE890), C(0x182040), C(0x607090), C(0xC0D0E8), C(0xF0C040), C(0xFFF0A0),
     C(0x102040), C(0xF0F8FF)},
    // Tiles: saturated pop colours.
    {C(0x400860), C(0xFF60A0), C(0xFFC0E0), C(0x40F0F0), C(0xE0FFFF), C(0xFFF060), C(0xFFA020),
     C(0x200430), C(0x60FFD0), C(0x180020), C(0x703890), C(0xE0A0FF), C(0x60E060), C(0xD0FFD0),
     C(0xFFF8FF), C(0x300040)},
    // Pulse: red heartbeat light.
    {C(0x300010), C(0xE04060), C(0xFF90A0), C(0x60D0E0), C(0xE0FFFF), C(0xFFE0C0), C(0xFF6060),
     C(0x200008), C(0xFFA0A0), C(0x180008), C(0x703040), C(0xE090A0), C(0x70C0FF), C(0xD0F0FF),
     C(0xFFF0F0), C(0x400010)},
    // Sweep: bright afternoon over the smoky city.
    {C(0x3070C0), C(0xF0D0A0), C(0xFFF0E0), C(0x70E8E0), C(0xF0FFFF), C(0xFFF0B0), C(0xFFB060),
     C(0x383848), C(0xFFE0A0), C(0x303828), C(0x787888), C(0xD8D8E8), C(0x6A5AE0), C(0xB8B0FF),
     C(0x102030), C(0xFFF8F0)},
    // Column: deep violet and gold.
    {C(0x180830), C(0x804890), C(0xC090C0), C(0x70E0D0), C(0xE0FFF8), C(0xFFE090), C(0xFFB040),
     C(0x180828), C(0xFFD070), C(0x100418), C(0x604878), C(0xC0A0D8), C(0xFFA040), C(0xFFE0B0),
     C(0xFFF0D0), C(0x200830)},
    // Strip: steel and amber.
    {C(0x18202A), C(0x607080), C(0xA0B0C0), C(0x60D0E0), C(0xE0FFFF), C(0xFFD080), C(0xF0A040),
     C(0x101820), C(0xFFC040), C(0x0C1014), C(0x586878), C(0xB0C0D0), C(0xF08040), C(0xFFD0A0),
     C(0xF0F8FF), C(0x081018)},
    // Fragments: evening turquoise and coral.
    {C(0x0A2838), C(0xF09070), C(0xFFC8A8), C(0x60E8E0), C(0xF0FFFF), C(0xFFE8A0), C(0xFF8060),
     C(0x102028), C(0xFFD080), C(0x081820), C(0x507080), C(0xB0D0E0), C(0xF0E040), C(0xFFFFB0),
     C(0xFFF8F0), C(0x082028)},
    // Finale: clear dawn after the fiasco: the layer heals.
    {C(0x203A80), C(0xFFC8A0), C(0xFFE8D8), C(0x80F0E8), C(0xF8FFFF), C(0xFFF4C0), C(0xFFC070),
     C(0x283050), C(0xFFE8A0), C(0x305028), C(0x708090), C(0xD0E0F0), C(0x90E060), C(0xE0FFC0),
     C(0xFFFFF0), C(0x182040)},
};

// Adding the period before the second remainder is for negative x, since C++ keeps the sign of the
// dividend: with period 640, x = -5 gives -5, then 635. Without a period x passes through
// unchanged.
int Wrapped(int x, Wrap w) { return w.period > 0 ? ((x % w.period) + w.period) % w.period : x; }

// Value noise that repeats with the wrap period: x is stretched a little so that a whole
// number of cells fits the period.
int Noise(int x, int y, int cell, uint32_t seed, Wrap w) {
  if (w.period <= 0) return ValueNoise(x, y, cell, seed);
  // At least one cell, even when a cell is wider than the period; that single cell is then
  // stretched over the whole period.
  int cells = std::max(1, w.period / cell);
  // Only x repeats, y runs on as it is. With period 640 and cell 96 there are 6 cells, so x from 0
  // to 639 maps to 0 to 575, just short of 6 * 96, and the cell count goes along so that the noise
  // can close the loop.
  return ValueNoise(Wrapped(x, w) * cells * cell / w.period, y, cell, seed, cells);
}

// Draw a motif at x and, when wrapping, again one period to the left and right.
template <typename F>
void AtWrapped(int x, Wrap w, F draw) {
  // The callback may run three times, so it must draw the same motif each time. Take random
  // numbers before the call, as PaintCity does; drawn inside, they would make the copies differ
  // and show a seam at the join.
  draw(x);
  if (w.period > 0) draw(x - w.period), draw(x + w.period);
}

}  // namespace

// The enum value is the row number, so the rows must stay in the order of Act, and a new act needs
// its row at the matching place. The reference points into a static table and stays valid.
const Palette& PaletteOf(Act act) { return kPalettes[int(act)]; }

// Paints rows y0 up to but not including y1, replacing what was there, so it belongs at the start
// of a picture.
void PaintSky(Canvas& c, int y0, int y1, const Palette& p, uint32_t seed, Wrap wrap) {
  // Keeps the divisions below from dividing by zero when the band is empty.
  const int span = std::max(1, y1 - y0);
  for (int y = std::max(0, y0); y < std::min(y1, c.Height()); ++y) {
    // Measured from y0 and not from the first visible row, so a band that starts above the canvas
    // keeps its gradient in place.
    Rgb base = Mix(p.skyTop, p.skyLow, (y - y0) * 256 / span);
    for (int x = 0; x < c.Width(); ++x) {
      // Two octaves of stretched noise make banks of cloud, thicker towards the horizon.
      int n = (Noise(x, y * 3, 96, seed, wrap) * 2 + Noise(x, y * 3, 32, seed + 7, wrap)) / 3;
      // Noise up to 140 is clear sky. The factor grows from 64/128 at the top to nearly 192/128 at
      // the bottom: noise 200 gives 30 on the first row and 60 halfway down.
      int cloud = std::max(0, n - 140) * (64 + (y - y0) * 128 / span) / 128;
      // The cap of 200 lets some of the gradient through even the thickest cloud.
      c.Plot(x, y, Mix(base, p.cloud, std::min(200, cloud * 2)));
    }
  }
}

// Scatters count stars over the rows from y0 to y1, blending them so that the sky still tints
// them. The seed fixes the sequence, so adding or removing a draw in the loop moves the stars that
// follow.
void PaintStars(Canvas& c, int y0, int y1, int count, Rgb colour, uint32_t seed) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    int x = rng.Below(c.Width()), y = y0 + rng.Below(std::max(1, y1 - y0));
    c.Blend(x, y, colour, 128 + rng.Below(128));
    // About one star in eight gets four dim neighbours and reads as a small cross.
    if (rng.Below(8) == 0) {
      c.Blend(x - 1, y, colour, 80), c.Blend(x + 1, y, colour, 80);
      c.Blend(x, y - 1, colour, 80), c.Blend(x, y + 1, colour, 80);
    }
  }
}

// Blends a soft horizontal band around yc. Each column first gets its own height and strength from
// slow noise, then fades out above and below. The band reaches 2 * half either way, so with the
// fade it is about twice as tall as thickness.
void PaintOzone(Canvas& c, int yc, int thickness, const Palette& p, uint32_t seed, int thinning, Wrap wrap) {
  const int half = std::max(2, thickness / 2);
  for (int x = 0; x < c.Width(); ++x) {
    // The band waves gently; holes open where the slow noise falls under the thinning level.
    int wave = (Noise(x, 0, 128, seed, wrap) - 128) * half / 256;
    // A separate seed and noise row keep the holes independent of the wave.
    int worn = Noise(x, 7, 64, seed + 3, wrap);
    // Higher thinning opens more holes. With thinning 220 the threshold is 110: a column with
    // noise 110 or less vanishes, 120 gives strength 30, and from 196 on it is at full strength.
    int strength = std::clamp((worn - thinning / 2) * 3, 0, 256);
    for (int dy = -half * 2; dy <= half * 2; ++dy) {
      int y = yc + wave + dy;
      if (y < 0 || y >= c.Height()) continue;
      // Runs from 0 on the centre line to 256 at the outer edge, where the opacity reaches zero.
      int d = std::abs(dy) * 256 / (half * 2);
      int a = (256 - d) * strength / 256;
      int shimmer = Noise(x, y * 4, 16, seed + 11, wrap) / 4;
      // The two rows exactly half away from the centre take the pure glow colour and form bright
      // rims; the others shimmer between the two ozone colours.
      Rgb col = std::abs(dy) == half ? p.ozoneGlow : Mix(p.ozone, p.ozoneGlow, shimmer);
      if (a > 0) c.Blend(x, y, col, a * 3 / 4);
    }
  }
}

// The radius must be positive because it is a divisor in both branches. PaintLandscape skips the
// sun when sunR is 0.
void PaintSun(Canvas& c, int cx, int cy, int r, const Palette& p) {
  // The halo ends at three radii and falls off with the square of the remaining distance. For r =
  // 30 it ends at 90: at distance 60 the weight is 30 * 200 / 60 = 100, then halved again to 50.
  const int glow = r * 3;
  for (int y = cy - glow; y <= cy + glow; ++y)
    for (int x = cx - glow; x <= cx + glow; ++x) {
      int d = int(std::sqrt(double((x - cx) * (x - cx) + (y - cy) * (y - cy))));
      // The disc is opaque, whitest in the middle, and reaches the plain sun colour at its rim.
      if (d <= r) c.Plot(x, y, Mix(p.sun, Rgb{255, 255, 255}, std::max(0, 160 - d * 160 / r)));
      else if (d < glow) c.Blend(x, y, p.sunGlow, (glow - d) * 200 / (glow - r) * (glow - d) / (glow - r));
    }
}

// Fills each column from the ridge to the bottom of the canvas, so whatever belongs in front must
// be painted later. The ridge lies on or above baseY, by no more than amplitude.
void PaintHills(Canvas& c, int baseY, int amplitude, Rgb colour, uint32_t seed, Wrap wrap) {
  for (int x = 0; x < c.Width(); ++x) {
    // The shading starts from this unclipped ridge, so hills cut off by the top edge keep their
    // darkness. It gains one step every two rows and stops at 160, which is 320 rows down.
    int top = baseY - Noise(x, 0, 160, seed, wrap) * amplitude / 256;
    for (int y = std::max(0, top); y < c.Height(); ++y)
      c.Plot(x, y, Mix(colour, Rgb{0, 0, 0}, std::min(160, (y - top) / 2)));
  }
}

// Walks from left to right placing one tower at a time until the width, or the wrap period, is
// used up.
void PaintCity(Canvas& c, int groundY, int maxHeight, const Palette& p, uint32_t seed, Wrap wrap) {
  Rng rng(seed);
  const int w = wrap.period > 0 ? wrap.period : c.Width();
  // Wrapping skylines start at 0 and stop short of the period, so the join is just one more
  // gap between towers.
  int x = wrap.period > 0 ? 0 : -rng.Below(20);
  while (x < w) {
    int bw = 14 + rng.Below(34);
    // The last tower is cut to end two pixels before the period. With period 640 and x = 610, a
    // width of 40 becomes 28; a remainder under 8 pixels is left empty.
    if (wrap.period > 0 && x + bw > w - 2) {
      bw = w - 2 - x;
      if (bw < 8) break;
    }
    int bh = maxHeight / 4 + rng.Below(maxHeight * 3 / 4);
    // Of the four values 0 makes a gable and 1 a mast; the other two leave the roof flat, so about
    // half the towers are plain.
    int roof = rng.Below(4);
    Rgb body = Mix(p.city, p.skyLow, rng.Below(40));
    int litSeed = rng.Below(1000);
    // Everything random is settled before this point. The windows use a hash of their offset from
    // bx, not of the canvas position, so every wrapped copy lights the same ones.
    AtWrapped(x, wrap, [&](int bx) {
      // Runs down to the canvas bottom, past groundY; PaintLandscape covers the lower part with
      // its ground.
      c.FillRect(bx, groundY - bh, bx + bw, c.Height(), body);
      if (roof == 0) c.Polygon({{bx, groundY - bh}, {bx + bw / 2, groundY - bh - bw / 2}, {bx + bw - 1, groundY - bh}}, body);
      if (roof == 1) c.FillRect(bx + bw / 2 - 1, groundY - bh - 12, bx + bw / 2 + 1, groundY - bh, body);
      for (int wy = groundY - bh + 5; wy < groundY - 4; wy += 7)
        for (int wx = bx + 3; wx + 3 < bx + bw - 2; wx += 6)
          if ((uint32_t(wx - bx) * 7919u + uint32_t(wy) * 104729u + uint32_t(litSeed)) % 7 < 3)
            c.FillRect(wx, wy, wx + 3, wy + 4, p.cityLit);
    });
    x += bw + rng.Below(3);
  }
}

// Stacks round puffs six pixels apart that drift right, swell and fade as they climb. With rise
// 120 the puff at height 60 has radius 9 and weight 60. A rise under 6 draws none, so the division
// by rise never meets zero.
void PaintSmoke(Canvas& c, int x, int y, int rise, Rgb colour, uint32_t seed) {
  Rng rng(seed);
  for (int i = 0; i < rise / 6; ++i) {
    int k = i * 6;
    int px = x + k / 3 + rng.Below(5) - 2 + int(6 * std::sin(k / 14.0));
    int r = 3 + k / 10;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (dx * dx + dy * dy <= r * r) c.Blend(px + dx, y - k + dy, colour, std::max(10, 110 - k * 100 / rise));
  }
}

// Here x is the left edge and y the bottom. The body fills the lower three quarters of h and the
// funnel the top quarter, but the chimney, its smoke and the pipe reach beyond the w by h box, so
// leave room above and to the right.
void PaintMachine(Canvas& c, int x, int y, int w, int h, const Palette& p, uint32_t seed) {
  Rng rng(seed);
  const int top = y - h;
  Rgb dark = Mix(p.machine, Rgb{0, 0, 0}, 110);
  // Body with a lit edge and rivets.
  c.FillRect(x, top + h / 4, x + w, y, p.machine);
  // The minimums here and below keep details visible on small machines, where the divisions would
  // round down to zero.
  c.FillRect(x, top + h / 4, x + w, top + h / 4 + std::max(2, h / 30), p.machineHi);
  c.Frame(x, top + h / 4, x + w, y, std::max(1, w / 60), dark);
  for (int rx = x + 6; rx < x + w - 4; rx += std::max(8, w / 8)) c.Disc(rx, top + h / 4 + 6, std::max(1, w / 80), p.machineHi);
  // The funnel that sucks at the sky.
  int fx = x + w / 3;
  c.Polygon({{fx - w / 6, top}, {fx + w / 6, top}, {fx + w / 20, top + h / 4}, {fx - w / 20, top + h / 4}}, p.machine);
  c.Line(fx - w / 6, top, fx + w / 6, top, std::max(2, h / 40), p.machineHi);
  // Chimney and smoke.
  int cx = x + w * 3 / 4;
  c.FillRect(cx - w / 16, top - h / 6, cx + w / 16, top + h / 4, dark);
  // The smoke gets its own seed, so changing its number of puffs leaves the panel lights below as
  // they are.
  PaintSmoke(c, cx, top - h / 6, h / 2 + 20, p.cloud, seed + 1);
  // A gauge and a pipe.
  int gr = std::max(3, std::min(w, h) / 10);
  c.Disc(x + w / 4, y - h / 3, gr, p.machineHi);
  c.Disc(x + w / 4, y - h / 3, gr - std::max(1, gr / 4), Rgb{250, 250, 235});
  c.Line(x + w / 4, y - h / 3, x + w / 4 + gr * 2 / 3, y - h / 3 - gr / 2, std::max(1, gr / 5), Rgb{200, 30, 30});
  c.FillRect(x + w / 2, y - h / 6, x + w + w / 6, y - h / 6 + std::max(3, h / 16), dark);
  for (int i = 0; i < 3; ++i) c.Disc(x + w / 2 + w / 8 + i * w / 8, y - h / 2, std::max(1, w / 40), rng.Below(2) ? p.cityLit : p.ozoneGlow);
}

// Paints from back to front: limbs and outline, then body, then face. Every measure derives from
// s, so the figure scales as a whole. Step picks one of two walk poses and should be 0 or 1,
// because the arms multiply by it.
void PaintGrobble(Canvas& c, int cx, int cy, int s, const Palette& p, int step, int look) {
  // Proportions relative to the size s (the body's height).
  Rgb dark = Mix(p.creature, Rgb{0, 0, 0}, 120);
  // These are radii: s = 100 gives 40, so the body is 80 pixels across.
  int bodyW = s * 2 / 5, bodyH = s * 2 / 5;
  int feetY = cy + s / 2;
  // Legs, one forward in each walk pose.
  int stride = s / 8 * (step ? 1 : -1);
  // Drawn before the body, which then hides the upper ends of the legs.
  c.Line(cx - bodyW / 3, cy + bodyH / 2, cx - bodyW / 3 + stride, feetY - s / 20, std::max(2, s / 14), dark);
  c.Line(cx + bodyW / 3, cy + bodyH / 2, cx + bodyW / 3 - stride, feetY - s / 20, std::max(2, s / 14), dark);
  c.Ellipse(cx - bodyW / 3 + stride + s / 24, feetY - s / 24, s / 10, s / 24 + 1, dark);
  c.Ellipse(cx + bodyW / 3 - stride + s / 24, feetY - s / 24, s / 10, s / 24 + 1, dark);
  // Body, belly and a rim of light.
  c.Ellipse(cx, cy, bodyW + 2, bodyH + 2, dark);
  c.Ellipse(cx, cy, bodyW, bodyH, p.creature);
  c.Ellipse(cx - bodyW / 4, cy - bodyH / 3, bodyW / 3, bodyH / 4, p.creatureHi);
  c.Ellipse(cx, cy + bodyH / 3, bodyW * 2 / 3, bodyH / 2, Mix(p.creature, p.creatureHi, 120));
  // Arms.
  int armY = cy + bodyH / 6;
  // The hands seesaw between poses. For s = 120 the left one is 12 above the shoulder in step 0
  // and 8 below it in step 1, while the right one does the opposite.
  c.Line(cx - bodyW, armY, cx - bodyW - s / 8, armY - s / 10 + step * s / 6, std::max(2, s / 18), dark);
  c.Line(cx + bodyW, armY, cx + bodyW + s / 8, armY + s / 10 - step * s / 6, std::max(2, s / 18), dark);
  // Antennae with glowing bulbs: they sniff for ozone.
  int ax = bodyW / 2;
  c.Line(cx - ax / 2, cy - bodyH, cx - ax, cy - bodyH - s / 5, std::max(1, s / 30), dark);
  c.Line(cx + ax / 2, cy - bodyH, cx + ax, cy - bodyH - s / 5, std::max(1, s / 30), dark);
  c.Disc(cx - ax, cy - bodyH - s / 5, std::max(2, s / 22), p.ozoneGlow);
  c.Disc(cx + ax, cy - bodyH - s / 5, std::max(2, s / 22), p.ozoneGlow);
  // Eyes.
  int er = std::max(2, s / 12), ey = cy - bodyH / 4;
  for (int side : {-1, 1}) {
    int ex = cx + side * bodyW / 3;
    c.Disc(ex, ey, er, Rgb{250, 250, 245});
    // Look moves the pupils sideways by half an eye radius per unit, so -1, 0 and 1 mean left,
    // ahead and right.
    c.Disc(ex + look * er / 2, ey + er / 4, std::max(1, er / 2), Rgb{16, 16, 24});
  }
  // Mouth.
  c.Line(cx - bodyW / 5, cy + bodyH / 8, cx + bodyW / 5, cy + bodyH / 8, std::max(1, s / 40), dark);
}

// Takes its size from the canvas, so it fits one sprite frame per canvas. The palette only colours
// the head and the antenna bulbs; coat and limbs come from the coat colour.
void PaintWalker(Canvas& c, const Palette& p, int step, Rgb coat) {
  const int w = c.Width(), h = c.Height(), cx = w / 2;
  Rgb dark = Mix(coat, Rgb{0, 0, 0}, 140);
  int hip = h * 3 / 5, foot = h - 4;
  // Any nonzero step gives one pose and zero the mirrored one. With w = 60 the swing is 12, so the
  // left foot lands at cx + 8 and the right at cx - 8, and the legs cross.
  int swing = (step ? 1 : -1) * w / 5;
  c.Line(cx - 4, hip, cx - 4 + swing, foot, 5, dark);
  c.Line(cx + 4, hip, cx + 4 - swing, foot, 5, dark);
  c.FillRect(cx - 4 + swing - 6, foot - 3, cx - 4 + swing + 6, foot + 1, dark);
  c.FillRect(cx + 4 - swing - 6, foot - 3, cx + 4 - swing + 6, foot + 1, dark);
  // Reaches from h / 5 down to h * 3 / 5, which is the hip, so the legs come out right at the hem.
  c.Ellipse(cx, h * 2 / 5, w / 4, h / 5, coat);  // coat
  c.Ellipse(cx - w / 12, h * 2 / 5 - h / 12, w / 12, h / 12, Mix(coat, Rgb{255, 255, 255}, 70));
  c.Line(cx - w / 4, h * 2 / 5, cx - w / 3 - swing / 2, hip, 4, dark);  // arms swing against the legs
  c.Line(cx + w / 4, h * 2 / 5, cx + w / 3 + swing / 2, hip, 4, dark);
  c.Disc(cx, h / 6, w / 6, p.creature);  // head
  c.Disc(cx - w / 16, h / 6 - 2, 3, Rgb{250, 250, 245});
  c.Disc(cx + w / 16, h / 6 - 2, 3, Rgb{250, 250, 245});
  // Single pixels one to the right of each eye's centre, so the figure looks to the right.
  c.Plot(cx - w / 16 + 1, h / 6 - 2, Rgb{10, 10, 20});
  c.Plot(cx + w / 16 + 1, h / 6 - 2, Rgb{10, 10, 20});
  c.Line(cx - 3, h / 6 - w / 6, cx - 8, h / 20, 1, dark);
  c.Line(cx + 3, h / 6 - w / 6, cx + 8, h / 20, 1, dark);
  c.Disc(cx - 8, h / 20, 2, p.ozoneGlow);
  c.Disc(cx + 8, h / 20, 2, p.ozoneGlow);
}

// Leaves the background alone and only adds glow to it. The seed fixes the sparks while step
// shifts the outline and wisps, so two frames with one seed and different steps flicker as the
// same ghost.
void PaintGhost(Canvas& c, int cx, int cy, int s, Rgb glow, uint32_t seed, int step) {
  // Outline of a grobble drawn as a soft glow; sparks inside. Black stays black (transparent).
  Rng rng(seed);
  int bodyW = s * 2 / 5, bodyH = s * 2 / 5;
  auto glowPoint = [&](int x, int y, int strength) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        // Falls off with the squared distance: strength 180 gives 180 in the centre, 160 beside it
        // and 20 in the corners of the 5 by 5 spot.
        int a = strength - (dx * dx + dy * dy) * strength / 9;
        if (a > 0) c.Blend(x + dx, y + dy, glow, a);
      }
  };
  // Half a degree per point, close enough for the spots to overlap into a continuous line. The
  // wobble makes six ripples round the body, up to three pixels deep.
  for (int i = 0; i < 720; ++i) {
    double t = i * 3.141592653589793 / 360;
    int wobble = int(3 * std::sin(t * 6 + step));
    glowPoint(cx + int((bodyW + wobble) * std::cos(t)), cy + int((bodyH + wobble) * std::sin(t)), 180);
  }
  for (int side : {-1, 1}) {
    c.Disc(cx + side * bodyW / 3, cy - bodyH / 4, std::max(2, s / 14), glow);
    // Antennae lean outwards one pixel for every two they rise.
    for (int k = 0; k < s / 5; ++k) glowPoint(cx + side * (bodyW / 4 + k / 2), cy - bodyH - k, 120);
    // Trailing wisps instead of legs.
    for (int k = 0; k < s / 3; ++k) glowPoint(cx + side * bodyW / 3 + int(4 * std::sin(k / 6.0 + step * 2)), cy + bodyH + k, 100 - k * 90 / (s / 3));
  }
  // Sparks are spread over the box around the body, so a few can land in its corners, just beyond
  // the outline.
  for (int i = 0; i < s / 2; ++i)
    c.Blend(cx + rng.Below(bodyW * 2) - bodyW, cy + rng.Below(bodyH * 2) - bodyH, glow, 60 + rng.Below(120));
}

void PaintNoise(Canvas& c, int density, Rgb colour, uint32_t seed) {
  Rng rng(seed);
  const int w = c.Width(), h = c.Height();
  // Density counts specks per ten thousand pixels: 12 on a 640 by 400 canvas makes 307. Scratches
  // and glints follow from that number, here 16 and 8, and there is at least one of each even at
  // density 0.
  int specks = w * h * density / 10000;
  for (int i = 0; i < specks; ++i) c.Plot(rng.Below(w), rng.Below(h), Mix(colour, Rgb{255, 255, 255}, rng.Below(200)));
  for (int i = 0; i < specks / 20 + 1; ++i) {  // film scratches
    int x = rng.Below(w), y = rng.Below(h), len = 8 + rng.Below(h / 3 + 1);
    // The sideways jitter grows with the length: the first 16 pixels are straight, and by pixel 64
    // it strays up to 4 either way.
    for (int k = 0; k < len; ++k) c.Blend(x + (k * (rng.Below(3) - 1)) / 16, y + k, colour, 140);
  }
  for (int i = 0; i < specks / 40 + 1; ++i) {  // soft glints
    // The radius starts at 2, so the falloff below never divides by zero.
    int x = rng.Below(w), y = rng.Below(h), r = 2 + rng.Below(6);
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        int a = 200 - (dx * dx + dy * dy) * 200 / (r * r);
        if (a > 0) c.Blend(x + dx, y + dy, colour, a);
      }
  }
}

// Layers the scene from far to near, so the order of the calls decides what hides what. Each layer
// adds its own offset to the seed; changing one redraws that layer in all scenes.
void PaintLandscape(Canvas& c, const Palette& p, const Scene& s) {
  const int w = c.Width(), h = c.Height();
  // Zero means unset and puts the horizon at three quarters of the height. For the positions of
  // sun and ozone a negative value means unset, so 0 is a real coordinate there.
  const int horizon = s.horizon ? s.horizon : h * 3 / 4;
  PaintSky(c, 0, horizon, p, s.seed, s.wrap);
  if (s.stars) PaintStars(c, 0, horizon * 2 / 3, w * horizon / 600, Rgb{255, 255, 240}, s.seed + 5);
  if (s.sunR > 0) PaintSun(c, s.sunX >= 0 ? s.sunX : w * 2 / 3, s.sunY >= 0 ? s.sunY : horizon / 2, s.sunR, p);
  // Comes after the sun so that the translucent band passes in front of it.
  PaintOzone(c, s.ozoneY >= 0 ? s.ozoneY : h / 5, std::max(8, h / 18), p, s.seed + 17, s.thinning, s.wrap);
  PaintHills(c, horizon + 4, std::max(6, h / 12), Mix(p.ground, p.skyLow, 60), s.seed + 23, s.wrap);
  if (s.city) PaintCity(c, horizon + h / 20, h / 3, p, s.seed + 41, s.wrap);
  // The machines stand in front of the city, their funnels reaching for the layer.
  for (int i = 0; i < s.machines; ++i) {
    int mw = std::max(40, h / 4);
    // Centres each machine in an equal share of the width: two on 640 pixels stand at 160 and 480.
    int mx = (i * 2 + 1) * w / (2 * s.machines) - mw / 2;
    PaintMachine(c, mx, horizon + h / 20 + 2, mw, mw * 5 / 4, p, s.seed + 31 + uint32_t(i));
  }
  // Has to follow the towers and machines, since it cuts off their lower ends along one ground
  // line; the machines reach two pixels below it so that no gap shows.
  c.FillRect(0, horizon + h / 20, w, h, p.ground);
  for (int y = horizon + h / 20; y < h; ++y)  // a little texture on the ground
    for (int x = 0; x < w; ++x)
      if (Noise(x, y * 2, 4, s.seed + 51, s.wrap) > 200) c.Plot(x, y, Mix(p.ground, p.cityLit, 40));
}

// Changes the canvas in place, so finish the picture first and keep a copy if the plain one is
// still needed. A second call would shift the colours again.
void GlowTwin(Canvas& c, const Palette& p) {
  // Lift the bright end: the layer's shimmer, windows and sun flare up, the rest stays put.
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      Rgb v = c.Get(x, y);
      // A weighted brightness from 0 to 255. A grey of 200 gives 200 and is mixed with the glow at
      // weight 160. Pixels at 120 or below are tinted towards skyTop, so the dark parts change
      // too.
      int lum = (v.r * 3 + v.g * 5 + v.b * 2) / 10;
      c.Plot(x, y, lum > 120 ? Mix(v, p.ozoneGlow, (lum - 120) * 2) : Mix(v, p.skyTop, 80));
    }
}

void FitText(Canvas& c, int x0, int y0, int x1, int y1, std::string_view text, Rgb ink, Rgb shadow, int maxScale) {
  int w = x1 - x0, h = y1 - y0;
  // Picks the largest whole scale that fits both ways, up to maxScale. A box 30 high allows 29 / 7
  // = 4. The scale never drops below 1, so a text too long for its box runs over the sides.
  int scale = std::max(1, std::min({maxScale, w / std::max(1, Canvas::TextWidth(text, 1) + 1), (h - 1) / 7}));
  c.TextCentred((x0 + x1) / 2, (y0 + y1) / 2, text, scale, ink, shadow);
}

// Fills a rounded rectangle whose x1 and y1 lie just outside it. Pixels beyond the rounded corners
// are not touched and keep the background.
void Plate(Canvas& c, int x0, int y0, int x1, int y1, int r, Rgb fill, Rgb border, int bw) {
  auto inside = [&](int x, int y, int inset) {
    // Box and radius shrink together, which keeps the border evenly wide round the corners.
    int ax = x0 + inset, ay = y0 + inset, bx = x1 - 1 - inset, by = y1 - 1 - inset, rr = std::max(0, r - inset);
    // Distance past the centre of the nearest corner arc, or 0 along the straight edges, where the
    // circle test then cannot fail.
    int qx = x < ax + rr ? ax + rr - x : x > bx - rr ? x - (bx - rr) : 0;
    int qy = y < ay + rr ? ay + rr - y : y > by - rr ? y - (by - rr) : 0;
    return x >= ax && x <= bx && y >= ay && y <= by && qx * qx + qy * qy <= rr * rr;
  };
  // With a plate at 0, r = 8 and bw = 2, pixel (0, 0) gives 128 > 64 and is skipped. Pixel (3, 3)
  // gives 50, inside the outer arc but beyond the inner limit of 36, so it becomes border.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (inside(x, y, 0)) c.Plot(x, y, inside(x, y, bw) ? fill : border);
}
