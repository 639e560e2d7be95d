// win32_backend.h — the real Windows window, dialog, message boxes, GDI presentation and
// waveOut. Free of <windows.h>, so the entry point can pick it like any other backend.
#pragma once
#include "platform/backend.h"
#include "platform/crisp_fit.h"
#include "platform/wave.h"

// The window class "VEXEL", its icon, and a 1 ms timer resolution for the life of the backend.
// Full screen is a borderless window over the monitor, or with `exclusive` the display
// switched to 640x480 in 32-bit colour.
PlatformBackend* Win32BackendCreate(ScalingMode scaling, bool exclusive);
void Win32BackendDestroy(PlatformBackend* backend);

// The wave device on waveOut.
WaveDevice* Win32WaveDevice();
