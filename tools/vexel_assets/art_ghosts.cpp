// art_ghosts.cpp — the grey ghosts of the fourth act, the faint overlays that flicker over many
// scenes (glowing outlines and sparse noise on black), and the night city of the fifth act.
#include <algorithm>
#include <cmath>

#include "tools/vexel_assets/art_acts.h"
#include "tools/vexel_assets/art_kit.h"

namespace {

// Overlays are drawn faintly with key 0: only their sparse bright pixels show.
void Overlay(Canvas& c, Rgb colour, uint32_t seed, int density) { PaintNoise(c, density, colour, seed); }

// A faint outline of a standing figure: the ghost of a scene's figure, for its flicker layer.
void FigureEcho(Canvas& c, Rgb glow, uint32_t seed, int frame) {
  const int w = c.Width(), h = c.Height();
  PaintGhost(c, w / 2, h * 2 / 5, std::min(w, h * 3 / 4), glow, seed, frame);
  Overlay(c, glow, seed + 9, 2);
}

// A neon sign: glowing letters with a halo on a dark board (lit) or dim tubes (unlit).
void Neon(Canvas& c, std::string_view text, Rgb tube, bool lit, Rgb board) {
  const int w = c.Width(), h = c.Height();
  Plate(c, 2, 2, w - 2, h - 2, 8, board, Mix(board, tube, 90), 2);
  if (lit) {
    Canvas glow(w, h, true, 0);
    FitText(glow, 8, 6, w - 8, h - 6, text, tube, tube, 8);
    for (int y = 0; y < h; ++y)  // halo: blend the tube colour around every lit pixel
      for (int x = 0; x < w; ++x)
        if (!glow.IsKey(x, y))
          for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) c.Blend(x + dx, y + dy, tube, 12);
  }
  FitText(c, 8, 6, w - 8, h - 6, text, lit ? Mix(tube, Rgb{255, 255, 255}, 140) : Mix(tube, board, 170),
          lit ? tube : board, 8);
}

}  // namespace

bool PaintGhostActs(const CatalogueEntry& e, Canvas& c) {
  const Palette& fog = PaletteOf(Act::Ghosts);
  const Palette& night = PaletteOf(Act::NightCity);
  const int w = c.Width(), h = c.Height();
  const uint32_t seed = uint32_t(e.entry) * 31u;
  Scene s;
  switch (e.entry) {
    // Ghosts on black, two frames each where the scenes alternate them.
    case 130: case 131:
      PaintGhost(c, w / 2, h * 2 / 5, w * 4 / 5, fog.ozoneGlow, 130, e.entry - 130);
      return true;
    case 132: case 133:
      for (int i = 0; i < 3; ++i)  // a procession of ghosts across the band
        PaintGhost(c, w * (2 * i + 1) / 6, h * 2 / 5 + (i % 2) * 30, h * 3 / 4, Mix(fog.ozoneGlow, fog.cloud, i * 60),
                   132 + uint32_t(i), (e.entry - 132 + i) % 2);
      return true;
    case 136: PaintGhost(c, w / 2, h * 2 / 5, w * 3 / 4, fog.cloud, 136); return true;
    case 137: case 138: PaintGhost(c, w / 2, h * 2 / 5, w * 4 / 5, Rgb{200, 230, 255}, 137, e.entry - 137); return true;
    case 139: case 140: FigureEcho(c, night.ozoneGlow, 139, e.entry - 139); return true;
    case 159: case 160: FigureEcho(c, night.cityLit, 159, e.entry - 159); return true;
    case 155: case 156: FigureEcho(c, PaletteOf(Act::Pulse).ozoneGlow, 155, e.entry - 155); return true;
    case 157: case 158: FigureEcho(c, PaletteOf(Act::Pulse).sunGlow, 157, e.entry - 157); return true;

    // Sparse noise: film grain, scratches and glints.
    case 134: case 135: Overlay(c, PaletteOf(Act::Strip).ozoneGlow, seed, 12); return true;
    case 141: case 142: case 143: Overlay(c, PaletteOf(Act::Haze).cloud, seed, 14); return true;
    case 144: case 145: case 146: case 147: case 148: case 149:
      Overlay(c, PaletteOf(Act::Haze).ozoneGlow, seed, 10);
      c.Frame(0, 0, w, h, 1, Rgb{90, 110, 100});  // panels of a monitor wall
      return true;
    case 150: case 151: Overlay(c, PaletteOf(Act::Toxic).ozoneGlow, seed, 6); return true;
    case 152: case 153: case 154: {
      // Sparse: a few specks and one thin wave of the layer's glow, moving frame to frame.
      Overlay(c, fog.ozoneGlow, seed, 3);
      int phase = (e.entry - 152) * 40;
      for (int x = 0; x < w; ++x) {
        int y = 60 + int(14 * std::sin((x + phase) / 50.0));
        if ((x / 6) % 3 != 0) c.Plot(x, y, fog.ozone);
      }
      return true;
    }

    case 180:
      // A foggy city around a haunted machine, the subject in the middle.
      s.seed = 180, s.sunR = 30, s.sunX = 320, s.sunY = 90, s.thinning = 220, s.horizon = 270;
      PaintLandscape(c, fog, s);
      PaintMachine(c, 240, 300, 160, 200, fog, 180);
      PaintGhost(c, 320, 150, 120, fog.ozoneGlow, 181);
      return true;

    // The night street.
    case 36:
      s.seed = 36, s.stars = true, s.thinning = 170, s.horizon = 300, s.machines = 1, s.ozoneY = 50;
      PaintLandscape(c, night, s);
      return true;
    case 37: Neon(c, "O3 BAR", night.cityLit, true, Rgb{30, 16, 40}); return true;
    case 40: Neon(c, "NO O3", Rgb{255, 200, 60}, true, Rgb{40, 20, 10}); return true;
    case 38: case 39: PaintWalker(c, night, e.entry == 38, Rgb{90, 120, 200}); return true;
    case 41: PaintWalker(c, night, 0, Rgb{200, 90, 120}); return true;
    case 47: {
      // The rising panel: a wall of pumps and pipes, with white (see-through) portholes.
      c.VerticalGradient(0, h, night.machine, Mix(night.machine, Rgb{0, 0, 0}, 120));
      for (int x = 20; x < w; x += 80) c.FillRect(x, 0, x + 10, h, night.machineHi);
      for (int y = 30; y < h; y += 90) c.FillRect(0, y, w, y + 8, Mix(night.machine, Rgb{0, 0, 0}, 60));
      for (int y = 75; y < h - 20; y += 90)
        for (int x = 60; x < w - 20; x += 160) {
          c.Disc(x, y, 26, night.machineHi);
          c.KeyEllipse(x, y, 20, 20);  // a porthole: the key, so the scene shows through
        }
      FitText(c, 0, 0, w, 30, "OZONE PUMP WORKS", night.cityLit, Rgb{0, 0, 0}, 3);
      return true;
    }
    default: return false;
  }
}
