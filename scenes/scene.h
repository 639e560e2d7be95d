// scene.h — what every scene shares: its time inputs, the surfaces, the picture handles,
// the random source, set-up and tear-down of an act's pictures, and the recurring
// hand-off, flash and flicker forms with their exact integer arithmetic.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "assets/archive.h"
#include "assets/decoders.h"
#include "render/render.h"
#include "shell/display.h"
#include "shell/sequencer.h"

// Picture N is the surface decoded from archive entry N; null while it is not loaded.
constexpr int PictureCount = 182;
extern Surface* Pictures[PictureCount];

// The scenes' 15-bit generator: state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF.
// The state starts at 1 when the program starts and is never reseeded.
extern uint32_t SceneRandomState;
int32_t SceneRandom();

enum class Decoder : uint8_t { Pcx, Tga, TgaAlpha };
struct PictureLoad {
  int entry;
  Decoder decoder = Decoder::Pcx;
};

// A set-up step: decodes the pictures in the order given, then ends itself. When a decoder
// fails it has already reported the failure and shut the display down, so the rest of the
// act is not decoded (there is no device left to decode into).
void SetupPictures(std::initializer_list<PictureLoad> pictures);
// A tear-down step: releases each loaded picture in the order given, then ends itself.
void TeardownPictures(std::initializer_list<int> entries);
// Forgets every picture handle without releasing (the device that owned them is gone).
void ForgetPictures();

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

// Stands in for a scene that is not built yet: a black frame; a step that should end
// itself still does, so the show keeps moving.
void ScenePlaceholder();

// The scene time inputs, t and d.
inline uint32_t SceneT() { return SceneElapsedMs; }
inline uint32_t SceneD() { return SceneDurationMs; }
