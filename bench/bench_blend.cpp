// bench_blend.cpp — the per-pixel operations on a full 640x480 frame, each beside a memcpy of
// the same bytes, so their cost reads as a multiple of a plain copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "render/render.h"

namespace {
// Times each blend operation on one shared pair of surfaces, with a plain memory copy as the
// yardstick. Run passes the pair from F to the operation in every iteration and reports the bytes
// of one frame, as Memcpy does, so the throughputs compare directly. The target is not reset
// between iterations, so a blend works on the result of the one before.
struct Frames {
  Surface* src = SurfaceCreate(640, 480);
  Surface* dst = SurfaceCreate(640, 480);
  Frames() {
    uint32_t seed = 1;
    for (uint32_t y = 0; y < 480; ++y)
      for (uint32_t x = 0; x < 640; ++x) {
        // The fixed seed and wrapping 32-bit arithmetic give the same pixels in every run. Source
        // and target take different bits of it, and both masks leave the top byte 0.
        seed = seed * 1664525u + 1013904223u;
        SurfaceRow(src, y)[x] = (seed >> 8) & 0xFFFFFF;
        SurfaceRow(dst, y)[x] = seed & 0xFFFFFF;
      }
  }
  ~Frames() {
    SurfaceRelease(src);
    SurfaceRelease(dst);
  }
};
Frames& F() {
  static Frames f;
  return f;
}
constexpr size_t FrameBytes = 640 * 480 * 4;

void Memcpy(benchmark::State& state) {
  std::vector<uint8_t> a(FrameBytes, 1), b(FrameBytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), FrameBytes);
    // Together these two calls make the copied bytes count as used; without them the compiler
    // could drop the copy.
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FrameBytes));
}

template <typename Op>
void Run(benchmark::State& state, Op op) {
  for (auto _ : state) {
    op(F());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FrameBytes));
}

void BM_BlendAlpha(benchmark::State& s) { Run(s, [](Frames& f) { BlendAlpha(f.dst, 0, 0, f.src, 100); }); }
void BM_BlendAlphaKeyed(benchmark::State& s) {
  Run(s, [](Frames& f) { BlendAlphaKeyed(f.dst, 0, 0, f.src, 100, 0); });
}
void BM_BlendAlphaScaled(benchmark::State& s) {
  Run(s, [](Frames& f) { BlendAlphaScaled(f.dst, 0, 0, 640, 480, f.src, 0, 0, 320, 240, 100); });
}
void BM_BlitFaded(benchmark::State& s) { Run(s, [](Frames& f) { BlitFaded(f.dst, 0, 0, f.src, 128); }); }
void BM_TintRect(benchmark::State& s) {
  Run(s, [](Frames& f) { TintRect(f.dst, 0, 0, 640, 480, 77, 0xFFFFFF); });
}
}  // namespace

BENCHMARK(Memcpy);
BENCHMARK(BM_BlendAlpha);
BENCHMARK(BM_BlendAlphaKeyed);
BENCHMARK(BM_BlendAlphaScaled);
BENCHMARK(BM_BlitFaded);
BENCHMARK(BM_TintRect);
BENCHMARK_MAIN();
