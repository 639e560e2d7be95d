// blend.cpp — what the display device cannot do, done pixel by pixel on locked surfaces:
// constant-alpha blends (keyed, scaled), per-pixel alpha, faded copies, tints, scanlines.
// Only the blue, green and red bytes are written; byte X of the destination is kept. Each keeps
// to the screen and to its destination surface, whatever rectangle the caller passes.
#include <algorithm>
#include <cstdint>

#include "render/pixel_rows.h"
#include "render/render.h"
#include "render/scaled_rects.h"

namespace {

constexpr uint32_t X_MASK = 0xFF000000u;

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

// The unscaled frame: the whole source at (x, y), clipped to the screen and the destination;
// op(srcRow, dstRow, count).
template <typename RowOp>
void Unscaled(Surface* dst, int32_t x, int32_t y, Surface* src, RowOp op) {
  SurfaceDesc desc;
  SurfaceGetDesc(src, &desc);
  Rect d{x, y, x + int32_t(desc.width), y + int32_t(desc.height)};
  Rect s{0, 0, int32_t(desc.width), int32_t(desc.height)};
  ClipBlitRectsTo(d, s, dst);
  if (d.right <= d.left || d.bottom <= d.top) return;
  Locked ls, ld;
  if (!LockPair(src, dst, ls, ld)) return;
  const int32_t w = d.right - d.left;
  for (int32_t r = d.top; r < d.bottom; ++r)
    op(ls.Row(s.top + r - d.top) + s.left, ld.Row(r) + d.left, w);
  UnlockPair(src, dst);
}

// The scaled frame: nearest sample in 8.8 fixed point. Each destination row gathers its
// source pixels into a row buffer, then op(row, destinationRow, count) combines them.
// A clipped rectangle one pixel wide (or high) has no step to divide out: it takes the
// first column (row) of the clipped source.
template <typename RowOp>
void Scaled(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Surface* src, int32_t sx,
            int32_t sy, int32_t sw, int32_t sh, RowOp op) {
  Rect d, s;
  ScaledRects(dst, src, dx, dy, dw, dh, sx, sy, sw, sh, d, s);
  if (d.right <= d.left || d.bottom <= d.top) return;
  const int32_t dcols = d.right - d.left, drows = d.bottom - d.top;
  const int32_t stepX = dcols > 1 ? ((s.right - s.left - 1) * 256) / (dcols - 1) : 0;
  const int32_t stepY = drows > 1 ? ((s.bottom - s.top - 1) * 256) / (drows - 1) : 0;
  SurfaceDesc sdesc;
  SurfaceGetDesc(src, &sdesc);
  // Source columns of the destination columns; the clipped width never exceeds the screen's.
  int32_t columns[640];
  uint32_t gathered[640];
  int32_t first = 0, count = 0;  // the run of columns that lie inside the source picture
  for (int32_t i = 0, acc = 0; i < dcols; ++i, acc += stepX) {
    columns[i] = s.left + (acc >> 8);
    const bool inside = columns[i] >= 0 && uint32_t(columns[i]) < sdesc.width;
    if (inside && count == 0) first = i;
    if (inside) count = i - first + 1;
  }
  if (count == 0) return;
  Locked ls, ld;
  if (!LockPair(src, dst, ls, ld)) return;
  // At one source pixel per destination pixel across, rows are used in place; otherwise a
  // gathered row serves every destination row that samples the same source row.
  const bool direct = stepX == 256;
  int32_t gatheredRow = -1, accY = 0;
  for (int32_t j = 0; j < drows; ++j, accY += stepY) {
    const int32_t sr = s.top + (accY >> 8);
    // A source rectangle that reaches past its picture samples nothing there.
    if (sr < 0 || uint32_t(sr) >= sdesc.height) continue;
    const uint32_t* srow = ls.Row(sr);
    uint32_t* drow = ld.Row(d.top + j) + d.left + first;
    if (direct) {
      op(srow + columns[first], drow, count);
      continue;
    }
    if (sr != gatheredRow) {
      for (int32_t i = first; i < first + count; ++i) gathered[i] = srow[columns[i]];
      gatheredRow = sr;
    }
    op(gathered + first, drow, count);
  }
  UnlockPair(src, dst);
}

bool InByteRange(int32_t v) { return v >= 0 && v <= 255; }

}  // namespace

void BlendAlpha(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t alpha) {
  if (InByteRange(alpha)) {
    Unscaled(dst, x, y, src, [a = uint32_t(alpha)](const uint32_t* s, uint32_t* t, int32_t n) { MixRow(s, t, n, a); });
  } else {
    Unscaled(dst, x, y, src, [alpha](const uint32_t* s, uint32_t* t, int32_t n) {
      for (int32_t i = 0; i < n; ++i) t[i] = MixAny(s[i], t[i], alpha);
    });
  }
}

namespace {
// Keyed constant-alpha rows for any alpha: the fast kernel for bytes, the general rule else.
void MixRowKeyedAny(const uint32_t* s, uint32_t* t, int32_t n, int32_t alpha, uint32_t key) {
  if (InByteRange(alpha)) return MixRowKeyed(s, t, n, uint32_t(alpha), key);
  for (int32_t i = 0; i < n; ++i)
    if (s[i] != key) t[i] = MixAny(s[i], t[i], alpha);
}
void MixRowAny(const uint32_t* s, uint32_t* t, int32_t n, int32_t alpha) {
  if (InByteRange(alpha)) return MixRow(s, t, n, uint32_t(alpha));
  for (int32_t i = 0; i < n; ++i) t[i] = MixAny(s[i], t[i], alpha);
}
}  // namespace

void BlendAlphaKeyed(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t alpha, uint32_t key) {
  Unscaled(dst, x, y, src,
           [alpha, key](const uint32_t* s, uint32_t* t, int32_t n) { MixRowKeyedAny(s, t, n, alpha, key); });
}

void BlendAlphaScaled(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Surface* src,
                      int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t alpha) {
  Scaled(dst, dx, dy, dw, dh, src, sx, sy, sw, sh,
         [alpha](const uint32_t* s, uint32_t* t, int32_t n) { MixRowAny(s, t, n, alpha); });
}

void BlendAlphaScaledKeyed(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                           Surface* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                           int32_t alpha, uint32_t key) {
  Scaled(dst, dx, dy, dw, dh, src, sx, sy, sw, sh,
         [alpha, key](const uint32_t* s, uint32_t* t, int32_t n) { MixRowKeyedAny(s, t, n, alpha, key); });
}

void BlendSourceAlpha(Surface* dst, int32_t x, int32_t y, Surface* src) {
  Unscaled(dst, x, y, src, [](const uint32_t* s, uint32_t* t, int32_t n) { MixRowSourceAlpha(s, t, n); });
}

void BlitFaded(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t level) {
  if (InByteRange(level)) {
    Unscaled(dst, x, y, src, [l = uint32_t(level)](const uint32_t* s, uint32_t* t, int32_t n) { FadeRow(s, t, n, l); });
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

namespace {
// The part [begin, end) of a caller's span that a primitive without a source may touch: within
// 0..limit, the drawable size. Edges come in 64 bits, since x + width may pass 2^31.
struct Span {
  int32_t begin, end;
};
Span Within(int64_t begin, int64_t end, int32_t limit) {
  return {int32_t(std::clamp<int64_t>(begin, 0, limit)), int32_t(std::clamp<int64_t>(end, 0, limit))};
}
}  // namespace

void TintRect(Surface* surface, int32_t x, int32_t y, int32_t width, int32_t height, int32_t amount,
              uint32_t colour) {
  const int32_t g = int32_t(colour) % 256;
  if (height <= 0) return;
  SurfaceDesc desc;
  uint8_t* bits = nullptr;
  if (Failed(SurfaceLock(surface, &desc, &bits))) return;
  const Locked l{bits, desc.pitch};
  int32_t w, h;
  DrawableSize(surface, w, h);
  const Span cols = Within(x, int64_t(x) + width, w);
  const Span rows = Within(y, int64_t(y) + height, h);
  const int32_t n = cols.end - cols.begin;
  const bool fast = InByteRange(amount) && InByteRange(g);
  const uint32_t keep = uint32_t(255 - amount), add = uint32_t(g * amount);
  for (int32_t r = rows.begin; n > 0 && r < rows.end; ++r) {
    uint32_t* row = l.Row(r) + cols.begin;
    if (fast) {
      TintRow(row, n, keep, add);
    } else {
      for (int32_t i = 0; i < n; ++i) {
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
  // Whole groups of four rows, the last one perhaps reaching below the rectangle; in each,
  // the middle two rows are darkened.
  const int64_t groups = (int64_t(height) + 3) / 4;
  int32_t w, h;
  DrawableSize(surface, w, h);
  const Span cols = Within(x, int64_t(x) + width, w);
  const Span rows = Within(y, int64_t(y) + 4 * groups, h);
  const int32_t n = cols.end - cols.begin;
  for (int32_t r = rows.begin; n > 0 && r < rows.end; ++r) {
    const int64_t inGroup = (int64_t(r) - y) % 4;
    if (inGroup == 1 || inGroup == 2) HalveRow(l.Row(r) + cols.begin, n);
  }
  SurfaceUnlock(surface);
}
