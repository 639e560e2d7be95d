// art_kit.h — the motifs of "The Ozone Fiasco": skies, the thinning ozone layer, the sun, the
// city, the machines, the grobbles, ghosts and faint noise, and the palettes of the acts.
#pragma once
#include <string_view>

#include "tools/vexel_assets/canvas.h"

// Colours of one act. Every picture of an act draws from its palette, so the act reads as one.
struct Palette {
  Rgb skyTop, skyLow;     // sky gradient from the zenith to the horizon
  Rgb cloud;              // haze and clouds
  Rgb ozone, ozoneGlow;   // the layer and its bright rim
  Rgb sun, sunGlow;
  Rgb city, cityLit;      // building silhouettes and their windows
  Rgb ground;
  Rgb machine, machineHi; // metal body and its highlights
  Rgb creature, creatureHi;
  Rgb ink, inkShadow;     // lettering
};

// Acts of the show, in order of appearance; each has its own light.
enum class Act { Dawn, Noon, Sunset, Ghosts, NightCity, Toxic, Caption, Morning, Haze, Storm,
                 Parallax, Tiles, Pulse, Sweep, Column, Strip, Fragments, Finale };
const Palette& PaletteOf(Act act);

// Horizontal period for wrapping pictures (0 = no wrap): motifs repeat across the right edge.
struct Wrap {
  int period = 0;
};

void PaintSky(Canvas& c, int y0, int y1, const Palette& p, uint32_t seed, Wrap wrap = {});
void PaintStars(Canvas& c, int y0, int y1, int count, Rgb colour, uint32_t seed);
// The ozone layer: a shimmering band with worn holes; `thinning` 0..256 is how worn it is.
void PaintOzone(Canvas& c, int yCentre, int thickness, const Palette& p, uint32_t seed, int thinning,
                Wrap wrap = {});
void PaintSun(Canvas& c, int cx, int cy, int radius, const Palette& p);
void PaintHills(Canvas& c, int baseY, int amplitude, Rgb colour, uint32_t seed, Wrap wrap = {});
void PaintCity(Canvas& c, int groundY, int maxHeight, const Palette& p, uint32_t seed, Wrap wrap = {});
// An ozone-eating machine: boxy body, funnel, chimney with smoke; (x, y) is its bottom-left.
void PaintMachine(Canvas& c, int x, int y, int w, int h, const Palette& p, uint32_t seed);
void PaintSmoke(Canvas& c, int x, int y, int rise, Rgb colour, uint32_t seed);
// A grobble: a round creature with antennae; `step` 0/1 picks the walk pose, `look` -1/0/1.
void PaintGrobble(Canvas& c, int cx, int cy, int size, const Palette& p, int step = 0, int look = 0);
// A tall walker filling the canvas: long legs, small head, antennae; `step` swings the legs.
void PaintWalker(Canvas& c, const Palette& p, int step, Rgb coat);
// A ghost of a grobble for faint overlays: glowing outline and sparse inner sparks on black.
void PaintGhost(Canvas& c, int cx, int cy, int size, Rgb glow, uint32_t seed, int step = 0);
// Sparse bright detail on black: specks, short scratches and a few soft glints.
void PaintNoise(Canvas& c, int density, Rgb colour, uint32_t seed);
// Opaque landscape of the act filling the canvas: sky, sun, ozone, city, optional machines.
struct Scene {
  int horizon = 0;       // ground line; 0 = 3/4 of the height
  int sunX = -1, sunY = -1, sunR = 0;
  int ozoneY = -1;       // -1 = a fifth of the height
  int thinning = 96;
  int machines = 0;      // number of machines along the skyline
  bool city = true;
  bool stars = false;
  uint32_t seed = 1;
  Wrap wrap;
};
void PaintLandscape(Canvas& c, const Palette& p, const Scene& s);
// The same landscape as a glowing twin: ozone, sun and windows brighter (for flicker layers).
void GlowTwin(Canvas& c, const Palette& p);

// Lettering that fits the box (x0, y0)-(x1, y1), centred, as large as possible up to maxScale.
void FitText(Canvas& c, int x0, int y0, int x1, int y1, std::string_view text, Rgb ink, Rgb shadow,
             int maxScale = 64);
// A rounded plate (used for labels, signs and cards).
void Plate(Canvas& c, int x0, int y0, int x1, int y1, int radius, Rgb fill, Rgb border, int borderWidth);
