// blend.cpp — what the display device cannot do, done pixel by pixel on locked surfaces:
// constant-alpha blends (keyed, scaled), per-pixel alpha, faded copies, tints, scanlines.
// Only the blue, green and red bytes are written; byte X of the destination is kept.
#include <cstdint>
#include <initializer_list>

#include "render/render.h"
#include "render/scaled_rects.h"

namespace {

constexpr uint32_t X_MASK = 0xFF000000u;

// (s*a + t*(255-a)) >> 8 for each colour byte. With 0 <= a <= 255 no 16-bit lane can pass
// 255*255, so red and blue are blended together in one multiply, exactly as bytes would be.
inline uint32_t Mix(uint32_t s, uint32_t t, uint32_t a) {
  const uint32_t b = 255 - a;
  const uint32_t rb = (((s & 0xFF00FF) * a + (t & 0xFF00FF) * b) >> 8) & 0xFF00FF;
  const uint32_t g = (((s & 0x00FF00) * a + (t & 0x00FF00) * b) >> 8) & 0x00FF00;
  return (t & X_MASK) | rb | g;
}

// The same rule for any alpha, byte by byte on 32-bit signed values, keeping the low 8 bits.
inline uint32_t MixAny(uint32_t s, uint32_t t, int32_t a) {
  uint32_t out = t & X_MASK;
  for (int sh = 0; sh < 24; sh += 8) {
    const int32_t sv = int32_t((s >> sh) & 255), tv = int32_t((t >> sh) & 255);
    out |= (uint32_t((sv * a + tv * (255 - a)) >> 8) & 255) << sh;
  }
  return out;
}

struct Locked {
  uint8_t* bits = nullptr;
  int32_t pitch = 0;
  uint32_t* Row(int32_t r) const { return reinterpret_cast<uint32_t*>(bits + intptr_t(r) * pitch); }
};

// Locks source then destination; on failure unlocks what was locked and returns false.
bool LockPair(Surface* src, Surface* dst, Locked& ls, Locked& ld) {
  SurfaceDesc desc;
  if (Failed(SurfaceLock(src, &desc, &ls.bits))) return false;
  ls.pitch = desc.pitch;
  if (Failed(SurfaceLock(dst, &desc, &ld.bits))) {
    SurfaceUnlock(src);
    return false;
  }
  ld.pitch = desc.pitch;
  return true;
}

void UnlockPair(Surface* src, Surface* dst) {
  SurfaceUnlock(src);
  SurfaceUnlock(dst);
}

// The unscaled frame: the whole source at (x, y), clipped; op(srcRow, dstRow, count).
template <typename RowOp>
void Unscaled(Surface* dst, int32_t x, int32_t y, Surface* src, RowOp op) {
  SurfaceDesc desc;
  SurfaceGetDesc(src, &desc);
  Rect d{x, y, x + int32_t(desc.width), y + int32_t(desc.height)};
  Rect s{0, 0, int32_t(desc.width), int32_t(desc.height)};
  ClipBlitRects(d, s);
  if (d.right <= d.left || d.bottom <= d.top) return;
  Locked ls, ld;
  if (!LockPair(src, dst, ls, ld)) return;
  const int32_t w = d.right - d.left;
  for (int32_t r = d.top; r < d.bottom; ++r)
    op(ls.Row(s.top + r - d.top) + s.left, ld.Row(r) + d.left, w);
  UnlockPair(src, dst);
}

// The scaled frame: nearest sample in 8.8 fixed point; op(sourcePixel, destinationPixel&).
// A clipped rectangle one pixel wide (or high) has no step to divide out: it takes the
// first column (row) of the clipped source.
template <typename PixelOp>
void Scaled(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Surface* src, int32_t sx,
            int32_t sy, int32_t sw, int32_t sh, PixelOp op) {
  Rect d, s;
  ScaledBlendRects(src, dx, dy, dw, dh, sx, sy, sw, sh, d, s);
  if (d.right <= d.left || d.bottom <= d.top) return;
  const int32_t dcols = d.right - d.left, drows = d.bottom - d.top;
  const int32_t stepX = dcols > 1 ? ((s.right - s.left - 1) * 256) / (dcols - 1) : 0;
  const int32_t stepY = drows > 1 ? ((s.bottom - s.top - 1) * 256) / (drows - 1) : 0;
  SurfaceDesc sdesc;
  SurfaceGetDesc(src, &sdesc);
  Locked ls, ld;
  if (!LockPair(src, dst, ls, ld)) return;
  int32_t accY = 0;
  for (int32_t j = 0; j < drows; ++j, accY += stepY) {
    const int32_t sr = s.top + (accY >> 8);
    uint32_t* drow = ld.Row(d.top + j) + d.left;
    // A source rectangle that reaches past its picture samples nothing there.
    if (sr < 0 || uint32_t(sr) >= sdesc.height) continue;
    const uint32_t* srow = ls.Row(sr);
    int32_t accX = 0;
    for (int32_t i = 0; i < dcols; ++i, accX += stepX) {
      const int32_t sc = s.left + (accX >> 8);
      if (sc < 0 || uint32_t(sc) >= sdesc.width) continue;
      op(srow[sc], drow[i]);
    }
  }
  UnlockPair(src, dst);
}

bool InByteRange(int32_t v) { return v >= 0 && v <= 255; }

}  // namespace

void BlendAlpha(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t alpha) {
  if (InByteRange(alpha)) {
    const uint32_t a = uint32_t(alpha);
    Unscaled(dst, x, y, src, [a](const uint32_t* s, uint32_t* t, int32_t n) {
      for (int32_t i = 0; i < n; ++i) t[i] = Mix(s[i], t[i], a);
    });
  } else {
    Unscaled(dst, x, y, src, [alpha](const uint32_t* s, uint32_t* t, int32_t n) {
      for (int32_t i = 0; i < n; ++i) t[i] = MixAny(s[i], t[i], alpha);
    });
  }
}

void BlendAlphaKeyed(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t alpha, uint32_t key) {
  Unscaled(dst, x, y, src, [alpha, key](const uint32_t* s, uint32_t* t, int32_t n) {
    const bool fast = InByteRange(alpha);
    for (int32_t i = 0; i < n; ++i)
      if (s[i] != key) t[i] = fast ? Mix(s[i], t[i], uint32_t(alpha)) : MixAny(s[i], t[i], alpha);
  });
}

void BlendAlphaScaled(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Surface* src,
                      int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t alpha) {
  const bool fast = InByteRange(alpha);
  Scaled(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, [alpha, fast](uint32_t s, uint32_t& t) {
    t = fast ? Mix(s, t, uint32_t(alpha)) : MixAny(s, t, alpha);
  });
}

void BlendAlphaScaledKeyed(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                           Surface* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                           int32_t alpha, uint32_t key) {
  const bool fast = InByteRange(alpha);
  Scaled(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, [alpha, fast, key](uint32_t s, uint32_t& t) {
    if (s != key) t = fast ? Mix(s, t, uint32_t(alpha)) : MixAny(s, t, alpha);
  });
}

void BlendSourceAlpha(Surface* dst, int32_t x, int32_t y, Surface* src) {
  Unscaled(dst, x, y, src, [](const uint32_t* s, uint32_t* t, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t a = s[i] >> 24;
      if (a != 0) t[i] = Mix(s[i], t[i], a);
    }
  });
}

void BlitFaded(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t level) {
  if (InByteRange(level)) {
    // (s * level) / 256 on non-negative values is the shift; lanes stay below 2^16.
    const uint32_t l = uint32_t(level);
    Unscaled(dst, x, y, src, [l](const uint32_t* s, uint32_t* t, int32_t n) {
      for (int32_t i = 0; i < n; ++i) {
        const uint32_t p = s[i];
        t[i] = (t[i] & X_MASK) | ((((p & 0xFF00FF) * l) >> 8) & 0xFF00FF) | ((((p & 0x00FF00) * l) >> 8) & 0x00FF00);
      }
    });
  } else {
    Unscaled(dst, x, y, src, [level](const uint32_t* s, uint32_t* t, int32_t n) {
      for (int32_t i = 0; i < n; ++i) {
        uint32_t out = t[i] & X_MASK;
        for (int sh = 0; sh < 24; sh += 8)
          out |= (uint32_t(int32_t((s[i] >> sh) & 255) * level / 256) & 255) << sh;
        t[i] = out;
      }
    });
  }
}

void TintRect(Surface* surface, int32_t x, int32_t y, int32_t width, int32_t height, int32_t amount,
              uint32_t colour) {
  const int32_t g = int32_t(colour) % 256;
  if (height <= 0) return;
  SurfaceDesc desc;
  uint8_t* bits = nullptr;
  if (Failed(SurfaceLock(surface, &desc, &bits))) return;
  const Locked l{bits, desc.pitch};
  const bool fast = InByteRange(amount) && InByteRange(g);
  const uint32_t keep = uint32_t(255 - amount), add = uint32_t(g * amount);
  for (int32_t r = y; r < y + height; ++r) {
    uint32_t* row = l.Row(r) + x;
    if (fast) {
      for (int32_t i = 0; i < width; ++i) {
        const uint32_t t = row[i];
        row[i] = (t & X_MASK) | ((((t & 0xFF00FF) * keep + add * 0x010001) >> 8) & 0xFF00FF) |
                 ((((t & 0x00FF00) * keep + (add << 8)) >> 8) & 0x00FF00);
      }
    } else {
      for (int32_t i = 0; i < width; ++i) {
        uint32_t out = row[i] & X_MASK;
        for (int sh = 0; sh < 24; sh += 8)
          out |= (uint32_t((int32_t((row[i] >> sh) & 255) * (255 - amount) + g * amount) >> 8) & 255) << sh;
        row[i] = out;
      }
    }
  }
  SurfaceUnlock(surface);
}

void DarkenScanlines(Surface* surface, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (height <= 0) return;
  SurfaceDesc desc;
  uint8_t* bits = nullptr;
  if (Failed(SurfaceLock(surface, &desc, &bits))) return;
  const Locked l{bits, desc.pitch};
  for (int32_t k = 0; k < (height + 3) / 4; ++k) {
    for (int32_t r : {y + 4 * k + 1, y + 4 * k + 2}) {
      uint32_t* row = l.Row(r) + x;
      for (int32_t i = 0; i < width; ++i) row[i] = (row[i] & X_MASK) | ((row[i] >> 1) & 0x7F7F7F);
    }
  }
  SurfaceUnlock(surface);
}
