// scene.cpp — the pieces every scene shares: the random source, set-up and tear-down steps,
// hand-offs, flashes and flicker.
#include "scenes/scene.h"

#include "assets/decoders.h"

int32_t SceneRandom() {
  Show.SceneRandomState = Show.SceneRandomState * 214013u + 2531011u;
  return int32_t((Show.SceneRandomState >> 16) & 0x7FFF);
}

namespace {
// What every failed set-up step says: the show's own words for a picture it has no room for.
constexpr const char* NoRoomForPicture = "Memory sucked out by evil grobbles !";

// The memory the loaded pictures hold.
uint64_t PictureBytesHeld() {
  uint64_t bytes = 0;
  for (const Surface* p : Show.Pictures)
    if (p) bytes += uint64_t(p->width) * p->height * 4;
  return bytes;
}

// Decodes picture n as the table says; on failure the box and the shutdown, and null.
Surface* LoadPicture(int n) {
  const PicFormat format = kCatalogue[n].format;
  uint32_t width = 0, height = 0;
  PictureHeaderSize(format, Show.AssetArchive, uint32_t(n), &width, &height);
  if (PictureBytesHeld() + uint64_t(width) * height * 4 > PictureMemoryCap) {
    ShowSetupError(NoRoomForPicture);
    return nullptr;
  }
  // Every failure gets the show's one box, whatever the decoder's reason.
  Surface* s = DecodePicture(format, Show.DirectDrawDevice, Show.AssetArchive, uint32_t(n), nullptr);
  if (!s) ShowSetupError(NoRoomForPicture);
  return s;
}
}  // namespace

void SetupPictures(std::span<const int> pictures) {
  for (int n : pictures) {
    Show.Pictures[n] = LoadPicture(n);
    // One box is enough: the display is gone.
    if (!Show.Pictures[n]) break;
  }
  Show.SceneDurationMs = 0;
}

void TeardownPictures(std::span<const int> pictures) {
  for (int n : pictures) {
    if (Show.Pictures[n]) {
      DisplayReleaseSurface(Show.Pictures[n]);
      Show.Pictures[n] = nullptr;
    }
  }
  Show.SceneDurationMs = 0;
}

void HandOffPlain() { BlitScaled(Show.BackBuffer, 0, 0, 640, 480, Show.WorkBuffer, 0, 0, 640, 480); }

void HandOffFadeIn(uint32_t n) {
  const uint32_t t = Show.SceneElapsedMs;
  if (t < n) BlitFaded(Show.BackBuffer, 0, 0, Show.WorkBuffer, int32_t(255u * t / n));
  else HandOffPlain();
}

void HandOffFadeOut(uint32_t n) {
  const uint32_t t = Show.SceneElapsedMs, d = Show.SceneDurationMs;
  if (t + n > d) BlitFaded(Show.BackBuffer, 0, 0, Show.WorkBuffer, int32_t(255u - (255u * (t + n) - 255u * d) / n));
  else HandOffPlain();
}

void WhiteFlash(uint32_t n) {
  const uint32_t t = Show.SceneElapsedMs;
  if (t < n) TintRect(Show.WorkBuffer, 0, 0, 640, 480, int32_t(255u - 255u * t / n), 0xFFFFFF);
}

bool FlickerOn() { return SceneRandom() > 16000; }

void BlackenBars(Surface* surface) {
  FillRect(surface, 0, 0, 640, 60, 0);
  FillRect(surface, 0, 420, 640, 480, 0);
}
