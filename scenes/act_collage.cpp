// act_collage.cpp — the collage built up piece by piece (timeline entries 11 to 18).
#include <cstdint>

#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// Decoded by entry 11, released by entry 18.
constexpr int ActPictures[] = {12, 13, 14, 15, 16, 17, 18, 129, 19};

// How many layers of the collage a scene draws, and the jitter range of each shivering
// piece (pictures 15, 17 and 18); the newest shivering piece of a scene shivers harder.
struct Collage {
  int layers;
  int32_t shiver15, shiver17, shiver18;
};

// A shivering piece: drawn with its own alpha, displaced by a fresh random 0..m-1 pixels
// right and then down every frame.
void Shiver(int32_t x, int32_t y, int picture, int32_t m) {
  const int32_t jx = SceneRandom() % m;
  const int32_t jy = SceneRandom() % m;
  BlendSourceAlpha(Show.WorkBuffer, x + jx, y + jy, Show.Pictures[picture]);
}

// The background covers the whole of WorkBuffer, so there is no clear; the pieces are
// always laid in the same order, a scene only stops earlier in the list.
void DrawCollage(const Collage& c) {
  BlitScaled(Show.WorkBuffer, 0, 0, 0, 0, Show.Pictures[19], 0, 0, 0, 0);
  if (c.layers >= 2) Shiver(0, 0, 15, c.shiver15);
  if (c.layers >= 3) BlitScaled(Show.WorkBuffer, 209, 140, 0, 0, Show.Pictures[13], 0, 0, 0, 0);
  if (c.layers >= 4) Shiver(188, 324, 17, c.shiver17);
  if (c.layers >= 5) BlitScaled(Show.WorkBuffer, 347, 138, 0, 0, Show.Pictures[16], 0, 0, 0, 0);
  if (c.layers >= 6) BlitScaled(Show.WorkBuffer, 410, 273, 0, 0, Show.Pictures[129], 0, 0, 0, 0);
  if (c.layers >= 7) Shiver(411, 322, 18, c.shiver18);
  if (c.layers >= 8) BlitScaled(Show.WorkBuffer, 30, 120, 0, 0, Show.Pictures[14], 0, 0, 0, 0);
  if (c.layers >= 9) BlitScaled(Show.WorkBuffer, 460, 139, 0, 0, Show.Pictures[12], 0, 0, 0, 0);
}

// Each new pair of pieces arrives with a white flash of the whole screen.
void CollageStep(const Collage& c) {
  DrawCollage(c);
  WhiteFlash(500);
  HandOffPlain();
}

}  // namespace

void Scene011() {
  SetupPictures(ActPictures);
}

void Scene012() { CollageStep({1, 2, 2, 2}); }
void Scene013() { CollageStep({3, 3, 2, 2}); }
void Scene014() { CollageStep({5, 2, 3, 2}); }
void Scene015() { CollageStep({7, 2, 2, 2}); }
void Scene016() { CollageStep({9, 2, 2, 2}); }

// The finished collage holds, then fades out over its last two seconds.
void Scene017() {
  DrawCollage({9, 2, 2, 2});
  HandOffFadeOut(2000);
}

void Scene018() { TeardownPictures(ActPictures); }
