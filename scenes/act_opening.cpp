// act_opening.cpp — the opening: black second, zooms and panoramas (timeline entries 1 to 10).
#include <cmath>
#include <cstdint>

#include "scenes/scene.h"
#include "scenes/scenes.h"
#include "show/music_hookup.h"

namespace {

// The opening act's pictures, decoded by entry 2 (which also starts the song) and released by
// entry 10.
const int OpeningActPictures[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};


constexpr double Pi = 3.141592653589793;

// A real value turned into a coordinate, size or alpha: truncated toward zero.
int32_t Trunc(double v) { return static_cast<int32_t>(v); }

}  // namespace

// The first act's pictures, then the music starts.
void Scene002() {
  SetupPictures(OpeningActPictures);
  MusicStart();
}

// One second of black before anything is decoded.
void Scene001() { ClearSurface(Show.BackBuffer); }

// Picture 1 grows out of the centre of the screen while fading in; its twin, picture 0,
// flickers over it at a weaker alpha. Both stop exactly at the 640x360 band.
void Scene003() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  ClearSurface(Show.WorkBuffer);
  const double u = static_cast<double>(t) / static_cast<double>(d);
  const int32_t w = Trunc(640.0 * u * (0.7 + 0.3 * (1.0 - std::sin(3.0 * Pi * t / d))));
  const int32_t h = Trunc(360.0 * u * (0.7 + 0.3 * std::cos(2.0 * Pi * t / d)));
  const int32_t x = (640 - w) / 2;
  const int32_t y = (480 - h) / 2;
  BlendAlphaScaled(Show.WorkBuffer, x, y, w, h, Show.Pictures[1], 0, 0, 640, 360,
                   static_cast<int32_t>(255u * t / d));
  if (FlickerOn()) {
    BlendAlphaScaled(Show.WorkBuffer, x, y, w, h, Show.Pictures[0], 0, 0, 640, 360,
                     static_cast<int32_t>(80u * t / d));
  }
  HandOffPlain();
}

namespace {

// What distinguishes the two panorama scenes of entries 4 and 5.
struct Panorama {
  uint32_t scroll;  // pixels the panorama moves left over the scene
  int panorama;     // picture numbers
  int overlay;
  int zoom;
  uint32_t shrink;  // how many pixels the zoom picture loses in width over its window
  int32_t rows;     // the zoom picture's height at 640 pixels wide
};

// The panorama scrolls left at its own size with a flickering twin; in the 3 s around the
// middle of the scene a keyed picture shrinks away from the full width under a white flash
// of the band.
void DrawPanorama(const Panorama& p) {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  ClearSurface(Show.WorkBuffer);
  const int32_t x = -static_cast<int32_t>(p.scroll * t / d);
  BlitScaled(Show.WorkBuffer, x, 60, 0, 0, Show.Pictures[p.panorama], 0, 0, 0, 0);
  if (FlickerOn()) BlendAlpha(Show.WorkBuffer, x, 60, Show.Pictures[p.overlay], 80);

  const uint32_t lo = d / 2 - 1500;
  const uint32_t hi = d / 2 + 1500;
  if (lo < t && t < hi) {
    const uint32_t since = t - lo;
    const int32_t w = 640 - static_cast<int32_t>(p.shrink * since / 3000);
    const int32_t h = p.rows * w / 640;
    const int32_t a = 255 - static_cast<int32_t>(255u * since / 3000);
    BlendAlphaScaledKeyed(Show.WorkBuffer, (640 - w) / 2, (480 - h) / 2, w, h, Show.Pictures[p.zoom], 0, 0,
                          0, 0, a, PictureKey(p.zoom));
    int32_t f = 255 - static_cast<int32_t>(255u * since / 1000);
    if (f < 0) f = 0;
    // Still called once the flash has cleared: an amount of 0 dims the band by 1/256.
    TintRect(Show.WorkBuffer, 0, 60, 640, 360, f, 0xFFFFFF);
  }
}

}  // namespace

void Scene004() {
  DrawPanorama({546, 1, 0, 6, 540, 118});
  HandOffFadeOut(500);
}

void Scene005() {
  DrawPanorama({181, 3, 2, 7, 560, 166});
  HandOffFadeIn(500);
}

namespace {

// The two small keyed pictures under the band at x = 200 and x = 488; the second one
// alternates between pictures 9 and 10 about every 100 ms with a random phase.
void DrawSmallOverlays(Surface* dst) {
  const uint32_t t = SceneT();
  BlitKeyed(dst, 200, 400, 0, 0, Show.Pictures[8], 0, 0, 0, 0, PictureKey(8));
  const uint32_t r = static_cast<uint32_t>(SceneRandom() % 100);
  Surface* second = (r + t) % 200 > 100 ? Show.Pictures[10] : Show.Pictures[9];
  BlitKeyed(dst, 488, 400, 0, 0, second, 0, 0, 0, 0, 0);
}

}  // namespace

// Drawn straight into BackBuffer: picture 3 slides out to the left from where entry 5 left
// it, uncovering the shaking picture 4, with a black bar under the band following it.
void Scene006() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  ClearSurface(Show.BackBuffer);
  BlitScaled(Show.BackBuffer, 0, 58 + static_cast<int32_t>(t & 3), 0, 0, Show.Pictures[4], 0, 0, 0, 0);
  DrawSmallOverlays(Show.BackBuffer);
  const int32_t slide = static_cast<int32_t>(640u * t / d);
  BlitScaled(Show.BackBuffer, -181 - slide, 60, 0, 0, Show.Pictures[3], 0, 0, 0, 0);
  FillRect(Show.BackBuffer, 0, 420, 640 - slide, 440, 0);
}

// A swinging pan over the wide pictures 4 and 5, the window narrowing toward the right end,
// with the two pictures cross-fading and the band shaking by a couple of rows.
void Scene007() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  const int32_t p = -79 - Trunc(-79.0 * std::cos(4.8 * Pi * t / d));
  const int32_t j = static_cast<int32_t>(t & 3) - 2;
  const int32_t g = Trunc(30.0 * std::cos((p - 158) * Pi / 158.0));
  const int32_t sw = 610 - g;
  const int32_t sh = 360 * sw / 640;
  const int32_t sx = 640 - sw - p;
  const int32_t sy = (360 - sh) / 2;
  ClearSurface(Show.WorkBuffer);
  const int32_t a = 128 - Trunc(-127.0 * std::cos(13.0 * Pi * t / d));
  BlitScaled(Show.WorkBuffer, 0, 60 + j, 640, 360, Show.Pictures[4], sx, sy, sw, sh);
  BlendAlphaScaled(Show.WorkBuffer, 0, 60 + j, 640, 360, Show.Pictures[5], sx, sy, sw, sh, a);
  DrawSmallOverlays(Show.WorkBuffer);
  HandOffPlain();
}

// Picture 11 shrinks from ten times its size onto the centre, out of a white screen.
void Scene008() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  ClearSurface(Show.WorkBuffer);
  const int32_t w = 171 + static_cast<int32_t>(1539u * (d - t) / d);
  const int32_t h = 276 * w / 171;
  // Signed halves: the picture stays centred while it is larger than the screen.
  BlitScaled(Show.WorkBuffer, (640 - w) / 2, (480 - h) / 2, w, h, Show.Pictures[11], 0, 0, 171, 276);
  TintRect(Show.WorkBuffer, 0, 0, 640, 480, 255 - static_cast<int32_t>(255u * t / d), 0xFFFFFF);
  HandOffPlain();
}

// Picture 11 held where entry 8 ends.
void Scene009() {
  ClearSurface(Show.BackBuffer);
  BlitScaled(Show.BackBuffer, 234, 102, 171, 276, Show.Pictures[11], 0, 0, 171, 276);
}

void Scene010() { TeardownPictures(OpeningActPictures); }
