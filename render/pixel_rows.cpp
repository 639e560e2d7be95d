// pixel_rows.cpp — row kernels of the blends. Every lane product stays below 2^16
// (255*255 for colours, 256*255 for the kept byte X), so 16-bit lanes give exact results.
#include "render/pixel_rows.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
constexpr uint32_t X_MASK = 0xFF000000u;

inline uint32_t Mix(uint32_t s, uint32_t t, uint32_t a) {
  const uint32_t b = 255 - a;
  const uint32_t rb = (((s & 0xFF00FF) * a + (t & 0xFF00FF) * b) >> 8) & 0xFF00FF;
  const uint32_t g = (((s & 0x00FF00) * a + (t & 0x00FF00) * b) >> 8) & 0x00FF00;
  return (t & X_MASK) | rb | g;
}

#ifdef __SSE2__
// Weights per 16-bit lane for two pixels (B, G, R, X, B, G, R, X).
inline __m128i Weights(uint16_t colour, uint16_t x) {
  return _mm_setr_epi16(short(colour), short(colour), short(colour), short(x), short(colour), short(colour),
                        short(colour), short(x));
}

// (s*ws + t*wt) >> 8 on four pixels.
inline __m128i Blend4(__m128i s, __m128i t, __m128i ws, __m128i wt) {
  const __m128i z = _mm_setzero_si128();
  const __m128i lo = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), ws), _mm_mullo_epi16(_mm_unpacklo_epi8(t, z), wt)), 8);
  const __m128i hi = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), ws), _mm_mullo_epi16(_mm_unpackhi_epi8(t, z), wt)), 8);
  return _mm_packus_epi16(lo, hi);
}

inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#endif
}  // namespace

void MixRow(const uint32_t* s, uint32_t* t, int n, uint32_t a) {
  int i = 0;
#ifdef __SSE2__
  const __m128i ws = Weights(uint16_t(a), 0), wt = Weights(uint16_t(255 - a), 256);
  for (; i + 4 <= n; i += 4) Store(t + i, Blend4(Load(s + i), Load(t + i), ws, wt));
#endif
  for (; i < n; ++i) t[i] = Mix(s[i], t[i], a);
}

void MixRowKeyed(const uint32_t* s, uint32_t* t, int n, uint32_t a, uint32_t key) {
  int i = 0;
#ifdef __SSE2__
  const __m128i ws = Weights(uint16_t(a), 0), wt = Weights(uint16_t(255 - a), 256);
  const __m128i k = _mm_set1_epi32(int(key));
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = Load(s + i), tv = Load(t + i);
    const __m128i skip = _mm_cmpeq_epi32(sv, k);
    const __m128i mixed = Blend4(sv, tv, ws, wt);
    Store(t + i, _mm_or_si128(_mm_and_si128(skip, tv), _mm_andnot_si128(skip, mixed)));
  }
#endif
  for (; i < n; ++i)
    if (s[i] != key) t[i] = Mix(s[i], t[i], a);
}

void MixRowSourceAlpha(const uint32_t* s, uint32_t* t, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t a = s[i] >> 24;
    if (a != 0) t[i] = Mix(s[i], t[i], a);
  }
}

void FadeRow(const uint32_t* s, uint32_t* t, int n, uint32_t level) {
  int i = 0;
#ifdef __SSE2__
  const __m128i ws = Weights(uint16_t(level), 0), wt = Weights(0, 256);
  for (; i + 4 <= n; i += 4) Store(t + i, Blend4(Load(s + i), Load(t + i), ws, wt));
#endif
  for (; i < n; ++i) {
    const uint32_t p = s[i];
    t[i] = (t[i] & X_MASK) | ((((p & 0xFF00FF) * level) >> 8) & 0xFF00FF) | ((((p & 0x00FF00) * level) >> 8) & 0x00FF00);
  }
}

void TintRow(uint32_t* t, int n, uint32_t keep, uint32_t add) {
  int i = 0;
#ifdef __SSE2__
  const __m128i wt = Weights(uint16_t(keep), 256);
  const __m128i addv = Weights(uint16_t(add), 0);
  const __m128i z = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i tv = Load(t + i);
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(tv, z), wt), addv), 8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(tv, z), wt), addv), 8);
    Store(t + i, _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    const uint32_t v = t[i];
    t[i] = (v & X_MASK) | ((((v & 0xFF00FF) * keep + add * 0x010001) >> 8) & 0xFF00FF) |
           ((((v & 0x00FF00) * keep + (add << 8)) >> 8) & 0x00FF00);
  }
}

void HalveRow(uint32_t* t, int n) {
  for (int i = 0; i < n; ++i) t[i] = (t[i] & X_MASK) | ((t[i] >> 1) & 0x7F7F7F);
}
