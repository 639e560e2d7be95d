// entry.cpp — the entry routine, the start-up dialog's and demo window's procedures, and
// the message loop that calls the sequencer at most once every 15 ms while active.
#include "shell/entry.h"

#include "shell/display_setup.h"
#include "shell/sequencer.h"
#include "show/display.h"
#include "show/music_hookup.h"

intptr_t ConfigDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  (void)lParam;
  switch (message) {
    case WM_ACTIVATEAPP:
      // The box is only ever checked by the program, never unchecked.
      if (Show.FullscreenMode) DialogSetCheck(dialog, IDC_FULLSCREEN, true);
      break;
    case WM_COMMAND:
      // The whole wParam is compared: only a click (notification code 0) counts.
      if (wParam == IDC_START) {
        DestroyWindow(dialog);
        InitDemo();
      } else if (wParam == IDC_FULLSCREEN) {
        Show.FullscreenMode = Show.FullscreenMode ? 0 : 1;
      } else if (wParam == IDC_EXIT) {
        DestroyWindow(dialog);
        PostQuitMessage(0);
        ShutdownDemo();
      }
      break;
    default:
      break;
  }
  return 0;
}

intptr_t MainWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_CLOSE:
    case WM_DESTROY:
      if (Show.DirectDrawDevice) ShutdownDemo();
      PostQuitMessage(0);
      break;
    case WM_ACTIVATEAPP:
      Show.AppActive = int32_t(wParam);
      break;
    case WM_SETCURSOR:
      if (Show.FullscreenMode) SetCursorVisible(false);
      break;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) PostMessage(window, WM_CLOSE, 0, 0);
      break;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Swallowed: Alt+F4 and F10 do nothing, and Alt alone opens no menu.
      return 0;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

int RunMessageLoop() {
  uint32_t lastTick = 0;
  for (;;) {
    Message message;
    if (PeekMessage(&message)) {
      if (!GetMessage(&message)) return int(message.wParam);
      DispatchMessage(message);
      continue;
    }
    const uint32_t now = TimeGetTime();
    const uint32_t since = now - lastTick;  // modulo 2^32: survives the clock's wrap
    if (Show.AppActive && since >= TickMs) {
      SequencerTick();
      lastTick = now;
      continue;
    }
    // Nothing to do before the next tick is due (or before input arrives when inactive):
    // wait for input until then instead of spinning.
    PlatformIdle(Show.AppActive ? TickMs - since : 10);
  }
}

void WinMainStart(bool dialog, bool fullscreen) {
  Show.Timeline = Timeline;
  MusicInstallFileRoutines();
  if (dialog) {
    DialogBoxModal(ConfigDialogProc);
    return;
  }
  Show.FullscreenMode = fullscreen ? 1 : 0;
  InitDemo();
}

int WinMain() {
  WinMainStart(true, false);
  return RunMessageLoop();
}
