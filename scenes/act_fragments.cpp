// act_fragments.cpp — scattering fragments and crossfading captions (timeline entries 91 to 93).
#include <cmath>

#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// Decoded by entry 91, released by entry 93.
constexpr int ActPictures[] = {75, 76, 77, 78, 79, 80, 81, 82, 127, 128, 89};

constexpr double Pi = 3.141592653589793;

int32_t Scaled(uint32_t factor, uint32_t t, uint32_t d) {
  return static_cast<int32_t>(factor * t / d);
}

}  // namespace

void Scene091() {
  SetupPictures(ActPictures);
}

void Scene092() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  // One jitter value shared by every layer of the frame, so the fragments shake together.
  const int32_t j = static_cast<int32_t>(t & 3);

  // The backdrop fills the band; no clear needed.
  BlitScaled(Show.WorkBuffer, 0, 60, 640, 360, Show.Pictures[82], 0, 0, 640, 360);
  BlitKeyed(Show.WorkBuffer, 345 + Scaled(80, t, d), 89, 312, 331, Show.Pictures[81], 0, 0, 312, 331,
            PictureKey(81));
  BlitKeyed(Show.WorkBuffer, -5 - Scaled(80, t, d), 104, 384, 316, Show.Pictures[80], 0, 0, 384, 316,
            PictureKey(80));

  int32_t a = 148 + j - Scaled(150, t, d);
  if (a < 0) a = 0;
  BlendAlphaKeyed(Show.WorkBuffer, j - Scaled(565, t, d) - 2, 137, Show.Pictures[75], a, PictureKey(75));
  BlendAlphaKeyed(Show.WorkBuffer, 186 + j + Scaled(452, t, d), 175, Show.Pictures[76], a, PictureKey(76));
  BlendAlphaKeyed(Show.WorkBuffer, j - Scaled(363, t, d) - 2, 60, Show.Pictures[77], a, PictureKey(77));
  BlendAlphaKeyed(Show.WorkBuffer, 152 + j + Scaled(486, t, d), 60, Show.Pictures[78], a, PictureKey(78));
  BlendAlphaKeyed(Show.WorkBuffer, 95, 310 + static_cast<int32_t>(t & 1) + Scaled(109, t, d), Show.Pictures[79],
                  a, PictureKey(79));

  // The strip wobbles on a slow Lissajous path; the top bar below hides most of it.
  const double td = static_cast<double>(t);
  const double dd = static_cast<double>(d);
  const int32_t e1 = static_cast<int32_t>(-5.0 * std::sin(Pi * td * 7.5 / dd));
  const int32_t e2 = static_cast<int32_t>(-5.0 * std::cos(Pi * td * 9.0 / dd));
  BlitKeyed(Show.WorkBuffer, 238 + j - e2, 49 + j - e1, 354, 17, Show.Pictures[89], 0, 0, 354, 17,
            PictureKey(89));

  BlackenBars(Show.WorkBuffer);

  // Three captions in windows of a fifth of the scene, each crossfading into the next.
  const uint32_t f = d / 5;
  const uint32_t b2 = 2 * d / 5;
  const uint32_t b3 = 3 * d / 5;
  const uint32_t b4 = 4 * d / 5;
  if (t < f) {
    BlendAlphaKeyed(Show.WorkBuffer, 0, 60, Show.Pictures[127], static_cast<int32_t>(255u * t / f),
                    PictureKey(127));
  } else if (t < b2) {
    const int32_t u = static_cast<int32_t>((255u * t - 255u * f) / f);
    BlendAlphaKeyed(Show.WorkBuffer, 0, 60, Show.Pictures[127], 255 - u, PictureKey(127));
    BlendAlphaKeyed(Show.WorkBuffer, 220, 60, Show.Pictures[128], u, PictureKey(128));
  } else if (t < b3) {
    const int32_t u = static_cast<int32_t>((255u * t - 255u * b2) / f);
    BlendAlphaKeyed(Show.WorkBuffer, 220, 60, Show.Pictures[128], 255 - u, PictureKey(128));
    BlendAlphaKeyed(Show.WorkBuffer, 464, 60, Show.Pictures[89], u, PictureKey(89));
  } else if (t < b4) {
    const int32_t u = static_cast<int32_t>((255u * t - 255u * b3) / f);
    BlendAlphaKeyed(Show.WorkBuffer, 464, 60, Show.Pictures[89], 255 - u, PictureKey(89));
  }

  HandOffPlain();
}

void Scene093() {
  TeardownPictures(ActPictures);
}
