// display.cpp — set-up of the demo window and display, presentation of each finished frame,
// and the shutdown that undoes any part of the set-up.
#include "shell/display.h"

#include "platform/platform.h"
#include "scenes/scene.h"
#include "shell/music_hookup.h"
#include "shell/sequencer.h"

// Builds the window, the display device and its surfaces, puts finished frames on the screen and
// takes everything down again. The global handles double as the record of progress: null means not
// made or already gone, which lets ShutdownDemo undo a set-up that stopped halfway. A failing step
// in InitDemo goes through ShowSetupError, which shows the message and then shuts down.
// FullscreenMode picks between a flip chain and a window with a separate back buffer, and set-up,
// presenting and shutdown all have to see the same value.
int32_t FullscreenMode = 1;
int32_t AppActive = 0;

Window* MainWindow = nullptr;
DisplayDevice* DirectDrawDevice = nullptr;
Surface* PrimarySurface = nullptr;
// In fullscreen this is part of the primary surface's flip chain; in a window it is a surface of
// its own and is released separately.
Surface* BackBuffer = nullptr;
Surface* WorkBuffer = nullptr;

intptr_t MainWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

void ShowSetupError(const char* text) {
  // Read before ShutdownDemo clears MainWindow.
  const bool hadWindow = MainWindow != nullptr;
  // Exclusive mode is given up first, so that the box can appear over the show's screen.
  if (DirectDrawDevice) DisplaySetCooperativeLevel(DirectDrawDevice, MainWindow, CoopFlags::Normal);
  MessageBoxError(MainWindow, text, ErrorCaption);
  ShutdownDemo();
  // Without a window there is no WM_DESTROY to end the message loop.
  if (!hadWindow) PostQuitMessage(0);
}

namespace {
// As in DirectDraw, flags names the fields that count, so sizes and back buffers left at 0 are no
// request for zero.
SurfaceRequest Request(uint32_t flags, uint32_t caps, uint32_t width = 0, uint32_t height = 0,
                       uint32_t backBuffers = 0) {
  SurfaceRequest r;
  r.flags = flags;
  r.caps = caps;
  r.width = width;
  r.height = height;
  r.backBufferCount = backBuffers;
  return r;
}

constexpr uint32_t CapsAndSize = SurfaceDescFlags::Caps | SurfaceDescFlags::Width | SurfaceDescFlags::Height;
}  // namespace

void InitDemo() {
  // A live device means set-up has already run; a second call would overwrite handles still in
  // use.
  if (DirectDrawDevice) return;
  if (!MainWindow) {
    if (!RegisterWindowClass("VEXEL", MainWindowProc)) return ShowSetupError("Cannot register window class");
    MainWindow = CreateMainWindow("VEXEL", "Vexel.Grobbles.2 - The Ozone Fiasco !", ScreenWidth, ScreenHeight);
    if (!MainWindow) return ShowSetupError("Cannot create window");
    ShowMainWindow(MainWindow);
  }
  if (Failed(DisplayDeviceCreate(&DirectDrawDevice))) {
    // Makes sure the shutdown that follows does not take a failed result for a device.
    DirectDrawDevice = nullptr;
    return ShowSetupError("Unable to create DirectDraw Object");
  }
  if (FullscreenMode) {
    using namespace CoopFlags;
    // A refused exclusive level falls back to the normal one without an error; the mode switch
    // below decides whether set-up can go on.
    if (Failed(DisplaySetCooperativeLevel(DirectDrawDevice, MainWindow, Fullscreen | Exclusive | NoWindowChanges)))
      DisplaySetCooperativeLevel(DirectDrawDevice, MainWindow, Normal);
    if (Failed(DisplaySetMode(DirectDrawDevice, uint32_t(ScreenWidth), uint32_t(ScreenHeight), uint32_t(ScreenBpp))))
      return ShowSetupError("Unable to switch to requested video mode");
  } else {
    DisplaySetCooperativeLevel(DirectDrawDevice, MainWindow, CoopFlags::Normal);
  }

  if (FullscreenMode) {
    const uint32_t flags = SurfaceDescFlags::Caps | SurfaceDescFlags::BackBufferCount;
    const uint32_t caps = SurfaceCaps::PrimarySurface | SurfaceCaps::Flip | SurfaceCaps::Complex | SurfaceCaps::ThreeDDevice;
    // Video memory is tried first; the second request, which leaves the placement open, runs only
    // if the first fails.
    if (Failed(DisplayCreateSurface(DirectDrawDevice, Request(flags, caps | SurfaceCaps::VideoMemory, 0, 0, 1), &PrimarySurface)) &&
        Failed(DisplayCreateSurface(DirectDrawDevice, Request(flags, caps, 0, 0, 1), &PrimarySurface)))
      return ShowSetupError("Unable to create Primary Surface");
    if (Failed(SurfaceGetAttached(PrimarySurface, SurfaceCaps::BackBuffer, &BackBuffer)))
      return ShowSetupError("Unable to get the Back Buffer");
  } else {
    if (Failed(DisplayCreateSurface(DirectDrawDevice, Request(SurfaceDescFlags::Caps, SurfaceCaps::PrimarySurface | SurfaceCaps::ThreeDDevice),
                                    &PrimarySurface)))
      return ShowSetupError("Unable to create Primary Surface");
    if (Failed(DisplayCreateSurface(DirectDrawDevice,
                                    Request(CapsAndSize, SurfaceCaps::OffscreenPlain | SurfaceCaps::ThreeDDevice, uint32_t(ScreenWidth),
                                            uint32_t(ScreenHeight)),
                                    &BackBuffer)))
      return ShowSetupError("Unable to get the Back Buffer");
    // The clipper keeps copies to the screen inside the visible part of the window. Set-up goes on
    // without one if it cannot be made. The release drops only the local reference, as the surface
    // holds its own.
    Clipper* clipper = nullptr;
    if (!Failed(DisplayCreateClipper(DirectDrawDevice, &clipper))) {
      ClipperSetWindow(clipper, MainWindow);
      SurfaceSetClipper(PrimarySurface, clipper);
      ClipperRelease(clipper);
    }
  }
  if (Failed(DisplayCreateSurface(DirectDrawDevice,
                                  Request(CapsAndSize, SurfaceCaps::OffscreenPlain | SurfaceCaps::SystemMemory | SurfaceCaps::ThreeDDevice,
                                          uint32_t(ScreenWidth), uint32_t(ScreenHeight)),
                                  &WorkBuffer)))
    return ShowSetupError("Unable to create SysMem Temp Buffer");
  // ShowCursor changes a counter and hides the pointer below zero, so one call may not be enough:
  // from 1 it takes two calls, giving 0 and then -1.
  if (FullscreenMode)
    while (ShowCursor(false) >= 0) {
    }
  // MusicOpen returns null on success and the error text otherwise.
  if (const char* error = MusicOpen()) return ShowSetupError(error);
  SceneStartMs = TimeGetTime();
}

void PresentFrame() {
  if (!PrimarySurface || !BackBuffer) return;  // the display was shut down during this tick
  if (FullscreenMode) {
    // A flip still in progress is tried again at once, and a lost surface is restored before
    // another try. Any other result gives up this frame only.
    for (;;) {
      const HResult r = SurfaceFlip(PrimarySurface);
      if (r == DD_OK) return;
      if (r == DDERR_WASSTILLDRAWING) continue;
      if (r == DDERR_SURFACELOST) {
        if (Failed(SurfaceRestore(PrimarySurface))) return;
        if (Failed(SurfaceRestore(BackBuffer))) return;
        continue;
      }
      return;
    }
  }
  Rect client;
  WindowGetClientRect(MainWindow, &client);
  int32_t ox = 0, oy = 0;
  WindowClientToScreen(MainWindow, &ox, &oy);
  // Moves the client area to screen coordinates: a 640 by 480 client at (100, 80) gives (100, 80,
  // 740, 560). Source and target are the same size, so nothing is scaled.
  const Rect dst{client.left + ox, client.top + oy, client.right + ox, client.bottom + oy};
  SurfaceBlt(PrimarySurface, &dst, BackBuffer, &client, BltFlags::Async);
}

void ShutdownDemo() {
  ResetSystemPaletteUse();
  if (DirectDrawDevice) {
    // Needs the device, so it comes before the device's release.
    if (FullscreenMode) DisplayRestoreMode(DirectDrawDevice);
    if (PrimarySurface) {
      DisplayReleaseSurface(PrimarySurface);  // ends the flip chain's back buffer with it
      PrimarySurface = nullptr;
    }
    // In fullscreen the back buffer went with the primary surface, and releasing it here would
    // free it twice.
    if (!FullscreenMode && BackBuffer) DisplayReleaseSurface(BackBuffer);
    BackBuffer = nullptr;
    DisplayDeviceRelease(DirectDrawDevice);
    DirectDrawDevice = nullptr;
    // The device took the work buffer and the pictures with it; forget the handles.
    WorkBuffer = nullptr;
    ForgetPictures();
  }
  if (MainWindow) {
    Window* window = MainWindow;
    // DestroyWindow sends WM_DESTROY before it returns; with the handle already cleared, a
    // shutdown started from that message finds no window to destroy again.
    MainWindow = nullptr;
    DestroyWindow(window);
  }
  ShowCursor(true);
}
