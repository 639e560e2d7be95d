// sdl_backend.h — the real window, dialog, input and presentation on SDL2, and the sound
// card through SDL audio.
#pragma once
#include <string>

#include "platform/backend.h"
#include "platform/crisp_fit.h"
#include "platform/wave.h"

// Opens SDL's video; null with a reason when there is no display to show anything on. The demo
// window and the full screen scale the show by `scaling`.
PlatformBackend* SdlBackendCreate(std::string* reason, ScalingMode scaling = ScalingMode::Sharp);
void SdlBackendDestroy(PlatformBackend* backend);

// The wave device on SDL audio (WaveUseDevice); SDL's audio is opened with the device.
WaveDevice* SdlWaveDevice();
