// act_flight.cpp — the parabola flight, burst and closing zoom (timeline entries 19 to 24).
#include <cstdint>

#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// Decoded by entry 19, released by entry 24.
constexpr int ActPictures[] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                               30, 31, 32, 33, 34, 152, 153, 154, 130, 131};

// The faint overlay of every scene of the act: k = t mod period picks one of three pictures
// (k <= lowTop, k <= midTop, above), laid over the band with key 0 at a fresh alpha of 5 to 9.
// Returns k, which the closing scene also uses to pick its figure's frame.
uint32_t OverlayCycle(uint32_t period, uint32_t lowTop, uint32_t midTop, int low, int mid,
                      int high) {
  const uint32_t k = SceneT() % period;
  const int picture = k <= lowTop ? low : k <= midTop ? mid : high;
  const int32_t alpha = 5 + SceneRandom() % 5;
  BlendAlphaKeyed(Show.WorkBuffer, 0, 60, Show.Pictures[picture], alpha, PictureKey(picture));
  return k;
}


}  // namespace

void Scene019() {
  SetupPictures(ActPictures);
}

// Picture 31 with its flickering twin, fading in over 2.5 s.
void Scene020() {
  ClearSurface(Show.WorkBuffer);
  BlitScaled(Show.WorkBuffer, 0, 60, 0, 0, Show.Pictures[31], 0, 0, 0, 0);
  if (FlickerOn()) BlendAlpha(Show.WorkBuffer, 0, 60, Show.Pictures[32], 50);
  OverlayCycle(30, 10, 20, 154, 153, 152);
  HandOffFadeIn(2500);
}

// Picture 29 behind the keyed foreground picture 28.
void Scene021() {
  ClearSurface(Show.WorkBuffer);
  BlitScaled(Show.WorkBuffer, 118, 60, 0, 0, Show.Pictures[29], 0, 0, 0, 0);
  BlitKeyed(Show.WorkBuffer, 0, 60, 0, 0, Show.Pictures[28], 0, 0, 0, 0, PictureKey(28));
  OverlayCycle(60, 20, 40, 153, 152, 154);
  HandOffPlain();
}

// An object flies along a parabola behind the foreground; at the top of its arc (t = 700)
// the background changes, the object turns opaque and five fragments burst away and fall.
// WorkBuffer is deliberately not cleared: before the burst, where picture 28 is keyed out
// left of x = 118, earlier frames show through.
void Scene022() {
  const uint32_t t = SceneT();
  const int32_t px = static_cast<int32_t>(t * 640u / 1400);
  const int32_t dx = px - 320;
  const int32_t py = dx * dx / 2000 + 280;
  if (t < 700) {
    BlitScaled(Show.WorkBuffer, 118, 60, 0, 0, Show.Pictures[29], 0, 0, 0, 0);
    BlendAlphaKeyed(Show.WorkBuffer, px, py, Show.Pictures[34], 100, PictureKey(34));
    BlitKeyed(Show.WorkBuffer, 0, 60, 0, 0, Show.Pictures[28], 0, 0, 0, 0, PictureKey(28));
  } else {
    BlitScaled(Show.WorkBuffer, 0, 60, 0, 0, Show.Pictures[30], 0, 0, 0, 0);
    BlitKeyed(Show.WorkBuffer, px, py, 0, 0, Show.Pictures[34], 0, 0, 0, 0, PictureKey(34));
    const uint32_t u = t - 700;
    const int32_t v = static_cast<int32_t>(u * u / 6250);
    const int32_t su = static_cast<int32_t>(u);
    struct Fragment {
      int picture;
      int32_t x, y;
    };
    const Fragment fragments[] = {
        {23, 292 - su / 6, 263 + v}, {24, 296 - su / 5, 301 + v}, {25, 338 + su / 6, 291 + v},
        {26, 279 - su / 8, 293 + v}, {27, 329 + su / 4, 247 + v},
    };
    for (const Fragment& f : fragments) {
      BlitKeyed(Show.WorkBuffer, f.x, f.y, 0, 0, Show.Pictures[f.picture], 0, 0, 0, 0, PictureKey(f.picture));
    }
  }
  // The object and the fragments leave the band; the bars hide them.
  BlackenBars(Show.WorkBuffer);
  OverlayCycle(60, 20, 40, 154, 153, 152);
  HandOffPlain();
}

// A blinking inset and a ghostly figure gliding in from the right, while the whole frame
// zooms slowly into its centre; the bars are blackened again after the magnification.
void Scene023() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  ClearSurface(Show.WorkBuffer);
  BlitScaled(Show.WorkBuffer, 0, 60, 640, 360, Show.Pictures[33], 0, 0, 640, 360);
  Surface* inset = t + 750 > d       ? Show.Pictures[22]
                   : t % 770 > 385 ? Show.Pictures[21]
                                   : Show.Pictures[20];
  BlitScaled(Show.WorkBuffer, 252, 203, 71, 37, inset, 0, 0, 71, 37);
  const int32_t zw = static_cast<int32_t>(381u * t / d);
  const int32_t zh = static_cast<int32_t>(286u * t / d);
  const uint32_t k = OverlayCycle(60, 20, 40, 154, 153, 152);
  int32_t x = 190;
  if (t < d - 750) x = 190 + static_cast<int32_t>((460u * d - 460u * t - 345000u) / (d - 750));
  Surface* figure = k > 30 ? Show.Pictures[130] : Show.Pictures[131];
  const int32_t alpha = 5 + SceneRandom() % 10;
  BlendAlphaKeyed(Show.WorkBuffer, x, 95, figure, alpha, 0);
  BlitScaled(Show.BackBuffer, 0, 0, 640, 480, Show.WorkBuffer, zw / 2, zh / 2, 640 - zw, 480 - zh);
  BlackenBars(Show.BackBuffer);
}

void Scene024() {
  TeardownPictures(ActPictures);
}
