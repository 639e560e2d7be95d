// act_column.cpp — descending column and a two-figure still (timeline entries 81 to 84).
#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// Decoded by entry 81, released by entry 84.
constexpr int ActPictures[] = {65, 66, 161, 67, 68, 69, 152, 153, 154};
}

void Scene081() {
  SetupPictures(ActPictures);
}

void Scene082() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();

  // The tiled pattern covers every pixel, so the frame needs no clear.
  TileSurface(Show.WorkBuffer, 0, -static_cast<int32_t>(t / 3), Show.Pictures[66]);
  BlitKeyed(Show.WorkBuffer, 50, static_cast<int32_t>(695u * t / d) - 275, 540, 695, Show.Pictures[65], 0, 0,
            540, 695, PictureKey(65));
  BlitKeyed(Show.WorkBuffer, 0, 60, 211, 360, Show.Pictures[161], 0, 0, 211, 360, PictureKey(161));
  BlackenBars(Show.WorkBuffer);

  const uint32_t p = t % 240;
  const int overlay = p > 160 ? 152 : (p > 80 ? 153 : 154);
  BlendAlphaKeyed(Show.WorkBuffer, 0, 60, Show.Pictures[overlay], 15 + SceneRandom() % 8,
                  PictureKey(overlay));

  HandOffPlain();
}

void Scene083() {
  // A fixed window 140 rows down into the backdrop fills the band; no clear needed.
  BlitScaled(Show.WorkBuffer, 0, 60, 640, 360, Show.Pictures[69], 0, 140, 640, 360);
  BlackenBars(Show.WorkBuffer);
  BlitKeyed(Show.WorkBuffer, 171, 76, 297, 344, Show.Pictures[68], 0, 0, 297, 344, PictureKey(68));
  BlitKeyed(Show.WorkBuffer, 310, 275, 330, 145, Show.Pictures[67], 0, 0, 330, 145, PictureKey(67));
  WhiteFlash(500);
  HandOffFadeOut(1000);
}

void Scene084() { TeardownPictures(ActPictures); }
