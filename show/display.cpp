// display.cpp — presentation of each finished frame, the set-up error box, and the shutdown
// that undoes any part of the set-up.
#include "show/display.h"

#include "platform/platform.h"

void ShowSetupError(const char* text) {
  const bool hadWindow = Show.MainWindow != nullptr;
  if (Show.DirectDrawDevice) DisplaySetCooperativeLevel(Show.DirectDrawDevice, Show.MainWindow, CoopFlags::Normal);
  MessageBoxError(Show.MainWindow, text, ErrorCaption);
  ShutdownDemo();
  // Without a window there is no WM_DESTROY to end the message loop.
  if (!hadWindow) PostQuitMessage(0);
}

void PresentFrame() {
  if (!Show.PrimarySurface || !Show.BackBuffer) return;  // the display was shut down during this tick
  if (Show.FullscreenMode) {
    for (;;) {
      const HResult r = SurfaceFlip(Show.PrimarySurface);
      if (r == DD_OK) return;
      if (r == DDERR_WASSTILLDRAWING) continue;
      if (r == DDERR_SURFACELOST) {
        if (Failed(SurfaceRestore(Show.PrimarySurface))) return;
        if (Failed(SurfaceRestore(Show.BackBuffer))) return;
        continue;
      }
      return;
    }
  }
  Rect client;
  WindowGetClientRect(Show.MainWindow, &client);
  int32_t ox = 0, oy = 0;
  WindowClientToScreen(Show.MainWindow, &ox, &oy);
  const Rect dst{client.left + ox, client.top + oy, client.right + ox, client.bottom + oy};
  SurfaceBlt(Show.PrimarySurface, &dst, Show.BackBuffer, &client, BltFlags::Async);
}

void ShutdownDemo() {
  ResetSystemPaletteUse();
  if (Show.DirectDrawDevice) {
    if (Show.FullscreenMode) DisplayRestoreMode(Show.DirectDrawDevice);
    if (Show.PrimarySurface) {
      DisplayReleaseSurface(Show.PrimarySurface);  // ends the flip chain's back buffer with it
      Show.PrimarySurface = nullptr;
    }
    if (!Show.FullscreenMode && Show.BackBuffer) DisplayReleaseSurface(Show.BackBuffer);
    Show.BackBuffer = nullptr;
    DisplayDeviceRelease(Show.DirectDrawDevice);
    Show.DirectDrawDevice = nullptr;
    // The device took the work buffer and the pictures with it; forget the handles.
    Show.WorkBuffer = nullptr;
    for (Surface*& p : Show.Pictures) p = nullptr;
  }
  if (Show.MainWindow) {
    Window* window = Show.MainWindow;
    Show.MainWindow = nullptr;
    DestroyWindow(window);
  }
  ShowCursor(true);
}
