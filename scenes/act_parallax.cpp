// act_parallax.cpp — parallax scroll out and back (timeline entries 64 to 69).
#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// The act exchanges its front layer between the two pans while the rear layers stay: its
// pictures come and go in four lists, each picture decoded and released once.
constexpr int FirstPictures[] = {114, 111, 112, 113};  // entry 64
constexpr int FirstFront[] = {114};                   // released by entry 66
constexpr int SecondFront[] = {115};                  // decoded by entry 67
constexpr int LastPictures[] = {115, 111, 112, 113};  // released by entry 69

// How far each rear layer's source window travels in one pan: the nearer, the further.
constexpr uint32_t RearTravel[3] = {66, 125, 184};
constexpr int RearPicture[3] = {113, 112, 111};

// The three rear layers, rearmost first, at source offsets from `out` (0 to travel - 1) or
// travelling back from the full offset when `back` is set.
void RearLayers(uint32_t t, uint32_t d, bool back) {
  for (int i = 0; i < 3; ++i) {
    const uint32_t offset = RearTravel[i] * t / d;
    const int32_t sx = back ? static_cast<int32_t>(RearTravel[i] - offset) : static_cast<int32_t>(offset);
    BlitKeyed(Show.WorkBuffer, 0, 60, 640, 360, Show.Pictures[RearPicture[i]], sx, 0, 640, 360,
              PictureKey(RearPicture[i]));
  }
}

// A front layer: opaque keyed blit at full strength, a keyed translucent blend below it.
void FrontLayer(int32_t y, int32_t h, int picture, int32_t sx, uint32_t alpha) {
  if (alpha < 255) {
    BlendAlphaScaledKeyed(Show.WorkBuffer, 0, y, 640, h, Show.Pictures[picture], sx, 0, 640, h,
                          static_cast<int32_t>(alpha), PictureKey(picture));
  } else {
    BlitKeyed(Show.WorkBuffer, 0, y, 640, h, Show.Pictures[picture], sx, 0, 640, h, PictureKey(picture));
  }
}

}  // namespace

void Scene064() {
  SetupPictures(FirstPictures);
}

// Pan out; the whole frame fades in from black, the front layer fades out over the last 750 ms.
void Scene065() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  ClearSurface(Show.WorkBuffer);
  RearLayers(t, d, false);
  const uint32_t alpha = (255u * d - 255u * t) / 750u;
  FrontLayer(114, 306, 114, static_cast<int32_t>(243u * t / d), alpha);
  HandOffFadeIn(750);
}

// The front layer is exchanged between the two pans; the rear layers stay loaded.
void Scene066() {
  TeardownPictures(FirstFront);
}

void Scene067() {
  SetupPictures(SecondFront);
}

// Pan back; the new front layer fades in over the first 750 ms, the frame fades to black
// over the last 750 ms.
void Scene068() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();
  ClearSurface(Show.WorkBuffer);
  RearLayers(t, d, true);
  const uint32_t alpha = 255u * t / 750u;
  FrontLayer(60, 360, 115, static_cast<int32_t>(232u - 232u * t / d), alpha);
  const uint32_t level = (255u * d - 255u * t) / 750u;
  if (level < 255) {
    BlitFaded(Show.BackBuffer, 0, 0, Show.WorkBuffer, static_cast<int32_t>(level));
  } else {
    HandOffPlain();
  }
}

void Scene069() {
  TeardownPictures(LastPictures);
}
