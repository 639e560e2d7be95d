// act_strip.cpp — scrolling strip, rising panel and shaking still (timeline entries 85 to 90).
//
// Entries 86, 87 and 88 are one continuous shot cut into three entries. The later two take
// their speeds from the durations of the entries before them, so the motion keeps its pace
// across the cuts whatever the cut points are.
#include <cmath>

#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// Decoded by entry 85, released by entry 90.
constexpr int ActPictures[] = {83, 84, 85, 86, 87, 88, 134, 135};


// Duration of the entry `back` places before the current one.
uint32_t EarlierDuration(uint32_t back) {
  return static_cast<uint32_t>(Show.Timeline[Show.TimelineIndex - back].DurationMs);
}

// Behind the panel: the strip (two copies side by side), the fixed element, the black
// lower half, and the fixed frame.
void DrawShotBack(int32_t x) {
  BlitKeyed(Show.WorkBuffer, x, 60, 500, 360, Show.Pictures[83], 0, 0, 500, 360, PictureKey(83));
  BlitKeyed(Show.WorkBuffer, x + 500, 60, 500, 360, Show.Pictures[83], 0, 0, 500, 360, PictureKey(83));
  BlitKeyed(Show.WorkBuffer, 120, 90, 400, 120, Show.Pictures[88], 0, 0, 400, 120, PictureKey(88));
  FillRect(Show.WorkBuffer, 0, 210, 640, 420, 0);
  BlitKeyed(Show.WorkBuffer, -30, 60, 0, 0, Show.Pictures[86], 0, 0, 700, 360, PictureKey(86));
}

// In front of the panel: the drifting figure and the flickering overlay on the right.
void DrawShotFront(int32_t xf, int overlay, int32_t alpha) {
  BlitKeyed(Show.WorkBuffer, xf, 165, 156, 259, Show.Pictures[84], 0, 0, 156, 259, PictureKey(84));
  BlendAlphaKeyed(Show.WorkBuffer, 391, 60, Show.Pictures[overlay], alpha, PictureKey(overlay));
}

}  // namespace

void Scene085() {
  SetupPictures(ActPictures);
}

void Scene086() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();

  ClearSurface(Show.WorkBuffer);
  const int32_t x = 50 - static_cast<int32_t>(50u * t / d);
  const int32_t xf = 69 + static_cast<int32_t>(t & 1);
  DrawShotBack(x);
  const int overlay = t % 120 > 60 ? 134 : 135;
  DrawShotFront(xf, overlay, 5 + SceneRandom() % 10);
  BlitFaded(Show.BackBuffer, 0, 0, Show.WorkBuffer, static_cast<int32_t>(255u * t / d));
}

void Scene087() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();

  // No clear: where every layer is keyed out, the previous frame shows through.
  const uint32_t k = 50u * d / EarlierDuration(1);
  const int32_t x = -static_cast<int32_t>(k * t / d);
  const int32_t xf = static_cast<int32_t>(t & 1) - static_cast<int32_t>(45u * t / d) + 69;

  // The panel rises along a square root: fast at first, slowing as it nears its rest.
  const uint32_t v = 90000u * t / d;
  const int32_t py = 440 - static_cast<int32_t>(std::sqrt(static_cast<double>(v)));

  DrawShotBack(x);
  BlitKeyed(Show.WorkBuffer, 0, py, 640, 119, Show.Pictures[87], 0, 0, 640, 119, PictureKey(87));
  // Refused (fills nothing) while the panel's bottom is still at or below the band's.
  FillRect(Show.WorkBuffer, 0, py + 119, 640, 420, 0);
  BlackenBars(Show.WorkBuffer);
  const int overlay = t % 240 > 120 ? 134 : 135;
  DrawShotFront(xf, overlay, 5 + SceneRandom() % 10);
  HandOffPlain();
}

void Scene088() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();

  // No clear, as in the entry before.
  const uint32_t d1 = EarlierDuration(1);
  const uint32_t d2 = EarlierDuration(2);
  const int32_t x = -static_cast<int32_t>((50u * d / d2) * t / d + 50u * d1 / d2);
  const int32_t xf = static_cast<int32_t>(t & 1) - static_cast<int32_t>(10u * t / d) + 24;

  DrawShotBack(x);
  BlitKeyed(Show.WorkBuffer, 0, 140, 640, 119, Show.Pictures[87], 0, 0, 640, 119, PictureKey(87));
  FillRect(Show.WorkBuffer, 0, 259, 640, 420, 0);
  BlackenBars(Show.WorkBuffer);
  const int overlay = t % 240 > 120 ? 134 : 135;
  DrawShotFront(xf, overlay, 10 + SceneRandom() % 10);
  BlitFaded(Show.BackBuffer, 0, 0, Show.WorkBuffer, static_cast<int32_t>(255 - 255u * t / d));
}

void Scene089() {
  ClearSurface(Show.BackBuffer);
  const int32_t jy = SceneRandom() % 4;
  const int32_t jx = SceneRandom() % 4;
  BlitScaled(Show.BackBuffer, jx, 60 + jy, 640, 360, Show.Pictures[85], 0, 0, 640, 360);
}

void Scene090() { TeardownPictures(ActPictures); }
