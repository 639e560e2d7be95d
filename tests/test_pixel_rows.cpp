// The row kernels against the blend rules written byte by byte, over random pixels, every
// alpha and row lengths around the four-pixel blocks.
#include <gtest/gtest.h>

#include <vector>

#include "render/pixel_rows.h"

namespace {
uint32_t Byte(uint32_t p, int k) { return (p >> (8 * k)) & 255; }

// Builds the expected pixel from a per-colour-byte rule; byte X comes from the destination.
template <typename Rule>
uint32_t Expect(uint32_t s, uint32_t t, Rule rule) {
  uint32_t out = t & 0xFF000000u;
  for (int k = 0; k < 3; ++k) out |= (uint32_t(rule(int32_t(Byte(s, k)), int32_t(Byte(t, k)))) & 255) << (8 * k);
  return out;
}

struct Rows {
  std::vector<uint32_t> s, t;
  explicit Rows(int n, uint32_t seed) : s(size_t(n)), t(size_t(n)) {
    for (int i = 0; i < n; ++i) {
      seed = seed * 1664525u + 1013904223u;
      s[size_t(i)] = seed;
      seed = seed * 1664525u + 1013904223u;
      t[size_t(i)] = seed;
    }
  }
};
}  // namespace

TEST(PixelRows, ConstantAlphaKeyedAndFadedMatchTheByteRules) {
  for (int n : {1, 3, 4, 5, 8, 13}) {
    for (uint32_t a = 0; a < 256; a += 1) {
      Rows r(n, a * 31 + uint32_t(n));
      // One source pixel equals the key exactly, one differs from it only in byte X.
      const uint32_t key = r.s[0];
      if (n > 2) r.s[2] = key ^ 0x01000000u;
      std::vector<uint32_t> mixed = r.t, keyed = r.t, faded = r.t;
      MixRow(r.s.data(), mixed.data(), n, a);
      MixRowKeyed(r.s.data(), keyed.data(), n, a, key);
      FadeRow(r.s.data(), faded.data(), n, a);
      for (int i = 0; i < n; ++i) {
        const uint32_t s = r.s[size_t(i)], t = r.t[size_t(i)];
        const uint32_t mix = Expect(s, t, [&](int32_t sv, int32_t tv) { return (sv * int32_t(a) + tv * (255 - int32_t(a))) >> 8; });
        ASSERT_EQ(mixed[size_t(i)], mix) << "n=" << n << " a=" << a << " i=" << i;
        ASSERT_EQ(keyed[size_t(i)], s == key ? t : mix) << "n=" << n << " a=" << a << " i=" << i;
        ASSERT_EQ(faded[size_t(i)], Expect(s, t, [&](int32_t sv, int32_t) { return sv * int32_t(a) / 256; }));
      }
    }
  }
}

TEST(PixelRows, SourceAlphaTintAndHalving) {
  for (int n : {1, 4, 7, 16}) {
    Rows r(n, uint32_t(n) * 977u);
    if (n > 1) r.s[1] &= 0x00FFFFFFu;  // alpha 0: left alone
    std::vector<uint32_t> blended = r.t, halved = r.t;
    MixRowSourceAlpha(r.s.data(), blended.data(), n);
    HalveRow(halved.data(), n);
    for (int i = 0; i < n; ++i) {
      const uint32_t s = r.s[size_t(i)], t = r.t[size_t(i)], a = s >> 24;
      const uint32_t want = a == 0 ? t : Expect(s, t, [&](int32_t sv, int32_t tv) { return (sv * int32_t(a) + tv * (255 - int32_t(a))) >> 8; });
      EXPECT_EQ(blended[size_t(i)], want);
      EXPECT_EQ(halved[size_t(i)], Expect(s, t, [](int32_t, int32_t tv) { return tv >> 1; }));
    }
    for (int32_t amount : {0, 1, 128, 254, 255}) {
      std::vector<uint32_t> tinted = r.t;
      TintRow(tinted.data(), n, uint32_t(255 - amount), uint32_t(255 * amount));
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(tinted[size_t(i)], Expect(0u, r.t[size_t(i)], [&](int32_t, int32_t tv) { return (tv * (255 - amount) + 255 * amount) >> 8; }))
            << "amount " << amount;
    }
  }
}
