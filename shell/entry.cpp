// entry.cpp — the entry routine, the start-up dialog's and demo window's procedures, and
// the message loop that calls the sequencer at most once every 15 ms while active.
#include "shell/entry.h"

#include "scenes/scene.h"
#include "shell/display.h"
#include "shell/music_hookup.h"
#include "shell/sequencer.h"

intptr_t ConfigDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  (void)lParam;
  switch (message) {
    case WM_ACTIVATEAPP:
      // The box is only ever checked by the program, never unchecked.
      if (FullscreenMode) DialogSetCheck(dialog, IDC_FULLSCREEN, true);
      break;
    case WM_COMMAND:
      // The whole wParam is compared: only a click (notification code 0) counts.
      if (wParam == IDC_START) {
        DestroyWindow(dialog);
        InitDemo();
      } else if (wParam == IDC_FULLSCREEN) {
        FullscreenMode = FullscreenMode ? 0 : 1;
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
      if (DirectDrawDevice) ShutdownDemo();
      PostQuitMessage(0);
      break;
    case WM_ACTIVATEAPP:
      AppActive = int32_t(wParam);
      break;
    case WM_SETCURSOR:
      if (FullscreenMode) SetCursorVisible(false);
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
    if (AppActive && since > 14) {
      SequencerTick();
      lastTick = now;
      continue;
    }
    // Nothing to do before the next tick is due (or before input arrives when inactive):
    // wait for input until then instead of spinning.
    PlatformIdle(AppActive ? 15 - since : 10);
  }
}

void ShellReset() {
  FullscreenMode = 1;
  AppActive = 0;
  SequencerReset();
  SceneRandomState = 1;
}

int WinMain() {
  MusicInstallFileRoutines();
  DialogBoxModal(ConfigDialogProc);
  return RunMessageLoop();
}

int WinMainWithoutDialog(bool fullscreen) {
  MusicInstallFileRoutines();
  FullscreenMode = fullscreen ? 1 : 0;
  InitDemo();
  return RunMessageLoop();
}
