// act_caption_trail.cpp — shaking backdrop, sliding panel and stretching caption (timeline entries 34 to 44).
#include <cmath>
#include <cstdint>

#include "scenes/scene.h"
#include "scenes/scenes.h"

// The caption moves inside a 23-row strip of WorkBuffer (rows 65 to 87) that no scene of
// the act clears after entry 35: each frame pulls the strip a little back toward the clean
// backdrop and draws the caption on top, so its earlier positions fade out behind it, also
// across the cuts between the caption's scenes. Everything else goes straight to BackBuffer.

namespace {

// Decoded by entry 34, released by entry 44.
constexpr int ActPictures[] = {48, 49, 50};

constexpr int32_t StripTop = 65;
constexpr int32_t StripHeight = 23;
constexpr int32_t CaptionWidth = 614;

// The backdrop shakes by a pixel, up and left, on every even millisecond.
int32_t Shake() { return static_cast<int32_t>(SceneT() & 1) - 1; }

// The frame of every direct scene of the act: shaking backdrop, then the panel.
void DrawBackdropAndPanel(int32_t panelX) {
  const int32_t j = Shake();
  ClearSurface(Show.BackBuffer);
  BlitScaled(Show.BackBuffer, j, 60 + j, 640, 360, Show.Pictures[49], 0, 0, 640, 360);
  BlitKeyed(Show.BackBuffer, panelX, 113, 559, 307, Show.Pictures[50], 0, 0, 559, 307, PictureKey(50));
}

// How far the caption has moved in this scene: 0 to 626.
int32_t CaptionProgress() { return static_cast<int32_t>(627 * SceneT() / SceneD()); }

// One frame of the caption with its trail, the caption's whole width scaled to w at x.
void DrawCaptionFrame(int32_t x, int32_t w) {
  DrawBackdropAndPanel(80);
  const int32_t j = Shake();
  BlendAlphaScaled(Show.WorkBuffer, j, StripTop + j, 640, StripHeight, Show.Pictures[49], 0, 5, 640,
                   StripHeight, 50);
  BlitKeyed(Show.WorkBuffer, x, StripTop, w, StripHeight, Show.Pictures[48], 0, 0, CaptionWidth,
            StripHeight, PictureKey(48));
  BlitScaled(Show.BackBuffer, 0, StripTop, 640, StripHeight, Show.WorkBuffer, 0, StripTop, 640,
             StripHeight);
}

}  // namespace

void Scene034() { SetupPictures(ActPictures); }

void Scene035() {
  const int32_t j = Shake();
  ClearSurface(Show.WorkBuffer);
  BlitScaled(Show.WorkBuffer, j, 60 + j, 640, 360, Show.Pictures[49], 0, 0, 640, 360);
  HandOffFadeIn(800);
}

// The panel enters at x = 640 and decelerates onto x = 80.
void Scene036() {
  const double progress = static_cast<double>(SceneT()) / static_cast<double>(SceneD());
  const int32_t x = 80 - static_cast<int32_t>(-560.0 * (1.0 - std::sqrt(progress)));
  DrawBackdropAndPanel(x);
}

// The panel rests; the strip gets clean backdrop rows, where they stand on screen, for the
// caption to be drawn into. None of it is shown yet.
void Scene037() {
  DrawBackdropAndPanel(80);
  const int32_t j = Shake();
  BlitScaled(Show.WorkBuffer, j, StripTop + j, 640, StripHeight, Show.Pictures[49], 0, 5, 640, StripHeight);
}

// Enters from the right stretched toward twice its width; the right edge stays at 1254.
void Scene038() {
  const int32_t p = CaptionProgress();
  DrawCaptionFrame(640 - p, CaptionWidth + p);
}

// Left edge held at 13 while it contracts to its own width.
void Scene039() {
  DrawCaptionFrame(13, 1241 - CaptionProgress());
}

// At rest, drawn straight into the frame; the strip is left as entry 39 left it.
void Scene040() {
  DrawBackdropAndPanel(80);
  BlitKeyed(Show.BackBuffer, 13, StripTop, CaptionWidth, StripHeight, Show.Pictures[48], 0, 0,
            CaptionWidth, StripHeight, PictureKey(48));
}

// Right edge held at 627 while it stretches and its left edge leaves the screen.
void Scene041() {
  const int32_t p = CaptionProgress();
  DrawCaptionFrame(13 - p, CaptionWidth + p);
}

// Left edge held at -614 while the right edge runs from 627 to 0.
void Scene042() {
  DrawCaptionFrame(-CaptionWidth, 1241 - CaptionProgress());
}

void Scene043() { DrawBackdropAndPanel(80); }

void Scene044() { TeardownPictures(ActPictures); }
