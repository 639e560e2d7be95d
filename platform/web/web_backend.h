// web_backend.h — the browser backend: the page's canvas as dialog, window and screen, the
// keyboard and the Fullscreen API through Emscripten's HTML5 API, Web Audio as wave device.
#pragma once
#include <cstdint>
#include <functional>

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

// ?from: the show is replayed from its start on a virtual clock from clockStart, as the video
// export runs it (a tick every 15 ms, the sound rendered on that clock by the same schedule),
// drawing nothing and making no sound, until `reached` says that a presented frame is the
// moment asked for. That frame is the first the canvas shows; from it the show goes on live, the
// page's clock continuing the virtual one and the sound starting at the sample the replay
// had got to. `live` runs once that frame is on the canvas; `note` is the page's status line
// meanwhile. Set before the show starts; a null `reached` plays the show live from its start.
void WebReplayUntil(uint32_t clockStart, std::function<bool()> reached, std::function<void()> live,
                    const char* note);
// Whether the replay is still running (the sound device then follows the virtual clock).
bool WebReplaying();
// The wave device's side of the change: plays on from the sample of virtual time `clock`.
void WebWaveGoLive(uint32_t clock);

// The page around the program: the frame of ?frame on the canvas at 640x480 (0x00RRGGBB),
// the document's title, and the end of the program (the page then says so).
void WebShowFrame(const uint32_t* pixels);
// How the canvas scales what it shows (the desktop's --scaling): the dialog, the show, ?frame.
void WebSetScaling(ScalingMode mode);
void WebSetTitle(const char* title);
// The text of the last error box shown ("" for none): why the show ended, for the page.
const char* WebLastBoxText();
void WebEnded(int exitCode, const char* message);
