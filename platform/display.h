// display.h — the display device: cooperative level, display mode, surfaces with a flip
// chain or a clipper, and presentation of finished frames through the backend.
#pragma once
#include <cstdint>

#include "platform/surface.h"

struct Window;

// The display settings: the show composes and presents 640x480 at 32 bits, for the whole run.
inline constexpr int32_t ScreenWidth = 640;
inline constexpr int32_t ScreenHeight = 480;
inline constexpr int32_t ScreenBpp = 32;

namespace CoopFlags {
constexpr uint32_t Fullscreen = 0x01;
constexpr uint32_t Normal = 0x08;
constexpr uint32_t Exclusive = 0x10;
constexpr uint32_t NoWindowChanges = 0x04;
}  // namespace CoopFlags

namespace SurfaceCaps {
constexpr uint32_t BackBuffer = 0x00000004;
constexpr uint32_t Complex = 0x00000008;
constexpr uint32_t Flip = 0x00000010;
constexpr uint32_t OffscreenPlain = 0x00000040;
constexpr uint32_t PrimarySurface = 0x00000200;
constexpr uint32_t SystemMemory = 0x00000800;
constexpr uint32_t ThreeDDevice = 0x00002000;
constexpr uint32_t VideoMemory = 0x00004000;
}  // namespace SurfaceCaps

namespace SurfaceDescFlags {
constexpr uint32_t Caps = 0x1;
constexpr uint32_t Height = 0x2;
constexpr uint32_t Width = 0x4;
constexpr uint32_t BackBufferCount = 0x20;
}  // namespace SurfaceDescFlags

struct SurfaceRequest {
  uint32_t flags = 0;  // SurfaceDescFlags
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t backBufferCount = 0;
  uint32_t caps = 0;  // SurfaceCaps
};

struct Clipper;

HResult DisplayDeviceCreate(DisplayDevice** out);
// Releases the device and every surface it still owns.
void DisplayDeviceRelease(DisplayDevice* device);
HResult DisplaySetCooperativeLevel(DisplayDevice* device, Window* window, uint32_t flags);
HResult DisplaySetMode(DisplayDevice* device, uint32_t width, uint32_t height, uint32_t bpp);
HResult DisplayRestoreMode(DisplayDevice* device);
HResult DisplayCreateSurface(DisplayDevice* device, const SurfaceRequest& request, Surface** out);
// Releases a surface that belongs to a device (or a free-standing one).
void DisplayReleaseSurface(Surface* surface);
HResult SurfaceGetAttached(Surface* primary, uint32_t caps, Surface** out);
// Shows the back buffer of a full-screen flip chain.
HResult SurfaceFlip(Surface* primary);
HResult SurfaceRestore(Surface* surface);
bool DisplayIsFullscreen(const DisplayDevice* device);

HResult DisplayCreateClipper(DisplayDevice* device, Clipper** out);
HResult ClipperSetWindow(Clipper* clipper, Window* window);
HResult SurfaceSetClipper(Surface* surface, Clipper* clipper);
void ClipperRelease(Clipper* clipper);

// Window geometry for the windowed copy to the screen.
void WindowGetClientRect(Window* window, Rect* out);
void WindowClientToScreen(Window* window, int32_t* x, int32_t* y);
