// web_backend.h — the browser backend: the page's canvas as dialog, window and screen, the
// keyboard and the Fullscreen API through Emscripten's HTML5 API, Web Audio as wave device.
#pragma once
#include <cstdint>

#include "platform/backend.h"
#include "platform/crisp_fit.h"
#include "platform/wave.h"

// Creates the backend for the page's canvas (#vexel). One per program run. Silent, the start
// of the show makes no sound device.
PlatformBackend* WebBackendCreate(bool silent);
// Waits for the OK of an error box still on the canvas (the box stays until then), then lets
// the canvas go.
void WebBackendDestroy(PlatformBackend* backend);

// The page has no threads to mix on: the sound is rendered on the main thread whenever the
// play position has moved, by the sound layer's block pump, which the host hands in here.
void WebSetSoundPump(void (*pump)());
// Renders what is due now and hands the page's audio processor what is new. The backend
// calls it before every wait, the processor's reports call it as they come.
void WebPumpSound();

// The wave device on Web Audio (WaveUseDevice): an AudioWorklet fed from the looping wave
// buffer; its play position is the frames the processor has played. Silent, no sound is made
// and the position follows the page's clock, which stands still while the page is hidden.
WaveDevice* WebWaveDevice(bool silent = false);

// The page around the program: the frame of ?frame on the canvas at 640x480 (0x00RRGGBB),
// the document's title, and the end of the program (the page then says so).
void WebShowFrame(const uint32_t* pixels);
// How the canvas scales what it shows (the desktop's --scaling): the dialog, the show, ?frame.
void WebSetScaling(ScalingMode mode);
void WebSetTitle(const char* title);
// The text of the last error box shown ("" for none): why the show ended, for the page.
const char* WebLastBoxText();
void WebEnded(int exitCode, const char* message);
