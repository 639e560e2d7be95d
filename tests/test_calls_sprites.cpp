// test_calls_sprites.cpp — what the sweeping-figure act draws, call by call: its set-up and
// tear-down, the sprites' blink-in, the hit and arrival rules, and the closing second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/surface.h"
#include "show/sprite_tables.h"
#include "tests/support/calls_expect.h"
#include "tests/support/recording_render.h"
#include "tests/support/scene_harness.h"

namespace {

const std::vector<int> ActPictures = {90,  91,  35,  162, 163, 164, 165, 166, 167, 168,
                                      169, 170, 171, 172, 173, 174, 175, 176, 177, 178};

class SpritesCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    h.LoadActOf(79);
    Show.PopUpSprite = PopUpSpriteStart, Show.ArrivalSprite = ArrivalSpriteStart;
    Show.FrameCount = 0;
    RecordingClear();
  }
  void TearDown() override { Show.PopUpSprite = PopUpSpriteStart, Show.ArrivalSprite = ArrivalSpriteStart; }

  // Calls entry 79 at t (d = 10200) with the given frame counter; returns its calls.
  std::vector<std::string> Frame(uint32_t t, uint32_t frame = 0) {
    Show.FrameCount = frame;
    RecordingClear();
    h.Call(79, t);
    return RecordedCalls();
  }

  SceneHarness h;
};

// The calls that draw picture n.
std::vector<std::string> CallsOf(const std::vector<std::string>& calls, int n) {
  const std::string tag = ",P" + std::to_string(n) + ",";
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.find(tag) != std::string::npos) out.push_back(c);
  return out;
}

std::string Sprite(int n, int x, int y) {
  return "BlitKeyed(Work," + std::to_string(x) + "," + std::to_string(y) + ",0,0,P" +
         std::to_string(n) + ",0,0,0,0,0x833b27)";
}

TEST(SpritesActSteps, SetUpLoadsTheTwentyPicturesAndTearDownReleasesThem) {
  SceneHarness h;
  RecordingClear();
  h.Call(78, 0);
  EXPECT_EQ(Show.SceneDurationMs, 0u);
  EXPECT_TRUE(RecordedCalls().empty());
  for (int n : ActPictures) ExpectLoadedAsTabled(n);
  // 35 comes from the TGA decoder; the PCX decoder would have made it 1 x 1.
  ASSERT_NE(Show.Pictures[35], nullptr);
  EXPECT_EQ(Show.Pictures[35]->width, 800u);
  EXPECT_EQ(Show.Pictures[35]->height, 360u);

  h.Call(80, 0);
  EXPECT_EQ(Show.SceneDurationMs, 0u);
  EXPECT_TRUE(RecordedCalls().empty());
  for (int n : ActPictures) EXPECT_EQ(Show.Pictures[n], nullptr) << "picture " << n;
}

TEST_F(SpritesCalls, BeforeTheSweepEverySpriteRestsAtItsPlace) {
  // s = 100, the middle layer's window at 641*3000/10200 = 188; every blink is over by 2800.
  const std::vector<std::string> expected = {
      "ClearSurface(Work)",
      "BlitScaled(Work,-100,60,0,0,P35,0,0,800,360)",
      "BlitScaled(Work,700,60,0,0,P35,0,0,800,360)",
      "BlitKeyed(Work,0,148,640,272,P90,188,0,640,272,0xff00ff)",
      Sprite(165, 450, 150),
      Sprite(170, 440, 330),
      Sprite(167, 370, 250),
      Sprite(173, 340, 370),
      Sprite(166, 300, 100),
      Sprite(163, 200, 200),
      Sprite(171, 220, 310),
      Sprite(175, 100, 100),
      Sprite(162, 100, 230),
      Sprite(172, 50, 350),
      "BlitScaled(Back,0,0,640,480,Work,0,0,640,480)",
  };
  EXPECT_EQ(Frame(3000), expected);
}

TEST_F(SpritesCalls, BlinkInFollowsTheFrameCounter) {
  // Record 9 (picture 172, T = 2300): n = (T - t + 500)/170 + 1 and drawn when FrameCount % n == 0.
  struct Case {
    uint32_t t, frame;
    bool drawn;
  };
  const Case cases[] = {
      {2300, 0, false},                                      // t = T: not yet
      {2301, 3, true},  {2301, 4, false}, {2301, 2, false},  // n = 3
      {2460, 6, true},  {2460, 4, false},                    // 340 ms left: still n = 3
      {2461, 4, true},  {2461, 3, false},                    // 339 ms left: n = 2
      {2630, 3, false}, {2631, 7, true},                     // 169 ms left: every frame
      {2799, 5, true},  {2800, 5, true},                     // the last blink frame, then at rest
  };
  for (const Case& c : cases) {
    const std::vector<std::string> draws = CallsOf(Frame(c.t, c.frame), 172);
    if (c.drawn) {
      EXPECT_EQ(draws, std::vector<std::string>{Sprite(172, 50, 350)}) << "t=" << c.t << " frame=" << c.frame;
    } else {
      EXPECT_TRUE(draws.empty()) << "t=" << c.t << " frame=" << c.frame;
    }
  }
}

TEST_F(SpritesCalls, FigureStaysAwayUpTo4000AndEntersAtTheRightEdge) {
  // With X = 600 the sprite counts as reached by any figure on screen, so only S = 9999 spares it.
  Show.PopUpSprite[0].X = 600;
  std::vector<std::string> calls = Frame(4000);
  EXPECT_TRUE(CallsOf(calls, 91).empty());
  EXPECT_EQ(Show.PopUpSprite[0].Hit, 0);
  EXPECT_EQ(CallsOf(calls, 165), std::vector<std::string>{Sprite(165, 600, 150)});

  calls = Frame(4001);
  EXPECT_EQ(CallsOf(calls, 91),
            std::vector<std::string>{"BlitKeyed(Work,640,81,322,339,P91,0,0,322,339,0xff00ff)"});
  EXPECT_EQ(Show.PopUpSprite[0].Hit, 1);
  EXPECT_EQ(Show.PopUpSprite[0].T, 4001);
  EXPECT_TRUE(CallsOf(calls, 165).empty()) << "a sprite is not drawn in the frame of its hit";
}

TEST_F(SpritesCalls, HitThresholdIsInclusiveAtTheRightEdge) {
  // At t = 4001 S = 640: W + X + 80 = 640 is reached, 639 is not (W = 48).
  Show.PopUpSprite[0].X = 512;
  Show.PopUpSprite[1].X = 511;
  Frame(4001);
  EXPECT_EQ(Show.PopUpSprite[0].Hit, 1);
  EXPECT_EQ(Show.PopUpSprite[1].Hit, 0);
}

TEST_F(SpritesCalls, HitUsesTheWidthOfTheSpriteSurface) {
  // A 110-pixel-wide picture 165 makes W + X + 80 = 640, so it is hit as soon as the figure shows.
  Surface* wide = SurfaceCreate(110, 48);
  ASSERT_NE(wide, nullptr);
  Surface* original = Show.Pictures[165];
  Show.Pictures[165] = wide;
  Frame(4001);
  Show.Pictures[165] = original;
  SurfaceRelease(wide);
  EXPECT_EQ(Show.PopUpSprite[0].Hit, 1);
  EXPECT_EQ(Show.PopUpSprite[1].Hit, 0);
}

TEST_F(SpritesCalls, HitSpriteIsKnockedLeftFromTheNextFrame) {
  // Record 0 (X = 450): W + X + 80 = 578. S = 579 at t = 4335 and 578 at t = 4336.
  EXPECT_EQ(CallsOf(Frame(4335), 165), std::vector<std::string>{Sprite(165, 450, 150)});
  EXPECT_EQ(Show.PopUpSprite[0].Hit, 0);

  EXPECT_TRUE(CallsOf(Frame(4336), 165).empty());
  EXPECT_EQ(Show.PopUpSprite[0].Hit, 1);
  EXPECT_EQ(Show.PopUpSprite[0].T, 4336);

  // 6 pixels left per 5 ms since the hit: 15 ms later it is 18 pixels left.
  EXPECT_EQ(CallsOf(Frame(4351), 165), std::vector<std::string>{Sprite(165, 432, 150)});
  EXPECT_EQ(CallsOf(Frame(4836), 165), std::vector<std::string>{Sprite(165, -150, 150)});
}

TEST_F(SpritesCalls, ArrivalBeginsOnceTheFigureHasPassedAndSettlesWithoutOvershoot) {
  // Record 6 (picture 168, X = 100): begins once S <= -227, that is at t = 8687 and not 8686.
  EXPECT_TRUE(CallsOf(Frame(8686), 168).empty());
  EXPECT_EQ(Show.ArrivalSprite[6].Start, 0);
  EXPECT_TRUE(CallsOf(Frame(8687), 168).empty()) << "not drawn in the frame it begins";
  EXPECT_EQ(Show.ArrivalSprite[6].Start, 8687);

  struct Case {
    uint32_t t;
    int x;
  };
  // x = 640 - (t - 8687) * 540 / 500, never below 100.
  const Case cases[] = {{8688, 639}, {8937, 370}, {9186, 102}, {9187, 100}, {9199, 100}};
  for (const Case& c : cases)
    EXPECT_EQ(CallsOf(Frame(c.t), 168), std::vector<std::string>{Sprite(168, c.x, 310)}) << "t=" << c.t;
}

TEST_F(SpritesCalls, ClosingSecondShowsOnlyTheArrivalsOnEvenFramesAndFades) {
  // t = 9200 = d - 1000: s = 306, window 578, S = 640 - 962 = -322. No arrival has begun,
  // yet all seven show at their places; the pop-up sprites are gone.
  const std::vector<std::string> even = {
      "ClearSurface(Work)",
      "BlitScaled(Work,-306,60,0,0,P35,0,0,800,360)",
      "BlitScaled(Work,494,60,0,0,P35,0,0,800,360)",
      "BlitKeyed(Work,0,148,640,272,P90,578,0,640,272,0xff00ff)",
      "BlitKeyed(Work,-322,81,322,339,P91,0,0,322,339,0xff00ff)",
      Sprite(169, 450, 150),
      Sprite(177, 433, 290),
      Sprite(174, 350, 210),
      Sprite(164, 300, 370),
      Sprite(178, 250, 100),
      Sprite(176, 120, 200),
      Sprite(168, 100, 310),
      "BlitFaded(Back,0,0,Work,255)",
  };
  EXPECT_EQ(Frame(9200, 2), even);
  EXPECT_EQ(Show.ArrivalSprite[0].Start, 0) << "the closing second changes no record";

  std::vector<std::string> odd = even;
  odd.erase(odd.begin() + 5, odd.begin() + 12);
  EXPECT_EQ(Frame(9200, 3), odd);

  // The fade reaches 1 in the last millisecond; just before the closing second the hand-off is plain.
  EXPECT_EQ(Frame(10199, 1).back(), "BlitFaded(Back,0,0,Work,1)");
  EXPECT_EQ(Frame(9199, 1).back(), "BlitScaled(Back,0,0,640,480,Work,0,0,640,480)");
}

}  // namespace
