// mix_kernels.h — the mixer's inner loop several frames at a time (SSE2, AVX2), chosen at run time,
// giving exactly the float values of the one-frame-at-a-time loop in mixer.cpp.
#pragma once
#include <cstdint>

// The inner loops MixVoices can run on. All give the same output to the bit.
enum class MixKernel { Scalar, Sse2, Avx2 };

// The best kernel this processor runs.
MixKernel MixKernelBest();
// Chooses the kernel MixVoices uses (tests and benchmarks compare them); one the processor lacks
// falls back to the best it has. Returns the kernel now in use. Not while a block renders.
MixKernel MixKernelUse(MixKernel kernel);
MixKernel MixKernelInUse();
// Frames per call of the kernel in use: 1 for the scalar loop, which the kernels leave to mixer.cpp.
int32_t MixKernelWidth();

// Adds n frames (a multiple of MixKernelWidth()) of interpolated sample data into out (left,
// right, ...). Frame k reads at the 32.32 position q + k * d (wrapping), whose lowest bit is
// ignored, as the one-frame loop ignores it: with the position's lowest bit cleared before each
// step, its other bits follow exactly that progression. Gains are fixed (gainLeft, gainRight)
// or, when rampLeft is not null, rampLeft[k] and rampRight[k] for frame k. Every index read
// must lie below 2^31 and have 8 more values of data after it (the room the loader leaves past
// a sample's end, which every index of a voice lies before).
void MixKernelRun(float* out, const int16_t* data, uint64_t q, uint64_t d, int32_t n, float gainLeft,
                  float gainRight, const float* rampLeft, const float* rampRight);
