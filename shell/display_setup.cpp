// display_setup.cpp — set-up of the demo window and display, then the music, at the press of
// "You've been warned..." (or at once with --window/--fullscreen).
#include "shell/display_setup.h"

#include "platform/platform.h"
#include "shell/entry.h"
#include "show/display.h"
#include "show/music_hookup.h"

namespace {
// Brings the show from nothing to its first tick in one pass: window, device, screen mode,
// surfaces, pointer, music, start time. The handles are kept in Show, where the scenes and the
// window procedure find them. Each step relies on those before it, and a fatal failure leaves
// through ShowSetupError, so code further down can count on the earlier handles being set. The
// helper here fills in a surface description, whose flags say which fields count.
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
  // Makes a repeated call harmless while the display is up.
  if (Show.DirectDrawDevice) return;
  // An existing window is kept and only the device and surfaces are made anew.
  if (!Show.MainWindow) {
    if (!RegisterWindowClass("VEXEL", MainWindowProc)) return ShowSetupError("Cannot register window class");
    Show.MainWindow = CreateMainWindow("VEXEL", "Vexel.Grobbles.2 - The Ozone Fiasco !", ScreenWidth, ScreenHeight);
    if (!Show.MainWindow) return ShowSetupError("Cannot create window");
    ShowMainWindow(Show.MainWindow);
  }
  if (Failed(DisplayDeviceCreate(&Show.DirectDrawDevice))) {
    // ShowSetupError must not meet a half-made device handle.
    Show.DirectDrawDevice = nullptr;
    return ShowSetupError("Unable to create DirectDraw Object");
  }
  if (Show.FullscreenMode) {
    using namespace CoopFlags;
    // Exclusive access is preferred but not required; only a failed mode switch is fatal.
    if (Failed(DisplaySetCooperativeLevel(Show.DirectDrawDevice, Show.MainWindow, Fullscreen | Exclusive | NoWindowChanges)))
      DisplaySetCooperativeLevel(Show.DirectDrawDevice, Show.MainWindow, Normal);
    if (Failed(DisplaySetMode(Show.DirectDrawDevice, uint32_t(ScreenWidth), uint32_t(ScreenHeight), uint32_t(ScreenBpp))))
      return ShowSetupError("Unable to switch to requested video mode");
  } else {
    DisplaySetCooperativeLevel(Show.DirectDrawDevice, Show.MainWindow, CoopFlags::Normal);
  }

  if (Show.FullscreenMode) {
    const uint32_t flags = SurfaceDescFlags::Caps | SurfaceDescFlags::BackBufferCount;
    const uint32_t caps = SurfaceCaps::PrimarySurface | SurfaceCaps::Flip | SurfaceCaps::Complex | SurfaceCaps::ThreeDDevice;
    // && stops at the first success, so the request without VideoMemory is purely a fallback.
    if (Failed(DisplayCreateSurface(Show.DirectDrawDevice, Request(flags, caps | SurfaceCaps::VideoMemory, 0, 0, 1), &Show.PrimarySurface)) &&
        Failed(DisplayCreateSurface(Show.DirectDrawDevice, Request(flags, caps, 0, 0, 1), &Show.PrimarySurface)))
      return ShowSetupError("Unable to create Primary Surface");
    // This buffer comes with the flip chain and is not created separately.
    if (Failed(SurfaceGetAttached(Show.PrimarySurface, SurfaceCaps::BackBuffer, &Show.BackBuffer)))
      return ShowSetupError("Unable to get the Back Buffer");
  } else {
    if (Failed(DisplayCreateSurface(Show.DirectDrawDevice, Request(SurfaceDescFlags::Caps, SurfaceCaps::PrimarySurface | SurfaceCaps::ThreeDDevice),
                                    &Show.PrimarySurface)))
      return ShowSetupError("Unable to create Primary Surface");
    // A window has no flip chain, so frames are collected in an offscreen surface of screen size.
    if (Failed(DisplayCreateSurface(Show.DirectDrawDevice,
                                    Request(CapsAndSize, SurfaceCaps::OffscreenPlain | SurfaceCaps::ThreeDDevice, uint32_t(ScreenWidth),
                                            uint32_t(ScreenHeight)),
                                    &Show.BackBuffer)))
      return ShowSetupError("Unable to get the Back Buffer");
    Clipper* clipper = nullptr;
    // A missing clipper is tolerated, unlike a missing surface.
    if (!Failed(DisplayCreateClipper(Show.DirectDrawDevice, &clipper))) {
      ClipperSetWindow(clipper, Show.MainWindow);
      SurfaceSetClipper(Show.PrimarySurface, clipper);
      ClipperRelease(clipper);
    }
  }
  if (Failed(DisplayCreateSurface(Show.DirectDrawDevice,
                                  Request(CapsAndSize, SurfaceCaps::OffscreenPlain | SurfaceCaps::SystemMemory | SurfaceCaps::ThreeDDevice,
                                          uint32_t(ScreenWidth), uint32_t(ScreenHeight)),
                                  &Show.WorkBuffer)))
    return ShowSetupError("Unable to create SysMem Temp Buffer");
  // Repeats until the display counter is negative: starting at 0, a single call gives -1 and the
  // loop ends.
  if (Show.FullscreenMode)
    while (ShowCursor(false) >= 0) {
    }
  // Comes after the surfaces, so an error here also takes down a complete display.
  if (const char* error = MusicOpen()) return ShowSetupError(error);
  // Taken last, so that the time spent on set-up is not counted against the first timeline entry.
  Show.SceneStartMs = TimeGetTime();
}

