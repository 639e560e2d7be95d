// scene.cpp — the pieces every scene shares: picture handles, the random source, set-up and
// tear-down steps, hand-offs, flashes and flicker.
#include "scenes/scene.h"

Surface* Pictures[PictureCount] = {};
uint32_t SceneRandomState = 1;

int32_t SceneRandom() {
  SceneRandomState = SceneRandomState * 214013u + 2531011u;
  return int32_t((SceneRandomState >> 16) & 0x7FFF);
}

void SetupPictures(std::initializer_list<PictureLoad> pictures) {
  for (const PictureLoad& p : pictures) {
    Surface* s = nullptr;
    switch (p.decoder) {
      case Decoder::Pcx: s = LoadPcxPicture(DirectDrawDevice, AssetArchive, uint32_t(p.entry)); break;
      case Decoder::Tga: s = LoadTgaPicture(DirectDrawDevice, AssetArchive, uint32_t(p.entry)); break;
      case Decoder::TgaAlpha: s = LoadTgaAlphaPicture(DirectDrawDevice, AssetArchive, uint32_t(p.entry)); break;
    }
    Pictures[p.entry] = s;
    // A failed decode has reported itself and shut the display down: one box is enough.
    if (!s) break;
  }
  SceneDurationMs = 0;
}

void TeardownPictures(std::initializer_list<int> entries) {
  for (int n : entries) {
    if (Pictures[n]) {
      DisplayReleaseSurface(Pictures[n]);
      Pictures[n] = nullptr;
    }
  }
  SceneDurationMs = 0;
}

void ForgetPictures() {
  for (Surface*& p : Pictures) p = nullptr;
}

void HandOffPlain() { BlitScaled(BackBuffer, 0, 0, 640, 480, WorkBuffer, 0, 0, 640, 480); }

void HandOffFadeIn(uint32_t n) {
  const uint32_t t = SceneElapsedMs;
  if (t < n) BlitFaded(BackBuffer, 0, 0, WorkBuffer, int32_t(255u * t / n));
  else HandOffPlain();
}

void HandOffFadeOut(uint32_t n) {
  const uint32_t t = SceneElapsedMs, d = SceneDurationMs;
  if (t + n > d) BlitFaded(BackBuffer, 0, 0, WorkBuffer, int32_t(255u - (255u * (t + n) - 255u * d) / n));
  else HandOffPlain();
}

void WhiteFlash(uint32_t n) {
  const uint32_t t = SceneElapsedMs;
  if (t < n) TintRect(WorkBuffer, 0, 0, 640, 480, int32_t(255u - 255u * t / n), 0xFFFFFF);
}

bool FlickerOn() { return SceneRandom() > 16000; }

void BlackenBars(Surface* surface) {
  FillRect(surface, 0, 0, 640, 60, 0);
  FillRect(surface, 0, 420, 640, 480, 0);
}

void ScenePlaceholder() {
  ClearSurface(BackBuffer);
  if (SceneDurationMs == uint32_t(SelfEnding)) SceneDurationMs = 0;
}
