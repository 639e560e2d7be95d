// test_scenes_first_acts.cpp — real frames of the opening, collage and flight acts where what
// a frame shows depends on surfaces rather than on the call list alone: what an uncleared
// WorkBuffer keeps from earlier frames, bars blackened over content, the zooming hand-off.
#include <gtest/gtest.h>

#include <cstdint>

#include "scenes/scene.h"
#include "tests/support/scene_harness.h"

namespace {

constexpr uint32_t Marker = 0x123456;
constexpr uint32_t KeyForeground = 0xFF0000;  // picture 28's transparent colour

// Picture 11 rests at (234, 102) on black, exactly where entry 8 ends.
TEST(FirstActsFrames, PictureElevenAtRest) {
  SceneHarness harness;
  harness.LoadActOf(3);
  FillRect(Show.BackBuffer, 0, 0, 640, 480, Marker);
  harness.Call(9, 700);
  const Surface* p11 = Show.Pictures[11];
  ASSERT_EQ(p11->width, 171u);
  ASSERT_EQ(p11->height, 276u);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= 234 && x < 234 + 171 && y >= 102 && y < 102 + 276;
      const uint32_t expected = inside ? harness.Pixel(p11, x - 234, y - 102) : 0u;
      ASSERT_EQ(harness.Pixel(Show.BackBuffer, x, y), expected) << x << "," << y;
    }
  }
}

// Picture 28 replaced by a foreground whose left 64 columns are its transparent red, so the
// frames show what entry 22's uncleared WorkBuffer keeps there whatever the art looks like.
class KeyedForeground {
 public:
  KeyedForeground() : original_(Show.Pictures[28]), fixture_(SurfaceCreate(640, 360)) {
    for (uint32_t y = 0; y < 360; ++y) {
      uint32_t* row = SurfaceRow(fixture_, y);
      for (uint32_t x = 0; x < 640; ++x) row[x] = x < 64 ? KeyForeground : 0x404040;
    }
    Show.Pictures[28] = fixture_;
  }
  ~KeyedForeground() {
    Show.Pictures[28] = original_;
    SurfaceRelease(fixture_);
  }
  KeyedForeground(const KeyedForeground&) = delete;
  KeyedForeground& operator=(const KeyedForeground&) = delete;

 private:
  Surface* original_;
  Surface* fixture_;
};

// Entry 22 does not clear WorkBuffer: before the burst, where picture 28 is keyed out left of
// picture 29 (x < 118), the band keeps what was there; from the burst on picture 30 covers it.
TEST(FirstActsFrames, FlightKeepsLeftoversBeforeTheBurstOnly) {
  SceneHarness harness;
  harness.LoadActOf(22);
  KeyedForeground foreground;

  FillRect(Show.WorkBuffer, 0, 0, 640, 480, Marker);
  harness.Call(22, 699);
  int kept = 0;
  for (int y = 60; y < 420; ++y) {
    for (int x = 0; x < 118; ++x) {
      const uint32_t now = harness.Pixel(Show.WorkBuffer, x, y);
      if (x >= 64) {
        // The foreground is opaque here; the faint overlay may lift it by a few levels.
        ASSERT_NE(now, Marker) << x << "," << y;
      } else if (now == Marker) {
        ++kept;
      }
    }
  }
  // The keyed-out columns keep the marker, the overlay's sparse specks aside.
  EXPECT_GT(kept, 64 * 360 * 9 / 10);
  for (int y : {0, 59, 420, 479}) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(harness.Pixel(Show.WorkBuffer, x, y), 0u) << x << "," << y;
  }

  FillRect(Show.WorkBuffer, 0, 0, 640, 480, Marker);
  harness.Call(22, 700);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      ASSERT_NE(harness.Pixel(Show.WorkBuffer, x, y), Marker) << x << "," << y;
    }
  }
}

// Played frame by frame on a 15 ms clock, the half-transparent object leaves a trail in the
// keyed-out columns, which a single frame drawn on a cleared buffer does not show.
TEST(FirstActsFrames, FlightObjectLeavesATrailInTheKeyedColumns) {
  SceneHarness harness;
  harness.LoadActOf(22);
  KeyedForeground foreground;
  // Where the object starts: px = 6, py = 329, a 40x40 picture, left of x = 64.
  auto litInStartArea = [&] {
    int lit = 0;
    for (int y = 329; y < 369; ++y) {
      for (int x = 6; x < 46; ++x) lit += harness.Pixel(Show.WorkBuffer, x, y) != 0;
    }
    return lit;
  };

  ClearSurface(Show.WorkBuffer);
  harness.Call(22, 300);
  const int single = litInStartArea();

  ClearSurface(Show.WorkBuffer);
  for (uint32_t t = 15; t <= 300; t += 15) harness.Call(22, t);
  const int played = litInStartArea();

  EXPECT_LT(single, 50);
  EXPECT_GT(played, 400);
}

// Entry 23 magnifies the centre of WorkBuffer into BackBuffer and then blackens the bars,
// which the magnified band would otherwise fill.
TEST(FirstActsFrames, ZoomingHandOffAndBlackBars) {
  SceneHarness harness;
  harness.LoadActOf(23);
  for (uint32_t t : {15u, 2750u, 4750u, 5499u}) {
    harness.Call(23, t);
    for (int y : {0, 30, 59, 420, 450, 479}) {
      for (int x = 0; x < 640; ++x) {
        ASSERT_EQ(harness.Pixel(Show.BackBuffer, x, y), 0u) << "t=" << t << " " << x << "," << y;
      }
    }
  }
  // At 4750 the copied part is 311x233 from (164, 123): the screen centre shows (319, 239).
  harness.Call(23, 4750);
  EXPECT_EQ(harness.Pixel(Show.BackBuffer, 320, 240), harness.Pixel(Show.WorkBuffer, 319, 239));
  EXPECT_NE(harness.Pixel(Show.BackBuffer, 320, 100), 0u);
}

// Every frame of the letterboxed scenes, on a 15 ms clock: nothing they draw reaches the bars
// (the growing picture stops at the band, the zooms stay inside it, the flight's bars are
// refilled). Entries 6 and 7 shake picture 4 two rows into the top bar by design.
TEST(FirstActsFrames, LetterboxedScenesKeepTheBarsBlack) {
  SceneHarness harness;
  const int entries[] = {3, 4, 5, 20, 21, 22, 23};
  for (int entry : entries) {
    if (entry == 3 || entry == 20) harness.LoadActOf(entry);
    const uint32_t d = uint32_t(Timeline[entry].DurationMs);
    for (uint32_t t = 15; t < d; t += 15) {
      FillRect(Show.BackBuffer, 0, 0, 640, 480, Marker);
      harness.Call(entry, t);
      for (int y = 0; y < 480; y += (y == 59 ? 361 : 1)) {
        for (int x = 0; x < 640; ++x) {
          ASSERT_EQ(harness.Pixel(Show.BackBuffer, x, y), 0u)
              << "entry " << entry << " t=" << t << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
