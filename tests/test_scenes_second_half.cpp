// test_scenes_second_half.cpp — real frames of the last acts where something carries from
// frame to frame: the sprite tables through a whole run of the sweep, the uncleared work
// buffer and the unbroken motion of the strip shot across its cuts, the tiled pattern's
// negative offset, and the cards that never change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/surface.h"
#include "show/sprite_tables.h"
#include "tests/support/scene_harness.h"

namespace {

constexpr uint32_t Magenta = 0xFF00FF;
constexpr uint32_t SpriteKey = 0x833B27;
constexpr uint32_t Tick = 15;

uint32_t At(const Surface* s, int x, int y) { return SurfaceRow(s, static_cast<uint32_t>(y))[x]; }

// Whether every pixel of picture n that is not the key shows at (x, y) of the surface.
bool ShowsAt(const Surface* frame, int n, int x, int y, uint32_t key) {
  const Surface* p = Show.Pictures[n];
  for (uint32_t r = 0; r < p->height; ++r)
    for (uint32_t c = 0; c < p->width; ++c) {
      const uint32_t v = At(p, static_cast<int>(c), static_cast<int>(r));
      if (v != key && At(frame, x + static_cast<int>(c), y + static_cast<int>(r)) != v) return false;
    }
  return true;
}

// Puts a surface of our own in place of picture n for the life of the object.
class PictureStandIn {
 public:
  PictureStandIn(int n, uint32_t w, uint32_t h, std::function<uint32_t(uint32_t, uint32_t)> pixel)
      : n_(n), original_(Show.Pictures[n]), mine_(SurfaceCreate(w, h)) {
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) SurfaceRow(mine_, y)[x] = pixel(x, y);
    Show.Pictures[n] = mine_;
  }
  ~PictureStandIn() {
    Show.Pictures[n_] = original_;
    SurfaceRelease(mine_);
  }
  PictureStandIn(const PictureStandIn&) = delete;
  PictureStandIn& operator=(const PictureStandIn&) = delete;

 private:
  int n_;
  Surface* original_;
  Surface* mine_;
};

uint32_t Flat(uint32_t colour, uint32_t, uint32_t) { return colour; }

class SweepRun : public ::testing::Test {
 protected:
  void SetUp() override {
    h.LoadActOf(79);
    Show.PopUpSprite = PopUpSpriteStart, Show.ArrivalSprite = ArrivalSpriteStart;
    Show.FrameCount = 0;
  }
  void TearDown() override { Show.PopUpSprite = PopUpSpriteStart, Show.ArrivalSprite = ArrivalSpriteStart; }

  // One frame on the sequencer's terms: the call, then the frame counter moves on.
  void Frame(uint32_t t) {
    h.Call(79, t);
    ++Show.FrameCount;
  }

  SceneHarness h;
};

TEST_F(SweepRun, WholeRunHitsEverySpriteAndBringsEveryArrivalInOrder) {
  // Times on a 15 ms clock at which the figure (S = 640 - (962t - 3848000)/5200) first reaches
  // W + X + 80 of each pop-up sprite, and first passes X - 327 of each arrival.
  const int32_t hitAt[PopUpSpriteCount] = {4350, 4395, 4770, 4935, 5160, 5700, 5580, 6240, 6240, 6510};
  const int32_t startAt[ArrivalSpriteCount] = {6795, 6900, 7350, 7620, 7890, 8580, 8700};

  bool sawAllAtRest = false;
  for (uint32_t t = Tick; t < 10200; t += Tick) {
    Frame(t);
    if (t == 3000) {
      // Every blink is over and the figure has not come: all ten sprites at their places.
      for (const PopUpSpriteRecord& p : Show.PopUpSprite)
        EXPECT_TRUE(ShowsAt(Show.BackBuffer, p.Picture, p.X, p.Y, SpriteKey)) << "picture " << p.Picture;
      sawAllAtRest = true;
    }
    if (t == 9195) {
      // The last frame before the closing second: the first six arrivals have settled; the
      // last, begun at 8700, is 6 pixels short (640 - 495*540/500 = 106).
      for (int i = 0; i < ArrivalSpriteCount; ++i) {
        const ArrivalSpriteRecord& a = Show.ArrivalSprite[i];
        const int x = i == 6 ? 106 : a.X;
        EXPECT_TRUE(ShowsAt(Show.BackBuffer, a.Picture, x, a.Y, SpriteKey)) << "picture " << a.Picture;
      }
    }
  }
  EXPECT_TRUE(sawAllAtRest);
  for (int i = 0; i < PopUpSpriteCount; ++i) {
    EXPECT_EQ(Show.PopUpSprite[i].Hit, 1) << i;
    EXPECT_EQ(Show.PopUpSprite[i].T, hitAt[i]) << i;
  }
  for (int i = 0; i < ArrivalSpriteCount; ++i) EXPECT_EQ(Show.ArrivalSprite[i].Start, startAt[i]) << i;

  // The last frame (t = 10185) is faded to level 255 - 251 = 4: nothing brighter than 3.
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 7) {
      const uint32_t v = At(Show.BackBuffer, x, y);
      ASSERT_LE(v & 0xFF, 3u);
      ASSERT_LE((v >> 8) & 0xFF, 3u);
      ASSERT_LE((v >> 16) & 0xFF, 3u);
    }
}

TEST_F(SweepRun, HitSpriteLeavesItsPlaceAndSlidesLeft) {
  // Record 0 rests at (450, 150) until the frame at 4335; hit at 4350; 18 px left per 15 ms.
  for (uint32_t t = Tick; t <= 4335; t += Tick) Frame(t);
  EXPECT_TRUE(ShowsAt(Show.BackBuffer, 165, 450, 150, SpriteKey));
  Frame(4350);
  EXPECT_FALSE(ShowsAt(Show.BackBuffer, 165, 450, 150, SpriteKey));
  Frame(4365);
  EXPECT_TRUE(ShowsAt(Show.BackBuffer, 165, 450 - 18, 150, SpriteKey));
  Frame(4380);
  EXPECT_TRUE(ShowsAt(Show.BackBuffer, 165, 450 - 36, 150, SpriteKey));
}

TEST_F(SweepRun, ClosingSecondBlinksTheArrivalsByFrameCount) {
  for (uint32_t t = Tick; t < 9200; t += Tick) Frame(t);
  // The closing second fades BackBuffer, so look at the composed WorkBuffer.
  Show.FrameCount = 100;
  h.Call(79, 9210);
  EXPECT_TRUE(ShowsAt(Show.WorkBuffer, 169, 450, 150, SpriteKey));
  Show.FrameCount = 101;
  h.Call(79, 9225);
  EXPECT_FALSE(ShowsAt(Show.WorkBuffer, 169, 450, 150, SpriteKey));
}

TEST_F(SweepRun, TablesOutliveTheRunUntilReset) {
  for (uint32_t t = Tick; t < 10200; t += Tick) Frame(t);
  // A second run in the same program starts with every sprite already knocked away.
  Show.FrameCount = 0;
  h.Call(79, 3000);
  for (const PopUpSpriteRecord& p : Show.PopUpSprite) {
    EXPECT_EQ(p.Hit, 1);
    EXPECT_FALSE(ShowsAt(Show.BackBuffer, p.Picture, p.X, p.Y, SpriteKey)) << "picture " << p.Picture;
  }
  Show.PopUpSprite = PopUpSpriteStart, Show.ArrivalSprite = ArrivalSpriteStart;
  h.Call(79, 3000);
  for (const PopUpSpriteRecord& p : Show.PopUpSprite)
    EXPECT_TRUE(ShowsAt(Show.BackBuffer, p.Picture, p.X, p.Y, SpriteKey)) << "picture " << p.Picture;
}

// Runs the three entries of the shot on a 15 ms clock, calling `each` after every frame.
void RunShot(SceneHarness& h, const std::function<void(int entry, uint32_t t)>& each) {
  for (int entry = 86; entry <= 88; ++entry) {
    const uint32_t d = static_cast<uint32_t>(Timeline[entry].DurationMs);
    for (uint32_t t = Tick; t < d; t += Tick) {
      h.Call(entry, t);
      each(entry, t);
    }
  }
}

// The shot's pictures with the strip alone visible: a strip whose pixels name their own
// column; every other layer keyed out everywhere.
struct StripAlone {
  PictureStandIn strip{83, 500, 360, [](uint32_t x, uint32_t) { return 0x100000u + x; }};
  PictureStandIn element{88, 400, 120, std::bind_front(Flat, Magenta)};
  PictureStandIn frame{86, 700, 360, std::bind_front(Flat, Magenta)};
  PictureStandIn panel{87, 640, 119, std::bind_front(Flat, Magenta)};
  PictureStandIn figure{84, 156, 259, std::bind_front(Flat, Magenta)};
  PictureStandIn overlayA{134, 249, 360, std::bind_front(Flat, 0u)};
  PictureStandIn overlayB{135, 249, 360, std::bind_front(Flat, 0u)};
};

TEST(ShotFrames, StripKeepsItsPaceAcrossTheCuts) {
  SceneHarness h;
  h.LoadActOf(86);
  StripAlone pictures;

  // Column 300 of row 100 shows strip column (300 - x) mod 500.
  int32_t previous = -1;
  int32_t travelled = 0;
  int32_t largestStep = 0;
  RunShot(h, [&](int entry, uint32_t t) {
    const uint32_t v = At(Show.WorkBuffer, 300, 100);
    ASSERT_EQ(v & 0xFFF00000u, 0x100000u) << "entry " << entry << " t=" << t;
    const int32_t column = static_cast<int32_t>(v - 0x100000u);
    if (previous >= 0) {
      const int32_t step = (column - previous + 500) % 500;
      largestStep = std::max(largestStep, step);
      travelled += step;
    }
    previous = column;
  });
  // From x = 49 (entry 86 at t = 15) to x = -515 (entry 88 at t = 690), never more than
  // 3 pixels per frame, the two cuts included.
  EXPECT_EQ(travelled, 49 + 515);
  EXPECT_LE(largestStep, 3);
}

TEST(ShotFrames, UnclearedWorkBufferKeepsWhatTheStripLeftBehind) {
  SceneHarness h;
  h.LoadActOf(86);
  StripAlone pictures;

  // Column 620 loses the strip in entry 87 (once x + 1000 <= 620); from then on every
  // layer there is keyed out, so it keeps the last strip pixel through entry 88.
  uint32_t leftBehind = 0;
  int framesKept = 0;
  RunShot(h, [&](int entry, uint32_t t) {
    const uint32_t v = At(Show.WorkBuffer, 620, 100);
    if (entry == 87 && t == 5490) leftBehind = v;
    if (entry == 88) {
      EXPECT_EQ(v, leftBehind) << "t=" << t;
      ++framesKept;
    }
  });
  EXPECT_EQ(leftBehind & 0xFFF00000u, 0x100000u) << "a strip pixel, not black";
  EXPECT_GT(framesKept, 40);
}

TEST(ShotFrames, FillBelowThePanelWaitsUntilThePanelClearsTheBand) {
  SceneHarness h;
  h.LoadActOf(87);
  constexpr uint32_t White = 0xFFFFFF;
  PictureStandIn frame(86, 700, 360, std::bind_front(Flat, White));
  PictureStandIn panel(87, 640, 119, std::bind_front(Flat, Magenta));
  PictureStandIn figure(84, 156, 259, std::bind_front(Flat, Magenta));
  PictureStandIn overlayA(134, 249, 360, std::bind_front(Flat, 0u));
  PictureStandIn overlayB(135, 249, 360, std::bind_front(Flat, 0u));

  // t = 1185: r = 139, top 301, the fill would start at row 420: nothing is filled, the band
  // keeps the frame picture to its last row and the bar below is black.
  h.Call(87, 1185);
  EXPECT_EQ(At(Show.WorkBuffer, 300, 419), White);
  EXPECT_EQ(At(Show.WorkBuffer, 300, 420), 0u);
  // t = 1200: r = 140, top 300, the fill covers row 419 only.
  h.Call(87, 1200);
  EXPECT_EQ(At(Show.WorkBuffer, 300, 418), White);
  EXPECT_EQ(At(Show.WorkBuffer, 300, 419), 0u);
  // t = 2745: r = 211, top 229: black from row 348 down.
  h.Call(87, 2745);
  EXPECT_EQ(At(Show.WorkBuffer, 300, 347), White);
  EXPECT_EQ(At(Show.WorkBuffer, 300, 348), 0u);
  EXPECT_EQ(At(Show.WorkBuffer, 300, 419), 0u);
}

TEST(ShotFrames, ShakingStillDrawsStraightIntoTheBackBuffer) {
  SceneHarness h;
  h.LoadActOf(89);
  for (uint32_t y = 0; y < 480; ++y)
    for (uint32_t x = 0; x < 640; ++x) SurfaceRow(Show.WorkBuffer, y)[x] = 0x123456;
  Show.SceneRandomState = 1;  // jy = 41 mod 4 = 1, jx = 18467 mod 4 = 3
  h.Call(89, 900);
  for (uint32_t y = 0; y < 480; y += 5)
    for (uint32_t x = 0; x < 640; x += 5) ASSERT_EQ(SurfaceRow(Show.WorkBuffer, y)[x], 0x123456u);
  EXPECT_EQ(At(Show.BackBuffer, 3, 61), At(Show.Pictures[85], 0, 0));
  EXPECT_EQ(At(Show.BackBuffer, 639, 419), At(Show.Pictures[85], 636, 358));
  EXPECT_EQ(At(Show.BackBuffer, 2, 100), 0u);
  EXPECT_EQ(At(Show.BackBuffer, 100, 60), 0u);
}

TEST(ColumnFrames, PatternTilesFromANegativeOffset) {
  SceneHarness h;
  h.LoadActOf(82);
  // A 128x128 pattern whose pixels name their own place; the overlays keyed out entirely.
  PictureStandIn pattern(66, 128, 128, [](uint32_t x, uint32_t y) { return 0x200000u + (y << 8) + x; });
  PictureStandIn a(152, 640, 360, std::bind_front(Flat, 0u));
  PictureStandIn b(153, 640, 360, std::bind_front(Flat, 0u));
  PictureStandIn c(154, 640, 360, std::bind_front(Flat, 0u));
  // t = 5505: the pattern is drawn at y = -1835. Right of the column (x >= 590) only the
  // pattern shows in the band.
  h.Call(82, 5505);
  for (int y = 60; y < 420; y += 13)
    for (int x = 600; x < 640; x += 9) {
      const uint32_t expected = 0x200000u + (static_cast<uint32_t>((y + 1835) % 128) << 8) +
                                static_cast<uint32_t>(x % 128);
      ASSERT_EQ(At(Show.WorkBuffer, x, y), expected) << x << "," << y;
    }
  EXPECT_EQ(At(Show.WorkBuffer, 620, 30), 0u);
  EXPECT_EQ(At(Show.WorkBuffer, 620, 450), 0u);
}

TEST(CardFrames, EveryFrameOfACardIsTheSameAndTheEdgesStayBlack) {
  SceneHarness h;
  h.LoadActOf(95);
  for (int entry = 95; entry <= 102; ++entry) {
    h.Call(entry, Tick);
    const std::vector<uint32_t> first(Show.BackBuffer->pixels,
                                      Show.BackBuffer->pixels + 480 * (Show.BackBuffer->pitch / 4));
    h.Call(entry, 1410);
    const std::vector<uint32_t> last(Show.BackBuffer->pixels,
                                     Show.BackBuffer->pixels + 480 * (Show.BackBuffer->pitch / 4));
    EXPECT_EQ(first, last) << "entry " << entry;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool edge = y < 62 || y >= 416 || x < 97 || x >= 543;
        if (edge) {
          ASSERT_EQ(At(Show.BackBuffer, x, y), 0u) << "entry " << entry << " " << x << "," << y;
        }
      }
  }
}

}  // namespace
