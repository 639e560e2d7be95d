// web_backend.h — the browser backend: the page's canvas as dialog, window and screen, the
// keyboard and the Fullscreen API through Emscripten's HTML5 API, Web Audio as wave device.
#pragma once
#include <cstdint>

#include "platform/backend.h"

// Creates the backend for the page's canvas (#vexel). One per program run.
PlatformBackend* WebBackendCreate();
void WebBackendDestroy(PlatformBackend* backend);

// The page has no threads to mix on: the sound is rendered on the main thread whenever the
// play position has moved, by the sound layer's block pump, which the host hands in here with
// the rule for how far the looping buffer holds rendered sound not yet played (the frame of
// the position it reaches, given the play position in frames).
void WebSetSoundPump(void (*pump)(), uint64_t (*renderedUpTo)(uint64_t played));
// Renders what is due now and hands the page's audio processor what is new: the block pump,
// with the play position walked up to the processor's a little at a time, as a thread
// polling the device would have seen it move. The backend calls it around every wait, the
// processor's reports call it as they come.
void WebPumpSound();

// Makes the next WaveOpen use Web Audio (an AudioWorklet fed from the looping wave buffer;
// its play position is the frames the processor has played). Silent, no sound is made and
// the position follows the page's clock, which stands still while the page is hidden.
void WaveUseWebDevice(bool silent = false);

// While an error box is on the canvas, waits for its OK (the box stays until then).
void WebWaitForErrorBox();

// The page around the program: the frame of ?frame on the canvas at 640x480 (0x00RRGGBB),
// the document's title, and the end of the program (the page then says so).
void WebShowFrame(const uint32_t* pixels);
void WebSetTitle(const char* title);
void WebEnded(int exitCode, const char* message);
