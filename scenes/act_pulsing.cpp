// act_pulsing.cpp — pulsing backdrop with crossfading figures (timeline entries 75 to 77).
#include <cmath>

#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// Decoded by entry 75, released by entry 77.
constexpr int ActPictures[] = {120, 104, 116, 155, 156, 157, 158};

constexpr double Pi = 3.141592653589793;

}  // namespace

void Scene075() {
  SetupPictures(ActPictures);
}

// A tiny backdrop breathes five and a half times behind a left figure that fades in, holds
// and crossfades into a right figure, which holds and fades away; each figure brings its
// own flickering overlay on the other side of the screen.
void Scene076() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  const uint32_t q = t % 240;

  // From 800x450 down to 640x360 and back, centred; it always covers the band.
  const int32_t c = static_cast<int32_t>(-80.0 * std::cos(Pi * t * 11 / d));
  const int32_t w = 720 - c;
  const int32_t h = w * 360 / 640;
  BlitScaled(Show.WorkBuffer, (640 - w) / 2, (480 - h) / 2, w, h, Show.Pictures[104], 0, 0, 80, 45);
  BlackenBars(Show.WorkBuffer);

  const uint32_t s1 = d / 8;
  const uint32_t s3 = 3u * d / 9;
  const uint32_t s5 = 5u * d / 9;
  const uint32_t s7 = 7u * d / 9;
  const uint32_t s8 = 8u * d / 9;
  Surface* left = Show.Pictures[q > 120 ? 155 : 156];
  Surface* right = Show.Pictures[q > 120 ? 157 : 158];

  if (t < s1) {
    BlendAlphaKeyed(Show.WorkBuffer, 0, 60, Show.Pictures[120], static_cast<int32_t>(255u * t / s1),
                    PictureKey(120));
    BlendAlphaKeyed(Show.WorkBuffer, 398, 60, left, static_cast<int32_t>(35u * t / s1), 0);
  } else if (t < s3) {
    BlitKeyed(Show.WorkBuffer, 0, 60, 391, 360, Show.Pictures[120], 0, 0, 391, 360, PictureKey(120));
    BlendAlphaKeyed(Show.WorkBuffer, 398, 60, left, 35 + SceneRandom() % 15, 0);
  } else if (t < s5) {
    const uint32_t span = s5 - s3;
    const int32_t u = static_cast<int32_t>((255u * t - 255u * s3) / span);
    BlendAlphaKeyed(Show.WorkBuffer, 0, 60, Show.Pictures[120], 255 - u, PictureKey(120));
    BlendAlphaKeyed(Show.WorkBuffer, 395, 60, Show.Pictures[116], u, PictureKey(116));
    BlendAlphaKeyed(Show.WorkBuffer, 398, 60, left,
                    35 - static_cast<int32_t>((35u * t - 35u * s3) / span), 0);
    // The right figure's overlay during the crossfade is always the same picture.
    BlendAlphaKeyed(Show.WorkBuffer, 0, 60, Show.Pictures[157],
                    static_cast<int32_t>((25u * t - 25u * s3) / span), PictureKey(157));
  } else if (t < s7) {
    BlitKeyed(Show.WorkBuffer, 395, 60, 235, 360, Show.Pictures[116], 0, 0, 235, 360, PictureKey(116));
    BlendAlphaKeyed(Show.WorkBuffer, 0, 60, right, 20 + SceneRandom() % 15, 0);
  } else if (t < s8) {
    const uint32_t span = s8 - s7;
    const int32_t v = static_cast<int32_t>((255u * t - 255u * s7) / span);
    BlendAlphaKeyed(Show.WorkBuffer, 395, 60, Show.Pictures[116], 255 - v, PictureKey(116));
    BlendAlphaKeyed(Show.WorkBuffer, 0, 60, right,
                    25 - static_cast<int32_t>((25u * t - 25u * s7) / span), 0);
  }
  HandOffFadeOut(1500);
}

void Scene077() {
  TeardownPictures(ActPictures);
}
