// web_backend.h — the browser backend: the page's canvas as dialog, window and screen, the
// keyboard and the Fullscreen API through Emscripten's HTML5 API, Web Audio as wave device.
#pragma once
#include <cstdint>

#include "platform/backend.h"
#include "platform/wave.h"

// Creates the backend for the page's canvas (#vexel). One per program run.
PlatformBackend* WebBackendCreate();
// Waits for the OK of an error box still on the canvas (the box stays until then), then lets
// the canvas go.
void WebBackendDestroy(PlatformBackend* backend);

// The page has no threads to mix on: the sound is rendered on the main thread whenever the
// audio clock has moved, by the sound layer's block pump, which the host hands in here.
void WebSetSoundPump(void (*pump)());
// Renders what is due now: the block pump, with the play position walked up to the audio
// clock a little at a time, as a thread polling the device would have seen it move. The
// backend calls it before every wait, the page's audio node after every buffer it takes.
void WebPumpSound();

// The wave device on Web Audio (WaveUseDevice): an AudioContext fed from the looping wave
// buffer; its play position is the audio clock's. Silent, no sound is made and the position
// follows the page's clock, still walked up in small steps, so that a tab in the background,
// whose waits the browser stretches to a second or more, does not leave the song behind.
WaveDevice* WebWaveDevice(bool silent = false);

// The page around the program: the frame of ?frame on the canvas at 640x480 (0x00RRGGBB),
// the document's title, and the end of the program (the page then says so).
void WebShowFrame(const uint32_t* pixels);
void WebSetTitle(const char* title);
void WebEnded(int exitCode, const char* message);
