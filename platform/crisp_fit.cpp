// crisp_fit.cpp — the geometry of crisp scaling.
#include "platform/crisp_fit.h"

#include <algorithm>
#include <cstring>

bool ParseScalingMode(const char* text, ScalingMode* mode) {
  if (!text) return false;
  if (!std::strcmp(text, "sharp")) return *mode = ScalingMode::Sharp, true;
  if (!std::strcmp(text, "nearest")) return *mode = ScalingMode::Nearest, true;
  if (!std::strcmp(text, "linear")) return *mode = ScalingMode::Linear, true;
  return false;
}

CrispFit FitCrisp(int srcW, int srcH, int dstW, int dstH) {
  CrispFit f;
  // Products in 64 bits: a wide 8K frame times 640 stays far from overflow either way.
  if (int64_t(dstW) * srcH >= int64_t(dstH) * srcW) {
    f.h = dstH;
    f.w = int(int64_t(dstH) * srcW / srcH);
  } else {
    f.w = dstW;
    f.h = int(int64_t(dstW) * srcH / srcW);
  }
  f.x = (dstW - f.w) / 2;
  f.y = (dstH - f.h) / 2;
  f.multiple = std::max(1, std::min(f.w / srcW, f.h / srcH));
  return f;
}
