// act_drifting.cpp — drifting backdrop, shaking figure and rising overlay (timeline entries 49 to 57).
#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// Decoded by entry 49, released by entry 51.
constexpr int Act049Pictures[] = {54, 55, 56, 57, 58, 147, 148, 149};

// Decoded by entry 52, released by entry 54.
constexpr int Act052Pictures[] = {109, 121, 105, 141, 142, 143};

// Decoded by entry 55, released by entry 57.
constexpr int Act055Pictures[] = {106, 107};


// A caption that trembles by one pixel: the y offset is drawn before the x offset.
void TremblingCaption(int32_t x, int32_t y, int32_t w, int32_t h, int picture) {
  const int32_t jy = SceneRandom() % 2;
  const int32_t jx = SceneRandom() % 2;
  BlitKeyed(Show.WorkBuffer, x + jx, y + jy, w, h, Show.Pictures[picture], 0, 0, w, h, PictureKey(picture));
}

}  // namespace

// Act one: backdrop behind a keyed foreground, three trembling labels, noise panels.
void Scene049() {
  SetupPictures(Act049Pictures);
}

void Scene050() {
  const uint32_t t = SceneT();
  const uint32_t p = t % 240;
  ClearSurface(Show.WorkBuffer);
  // The source window creeps right and down, and snaps back every 400 and 300 ms.
  BlitScaled(Show.WorkBuffer, 0, 95, 640, 325, Show.Pictures[57], static_cast<int32_t>((t % 400) / 20 + 20),
             static_cast<int32_t>((t % 300) / 15), 640, 325);
  BlitKeyed(Show.WorkBuffer, 0, 60, 640, 360, Show.Pictures[58], 0, 0, 640, 360, PictureKey(58));
  TremblingCaption(390, 129, 137, 53, 55);
  TremblingCaption(364, 248, 95, 42, 56);
  TremblingCaption(224, 318, 197, 58, 54);

  // Three faint noise panels rotate through the three rows; in the last third of the
  // cycle their alphas spread wider.
  int first;
  int32_t spread;
  if (p > 160) {
    first = 0;
    spread = 5;
  } else if (p > 80) {
    first = 1;
    spread = 5;
  } else {
    first = 2;
    spread = 10;
  }
  for (int row = 0; row < 3; ++row) {
    const int picture = 147 + (first + row) % 3;
    const int32_t alpha = 5 + SceneRandom() % spread;
    BlendAlphaKeyed(Show.WorkBuffer, 281, 60 + 120 * row, Show.Pictures[picture], alpha, PictureKey(picture));
  }
  WhiteFlash(1000);
  HandOffPlain();
}

void Scene051() {
  TeardownPictures(Act049Pictures);
}

// Act two: a still with a figure and its offset twin shaking together, a noise strip below.
void Scene052() {
  SetupPictures(Act052Pictures);
}

void Scene053() {
  const uint32_t p = SceneT() % 240;
  ClearSurface(Show.WorkBuffer);
  BlitScaled(Show.WorkBuffer, 0, 60, 640, 360, Show.Pictures[105], 0, 0, 640, 360);

  const int strip = p > 160 ? 141 : p > 80 ? 142 : 143;
  const int32_t alpha = 10 + SceneRandom() % 10;
  const int32_t y = 265 + SceneRandom() % 5;
  BlendAlphaKeyed(Show.WorkBuffer, 0, y, Show.Pictures[strip], alpha, PictureKey(strip));

  // One shake for both layers, so the twin keeps its (+4, -2) offset; x is drawn first here.
  const int32_t jx = SceneRandom() % 6;
  const int32_t jy = SceneRandom() % 6;
  BlitKeyed(Show.WorkBuffer, 27 + jx, 67 + jy, 110, 322, Show.Pictures[121], 0, 0, 110, 322, PictureKey(121));
  BlitKeyed(Show.WorkBuffer, 31 + jx, 65 + jy, 110, 322, Show.Pictures[109], 0, 0, 110, 322, PictureKey(109));
  HandOffPlain();
}

void Scene054() {
  TeardownPictures(Act052Pictures);
}

// Act three: a full-screen still with a translucent picture and its fainter copy rising.
void Scene055() {
  SetupPictures(Act055Pictures);
}

void Scene056() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  // Covers the whole work buffer, so no clear.
  BlitScaled(Show.WorkBuffer, 0, 0, 640, 480, Show.Pictures[106], 0, 0, 640, 480);
  const int32_t y = 60 - static_cast<int32_t>(240u * t / d);
  BlendAlpha(Show.WorkBuffer, 0, y, Show.Pictures[107], 200);
  BlendAlphaKeyed(Show.WorkBuffer, 10, y + 300, Show.Pictures[107], 150, PictureKey(107));
  // The bars cover only the left part; the right keeps the still and the rising layers.
  FillRect(Show.WorkBuffer, 0, 0, 377, 60, 0);
  FillRect(Show.WorkBuffer, 0, 420, 377, 480, 0);
  WhiteFlash(500);
  HandOffPlain();
}

void Scene057() {
  TeardownPictures(Act055Pictures);
}
