// act_scanlines.cpp — trembling captions and scanline panorama (timeline entries 58 to 63).
#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// Decoded by entry 58, released by entry 60.
constexpr int Act058Pictures[] = {70, 71, 72, 73, 74, 110};

// Decoded by entry 61, released by entry 63.
constexpr int Act061Pictures[] = {117, 118, 119, 144, 145, 146, 147, 148, 149};


// A caption that trembles by one pixel: the y offset is drawn before the x offset. The
// source rectangle may be wider than the one on screen (the caption is then squeezed).
void TremblingCaption(int32_t x, int32_t y, int32_t w, int32_t h, int picture, int32_t sw) {
  const int32_t jy = SceneRandom() % 2;
  const int32_t jx = SceneRandom() % 2;
  BlitKeyed(Show.WorkBuffer, x + jx, y + jy, w, h, Show.Pictures[picture], 0, 0, sw, h, PictureKey(picture));
}

}  // namespace

// Act one: drifting backdrop behind a keyed foreground, four trembling captions.
void Scene058() {
  SetupPictures(Act058Pictures);
}

void Scene059() {
  const uint32_t t = SceneT();
  ClearSurface(Show.WorkBuffer);
  BlitScaled(Show.WorkBuffer, 0, 95, 640, 325, Show.Pictures[73], static_cast<int32_t>((t % 400) / 20),
             static_cast<int32_t>((t % 300) / 15), 640, 325);
  BlitKeyed(Show.WorkBuffer, 0, 60, 640, 360, Show.Pictures[70], 0, 0, 640, 360, PictureKey(70));
  TremblingCaption(177, 101, 225, 51, 71, 225);
  TremblingCaption(80, 158, 160, 46, 74, 160);
  TremblingCaption(213, 215, 214, 53, 72, 241);
  TremblingCaption(432, 282, 134, 64, 110, 134);
  WhiteFlash(500);
  HandOffFadeOut(1500);
}

void Scene060() {
  TeardownPictures(Act058Pictures);
}

// Act two: a tiny picture blown up over the band, scanlined, under a frame, an emblem and
// a grid of six noise panels.
void Scene061() {
  SetupPictures(Act061Pictures);
}

void Scene062() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  const uint32_t p = t % 240;
  ClearSurface(Show.WorkBuffer);
  // 808 wide and at most 167 to the left, so its right edge never enters the screen.
  BlitScaled(Show.WorkBuffer, -static_cast<int32_t>(168u * t / d), 60, 808, 360, Show.Pictures[118], 0, 0,
             80, 90);
  DarkenScanlines(Show.WorkBuffer, 0, 60, 640, 360);
  BlitKeyed(Show.WorkBuffer, 0, 82, 640, 338, Show.Pictures[117], 0, 0, 640, 338, PictureKey(117));
  const int32_t jy = SceneRandom() % 4;
  const int32_t jx = SceneRandom() % 4;
  BlitKeyed(Show.WorkBuffer, 224 + jx, 122 + jy, 414, 199, Show.Pictures[119], 0, 0, 414, 199,
            PictureKey(119));

  // Two columns of three panels; each column rotates its three pictures through its rows.
  const int first = p > 160 ? 0 : p > 80 ? 1 : 2;
  for (int column = 0; column < 2; ++column) {
    for (int row = 0; row < 3; ++row) {
      const int picture = 144 + 3 * column + (first + row) % 3;
      const int32_t alpha = 5 + SceneRandom() % 10;
      BlendAlphaKeyed(Show.WorkBuffer, 281 * column, 60 + 120 * row, Show.Pictures[picture], alpha,
                      PictureKey(picture));
    }
  }

  if (t < 500) {
    HandOffFadeIn(500);
  } else {
    HandOffFadeOut(500);
  }
}

void Scene063() {
  TeardownPictures(Act061Pictures);
}
