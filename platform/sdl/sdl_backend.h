// sdl_backend.h — the real window, dialog, input and presentation on SDL2.
#pragma once
#include <string>

#include "platform/backend.h"

// Opens SDL's video; null with a reason when there is no display to show anything on.
PlatformBackend* SdlBackendCreate(std::string* reason);
void SdlBackendDestroy(PlatformBackend* backend);
