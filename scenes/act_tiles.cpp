// act_tiles.cpp — tiled backgrounds with timed captions (timeline entries 70 to 74).
#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// Decoded by entry 70, released by entry 74.
constexpr int ActPictures[] = {59, 60, 61, 62, 63, 64, 122, 123, 124, 125, 126};


// What the three scenes share: the scrolling pattern (it covers the whole buffer, so no
// clear), the keyed foreground in the band, and the bars over whatever strayed into them.
void TiledBackground(int32_t ox, int32_t oy, int pattern, int foreground, int32_t fy, int32_t fw,
                     int32_t fh) {
  TileSurface(Show.WorkBuffer, ox, oy, Show.Pictures[pattern]);
  BlitKeyed(Show.WorkBuffer, 0, fy, fw, fh, Show.Pictures[foreground], 0, 0, fw, fh,
            PictureKey(foreground));
  BlackenBars(Show.WorkBuffer);
}

void Caption(int32_t x, int32_t y, int32_t w, int32_t h, int picture) {
  BlitKeyed(Show.WorkBuffer, x, y, w, h, Show.Pictures[picture], 0, 0, w, h, PictureKey(picture));
}

// A caption that blinks, 400 ms on out of every 600, once a quarter of the scene has passed.
bool BlinkingCaptionShown(uint32_t t, uint32_t d) { return t > d / 4 && t % 600 > 200; }

void Finish() {
  WhiteFlash(500);
  HandOffPlain();
}

}  // namespace

void Scene070() {
  SetupPictures(ActPictures);
}

// Pattern moving right; three captions appear one after another.
void Scene071() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  TiledBackground(static_cast<int32_t>(t / 2), 60, 64, 59, 105, 640, 315);
  if (t > d / 5) Caption(10, 120, 365, 46, 122);
  if (t > 2u * d / 5) Caption(250, 280, 79, 42, 123);
  if (t > 3u * d / 5) Caption(345, 330, 263, 41, 124);
  Finish();
}

// Pattern moving up; one blinking caption standing partly over the top bar.
void Scene072() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  TiledBackground(0, -static_cast<int32_t>(2u * t / 5), 63, 60, 60, 525, 360);
  if (BlinkingCaptionShown(t, d)) Caption(465, 10, 170, 142, 125);
  Finish();
}

// Pattern moving up and left; one blinking caption keyed on orange.
void Scene073() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  const int32_t offset = -static_cast<int32_t>(t / 2);
  TiledBackground(offset, offset, 62, 61, 60, 555, 360);
  if (BlinkingCaptionShown(t, d)) Caption(7, 270, 184, 131, 126);
  Finish();
}

void Scene074() {
  TeardownPictures(ActPictures);
}
