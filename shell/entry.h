// entry.h — the program's entry routine, its dialog and window procedures, and the loop
// that paces the show.
// The shell is the top layer: it drives the show state (show/), names every scene in its
// timeline table (scenes/) and picks the backend; no layer includes it.
#pragma once
#include <cstdint>

#include "platform/platform.h"

// The entry point of the show: file routines, start-up dialog, message loop. Returns the
// quit message's exit code.
// The show plays Timeline from the state Show is in (ShowReset for a fresh one).
int WinMain();
// The same, as if "You've been warned..." had been pressed with the given mode.
int WinMainWithoutDialog(bool fullscreen);
intptr_t ConfigDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t MainWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Runs messages and ticks until the quit message; returns its exit code.
int RunMessageLoop();
