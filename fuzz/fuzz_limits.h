// fuzz_limits.h — which picture sizes the fuzz entries pass over: those the display accepts but
// that take hundreds of megabytes. Decoding them runs the same loops as a small picture and
// would only slow the fuzzer to a crawl; sizes the display refuses still go through (they fail
// before anything is allocated).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/surface.h"

namespace fuzzlimits {

inline uint32_t Le16(const uint8_t* data, size_t size, size_t at) {
  return uint32_t(at < size ? data[at] : 0) | uint32_t(at + 1 < size ? data[at + 1] : 0) << 8;
}

inline bool HugeButAccepted(uint64_t w, uint64_t h) {
  return w <= SurfaceMaxDimension && h <= SurfaceMaxDimension && w * h > (1u << 22);
}

// The entry read as a PCX picture (maxima minus minima) and as a TGA picture (width, height).
inline bool HugePcx(const uint8_t* data, size_t size) {
  const int64_t w = int64_t(Le16(data, size, 8)) - int64_t(Le16(data, size, 4)) + 1;
  const int64_t h = int64_t(Le16(data, size, 10)) - int64_t(Le16(data, size, 6)) + 1;
  return w > 0 && h > 0 && HugeButAccepted(uint64_t(w), uint64_t(h));
}
inline bool HugeTga(const uint8_t* data, size_t size) {
  return HugeButAccepted(Le16(data, size, 12), Le16(data, size, 14));
}

}  // namespace fuzzlimits
