// act_column.cpp — descending column and a two-figure still (timeline entries 81 to 84).
#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {
constexpr uint32_t Magenta = 0xFF00FF;
}

void Scene081() {
  SetupPictures({{65}, {66}, {161}, {67}, {68, Decoder::Tga}, {69}, {152}, {153}, {154}});
}

void Scene082() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();

  // The tiled pattern covers every pixel, so the frame needs no clear.
  TileSurface(WorkBuffer, 0, -static_cast<int32_t>(t / 3), Pictures[66]);
  BlitKeyed(WorkBuffer, 50, static_cast<int32_t>(695u * t / d) - 275, 540, 695, Pictures[65], 0, 0,
            540, 695, Magenta);
  BlitKeyed(WorkBuffer, 0, 60, 211, 360, Pictures[161], 0, 0, 211, 360, Magenta);
  BlackenBars(WorkBuffer);

  const uint32_t p = t % 240;
  const int overlay = p > 160 ? 152 : (p > 80 ? 153 : 154);
  BlendAlphaKeyed(WorkBuffer, 0, 60, Pictures[overlay], 15 + SceneRandom() % 8, 0);

  HandOffPlain();
}

void Scene083() {
  // A fixed window 140 rows down into the backdrop fills the band; no clear needed.
  BlitScaled(WorkBuffer, 0, 60, 640, 360, Pictures[69], 0, 140, 640, 360);
  BlackenBars(WorkBuffer);
  BlitKeyed(WorkBuffer, 171, 76, 297, 344, Pictures[68], 0, 0, 297, 344, Magenta);
  BlitKeyed(WorkBuffer, 310, 275, 330, 145, Pictures[67], 0, 0, 330, 145, Magenta);
  WhiteFlash(500);
  HandOffFadeOut(1000);
}

void Scene084() { TeardownPictures({65, 66, 161, 67, 68, 69, 152, 153, 154}); }
