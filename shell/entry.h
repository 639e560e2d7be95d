// entry.h — the program's entry routine, its dialog and window procedures, and the loop
// that paces the show.
// The shell is the top layer: it drives the show state (show/), names every scene in its
// timeline table (scenes/) and picks the backend; no layer includes it.
#pragma once
#include <cstdint>

#include "platform/platform.h"

// The entry routine up to its message loop: the file routines, then the start-up dialog or,
// without it, set-up as if "You've been warned..." had been pressed with `fullscreen` as the
// box. The show plays Timeline from the state Show is in (ShowReset for a fresh one).
// Programs start the show through StartShow (show_run.h), which calls this.
void WinMainStart(bool dialog, bool fullscreen);
// The entry routine with its dialog: WinMainStart, then the message loop. Returns the quit
// message's exit code.
int WinMain();
intptr_t ConfigDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t MainWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Runs messages and ticks until the quit message; returns its exit code.
int RunMessageLoop();
