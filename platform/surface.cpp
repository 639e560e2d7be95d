// surface.cpp — system-memory surfaces and their fills, copies, stretches and keyed copies.
#include "platform/surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef _WIN32
#include <malloc.h>
#endif

#include "platform/backend.h"

namespace {
// Pixels on a 64-byte boundary. Windows' C runtime has no aligned_alloc (its aligned blocks
// must go back through _aligned_free), hence the pair.
void* AlignedAlloc(uint64_t bytes) {
#ifdef _WIN32
  return _aligned_malloc(size_t(bytes), 64);
#else
  return std::aligned_alloc(64, size_t(bytes));
#endif
}
void AlignedFree(void* p) {
#ifdef _WIN32
  _aligned_free(p);
#else
  std::free(p);
#endif
}
}  // namespace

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
  s->pixels = static_cast<uint32_t*>(AlignedAlloc((bytes + 63) & ~uint64_t(63)));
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
  AlignedFree(surface->pixels);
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

// Copies the pixels whose colour bits differ from key (a single-colour key).
void KeyedRow(const uint32_t* s, uint32_t* d, int32_t n, uint32_t key) {
  int32_t i = 0;
#ifdef __SSE2__
  const __m128i k = _mm_set1_epi32(int(key)), colour = _mm_set1_epi32(0xFFFFFF);
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i skip = _mm_cmpeq_epi32(_mm_and_si128(sv, colour), k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(skip, dv), _mm_andnot_si128(skip, sv)));
  }
#endif
  for (; i < n; ++i)
    if ((s[i] & 0xFFFFFF) != key) d[i] = s[i];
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
  // Nearest sample: destination column i takes source column s.left + i * sw / dw, and row
  // j source row s.top + j * sh / dh. The quotients are stepped exactly (a whole part and a
  // remainder) instead of dividing per pixel. A keyed copy at scale 1 takes the same path.
  const int32_t stepWhole = sw / dw, stepRest = sw % dw;
  int32_t rowWhole = 0, rowRest = 0;
  for (int32_t y = 0; y < dh; ++y) {
    const uint32_t* srow = SurfaceRow(src, s.top + rowWhole) + s.left;
    uint32_t* drow = SurfaceRow(dst, d.top + y) + d.left;
    if (sw == dw) {
      if (!keyed) std::memmove(drow, srow, size_t(dw) * 4);
      else if (keyLow == keyHigh) KeyedRow(srow, drow, dw, keyLow);
      else
        for (int32_t x = 0; x < dw; ++x) {
          const uint32_t p = srow[x], c = p & 0xFFFFFF;
          if (c < keyLow || c > keyHigh) drow[x] = p;
        }
    } else {
      int32_t whole = 0, rest = 0;
      for (int32_t x = 0; x < dw; ++x) {
        const uint32_t p = srow[whole], c = p & 0xFFFFFF;
        if (!keyed || c < keyLow || c > keyHigh) drow[x] = p;
        whole += stepWhole, rest += stepRest;
        if (rest >= dw) rest -= dw, ++whole;
      }
    }
    rowWhole += sh / dh, rowRest += sh % dh;
    if (rowRest >= dh) rowRest -= dh, ++rowWhole;
  }
  return DD_OK;
}
