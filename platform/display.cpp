// display.cpp — the display device: owns its surfaces, switches the mode through the
// backend and presents the flip chain's back buffer.
#include "platform/display.h"

#include <algorithm>
#include <vector>

#include "platform/backend.h"

// Keeps the display device's state and carries out requests on it: mode switches and presentation
// go to the installed backend, while surfaces are created here and stay in the device's list until
// released. A flip chain is a primary surface whose attached field points to one back buffer, and
// both are in the list. Order matters: the exclusive cooperative level comes first, then the mode
// or a flip chain, then flips. Releasing the device releases whatever is still listed and leaves
// fullscreen if a mode is set.
struct DisplayDevice {
  std::vector<Surface*> surfaces;  // everything created through the device and not released
  Window* window = nullptr;
  uint32_t coopFlags = 0;
  bool modeSet = false;
  // Counts creation requests, failed ones included, and does not go down on release; it is matched
  // against failSurfaceNumber.
  int surfacesCreated = 0;
};

struct Clipper {
  Window* window = nullptr;
  bool attached = false;  // a surface holds it and ends it with itself
};

namespace {
// What the backend asks the device to fail at; nothing without a backend.
BackendFaults Faults() {
  const PlatformBackend* b = PlatformGetBackend();
  return b ? b->Faults() : BackendFaults{};
}
}  // namespace

HResult DisplayDeviceCreate(DisplayDevice** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (Faults().createDevice) return DDERR_GENERIC;
  *out = new DisplayDevice;
  return DD_OK;
}

void DisplayDeviceRelease(DisplayDevice* device) {
  if (!device) return;
  // Entries are released directly, because DisplayReleaseSurface would erase from the vector this
  // loop is walking. Back buffers have their own entries, so following attached here would release
  // them twice.
  for (Surface* s : device->surfaces) {
    delete s->clipper;
    SurfaceRelease(s);
  }
  if (device->modeSet)
    if (PlatformBackend* b = PlatformGetBackend()) b->LeaveFullscreen();
  delete device;
}

// A refused exclusive request returns before the window and flags are stored, so the previous
// level stays in force.
HResult DisplaySetCooperativeLevel(DisplayDevice* device, Window* window, uint32_t flags) {
  if (!device) return DDERR_INVALIDPARAMS;
  if (flags & CoopFlags::Exclusive) {
    if (Faults().exclusiveLevel) return DDERR_NOEXCLUSIVEMODE;
  }
  device->window = window;
  device->coopFlags = flags;
  return DD_OK;
}

HResult DisplaySetMode(DisplayDevice* device, uint32_t width, uint32_t height, uint32_t bpp) {
  if (!device) return DDERR_INVALIDPARAMS;
  // A mode switch needs exclusive access, as it always has.
  if (!(device->coopFlags & CoopFlags::Exclusive) || bpp != 32) return DDERR_NOEXCLUSIVEMODE;
  if (Faults().setMode) return DDERR_GENERIC;
  PlatformBackend* b = PlatformGetBackend();
  if (!b || !b->EnterFullscreen(width, height)) return DDERR_GENERIC;
  device->modeSet = true;
  return DD_OK;
}

// Clearing modeSet keeps a second call, or the later device release, from leaving fullscreen
// again.
HResult DisplayRestoreMode(DisplayDevice* device) {
  if (!device) return DDERR_INVALIDPARAMS;
  if (device->modeSet)
    if (PlatformBackend* b = PlatformGetBackend()) b->LeaveFullscreen();
  device->modeSet = false;
  return DD_OK;
}

HResult DisplayCreateSurface(DisplayDevice* device, const SurfaceRequest& request, Surface** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!device) return DDERR_INVALIDPARAMS;
  // The count rises before the comparison, so the first request is number 1 and a
  // failSurfaceNumber of 0 matches none. A flip chain counts once, since its back buffer comes
  // straight from SurfaceCreate below.
  ++device->surfacesCreated;
  if (Faults().failSurfaceNumber == device->surfacesCreated)
    return DDERR_OUTOFMEMORY;

  const bool primary = request.caps & SurfaceCaps::PrimarySurface;
  uint32_t w = request.width, h = request.height;
  if (primary) {
    w = 640, h = 480;  // the display is always 640x480 as far as the show can see
  } else if (!(request.flags & SurfaceDescFlags::Width) || !(request.flags & SurfaceDescFlags::Height)) {
    return DDERR_INVALIDPARAMS;
  }
  HResult err = DD_OK;
  Surface* s = SurfaceCreate(w, h, &err);
  if (!s) return err;
  s->device = device;
  device->surfaces.push_back(s);
  if (primary) {
    s->kind = SurfaceKind::Primary;
    // Any positive backBufferCount gives a single back buffer: a request for 3 still attaches one.
    // A primary without Flip skips this branch and needs no exclusive level.
    if ((request.caps & SurfaceCaps::Flip) && request.backBufferCount > 0) {
      if (!(device->coopFlags & CoopFlags::Exclusive)) {
        // A flip chain needs exclusive full-screen access.
        DisplayReleaseSurface(s);
        return DDERR_NOEXCLUSIVEMODE;
      }
      Surface* back = SurfaceCreate(w, h, &err);
      if (!back) {
        // The primary is already in the device's list, so it has to leave the list as well as be
        // freed.
        DisplayReleaseSurface(s);
        return err;
      }
      back->kind = SurfaceKind::BackBuffer;
      back->device = device;
      device->surfaces.push_back(back);
      s->attached = back;
    }
  }
  *out = s;
  return DD_OK;
}

void DisplayReleaseSurface(Surface* surface) {
  if (!surface) return;
  if (DisplayDevice* device = surface->device) {
    auto& v = device->surfaces;
    if (surface->attached) {  // releasing a flip chain ends its back buffer too
      v.erase(std::remove(v.begin(), v.end(), surface->attached), v.end());
      SurfaceRelease(surface->attached);
    }
    v.erase(std::remove(v.begin(), v.end(), surface), v.end());
  }
  delete surface->clipper;
  SurfaceRelease(surface);
}

HResult SurfaceGetAttached(Surface* primary, uint32_t caps, Surface** out) {
  if (!primary || !out || !(caps & SurfaceCaps::BackBuffer)) return DDERR_INVALIDPARAMS;
  *out = primary->attached;
  return primary->attached ? DD_OK : DDERR_GENERIC;
}

// Nothing is swapped: the back buffer is presented and stays attached for the next frame. A loss
// reported by the backend is stored in both surfaces, so flips keep failing until SurfaceRestore
// has been called on each. Without a backend the flip succeeds and shows nothing.
HResult SurfaceFlip(Surface* primary) {
  if (!primary || primary->kind != SurfaceKind::Primary || !primary->attached) return DDERR_INVALIDPARAMS;
  PlatformBackend* b = PlatformGetBackend();
  if (b && b->TakeDisplayLost()) {
    primary->lost = true;
    primary->attached->lost = true;
  }
  if (primary->lost || primary->attached->lost) return DDERR_SURFACELOST;
  if (b) b->Present(*primary->attached);
  return DD_OK;
}

HResult SurfaceRestore(Surface* surface) {
  if (!surface) return DDERR_INVALIDPARAMS;
  surface->lost = false;
  return DD_OK;
}

bool DisplayIsFullscreen(const DisplayDevice* device) { return device && device->modeSet; }

HResult DisplayCreateClipper(DisplayDevice* device, Clipper** out) {
  if (!device || !out) return DDERR_INVALIDPARAMS;
  *out = new Clipper;
  return DD_OK;
}

HResult ClipperSetWindow(Clipper* clipper, Window* window) {
  if (!clipper) return DDERR_INVALIDPARAMS;
  clipper->window = window;
  return DD_OK;
}

HResult SurfaceSetClipper(Surface* surface, Clipper* clipper) {
  if (!surface || !clipper) return DDERR_INVALIDPARAMS;
  // The surface takes the clipper over; our reference ends with the surface's.
  delete surface->clipper;
  surface->clipper = clipper;
  clipper->attached = true;
  return DD_OK;
}

// Does nothing once a surface has taken the clipper over. It reads the attached flag, so call it
// while that surface still exists.
void ClipperRelease(Clipper* clipper) {
  if (clipper && !clipper->attached) delete clipper;
}
