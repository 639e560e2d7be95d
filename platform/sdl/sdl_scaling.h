// sdl_scaling.h — the demo window's picture: the 640x480 frame scaled crisply to whatever size
// the window or the full screen has, recomputed whenever that size changes.
#pragma once
#include <SDL.h>

#include "platform/crisp_fit.h"
#include "platform/surface.h"

class SdlCrispPresenter {
 public:
  // Creates the frame texture of w x h on `renderer`; false if the renderer cannot.
  bool Open(SDL_Renderer* renderer, int w, int h, ScalingMode mode);
  // Releases the textures (before the renderer goes).
  void Close();
  // Shows `frame`: black bars, the picture in its FitCrisp rectangle of the output's size.
  void Present(const Surface& frame);

 private:
  bool PrepareMiddle(int multiple);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;   // the show's frame, as it is
  SDL_Texture* middle_ = nullptr;  // sharp: the frame at the whole multiple, drawn by nearest
  int w_ = 0, h_ = 0, middleMultiple_ = 0;
  ScalingMode mode_ = ScalingMode::Sharp;
};

// Test hook (VEXEL_TEST_SNAPSHOT=FILE): after SIGUSR1, the next frame presented is also written
// raw to FILE (width and height as two little-endian 32-bit words, then the pixels) and the
// program stops itself (SIGSTOP) right after presenting it, so that a screenshot taken while it
// is stopped shows exactly that frame.
void SdlSnapshotInstall();
void SdlSnapshotAfterPresent(const Surface& frame);
