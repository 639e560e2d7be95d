// crisp_scale.cpp — crisp scaling in software: whole-multiple blocks, then bilinear for the rest.
#include "render/crisp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// a + (b - a) * w / 256 on the three colour bytes at once (red and blue in one word).
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t rb = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w + 0x800080) >> 8;
  const uint32_t g = ((a & 0x00FF00) * (256 - w) + (b & 0x00FF00) * w + 0x008000) >> 8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}
}  // namespace

CrispScaler::CrispScaler(int srcW, int srcH, int dstW, int dstH, ScalingMode mode)
    : srcH_(srcH), dstW_(dstW), dstH_(dstH), fit_(FitCrisp(srcW, srcH, dstW, dstH)) {
  // Nearest is the smooth step's sampling without the blend; linear is sharp with multiple 1.
  const int m = mode == ScalingMode::Sharp ? fit_.multiple : 1;
  smooth_ = mode != ScalingMode::Nearest;
  cols_ = Taps(srcW, m, fit_.w, smooth_);
  rows_ = Taps(srcH, m, fit_.h, smooth_);
  bool blends = false;
  for (const Tap& t : cols_) blends |= t.w != 0;
  for (const Tap& t : rows_) blends |= t.w != 0;
  smooth_ = blends;  // an exact whole multiple needs no blending at all
  if (smooth_) across_.resize(size_t(srcH) * fit_.w);
}

std::vector<CrispScaler::Tap> CrispScaler::Taps(int srcN, int multiple, int dstN, bool smooth) const {
  // Positions in the whole-multiple image (srcN * multiple pixels), then back to the source.
  const int mid = srcN * multiple;
  std::vector<Tap> taps(static_cast<size_t>(dstN));
  for (int i = 0; i < dstN; ++i) {
    Tap& t = taps[size_t(i)];
    if (!smooth) {
      // The source pixel under the destination pixel's centre.
      const int s = int((2 * int64_t(i) + 1) * srcN / (2 * int64_t(dstN)));
      t = {s, s, 0};
      continue;
    }
    double u = (i + 0.5) * mid / dstN - 0.5;
    u = std::clamp(u, 0.0, double(mid - 1));
    const int a = int(u);
    const int b = std::min(a + 1, mid - 1);
    uint32_t w = uint32_t(std::lround((u - a) * 256));
    int sa = a / multiple, sb = b / multiple;
    if (sa == sb || w == 0) sb = sa, w = 0;
    if (w == 256) sa = sb, w = 0;
    t = {sa, sb, w};
  }
  return taps;
}

void CrispScaler::Scale(const uint32_t* src, int srcPitch, uint32_t* dst) {
  const size_t W = size_t(dstW_);
  // Bars: the rows above and below, then the columns left and right of each picture row.
  std::memset(dst, 0, W * fit_.y * 4);
  std::memset(dst + W * (fit_.y + fit_.h), 0, W * (dstH_ - fit_.y - fit_.h) * 4);
  for (int y = 0; y < fit_.h; ++y) {
    uint32_t* out = dst + W * (fit_.y + y);
    std::memset(out, 0, size_t(fit_.x) * 4);
    std::memset(out + fit_.x + fit_.w, 0, size_t(dstW_ - fit_.x - fit_.w) * 4);
  }
  Picture(src, srcPitch, dst + W * fit_.y + fit_.x, W);
}

void CrispScaler::ScalePicture(const uint32_t* src, int srcPitch, uint32_t* dst) {
  Picture(src, srcPitch, dst, size_t(fit_.w));
}

void CrispScaler::Picture(const uint32_t* src, int srcPitch, uint32_t* dst, size_t pitch) {
  const int fw = fit_.w;
  if (!smooth_) {
    const uint32_t* last = nullptr;
    uint32_t* lastOut = nullptr;
    for (int y = 0; y < fit_.h; ++y) {
      uint32_t* out = dst + pitch * y;
      const uint32_t* in = src + size_t(rows_[size_t(y)].a) * srcPitch;
      if (in == last) {
        std::memcpy(out, lastOut, size_t(fw) * 4);  // the same source row again
      } else {
        for (int x = 0; x < fw; ++x) out[x] = in[cols_[size_t(x)].a] & 0xFFFFFF;
      }
      last = in, lastOut = out;
    }
    return;
  }
  // Across first, once per source row; then down, blending two of those rows per output row.
  for (int sy = 0; sy < srcH_; ++sy) {
    const uint32_t* in = src + size_t(sy) * srcPitch;
    uint32_t* row = &across_[size_t(sy) * fw];
    for (int x = 0; x < fw; ++x) {
      const Tap& t = cols_[size_t(x)];
      row[x] = Lerp(in[t.a], in[t.b], t.w);
    }
  }
  for (int y = 0; y < fit_.h; ++y) {
    uint32_t* out = dst + pitch * y;
    const Tap& t = rows_[size_t(y)];
    const uint32_t* a = &across_[size_t(t.a) * fw];
    const uint32_t* b = &across_[size_t(t.b) * fw];
    if (t.w == 0) {
      std::memcpy(out, a, size_t(fw) * 4);
    } else {
      for (int x = 0; x < fw; ++x) out[x] = Lerp(a[x], b[x], t.w);
    }
  }
}
