// sdl_scaling.cpp — crisp scaling on the graphics card: the frame drawn by nearest neighbour into
// a texture of the largest whole multiple that fits, and that texture smoothed into the rest.
#include "platform/sdl/sdl_scaling.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

bool SdlCrispPresenter::Open(SDL_Renderer* renderer, int w, int h, ScalingMode mode) {
  renderer_ = renderer, w_ = w, h_ = h, mode_ = mode;
  frame_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!frame_) return false;
  SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(frame_, mode == ScalingMode::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  // Sharp needs a render target; without one, nearest is the crisp choice left.
  if (mode_ == ScalingMode::Sharp && !SDL_RenderTargetSupported(renderer)) mode_ = ScalingMode::Nearest;
  return true;
}

void SdlCrispPresenter::Close() {
  if (middle_) SDL_DestroyTexture(middle_);
  if (frame_) SDL_DestroyTexture(frame_);
  middle_ = frame_ = nullptr;
  middleMultiple_ = 0;
  renderer_ = nullptr;
}

bool SdlCrispPresenter::PrepareMiddle(int multiple) {
  if (middle_ && middleMultiple_ == multiple) return true;
  if (middle_) SDL_DestroyTexture(middle_);
  middle_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w_ * multiple,
                              h_ * multiple);
  middleMultiple_ = middle_ ? multiple : 0;
  if (!middle_) return false;
  SDL_SetTextureBlendMode(middle_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(middle_, SDL_ScaleModeLinear);
  return true;
}

void SdlCrispPresenter::Present(const Surface& frame) {
  if (!renderer_ || !frame_) return;
  SDL_UpdateTexture(frame_, nullptr, frame.pixels, int(frame.pitch));
  int ow = 0, oh = 0;
  // The output in pixels, which on a high-density screen is more than the window's size.
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
  const CrispFit fit = FitCrisp(w_, h_, ow, oh);
  const SDL_Rect dst{fit.x, fit.y, fit.w, fit.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const bool whole = fit.w == w_ * fit.multiple && fit.h == h_ * fit.multiple;
  if (mode_ == ScalingMode::Sharp && !whole && PrepareMiddle(fit.multiple)) {
    SDL_SetRenderTarget(renderer_, middle_);
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, middle_, nullptr, &dst);
  } else {
    SDL_RenderCopy(renderer_, frame_, nullptr, &dst);
  }
  SDL_RenderPresent(renderer_);
}

namespace {
std::string SnapshotPath;
volatile sig_atomic_t SnapshotWanted = 0;
void OnSnapshotSignal(int) { SnapshotWanted = 1; }
}  // namespace

void SdlSnapshotInstall() {
  const char* path = std::getenv("VEXEL_TEST_SNAPSHOT");
  if (!path || !*path) return;
  SnapshotPath = path;
  signal(SIGUSR1, OnSnapshotSignal);
}

void SdlSnapshotAfterPresent(const Surface& frame) {
  if (!SnapshotWanted || SnapshotPath.empty()) return;
  SnapshotWanted = 0;
  // Written beside and renamed, so the test never reads half a file.
  const std::string part = SnapshotPath + ".part";
  if (FILE* f = std::fopen(part.c_str(), "wb")) {
    const uint32_t size[2] = {frame.width, frame.height};
    std::fwrite(size, 4, 2, f);
    for (uint32_t y = 0; y < frame.height; ++y) std::fwrite(SurfaceRow(&frame, y), 4, frame.width, f);
    std::fclose(f);
    std::rename(part.c_str(), SnapshotPath.c_str());
  }
  raise(SIGSTOP);
}
