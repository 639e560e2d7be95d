// pixel_rows.cpp — row kernels of the blends. Every lane product stays below 2^16
// (255*255 for colours, 256*255 for the kept byte X), so 16-bit lanes give exact results.
#include "render/pixel_rows.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Blends rows of pixels in place, widest kernel first: eight at a time where the processor has
// AVX2, then four with SSE2, then singly. The index i runs on through the stages, so 15 pixels go
// as 8 + 4 + 3. All stages must round alike, or a pixel's colour would depend on its position in
// the row. The source-alpha and halving rows have only the single-pixel loop.
#define VEXEL_AVX2 1
#endif

namespace {
constexpr uint32_t X_MASK = 0xFF000000u;

// Red and blue share one multiplication: each sum is at most 255 * 255 = 65025, so blue cannot
// carry into red. With s = 200, t = 100, a = 128 a byte becomes (25600 + 12700) >> 8 = 149. The
// weights add up to 255 but the shift divides by 256, so a = 255 turns 200 into 199.
inline uint32_t Mix(uint32_t s, uint32_t t, uint32_t a) {
  const uint32_t b = 255 - a;
  const uint32_t rb = (((s & 0xFF00FF) * a + (t & 0xFF00FF) * b) >> 8) & 0xFF00FF;
  const uint32_t g = (((s & 0x00FF00) * a + (t & 0x00FF00) * b) >> 8) & 0x00FF00;
  return (t & X_MASK) | rb | g;
}

#ifdef __SSE2__
// Weights per 16-bit lane for two pixels (B, G, R, X, B, G, R, X).
inline __m128i Weights(uint16_t colour, uint16_t x) {
  // The first argument lands in the lowest lane, which matches the bytes of a little-endian pixel.
  // Values above 32767 keep their bits in the cast, and the lanes are used as unsigned.
  return _mm_setr_epi16(short(colour), short(colour), short(colour), short(x), short(colour), short(colour),
                        short(colour), short(x));
}

// (s*ws + t*wt) >> 8 on four pixels.
inline __m128i Blend4(__m128i s, __m128i t, __m128i ws, __m128i wt) {
  // Interleaving with zero widens bytes to 16-bit lanes, two pixels per half. The two weights of a
  // lane may add up to 256 at most, or the sum would wrap.
  const __m128i z = _mm_setzero_si128();
  const __m128i lo = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), ws), _mm_mullo_epi16(_mm_unpacklo_epi8(t, z), wt)), 8);
  const __m128i hi = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), ws), _mm_mullo_epi16(_mm_unpackhi_epi8(t, z), wt)), 8);
  // After the shift no lane exceeds 255, so the saturation of the pack never changes a value.
  return _mm_packus_epi16(lo, hi);
}

// Unaligned access, so a row may start at any pixel.
inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#endif

#ifdef VEXEL_AVX2
// The same kernels eight pixels at a time, for processors that have AVX2 (chosen at run time).
// Unpacking and packing work within each 128-bit half, so pixel order is kept.
const bool HasAvx2 = __builtin_cpu_supports("avx2");

// The target attribute permits AVX2 in this function alone while the rest of the file keeps the
// baseline, so the eight-pixel functions may run only behind HasAvx2.
__attribute__((target("avx2"))) inline __m256i Weights8(uint16_t colour, uint16_t x) {
  return _mm256_setr_epi16(short(colour), short(colour), short(colour), short(x), short(colour), short(colour),
                           short(colour), short(x), short(colour), short(colour), short(colour), short(x),
                           short(colour), short(colour), short(colour), short(x));
}

__attribute__((target("avx2"))) inline __m256i Blend8(__m256i s, __m256i t, __m256i ws, __m256i wt) {
  const __m256i z = _mm256_setzero_si256();
  // Takes pixels 0, 1, 4, 5, and the high half takes 2, 3, 6, 7; the pack restores the order 0 to
  // 7.
  const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, z), ws),
                                                        _mm256_mullo_epi16(_mm256_unpacklo_epi8(t, z), wt)),
                                       8);
  const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, z), ws),
                                                        _mm256_mullo_epi16(_mm256_unpackhi_epi8(t, z), wt)),
                                       8);
  return _mm256_packus_epi16(lo, hi);
}

__attribute__((target("avx2"))) inline __m256i Load8(const uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
__attribute__((target("avx2"))) inline void Store8(uint32_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Blends the first n - n % 8 pixels; returns how many it did.
__attribute__((target("avx2"))) int BlendRows8(const uint32_t* s, uint32_t* t, int n, uint16_t sw, uint16_t sx,
                                                uint16_t tw, uint16_t tx, bool keyed, uint32_t key) {
  const __m256i ws = Weights8(sw, sx), wt = Weights8(tw, tx), k = _mm256_set1_epi32(int(key));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = Load8(s + i), tv = Load8(t + i);
    const __m256i mixed = Blend8(sv, tv, ws, wt);
    if (keyed) {
      // The whole word is compared, byte X included, just as in the narrower loops.
      const __m256i skip = _mm256_cmpeq_epi32(sv, k);
      Store8(t + i, _mm256_blendv_epi8(mixed, tv, skip));
    } else {
      Store8(t + i, mixed);
    }
  }
  return i;
}

__attribute__((target("avx2"))) int TintRows8(uint32_t* t, int n, uint16_t keep, uint16_t add) {
  // Byte X gets weight 256 and addend 0, so (X * 256) >> 8 returns it unchanged.
  const __m256i wt = Weights8(keep, 256), addv = Weights8(add, 0), z = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i tv = Load8(t + i);
    const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(tv, z), wt), addv), 8);
    const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(tv, z), wt), addv), 8);
    Store8(t + i, _mm256_packus_epi16(lo, hi));
  }
  return i;
}
#endif
}  // namespace

void MixRow(const uint32_t* s, uint32_t* t, int n, uint32_t a) {
  int i = 0;
#ifdef VEXEL_AVX2
  // Source X has weight 0 and destination X 256, which keeps the destination's. Before HasAvx2 is
  // initialised it reads false, and the loops below give the same result.
  if (HasAvx2) i = BlendRows8(s, t, n, uint16_t(a), 0, uint16_t(255 - a), 256, false, 0);
#endif
#ifdef __SSE2__
  const __m128i ws = Weights(uint16_t(a), 0), wt = Weights(uint16_t(255 - a), 256);
  for (; i + 4 <= n; i += 4) Store(t + i, Blend4(Load(s + i), Load(t + i), ws, wt));
#endif
  for (; i < n; ++i) t[i] = Mix(s[i], t[i], a);
}

void MixRowKeyed(const uint32_t* s, uint32_t* t, int n, uint32_t a, uint32_t key) {
  int i = 0;
#ifdef VEXEL_AVX2
  if (HasAvx2) i = BlendRows8(s, t, n, uint16_t(a), 0, uint16_t(255 - a), 256, true, key);
#endif
#ifdef __SSE2__
  const __m128i ws = Weights(uint16_t(a), 0), wt = Weights(uint16_t(255 - a), 256);
  const __m128i k = _mm_set1_epi32(int(key));
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = Load(s + i), tv = Load(t + i);
    const __m128i skip = _mm_cmpeq_epi32(sv, k);
    const __m128i mixed = Blend4(sv, tv, ws, wt);
    // SSE2 has no blend by mask, so the choice between old and mixed pixels is made with and,
    // andnot and or.
    Store(t + i, _mm_or_si128(_mm_and_si128(skip, tv), _mm_andnot_si128(skip, mixed)));
  }
#endif
  for (; i < n; ++i)
    if (s[i] != key) t[i] = Mix(s[i], t[i], a);
}

void MixRowSourceAlpha(const uint32_t* s, uint32_t* t, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t a = s[i] >> 24;
    // Skipping is more than a shortcut: mixing with alpha 0 would still scale the destination by
    // 255/256 and turn 200 into 199.
    if (a != 0) t[i] = Mix(s[i], t[i], a);
  }
}

void FadeRow(const uint32_t* s, uint32_t* t, int n, uint32_t level) {
  int i = 0;
#ifdef VEXEL_AVX2
  // The destination's colour weight is 0, so only its byte X survives. At level 128 a source byte
  // of 200 becomes 100.
  if (HasAvx2) i = BlendRows8(s, t, n, uint16_t(level), 0, 0, 256, false, 0);
#endif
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
#ifdef VEXEL_AVX2
  // The limit on add given in the header keeps each sum within 65025. With keep = 200 and add =
  // 5500, a byte of 40 becomes 13500 >> 8 = 52. Beyond 16 bits the lanes would wrap while the
  // single-pixel loop carried into the next colour.
  if (HasAvx2) i = TintRows8(t, n, uint16_t(keep), uint16_t(add));
#endif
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
    // The factor 0x010001 puts add under both blue and red; green sits eight bits higher, hence
    // add << 8.
    t[i] = (v & X_MASK) | ((((v & 0xFF00FF) * keep + add * 0x010001) >> 8) & 0xFF00FF) |
           ((((v & 0x00FF00) * keep + (add << 8)) >> 8) & 0x00FF00);
  }
}

void HalveRow(uint32_t* t, int n) {
  // The mask drops the bit each byte receives from its upper neighbour: 0x0103 >> 1 is 0x81, and
  // masking leaves green 0 and blue 1.
  for (int i = 0; i < n; ++i) t[i] = (t[i] & X_MASK) | ((t[i] >> 1) & 0x7F7F7F);
}
