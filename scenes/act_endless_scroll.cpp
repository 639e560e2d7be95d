// act_endless_scroll.cpp — endless scroll, opening screen and flying sprites (timeline entries 31 to 33).
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// Decoded by entry 31, released by entry 33.
constexpr int ActPictures[] = {35, 42, 43, 44, 45, 150, 151};

constexpr double Pi = 3.141592653589793;

// Horizontal offsets of the six flying sprites, in the order they are drawn; sprite i
// leaves the screen at 7500 + 1000*i ms.
constexpr int32_t SpriteOffsets[6] = {-35, 15, -15, 35, -5, 10};

// Phase bounds of the scene, in milliseconds.
constexpr uint32_t FrameSlideStart = 500;
constexpr uint32_t LineDropStart = 4500;
constexpr uint32_t ScreenOpenStart = 5000;
constexpr uint32_t SpritesStart = 7500;

void DrawFrame43() {
  BlitKeyed(Show.WorkBuffer, 0, 60, 0, 0, Show.Pictures[43], 0, 0, 0, 0, PictureKey(43));
}

void DrawFigure42(int32_t x) {
  BlitKeyed(Show.WorkBuffer, x, 60, 162, 420, Show.Pictures[42], 0, 0, 162, 420, PictureKey(42));
}

}  // namespace

void Scene031() {
  SetupPictures(ActPictures);
}

void Scene032() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  const uint32_t flightSpan = d - SpritesStart;

  const int32_t scroll = static_cast<int32_t>((t / 40) % 800);
  ClearSurface(Show.WorkBuffer);
  BlitScaled(Show.WorkBuffer, scroll, 60, 0, 0, Show.Pictures[35], 0, 0, 800, 360);
  BlitScaled(Show.WorkBuffer, scroll - 800, 60, 0, 0, Show.Pictures[35], 0, 0, 800, 360);
  BlitKeyed(Show.WorkBuffer, 0, 328, 0, 0, Show.Pictures[44], 0, 0, 0, 0, PictureKey(44));

  // The glow of the opened screen: a saw-tooth from 107 to 146 every 200 ms.
  const int32_t glow = static_cast<int32_t>((t % 200) / 5 + 107);

  if (t < FrameSlideStart) {
    // Only the scrolling background.
  } else if (t < LineDropStart) {
    // The frame slides down: its bottom n rows show at the top of the band.
    const int32_t n = static_cast<int32_t>(354 * (t - FrameSlideStart) / 4000 + 1);
    BlitKeyed(Show.WorkBuffer, 0, 60, 640, n, Show.Pictures[43], 0, 355 - n, 640, n, PictureKey(43));
  } else if (t < ScreenOpenStart) {
    DrawFrame43();
    const int32_t bottom = 185 + static_cast<int32_t>(290 * (t - LineDropStart) / 500);
    FillRect(Show.WorkBuffer, 324, 185, 325, bottom, 0xFFFFFF);
  } else if (t < SpritesStart) {
    DrawFrame43();
    const uint32_t u = t - ScreenOpenStart;
    const int32_t w = static_cast<int32_t>(252 * u / 2500 + 1);
    TintRect(Show.WorkBuffer, (640 - w) / 2 + 5, 185, w, 295, glow, 0xFFFFFF);
    // A decaying bounce: 2.25 periods of the cosine over the phase while the amplitude
    // runs down to zero, so the figure comes to rest against x = 14.
    const int32_t amplitude = 176 - static_cast<int32_t>(176 * u / 2500);
    const int32_t bounce =
        static_cast<int32_t>(amplitude * std::cos(static_cast<double>(u) * Pi * 4.5 * 0.0004));
    DrawFigure42(14 - std::abs(bounce));
  } else {
    DrawFrame43();
    TintRect(Show.WorkBuffer, 198, 185, 253, 295, glow, 0xFFFFFF);
    for (int32_t i = 0; i < 6; ++i) {
      const int32_t started = static_cast<int32_t>(t - SpritesStart) - 1000 * i;
      if (started < 0) continue;
      const uint32_t q = static_cast<uint32_t>(started);
      const int32_t e = SpriteOffsets[i];
      const int32_t w = static_cast<int32_t>(q * static_cast<uint32_t>(e + 442) / flightSpan + 1);
      const int32_t h = static_cast<int32_t>(379 * q / flightSpan + 1);
      const int32_t y = 130 + static_cast<int32_t>(720 * q / flightSpan);
      const int32_t x = (640 - w) / 2 + e;
      BlitKeyed(Show.WorkBuffer, x, y, w, h, Show.Pictures[45], 0, 0, 443, 380, PictureKey(45));
    }
  }

  // The figure rests once the sprites fly and slides out left over the last 1.5 s.
  if (t + 1500 >= d) {
    DrawFigure42(14 - static_cast<int32_t>(176 * (t + 1500 - d) / 1000));
  } else if (t >= SpritesStart) {
    DrawFigure42(14);
  }

  {
    Surface* overlay = Show.Pictures[t % 60 > 30 ? 150 : 151];
    const int32_t alpha = 10 + SceneRandom() % 5;
    const int32_t y = 60 + SceneRandom() % 4;
    const int32_t x = SceneRandom() % 4;
    BlendAlphaKeyed(Show.WorkBuffer, x, y, overlay, alpha, 0);
  }

  const int32_t level = t + 1000 < d ? 255 : static_cast<int32_t>(255 * (d - t) / 1000);
  BlitFaded(Show.BackBuffer, 0, 0, Show.WorkBuffer, level);
}

void Scene033() { TeardownPictures(ActPictures); }
