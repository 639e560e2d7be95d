// crisp_compare.cpp — checks a screenshot of the demo window against the frame it shows, scaled
// in software by the same crisp rule. Used by the Xvfb scaling test and the page's.
//
//   crisp_compare SNAPSHOT.raw SHOT.xwd|SHOT.raw sharp|nearest|linear exact|close
//
// A .raw file is two 32-bit little-endian numbers, width and height, then the pixels as
// 32-bit little-endian 0xXXRRGGBB, rows packed (the X byte is ignored).
// exact: every pixel must match; for nearest, a destination pixel whose centre falls exactly on
// the border of two source pixels may show either (graphics cards break such ties their own
// way). close (for the graphics card's smooth step, whose rounding is
// its own): bars exactly black, every colour byte within 8 of the reference and the mean
// difference under 0.5, and the shot must be nearer the stated rule than to plain linear
// scaling, so that a missing whole-multiple step cannot pass. Exit 0 when it holds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/crisp_scale.h"
#include "tests/tools/xwd_read.h"

namespace {

struct Difference {
  int worst = 0;
  double mean = 0;
  long barPixels = 0;  // non-black pixels in the bars
};

Difference Compare(const std::vector<uint32_t>& shot, const std::vector<uint32_t>& want, const CrispFit& fit, int w,
                   int h) {
  Difference r;
  double sum = 0;
  long n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t a = shot[size_t(y) * w + x], b = want[size_t(y) * w + x];
      const bool inside = x >= fit.x && x < fit.x + fit.w && y >= fit.y && y < fit.y + fit.h;
      if (!inside) {
        if (a != 0) ++r.barPixels;
        continue;
      }
      for (int s = 0; s < 24; s += 8) {
        const int d = std::abs(int((a >> s) & 255) - int((b >> s) & 255));
        if (d > r.worst) r.worst = d;
        sum += d, ++n;
      }
    }
  r.mean = n ? sum / n : 0;
  return r;
}

// Nearest with ties allowed: the picture's pixels must each be the source pixel under their
// centre, or at an exact border either of the two; the bars black. Returns the pixels that fail.
long NearestMismatches(const std::vector<uint32_t>& shot, int w, const std::vector<uint32_t>& frame, int fw, int fh,
                       const CrispFit& fit) {
  auto candidates = [](int i, int srcN, int dstN, int out[2]) {
    const int64_t num = (2 * int64_t(i) + 1) * srcN, den = 2 * int64_t(dstN);
    out[0] = out[1] = int(num / den);
    if (num % den == 0 && out[0] > 0) out[0] -= 1;
  };
  long bad = 0;
  for (int y = 0; y < fit.h; ++y) {
    int ys[2];
    candidates(y, fh, fit.h, ys);
    for (int x = 0; x < fit.w; ++x) {
      int xs[2];
      candidates(x, fw, fit.w, xs);
      const uint32_t v = shot[size_t(fit.y + y) * w + fit.x + x];
      bool ok = false;
      for (int a : ys)
        for (int b : xs) ok |= (frame[size_t(a) * fw + b] & 0xFFFFFF) == v;
      bad += !ok;
    }
  }
  return bad;
}

// The .raw layout above, as 0x00RRGGBB.
bool ReadRaw(const std::vector<uint8_t>& d, int* w, int* h, std::vector<uint32_t>* px) {
  uint32_t size[2] = {0, 0};
  if (d.size() >= 8) std::memcpy(size, d.data(), 8);
  if (size[0] == 0 || size[1] == 0 || d.size() != 8 + size_t(size[0]) * size[1] * 4) return false;
  *w = int(size[0]), *h = int(size[1]);
  px->resize(size_t(size[0]) * size[1]);
  std::memcpy(px->data(), &d[8], px->size() * 4);
  for (uint32_t& p : *px) p &= 0xFFFFFF;
  return true;
}

bool EndsWith(const char* s, const char* tail) {
  const size_t n = std::strlen(s), t = std::strlen(tail);
  return n >= t && !std::strcmp(s + n - t, tail);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: crisp_compare SNAPSHOT.raw SHOT.xwd|SHOT.raw sharp|nearest|linear exact|close\n");
    return 2;
  }
  std::vector<uint8_t> raw, xwd;
  ScalingMode mode;
  if (!ReadFile(argv[1], &raw) || !ReadFile(argv[2], &xwd) || !ParseScalingMode(argv[3], &mode)) {
    std::fprintf(stderr, "crisp_compare: cannot read the inputs\n");
    return 2;
  }
  int fw = 0, fh = 0;
  std::vector<uint32_t> frame;
  if (!ReadRaw(raw, &fw, &fh, &frame)) {
    std::fprintf(stderr, "crisp_compare: bad snapshot\n");
    return 2;
  }
  int w = 0, h = 0;
  std::vector<uint32_t> shot;
  if (EndsWith(argv[2], ".raw") ? !ReadRaw(xwd, &w, &h, &shot) : !ReadXwd(xwd, &w, &h, &shot)) {
    std::fprintf(stderr, "crisp_compare: the shot is neither a 32-bit TrueColor xwd nor a .raw\n");
    return 2;
  }
  const bool exact = !std::strcmp(argv[4], "exact");
  CrispScaler scaler(fw, fh, w, h, mode);
  std::vector<uint32_t> want(size_t(w) * h);
  scaler.Scale(frame.data(), fw, want.data());
  const CrispFit& fit = scaler.Fit();
  const Difference d = Compare(shot, want, fit, w, h);
  std::printf("%dx%d: picture %dx%d at (%d,%d), multiple %d; worst %d, mean %.3f, lit bar pixels %ld\n", w, h,
              fit.w, fit.h, fit.x, fit.y, fit.multiple, d.worst, d.mean, d.barPixels);
  if (d.barPixels) return std::printf("FAIL: the bars are not black\n"), 1;
  if (exact && mode == ScalingMode::Nearest && d.worst != 0) {
    const long bad = NearestMismatches(shot, w, frame, fw, fh, fit);
    std::printf("nearest, ties either way: %ld pixels off\n", bad);
    return bad == 0 ? 0 : (std::printf("FAIL: not pixel-exact\n"), 1);
  }
  if (exact) return d.worst == 0 ? 0 : (std::printf("FAIL: not pixel-exact\n"), 1);
  if (d.worst > 8 || d.mean > 0.5) return std::printf("FAIL: too far from the reference\n"), 1;
  if (mode == ScalingMode::Sharp && fit.multiple > 1) {
    CrispScaler plain(fw, fh, w, h, ScalingMode::Linear);
    plain.Scale(frame.data(), fw, want.data());
    const Difference l = Compare(shot, want, fit, w, h);
    std::printf("against plain linear: worst %d, mean %.3f\n", l.worst, l.mean);
    if (l.mean <= d.mean) return std::printf("FAIL: no nearer the sharp rule than plain linear\n"), 1;
  }
  return 0;
}
