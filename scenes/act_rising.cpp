// act_rising.cpp — rising and bobbing pictures (timeline entries 45 to 48).
#include <cmath>
#include <cstdint>

#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// Decoded by entry 45, released by entry 48.
constexpr int ActPictures[] = {51, 52, 53};

constexpr double Pi = 3.141592653589793;

}  // namespace

void Scene045() { SetupPictures(ActPictures); }

// Picture 53 rises from below the screen while the bars flash from white to black and,
// in the last second, picture 51 fades in with a shiver.
void Scene046() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();

  ClearSurface(Show.BackBuffer);
  BlitScaled(Show.BackBuffer, 0, 60, 485, 360, Show.Pictures[52], 0, 0, 485, 360);
  BlitKeyed(Show.BackBuffer, 200, 500 - static_cast<int32_t>(345 * t / d), 405, 265, Show.Pictures[53], 0,
            0, 405, 265, PictureKey(53));

  if (d - t < 1000) {
    const int32_t y = 198 + SceneRandom() % 3;
    const int32_t x = 60 + SceneRandom() % 3;
    const int32_t alpha = 255 - static_cast<int32_t>(255 * (d - t) / 1000);
    BlendAlphaKeyed(Show.BackBuffer, x, y, Show.Pictures[51], alpha, PictureKey(51));
  }

  // The bars also hide picture 53 while it is still below row 420.
  int32_t grey = 255 - static_cast<int32_t>(255 * t / 500);
  if (grey < 0) grey = 0;
  const uint32_t colour = static_cast<uint32_t>(grey) * 0x010101u;
  FillRect(Show.BackBuffer, 0, 0, 640, 60, colour);
  FillRect(Show.BackBuffer, 0, 420, 640, 480, colour);
}

// Picture 53 drifts right bobbing three times, picture 51 drifts left; the frame fades out
// over the last 2790 ms. It starts where entry 46 left both pictures.
void Scene047() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();

  ClearSurface(Show.WorkBuffer);
  BlitScaled(Show.WorkBuffer, 0, 60, 485, 360, Show.Pictures[52], 0, 0, 485, 360);
  {
    const int32_t y = 198 + SceneRandom() % 3;
    const int32_t x = 60 - static_cast<int32_t>(60 * t / d) + SceneRandom() % 3;
    BlitKeyed(Show.WorkBuffer, x, y, 252, 81, Show.Pictures[51], 0, 0, 252, 81, PictureKey(51));
  }
  const int32_t bob = static_cast<int32_t>(10.0 * std::cos(6.0 * Pi * t / d));
  BlitKeyed(Show.WorkBuffer, 200 + static_cast<int32_t>(100 * t / d), 165 - bob, 405, 265,
            Show.Pictures[53], 0, 0, 405, 265, PictureKey(53));
  FillRect(Show.WorkBuffer, 0, 420, 640, 480, 0);

  if (d - t < 2790) {
    BlitFaded(Show.BackBuffer, 0, 0, Show.WorkBuffer, static_cast<int32_t>(255 * (d - t) / 2790));
  } else {
    HandOffPlain();
  }
}

void Scene048() { TeardownPictures(ActPictures); }
