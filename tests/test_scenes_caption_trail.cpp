// test_scenes_caption_trail.cpp — the caption's strip in WorkBuffer, drawn for real through
// several frames and scene changes: prepared clean, faded toward the backdrop every frame,
// kept across the cuts, left alone while the caption rests, and copied into the frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "scenes/scene.h"
#include "tests/support/scene_harness.h"

namespace {

constexpr int StripTop = 65;
constexpr int StripRows = 23;

std::vector<uint32_t> Strip(const SceneHarness& h, const Surface* s) {
  std::vector<uint32_t> px;
  px.reserve(640 * StripRows);
  for (int r = 0; r < StripRows; ++r)
    for (int x = 0; x < 640; ++x) px.push_back(h.Pixel(s, x, StripTop + r));
  return px;
}

// Backdrop pixel that lands on strip pixel (x, r) when the backdrop is not shaken (odd t).
uint32_t Backdrop(const SceneHarness& h, int x, int r) { return h.Pixel(Show.Pictures[49], x, 5 + r); }

// One frame of the trail fade: the backdrop blended over the old pixel at alpha 50.
uint32_t Faded(uint32_t old, uint32_t backdrop) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int32_t s = static_cast<int32_t>((backdrop >> shift) & 0xFF);
    const int32_t t = static_cast<int32_t>((old >> shift) & 0xFF);
    out |= static_cast<uint32_t>(((s * 50 + t * 205) >> 8) & 0xFF) << shift;
  }
  return out;
}

int LargestChannelGap(uint32_t a, uint32_t b) {
  int gap = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    if (d > gap) gap = d;
  }
  return gap;
}

class CaptionTrail : public ::testing::Test {
 protected:
  void SetUp() override {
    h.LoadActOf(35);
    // An even t shakes the backdrop, so entry 35 leaves rows that differ from the clean strip.
    h.Call(35, 990);
    h.Call(36, 1499);
  }
  // Calls a caption scene at t and checks the frame against the strip it started from:
  // every strip pixel the caption does not cover at this t is the old one faded one step,
  // and the frame's rows 65 to 87 are the strip. Only odd t, where nothing shakes.
  void CaptionFrame(int entry, uint32_t t, int coveredLeft, int coveredRight) {
    ASSERT_EQ(t & 1, 1u);
    const std::vector<uint32_t> before = Strip(h, Show.WorkBuffer);
    h.Call(entry, t);
    for (int r = 0; r < StripRows; ++r) {
      for (int x = 0; x < 640; ++x) {
        if (x >= coveredLeft && x < coveredRight) continue;
        ASSERT_EQ(h.Pixel(Show.WorkBuffer, x, StripTop + r), Faded(before[r * 640 + x], Backdrop(h, x, r)))
            << "entry " << entry << " t=" << t << " at " << x << "," << StripTop + r;
      }
    }
    ASSERT_EQ(Strip(h, Show.BackBuffer), Strip(h, Show.WorkBuffer)) << "entry " << entry << " t=" << t;
  }
  SceneHarness h;
};

TEST_F(CaptionTrail, Entry37LaysCleanBackdropRowsIntoTheStrip) {
  int differing = 0;
  for (int x = 0; x < 640; ++x)
    if (h.Pixel(Show.WorkBuffer, x, StripTop) != Backdrop(h, x, 0)) ++differing;
  ASSERT_GT(differing, 0) << "entry 35 must leave something the strip preparation overwrites";

  h.Call(37, 501);
  for (int r = 0; r < StripRows; ++r)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(h.Pixel(Show.WorkBuffer, x, StripTop + r), Backdrop(h, x, r)) << x << "," << r;
}

TEST_F(CaptionTrail, TrailFadesFrameByFrameAndCarriesAcrossTheCaptionScenes) {
  h.Call(37, 501);

  // Entry 38 at t = 15: the caption starts at x = 628; all else is the clean strip faded once.
  CaptionFrame(38, 15, 628, 640);
  for (uint32_t t = 105; t < 750; t += 90) {
    const int x = 640 - static_cast<int>(627 * t / 750);
    CaptionFrame(38, t, x, 640);
  }
  // Entry 39 opens with the trail of entry 38 under the caption's keyed-out pixels.
  for (uint32_t t = 15; t < 750; t += 90) CaptionFrame(39, t, 13, 640);

  // Entry 40 shows the caption at rest straight in the frame and leaves the strip alone.
  const std::vector<uint32_t> kept = Strip(h, Show.WorkBuffer);
  h.Call(40, 101);
  h.Call(40, 346);
  EXPECT_EQ(Strip(h, Show.WorkBuffer), kept);
  int captionPixels = 0;
  for (int r = 0; r < StripRows; ++r) {
    for (int x = 0; x < 614; ++x) {
      const uint32_t c = h.Pixel(Show.Pictures[48], x, r);
      if (c == 0xFF00FF) continue;
      ++captionPixels;
      ASSERT_EQ(h.Pixel(Show.BackBuffer, 13 + x, StripTop + r), c) << x << "," << r;
    }
  }
  EXPECT_GT(captionPixels, 0);

  for (uint32_t t = 15; t < 750; t += 90) CaptionFrame(41, t, 0, 627);

  // Entry 42 opens on the strip entry 41 left; as the caption shrinks, its earlier
  // positions stand to the right of it, fading.
  for (uint32_t t = 15; t <= 375; t += 30) {
    CaptionFrame(42, t, 0, 627 - static_cast<int>(627 * t / 750));
  }
  int trail = 0;
  for (int r = 0; r < StripRows; ++r)
    for (int x = 314; x < 627; ++x)
      if (LargestChannelGap(h.Pixel(Show.WorkBuffer, x, StripTop + r), Backdrop(h, x, r)) > 40) ++trail;
  EXPECT_GT(trail, 0) << "the shrinking caption left no trail";

  // Twenty frames later that trail has faded to within a few levels of the backdrop.
  for (uint32_t t = 377; t < 417; t += 2) {
    CaptionFrame(42, t, 0, 627 - static_cast<int>(627 * t / 750));
  }
  for (int r = 0; r < StripRows; ++r)
    for (int x = 314; x < 627; ++x)
      EXPECT_LE(LargestChannelGap(h.Pixel(Show.WorkBuffer, x, StripTop + r), Backdrop(h, x, r)), 8)
          << x << "," << r;
}

TEST_F(CaptionTrail, ShrinkingCaptionEndsAsASliverAtTheLeftEdge) {
  h.Call(37, 501);
  for (uint32_t t = 15; t < 750; t += 30) h.Call(41, t | 1);
  CaptionFrame(42, 749, 0, 1);
  // The frame outside the strip is the plain backdrop with the panel, unchanged by the caption.
  EXPECT_EQ(h.Pixel(Show.BackBuffer, 20, 100), h.Pixel(Show.Pictures[49], 20, 40));
  EXPECT_EQ(h.Pixel(Show.BackBuffer, 5, 64), h.Pixel(Show.Pictures[49], 5, 4));
}

}  // namespace
