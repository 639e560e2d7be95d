// web_scale.cpp — the page's crisp scaling in software, for browsers whose canvas has no
// graphics card behind it: the desktop's own scaler (render/crisp_scale), so the picture is
// exactly what the window and the exports show, and costs about what the browser's own
// smoothing of a whole page would.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "render/crisp_scale.h"

namespace {
std::vector<uint32_t> Picture, Scaled;
int PictureW = 0, PictureH = 0;
std::unique_ptr<CrispScaler> Scaler;
int ScalerKey[5] = {0, 0, 0, 0, -1};
}  // namespace

// rgba: a new picture of w x h RGBA bytes (kept for later calls), or null for the last one
// again. Scales it by mode (0 sharp, 1 nearest, 2 linear) to an area of areaW x areaH, and
// returns the RGBA bytes of the picture's rectangle within it (the FitCrisp rectangle, its
// rows packed, opaque): null where there is no picture.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* WebCrispScale(const uint8_t* rgba, int w, int h, int areaW, int areaH,
                                                        int mode) {
  if (rgba) {
    Picture.resize(size_t(w) * h);
    std::memcpy(Picture.data(), rgba, Picture.size() * 4);
    PictureW = w, PictureH = h;
  }
  if (Picture.empty() || areaW <= 0 || areaH <= 0) return nullptr;
  const int key[5] = {PictureW, PictureH, areaW, areaH, mode};
  if (!Scaler || std::memcmp(key, ScalerKey, sizeof key)) {
    Scaler = std::make_unique<CrispScaler>(PictureW, PictureH, areaW, areaH, ScalingMode(mode));
    std::memcpy(ScalerKey, key, sizeof key);
  }
  const CrispFit& fit = Scaler->Fit();
  Scaled.resize(size_t(fit.w) * fit.h);
  Scaler->ScalePicture(Picture.data(), PictureW, Scaled.data());
  for (uint32_t& p : Scaled) p |= 0xFF000000u;  // RGBA in memory: the fourth byte is alpha
  return reinterpret_cast<uint8_t*>(Scaled.data());
}
