// mix_kernels.cpp — linear interpolation and gain of a voice four (SSE2) or eight (AVX2) frames at
// a time. Each lane does the operations of the one-frame loop in the same order on the same
// floats (no fused multiply-add), so the sums are the same to the bit.
#include "music/mix_kernels.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VEXEL_MIX_AVX2 1
#endif

namespace {

#ifdef __SSE2__
// Four frames: the positions step in two vectors of two 64-bit lanes, from which the fractions
// are taken; the data pairs (data[i] low, data[i + 1] high) are loaded one by one.
void RunSse2(float* out, const int16_t* data, uint64_t q, uint64_t d, int32_t n, float gainLeft,
             float gainRight, const float* rampLeft, const float* rampRight) {
  const __m128 scale = _mm_set1_ps(1.0f / 2147483648.0f);
  const __m128 gl = _mm_set1_ps(gainLeft), gr = _mm_set1_ps(gainRight);
  __m128i p0 = _mm_set_epi64x(static_cast<long long>(q + d), static_cast<long long>(q));
  __m128i p1 = _mm_set_epi64x(static_cast<long long>(q + 3 * d), static_cast<long long>(q + 2 * d));
  const __m128i step4 = _mm_set1_epi64x(static_cast<long long>(4 * d));
  uint64_t e = q;
  for (int32_t k = 0; k < n; k += 4) {
    uint32_t w0, w1, w2, w3;
    std::memcpy(&w0, data + static_cast<uint32_t>(e >> 32), 4);
    std::memcpy(&w1, data + static_cast<uint32_t>((e + d) >> 32), 4);
    std::memcpy(&w2, data + static_cast<uint32_t>((e + 2 * d) >> 32), 4);
    std::memcpy(&w3, data + static_cast<uint32_t>((e + 3 * d) >> 32), 4);
    e += 4 * d;
    const __m128i w = _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(w0)), _mm_cvtsi32_si128(int(w1))),
                                         _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(w2)), _mm_cvtsi32_si128(int(w3))));
    const __m128i lo = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(p0), _mm_castsi128_ps(p1), _MM_SHUFFLE(2, 0, 2, 0)));
    p0 = _mm_add_epi64(p0, step4);
    p1 = _mm_add_epi64(p1, step4);
    const __m128 a = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(w, 16), 16));
    const __m128 b = _mm_cvtepi32_ps(_mm_srai_epi32(w, 16));
    const __m128 f = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(lo, 1)), scale);
    const __m128 s = _mm_add_ps(a, _mm_mul_ps(f, _mm_sub_ps(b, a)));
    __m128 l, r;
    if (rampLeft) {
      l = _mm_mul_ps(s, _mm_loadu_ps(rampLeft + k));
      r = _mm_mul_ps(s, _mm_loadu_ps(rampRight + k));
    } else {
      l = _mm_mul_ps(s, gl);
      r = _mm_mul_ps(s, gr);
    }
    float* o = out + 2 * static_cast<size_t>(k);
    _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_unpacklo_ps(l, r)));
    _mm_storeu_ps(o + 4, _mm_add_ps(_mm_loadu_ps(o + 4), _mm_unpackhi_ps(l, r)));
  }
}
#endif

#ifdef VEXEL_MIX_AVX2
// Asked at start-up, possibly before the library's own processor probe has run.
const bool HasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// Eight frames: positions in two vectors of four 64-bit lanes, their halves split into indices
// and fractions. When the eight indices lie within eight samples of the lowest (any step below
// one sample), the data come from two plain loads of eight values there, spread to the lanes by a
// permutation; otherwise from a gather of 32 bits at data + index (data[i] and data[i + 1]).
// Gathers are slow on many processors, and most notes step by less than a sample.
__attribute__((target("avx2"))) void RunAvx2(float* out, const int16_t* data, uint64_t q, uint64_t d, int32_t n,
                                              float gainLeft, float gainRight, const float* rampLeft,
                                              const float* rampRight) {
  const __m256 scale = _mm256_set1_ps(1.0f / 2147483648.0f);
  const __m256 gl = _mm256_set1_ps(gainLeft), gr = _mm256_set1_ps(gainRight);
  __m256i p0 = _mm256_set_epi64x(static_cast<long long>(q + 3 * d), static_cast<long long>(q + 2 * d),
                                 static_cast<long long>(q + d), static_cast<long long>(q));
  __m256i p1 = _mm256_add_epi64(p0, _mm256_set1_epi64x(static_cast<long long>(4 * d)));
  const __m256i step8 = _mm256_set1_epi64x(static_cast<long long>(8 * d));
  const int* base = reinterpret_cast<const int*>(data);
  uint64_t e = q;
  for (int32_t k = 0; k < n; k += 8) {
    const __m256 x0 = _mm256_castsi256_ps(p0), x1 = _mm256_castsi256_ps(p1);
    // Lanes come out as 0 1 4 5 | 2 3 6 7; the permutation puts them in frame order.
    const __m256i hi = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(x0, x1, _MM_SHUFFLE(3, 1, 3, 1))),
                                                _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i lo = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(x0, x1, _MM_SHUFFLE(2, 0, 2, 0))),
                                                _MM_SHUFFLE(3, 1, 2, 0));
    p0 = _mm256_add_epi64(p0, step8);
    p1 = _mm256_add_epi64(p1, step8);
    const uint32_t first = static_cast<uint32_t>(e >> 32), last = static_cast<uint32_t>((e + 7 * d) >> 32);
    e += 8 * d;
    const uint32_t low = first < last ? first : last;
    __m256i a32, b32;
    if ((first < last ? last - first : first - last) < 8) {
      // data[low .. low + 8] lie inside the sample's room: low is below the loop end, and the
      // data hold 8 values beyond the sample's length.
      const __m256i offsets = _mm256_sub_epi32(hi, _mm256_set1_epi32(static_cast<int>(low)));
      const __m256i here = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + low)));
      const __m256i next = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + low + 1)));
      a32 = _mm256_permutevar8x32_epi32(here, offsets);
      b32 = _mm256_permutevar8x32_epi32(next, offsets);
    } else {
      const __m256i w = _mm256_i32gather_epi32(base, hi, 2);
      a32 = _mm256_srai_epi32(_mm256_slli_epi32(w, 16), 16);
      b32 = _mm256_srai_epi32(w, 16);
    }
    const __m256 a = _mm256_cvtepi32_ps(a32);
    const __m256 b = _mm256_cvtepi32_ps(b32);
    const __m256 f = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(lo, 1)), scale);
    const __m256 s = _mm256_add_ps(a, _mm256_mul_ps(f, _mm256_sub_ps(b, a)));
    __m256 l, r;
    if (rampLeft) {
      l = _mm256_mul_ps(s, _mm256_loadu_ps(rampLeft + k));
      r = _mm256_mul_ps(s, _mm256_loadu_ps(rampRight + k));
    } else {
      l = _mm256_mul_ps(s, gl);
      r = _mm256_mul_ps(s, gr);
    }
    const __m256 lr0 = _mm256_unpacklo_ps(l, r);  // frames 0 1 | 4 5
    const __m256 lr1 = _mm256_unpackhi_ps(l, r);  // frames 2 3 | 6 7
    float* o = out + 2 * static_cast<size_t>(k);
    _mm256_storeu_ps(o, _mm256_add_ps(_mm256_loadu_ps(o), _mm256_permute2f128_ps(lr0, lr1, 0x20)));
    _mm256_storeu_ps(o + 8, _mm256_add_ps(_mm256_loadu_ps(o + 8), _mm256_permute2f128_ps(lr0, lr1, 0x31)));
  }
}
#endif

MixKernel Best() {
#ifdef VEXEL_MIX_AVX2
  if (HasAvx2) return MixKernel::Avx2;
#endif
#ifdef __SSE2__
  return MixKernel::Sse2;
#else
  return MixKernel::Scalar;
#endif
}

MixKernel InUse = Best();

}  // namespace

MixKernel MixKernelBest() { return Best(); }

MixKernel MixKernelUse(MixKernel kernel) {
  const MixKernel best = Best();
  InUse = static_cast<int>(kernel) <= static_cast<int>(best) ? kernel : best;
  return InUse;
}

MixKernel MixKernelInUse() { return InUse; }

int32_t MixKernelWidth() {
  switch (InUse) {
    case MixKernel::Avx2: return 8;
    case MixKernel::Sse2: return 4;
    default: return 1;
  }
}

void MixKernelRun(float* out, const int16_t* data, uint64_t q, uint64_t d, int32_t n, float gainLeft,
                  float gainRight, const float* rampLeft, const float* rampRight) {
  switch (InUse) {
#ifdef VEXEL_MIX_AVX2
    case MixKernel::Avx2: RunAvx2(out, data, q, d, n, gainLeft, gainRight, rampLeft, rampRight); break;
#endif
#ifdef __SSE2__
    case MixKernel::Sse2: RunSse2(out, data, q, d, n, gainLeft, gainRight, rampLeft, rampRight); break;
#endif
    default: break;
  }
}
