// display.h — presenting the finished frames of the show, its error box, and the shutdown that
// undoes any part of the set-up (InitDemo, in the shell).
#pragma once
#include "show/show_state.h"

// Shows BackBuffer: a flip in full screen (restoring lost surfaces), a blit into the window
// otherwise. Does nothing once the display has been shut down.
void PresentFrame();
// Restores the display mode, releases the surfaces, the device and the window, and shows the
// cursor; each only if it is there.
void ShutdownDemo();

// The caption of every error box of the show.
inline constexpr const char* ErrorCaption = "Zorvek !";
// Error exit of set-up: normal cooperative level, the box, then shutdown.
void ShowSetupError(const char* text);
