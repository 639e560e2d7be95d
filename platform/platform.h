// platform.h — the services the show takes from its operating system: clock, windows and
// their message queue, the start-up dialog, message boxes, the cursor. The show calls these
// free functions; a backend (SDL, headless or web) supplies them.
#pragma once
#include <cstdint>
#include <string>

// Message ids and key codes keep their traditional values.
enum : uint32_t {
  WM_NULL = 0x0000,
  WM_DESTROY = 0x0002,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_ACTIVATEAPP = 0x001C,
  WM_SETCURSOR = 0x0020,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_COMMAND = 0x0111,
};
enum : uint32_t {
  VK_RETURN = 0x0D,
  VK_MENU = 0x12,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_F4 = 0x73,
  VK_F10 = 0x79,
};

struct Window;  // a top-level window, or the dialog
using WindowProc = intptr_t (*)(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct Message {
  Window* window = nullptr;
  uint32_t message = WM_NULL;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// ---- clock
uint32_t TimeGetTime();  // milliseconds, wraps at 2^32

// ---- message queue
void PostMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage(int exitCode);
// Peek without removing; pumps the backend's input first. True when a message waits.
bool PeekMessage(Message* out);
// Removes the next message (waiting for one if none). False for the quit message.
bool GetMessage(Message* out);
intptr_t DispatchMessage(const Message& message);
intptr_t SendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Lets the backend wait for input for at most ms milliseconds (a virtual clock moves on
// by that much instead). The pacing loop calls it when it has nothing to do until a deadline.
void PlatformIdle(uint32_t ms);
int QuitExitCode();

// ---- windows
bool RegisterWindowClass(const char* className, WindowProc proc);
// A window whose client area is clientWidth x clientHeight. Null on failure.
Window* CreateMainWindow(const char* className, const char* title, int clientWidth, int clientHeight);
void ShowMainWindow(Window* window);
// Sends WM_DESTROY to the window's procedure, then frees it.
void DestroyWindow(Window* window);
bool WindowExists(const Window* window);

// ---- start-up dialog
// Control ids of the dialog, as its resource numbers them.
enum : uint32_t {
  IDC_START = 1000,
  IDC_FULLSCREEN = 1001,
  IDC_PICTURE = 1010,
  IDC_EXIT = 1011,
  IDCANCEL = 2,
};
// Shows the modal start-up dialog; returns once the dialog window was destroyed.
void DialogBoxModal(WindowProc proc);
void DialogSetCheck(Window* dialog, uint32_t controlId, bool checked);
bool DialogGetCheck(Window* dialog, uint32_t controlId);

// ---- message boxes (error icon, task-modal)
void MessageBoxError(Window* owner, const char* text, const char* caption);

// ---- cursor
int ShowCursor(bool show);  // returns the display counter
void SetCursorVisible(bool visible);

// ---- display palette use (kept for the shutdown order; nothing to do on 32-bit displays)
void ResetSystemPaletteUse();

// ---- a new run in one process
// Forgets all queued messages and windows.
void PlatformResetQueue();
