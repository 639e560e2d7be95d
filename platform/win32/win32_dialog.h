// win32_dialog.h — the start-up dialog as a real Win32 dialog, built in memory from the one
// table of its controls (dialog_draw.h), so it has Windows' own look, focus and keys.
#pragma once
#include <vector>

#include "platform/win32/win32_api.h"

// The dialog units of a control given in the pixels of an 8-point dialog font (1.5 px across,
// 1.625 px down), rounded to the nearest unit.
constexpr int DialogUnitsX(int px) { return (px * 2 + 1) / 3; }
constexpr int DialogUnitsY(int px) { return (px * 16 + 13) / 26; }

// The in-memory template: popup, centred, modal frame, no caption, "MS Sans Serif" 8, the
// picture (1010), "Fullscreen" (1001), "eXit" (1011) and "You've been warned..." (1000, the
// default button). DWORD-aligned, as CreateDialogIndirectParam wants it.
std::vector<WORD> ConfigDialogTemplate();

// Runs the dialog until the show's procedure has destroyed the seam's dialog window.
void RunWin32Dialog(Window* dialog, WindowProc proc);
