// act_ghosts.cpp — shaking grey ghosts and the rising panel (timeline entries 25 to 30).
#include <cmath>
#include <cstdint>

#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// Decoded by entry 25, released by entry 27.
constexpr int Act025Pictures[] = {132, 133, 136, 137, 138, 152, 153, 154, 130, 131, 180};

// Decoded by entry 28, released by entry 30.
constexpr int Act028Pictures[] = {36, 37, 38, 39, 40, 41, 47, 136, 139, 140, 159, 160};

constexpr double Pi = 3.141592653589793;
// Both walking figures stand on this olive background colour.
constexpr uint32_t WalkerKey = 0x6B733C;

}  // namespace

void Scene025() {
  SetupPictures(Act025Pictures);
}

// The picture shakes inside a grey frame that sinks slowly for two thirds of the scene and
// then falls to black; faint ghosts land somewhere new every frame.
void Scene026() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();

  const uint32_t c = 2 * d / 3;
  int32_t level;
  if (t < c) {
    level = 255 - static_cast<int32_t>(32 * t / c);
  } else {
    level = 223 - static_cast<int32_t>(223 * (t - c) / (d - c));
  }
  FillRect(Show.WorkBuffer, 0, 0, 640, 480, static_cast<uint32_t>(level) * 0x010101u);

  // t is taken in whole milliseconds here on purpose: the cosine only ever lands on
  // 1, 0, -1, 0, so the source window jumps between three sizes every millisecond.
  const int32_t shake = static_cast<int32_t>(-40.0 * std::cos(1.5 * Pi * t));
  const int32_t sw = 600 - shake;
  const int32_t sh = 360 * sw / 640;
  const int32_t sx = (640 - sw) / 2;
  const int32_t sy = (360 - sh) / 2;
  BlitScaled(Show.WorkBuffer, 0, 60, 640, 360, Show.Pictures[180], sx, sy, sw, sh);

  // One draw picks the frame of every two-frame ghost and the overlay; the positions
  // below are drawn fresh, x before y, in the order the layers are laid down.
  const int32_t m = SceneRandom() % 60;
  const bool firstFrame = m > 30;

  BlendAlphaKeyed(Show.WorkBuffer, 0, 85, Show.Pictures[firstFrame ? 132 : 133], 80,
                  PictureKey(firstFrame ? 132 : 133));
  {
    const int32_t x = SceneRandom() % 329;
    const int32_t y = 60 + SceneRandom() % 13;
    BlendAlphaKeyed(Show.WorkBuffer, x, y, Show.Pictures[136], 40, PictureKey(136));
  }
  {
    const int32_t x = SceneRandom() % 343;
    const int32_t y = 55 + SceneRandom() % 10;
    BlendAlphaScaledKeyed(Show.WorkBuffer, x, y, 297, 360, Show.Pictures[firstFrame ? 130 : 131], 0, 0,
                          203, 246, 40, PictureKey(firstFrame ? 130 : 131));
  }
  {
    const int32_t x = SceneRandom() % 424;
    const int32_t y = 60 + SceneRandom() % 90;
    BlendAlphaKeyed(Show.WorkBuffer, x, y, Show.Pictures[firstFrame ? 137 : 138], 60,
                    PictureKey(firstFrame ? 137 : 138));
  }
  {
    const int32_t x = SceneRandom() % 352;
    const int32_t y = 55 + SceneRandom() % 10;
    BlendAlphaScaledKeyed(Show.WorkBuffer, x, y, 288, 360, Show.Pictures[firstFrame ? 137 : 138], 0, 0,
                          216, 270, 30, PictureKey(firstFrame ? 137 : 138));
  }

  const int overlay = m > 40 ? 152 : (m > 20 ? 153 : 154);
  BlendAlphaKeyed(Show.WorkBuffer, 0, 60, Show.Pictures[overlay], 80, PictureKey(overlay));

  // The grey frame and the picture darken together.
  BlitFaded(Show.BackBuffer, 0, 0, Show.WorkBuffer, level);
}

void Scene027() {
  TeardownPictures(Act025Pictures);
}

void Scene028() {
  SetupPictures(Act028Pictures);
}

// A panel rises over the band while two figures walk right, one sign blinks and another
// lights up twice as the panel's edge passes it.
void Scene029() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();

  ClearSurface(Show.WorkBuffer);
  BlitScaled(Show.WorkBuffer, 0, 60, 640, 360, Show.Pictures[36], 0, 0, 640, 360);

  const int32_t panelY = 480 - static_cast<int32_t>(385 * t / d);

  // The walk starts at 701 ms from a formula that is zero at 400 ms, so the figures jump a
  // few pixels when they set off.
  int32_t walkX = 50;
  if (t > 700) {
    walkX = 50 + static_cast<int32_t>((200 * t - 80000) / d);
    Surface* second = Show.Pictures[(t / 200) % 2 == 1 ? 38 : 39];
    BlitKeyed(Show.WorkBuffer, walkX - 28, 109, 0, 0, second, 0, 0, 0, 0, WalkerKey);
  }
  BlitKeyed(Show.WorkBuffer, walkX, 120 + static_cast<int32_t>(t & 1), 0, 0, Show.Pictures[41], 0, 0, 0, 0,
            PictureKey(41));

  if ((t / 70) % 2 == 1) {
    BlitScaled(Show.WorkBuffer, 480, 140, 0, 0, Show.Pictures[37], 0, 0, 0, 0);
  }

  if ((panelY > 360 && panelY < 380) || (panelY > 310 && panelY < 350)) {
    BlitKeyed(Show.WorkBuffer, 448, 311, 0, 0, Show.Pictures[40], 0, 0, 0, 0, PictureKey(40));
  }

  // Hovering figures: random values in the order alpha, y, x.
  const uint32_t k = t % 60;
  {
    const int32_t alpha = 5 + SceneRandom() % 10;
    const int32_t y = 112 - SceneRandom() % 2;
    const int32_t x = 375 - SceneRandom() % 2;
    BlendAlphaKeyed(Show.WorkBuffer, x, y, Show.Pictures[k > 30 ? 159 : 160], alpha,
                    PictureKey(k > 30 ? 159 : 160));
  }
  {
    const int32_t alpha = 3 + SceneRandom() % 7;
    const int32_t y = 60 + SceneRandom() % 4;
    const int32_t x = 378 - SceneRandom() % 4;
    BlendAlphaKeyed(Show.WorkBuffer, x, y, Show.Pictures[k > 30 ? 139 : 140], alpha,
                    PictureKey(k > 30 ? 139 : 140));
  }
  {
    const int32_t alpha = 3 + SceneRandom() % 7;
    const int32_t y = 73 + SceneRandom() % 2;
    const int32_t x = SceneRandom() % 2;
    BlendAlphaKeyed(Show.WorkBuffer, x, y, Show.Pictures[136], alpha, PictureKey(136));
  }

  BlendAlphaKeyed(Show.WorkBuffer, 0, panelY, Show.Pictures[47], 170, PictureKey(47));

  // Always the faded copy, even once the fade-in is over (level 255 is not a plain copy).
  const int32_t level = t < 500 ? static_cast<int32_t>(255 * t / 500) : 255;
  BlitFaded(Show.BackBuffer, 0, 0, Show.WorkBuffer, level);
}

void Scene030() {
  TeardownPictures(Act028Pictures);
}
