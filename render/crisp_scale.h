// crisp_scale.h — the crisp scaling rule in software: the video export's larger frames, and the
// reference the window's and full screen's scaling is checked against.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/crisp_fit.h"

// Scales pictures of one size to one other size; built once, used for every frame.
class CrispScaler {
 public:
  // srcW x srcH pictures into dstW x dstH frames (all positive) by `mode`, within the FitCrisp
  // rectangle, black around it.
  CrispScaler(int srcW, int srcH, int dstW, int dstH, ScalingMode mode);

  // src: rows srcPitch pixels apart, 0xXXRRGGBB; dst: dstW * dstH pixels, rows packed, written
  // as 0x00RRGGBB. Nearest and whole-multiple steps copy source pixels exactly. The smooth step
  // samples at pixel centres (as graphics cards do) with 8-bit weights, edges clamped.
  // Not const: it works in a scratch buffer of the scaler's own, so one scaler serves one
  // thread at a time.
  void Scale(const uint32_t* src, int srcPitch, uint32_t* dst);
  // The picture's rectangle alone (Fit().w x Fit().h pixels, rows packed), for a screen that
  // keeps its bars black itself. The colour bytes are taken as bytes 0 to 2 of each word
  // whatever their order (RGBA in memory works as well); byte 3 comes out 0.
  void ScalePicture(const uint32_t* src, int srcPitch, uint32_t* dst);

  const CrispFit& Fit() const { return fit_; }

 private:
  // Per destination column (row): the two source columns (rows) and the weight of the second.
  struct Tap {
    int a, b;
    uint32_t w;  // 0..256
  };
  std::vector<Tap> Taps(int srcN, int multiple, int dstN, bool smooth) const;
  // The picture's rows into out, rows pitch pixels apart.
  void Picture(const uint32_t* src, int srcPitch, uint32_t* out, size_t pitch);

  int srcH_, dstW_, dstH_;
  CrispFit fit_;
  bool smooth_ = false;
  std::vector<Tap> cols_, rows_;
  std::vector<uint32_t> across_;  // the source rows, scaled across only
};
