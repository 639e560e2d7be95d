// surface.cpp — system-memory surfaces and their fills, copies, stretches and keyed copies.
#include "platform/surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/backend.h"

Surface* SurfaceCreate(uint32_t width, uint32_t height, HResult* error) {
  auto fail = [&](HResult r) -> Surface* {
    if (error) *error = r;
    return nullptr;
  };
  if (width == 0 || height == 0) return fail(DDERR_INVALIDPARAMS);
  if (width > SurfaceMaxDimension || height > SurfaceMaxDimension) return fail(DDERR_OUTOFMEMORY);
  // Rows start on 16-byte boundaries so the blend loops can use wide loads.
  const uint64_t pitch = (uint64_t(width) * 4 + 15) & ~uint64_t(15);
  const uint64_t bytes = pitch * height;
  if (bytes > SurfaceMaxBytes) return fail(DDERR_OUTOFMEMORY);
  auto* s = new (std::nothrow) Surface;
  if (!s) return fail(DDERR_OUTOFMEMORY);
  s->pixels = static_cast<uint32_t*>(std::aligned_alloc(64, (bytes + 63) & ~uint64_t(63)));
  if (!s->pixels) {
    delete s;
    return fail(DDERR_OUTOFMEMORY);
  }
  std::memset(s->pixels, 0, bytes);
  s->width = width;
  s->height = height;
  s->pitch = static_cast<int32_t>(pitch);
  if (error) *error = DD_OK;
  return s;
}

void SurfaceRelease(Surface* surface) {
  if (!surface) return;
  std::free(surface->pixels);
  delete surface;
}

HResult SurfaceGetDesc(const Surface* surface, SurfaceDesc* desc) {
  if (!surface || !desc) return DDERR_INVALIDPARAMS;
  desc->width = surface->width;
  desc->height = surface->height;
  desc->pitch = surface->pitch;
  return DD_OK;
}

HResult SurfaceLock(Surface* surface, SurfaceDesc* desc, uint8_t** bits) {
  if (!surface || !bits) return DDERR_INVALIDPARAMS;
  if (surface->locked) return DDERR_SURFACEBUSY;
  if (surface->lost) return DDERR_SURFACELOST;
  if (surface->kind == SurfaceKind::Primary) return DDERR_GENERIC;  // the screen is not ours
  surface->locked = true;
  if (desc) SurfaceGetDesc(surface, desc);
  *bits = reinterpret_cast<uint8_t*>(surface->pixels);
  return DD_OK;
}

HResult SurfaceUnlock(Surface* surface) {
  if (!surface) return DDERR_INVALIDPARAMS;
  if (!surface->locked) return DDERR_NOTLOCKED;
  surface->locked = false;
  return DD_OK;
}

HResult SurfaceSetColorKey(Surface* surface, uint32_t low, uint32_t high) {
  if (!surface) return DDERR_INVALIDPARAMS;
  surface->hasColorKey = true;
  surface->colorKeyLow = low;
  surface->colorKeyHigh = high;
  return DD_OK;
}

namespace {

bool RectInside(const Rect& r, const Surface& s) {
  return r.left < r.right && r.top < r.bottom && r.left >= 0 && r.top >= 0 &&
         uint32_t(r.right) <= s.width && uint32_t(r.bottom) <= s.height;
}

void CopyRows(Surface* dst, const Rect& d, const Surface* src, const Rect& s) {
  const size_t bytes = size_t(d.right - d.left) * 4;
  for (int32_t y = 0; y < d.bottom - d.top; ++y)
    std::memmove(SurfaceRow(dst, d.top + y) + d.left, SurfaceRow(src, s.top + y) + s.left, bytes);
}

}  // namespace

HResult SurfaceBlt(Surface* dst, const Rect* dstRect, Surface* src, const Rect* srcRect,
                   uint32_t flags, uint32_t fillColor) {
  if (!dst) return DDERR_INVALIDPARAMS;
  if (dst->lost || (src && src->lost)) return DDERR_SURFACELOST;
  if (dst->locked || (src && src->locked)) return DDERR_SURFACEBUSY;

  if (dst->kind == SurfaceKind::Primary) {
    // A copy to the screen: the backend shows the frame in the window.
    if (!src || (flags & BltFlags::ColorFill)) return DDERR_GENERIC;
    if (PlatformBackend* backend = PlatformGetBackend()) backend->Present(*src);
    return DD_OK;
  }

  const Rect full{0, 0, int32_t(dst->width), int32_t(dst->height)};
  const Rect d = dstRect ? *dstRect : full;
  if (!RectInside(d, *dst)) return DDERR_INVALIDRECT;
  const int32_t dw = d.right - d.left, dh = d.bottom - d.top;

  if (flags & BltFlags::ColorFill) {
    for (int32_t y = d.top; y < d.bottom; ++y) std::fill_n(SurfaceRow(dst, y) + d.left, dw, fillColor);
    return DD_OK;
  }
  if (!src) return DDERR_INVALIDPARAMS;
  const Rect s = srcRect ? *srcRect : Rect{0, 0, int32_t(src->width), int32_t(src->height)};
  if (!RectInside(s, *src)) return DDERR_INVALIDRECT;
  const int32_t sw = s.right - s.left, sh = s.bottom - s.top;

  const bool keyed = (flags & BltFlags::KeySrc) && src->hasColorKey;
  // Keys compare the colour bits only, as a display driver's RGB32 format does.
  const uint32_t keyLow = src->colorKeyLow & 0xFFFFFF, keyHigh = src->colorKeyHigh & 0xFFFFFF;
  if (!keyed && sw == dw && sh == dh) {
    CopyRows(dst, d, src, s);
    return DD_OK;
  }
  // Nearest sample: destination column i takes source column s.left + i * sw / dw.
  // A keyed copy at scale 1 takes the same path with the identity mapping.
  for (int32_t y = 0; y < dh; ++y) {
    const uint32_t* srow = SurfaceRow(src, s.top + int32_t(int64_t(y) * sh / dh)) + s.left;
    uint32_t* drow = SurfaceRow(dst, d.top + y) + d.left;
    if (sw == dw) {
      for (int32_t x = 0; x < dw; ++x) {
        const uint32_t p = srow[x], c = p & 0xFFFFFF;
        if (!keyed || c < keyLow || c > keyHigh) drow[x] = p;
      }
    } else {
      for (int32_t x = 0; x < dw; ++x) {
        const uint32_t p = srow[int64_t(x) * sw / dw], c = p & 0xFFFFFF;
        if (!keyed || c < keyLow || c > keyHigh) drow[x] = p;
      }
    }
  }
  return DD_OK;
}
