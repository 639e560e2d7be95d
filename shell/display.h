// display.h — the demo window and display: set-up, presentation of finished frames, shutdown.
#pragma once
#include <cstdint>

#include "platform/display.h"
#include "platform/platform.h"

// The display settings: fixed for the whole run.
inline constexpr int32_t ScreenWidth = 640;
inline constexpr int32_t ScreenHeight = 480;
inline constexpr int32_t ScreenBpp = 32;

extern int32_t FullscreenMode;  // starts as 1
extern int32_t AppActive;

extern Window* MainWindow;
extern DisplayDevice* DirectDrawDevice;
extern Surface* PrimarySurface;
extern Surface* BackBuffer;
extern Surface* WorkBuffer;

void InitDemo();
void PresentFrame();
void ShutdownDemo();

// The caption of every error box of the show.
inline constexpr const char* ErrorCaption = "Zorvek !";
// Error exit of set-up: normal cooperative level, the box, then shutdown.
void ShowSetupError(const char* text);
