// surface.h — 32-bit pixel surfaces in system memory and the blit operations the show asks of them.
#pragma once
#include <cstdint>

using HResult = int32_t;

// Result codes, with the values the show's code compares against.
constexpr HResult DD_OK = 0;
constexpr HResult DDERR_WASSTILLDRAWING = static_cast<HResult>(0x8876021C);
constexpr HResult DDERR_SURFACELOST = static_cast<HResult>(0x887601C2);
constexpr HResult DDERR_INVALIDRECT = static_cast<HResult>(0x88760096);
constexpr HResult DDERR_INVALIDPARAMS = static_cast<HResult>(0x80070057);
constexpr HResult DDERR_OUTOFMEMORY = static_cast<HResult>(0x8007000E);
constexpr HResult DDERR_SURFACEBUSY = static_cast<HResult>(0x887601AE);
constexpr HResult DDERR_NOTLOCKED = static_cast<HResult>(0x887602E6);
constexpr HResult DDERR_GENERIC = static_cast<HResult>(0x80004005);
constexpr HResult DDERR_NOEXCLUSIVEMODE = static_cast<HResult>(0x887602E1);

constexpr bool Failed(HResult r) { return r < 0; }

// A surface never grows past these, so that a damaged picture header cannot exhaust memory.
constexpr uint32_t SurfaceMaxDimension = 16384;
constexpr uint64_t SurfaceMaxBytes = 256ull << 20;

struct Rect {
  int32_t left, top, right, bottom;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct SurfaceDesc {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t pitch = 0;  // bytes from one row to the next
};

enum class SurfaceKind : uint8_t { Offscreen, Primary, BackBuffer };

struct DisplayDevice;

// Pixels are 0x00RRGGBB words: bytes blue, green, red, X in memory.
struct Surface {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t pitch = 0;
  uint32_t* pixels = nullptr;
  SurfaceKind kind = SurfaceKind::Offscreen;
  bool locked = false;
  bool lost = false;
  bool hasColorKey = false;
  uint32_t colorKeyLow = 0;
  uint32_t colorKeyHigh = 0;
  DisplayDevice* device = nullptr;  // the device that owns it, if any
  Surface* attached = nullptr;      // primary of a flip chain: its back buffer
  struct Clipper* clipper = nullptr;
};

namespace BltFlags {
constexpr uint32_t ColorFill = 0x00000400;
constexpr uint32_t KeySrc = 0x00008000;
constexpr uint32_t Async = 0x00000200;
constexpr uint32_t Wait = 0x01000000;
}  // namespace BltFlags

// Creates a free-standing surface (no device). Null with *error set when the size is
// zero or beyond the limits above, or memory runs out.
Surface* SurfaceCreate(uint32_t width, uint32_t height, HResult* error = nullptr);
void SurfaceRelease(Surface* surface);

HResult SurfaceGetDesc(const Surface* surface, SurfaceDesc* desc);
// Whole-surface lock; *bits receives the first byte of row 0.
HResult SurfaceLock(Surface* surface, SurfaceDesc* desc, uint8_t** bits);
HResult SurfaceUnlock(Surface* surface);
// Source colour key for KeySrc blits: pixels from low to high inclusive are not copied.
HResult SurfaceSetColorKey(Surface* surface, uint32_t low, uint32_t high);

// Colour fill (src null, flags ColorFill, fillColor), copy, stretch and keyed copy.
// A null rectangle means the whole surface. A rectangle with right <= left or
// bottom <= top, or one that leaves its surface, is refused with DDERR_INVALIDRECT.
// Stretching samples the nearest source pixel: destination column i of a w-wide
// rectangle takes source column sx + (i * sw) / w, and the same for rows.
HResult SurfaceBlt(Surface* dst, const Rect* dstRect, Surface* src, const Rect* srcRect,
                   uint32_t flags, uint32_t fillColor = 0);

inline uint32_t* SurfaceRow(Surface* s, uint32_t row) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(s->pixels) +
                                     static_cast<intptr_t>(row) * s->pitch);
}
inline const uint32_t* SurfaceRow(const Surface* s, uint32_t row) {
  return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(s->pixels) +
                                           static_cast<intptr_t>(row) * s->pitch);
}
