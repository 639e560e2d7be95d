// backend.h — what a platform backend (SDL, headless, web or Win32) provides beneath platform.h and
// display.h. The show never sees this interface; only the program's entry point picks one.
// Test hooks (staged faults, activation) are part of it, so no code ever casts to a backend.
#pragma once
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/surface.h"

// Failures a backend can be asked to stage in the display device and the wave output, for
// tests of the show's error paths. A real backend stages none.
struct BackendFaults {
  // Every WaveOpen fails, as with a sound card another program holds.
  bool waveOpen = false;
  bool createDevice = false;
  bool setMode = false;
  bool exclusiveLevel = false;
  // Fail the n-th surface creation (1-based) of the device; 0 for none.
  int failSurfaceNumber = 0;
};

class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;

  virtual uint32_t Now() = 0;
  // Moves pending input into the message queue (PlatformPost).
  virtual void Pump() = 0;
  // Waits for input for at most ms (a virtual clock advances by ms instead).
  virtual void Idle(uint32_t ms) = 0;

  virtual bool RegisterClass(const char* name) { return name != nullptr; }
  // Opens the demo window; false on failure.
  virtual bool OpenWindow(const char* title, int clientWidth, int clientHeight) = 0;
  virtual void CloseWindow() = 0;
  virtual void ClientOrigin(int32_t* x, int32_t* y) { *x = 0, *y = 0; }

  // Runs the start-up dialog until proc has destroyed it. The backend posts WM_ACTIVATEAPP
  // and WM_COMMAND messages to proc and draws the check box from DialogGetCheck.
  virtual void RunDialog(Window* dialog, WindowProc proc) = 0;

  // The demo window has just been shown. A desktop activates it by itself (and SDL reports
  // that as focus); a backend without one posts WM_ACTIVATEAPP here.
  virtual void WindowShown(Window* window) { (void)window; }

  virtual void ShowError(const char* text, const char* caption) = 0;
  virtual void SetCursorShown(bool shown) { (void)shown; }

  // Display: entering and leaving 640x480 full screen, presenting a finished frame.
  virtual bool EnterFullscreen(uint32_t width, uint32_t height) = 0;
  virtual void LeaveFullscreen() = 0;
  // True once after the display was taken away (focus lost in full screen).
  virtual bool TakeDisplayLost() { return false; }
  virtual void Present(const Surface& frame) = 0;
  // The failures to stage now (none by default).
  virtual BackendFaults Faults() const { return {}; }

  // A backend without threads has the sound rendered on its main thread: it calls pump (the
  // sound layer's, handed in by the entry point) whenever it waits or its audio clock moves,
  // and says so by returning true. Where it returns false the sound layer mixes on a thread of
  // its own. Null takes a pump back.
  virtual bool SetSoundPump(void (*pump)()) {
    (void)pump;
    return false;
  }
};

// The active backend; the entry point installs one before anything else runs.
void PlatformSetBackend(PlatformBackend* backend);
PlatformBackend* PlatformGetBackend();

// Appends a message to the queue (used by backends for input).
void PlatformPost(const Message& message);
// The demo window, once created (backends address input to it).
Window* PlatformMainWindow();

// The message a key press or release makes: keys pressed while Alt is held, Alt itself and F10
// are system keys (WM_SYSKEYDOWN/UP), which the show's window swallows; the rest WM_KEYDOWN/UP.
inline uint32_t KeyMessage(uint32_t vk, bool down, bool altHeld) {
  const bool system = altHeld || vk == VK_F10 || vk == VK_MENU;
  return system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
}
