// scene.h — what every scene shares: its time inputs, the surfaces and picture handles (in
// Show), the random source, set-up and tear-down of an act's pictures, and the recurring
// hand-off, flash and flicker forms with their exact integer arithmetic.
//
// Scenes sit above the show state, the pictures and the drawing primitives, and below the
// shell, whose timeline table is the one place that names them.
#pragma once
#include <cstdint>
#include <span>

#include "assets/picture_table.h"
#include "render/render.h"
#include "show/display.h"
#include "show/show_state.h"

// The scenes' 15-bit generator on Show.SceneRandomState: state = state * 214013 + 2531011,
// result (state >> 16) & 0x7FFF.
int32_t SceneRandom();

// The most memory the decoded pictures may hold at once. The largest act holds about 12 MiB;
// an archive whose headers announce huge pictures is stopped here instead of by the system.
inline constexpr uint64_t PictureMemoryCap = uint64_t(256) << 20;

// A set-up step: decodes the pictures in the order given, each with the decoder the picture
// table names, then ends itself. A picture that cannot be decoded, or that would take the
// pictures past PictureMemoryCap, gives one error box and shuts the display down, and the rest
// of the act is not decoded (there is no device left to decode into).
void SetupPictures(std::span<const int> pictures);
// A tear-down step: releases each loaded picture in the order given, then ends itself.
void TeardownPictures(std::span<const int> pictures);

// Hand-off of the finished frame from WorkBuffer to BackBuffer.
void HandOffPlain();
void HandOffFadeIn(uint32_t n);   // level 255*t/n while t < n
void HandOffFadeOut(uint32_t n);  // level 255 - 255*(t+n-d)/n while t > d - n
// White flash over the first n ms: TintRect of the whole WorkBuffer with 255 - 255*t/n.
void WhiteFlash(uint32_t n);
// Flicker: a fresh random value above 16000 (about 51% of the frames).
bool FlickerOn();
// Blackens the letterbox bars (rows 0-59 and 420-479) of a surface.
void BlackenBars(Surface* surface);

// The scene time inputs, t and d.
inline uint32_t SceneT() { return Show.SceneElapsedMs; }
inline uint32_t SceneD() { return Show.SceneDurationMs; }
