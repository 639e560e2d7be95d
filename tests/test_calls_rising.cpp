// test_calls_rising.cpp — what the rising and bobbing scenes draw, call by call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/scene.h"
#include "tests/support/recording_render.h"
#include "tests/support/scene_harness.h"

namespace {

using Calls = std::vector<std::string>;

// Checks two consecutive scenes and their release step by replaying single frames and comparing
// the recorded calls as text. The fixture loads the act anew for each test, and Run sets the
// generator, empties the recording and then draws, so each frame stands alone and the order of
// frames within a test doesn't matter. Entry 46 draws straight into Back, whereas entry 47
// composes in Work and hands the result over last.
class RisingCalls : public ::testing::Test {
 protected:
  void SetUp() override { h.LoadActOf(46); }
  // From the start-up state the generator draws 41 then 18467 (2 and 2 mod 3); one step
  // later it draws 18467 then 6334 (2 and 1 mod 3), which tells y from x.
  static constexpr uint32_t StartUp = 1;
  // The state after one draw from StartUp, 2745024, so the next value is 18467. From StartUp both
  // remainders are 2, and swapping the draws of x and y would go unnoticed.
  static constexpr uint32_t OneStepOn = 1u * 214013u + 2531011u;
  Calls Run(int entry, uint32_t t, uint32_t state = StartUp) {
    Show.SceneRandomState = state;
    RecordingClear();
    h.Call(entry, t);
    return RecordedCalls();
  }
  SceneHarness h;
};

// The bars come last because the lower one has to cover picture 53 while it rises: at y = 385 its
// 265 rows reach far below row 420.
Calls Scene46(int y53, const std::string& picture51, const char* bars) {
  Calls c = {
      "ClearSurface(Back)",
      "BlitScaled(Back,0,60,485,360,P52,0,0,485,360)",
      "BlitKeyed(Back,200," + std::to_string(y53) + ",405,265,P53,0,0,405,265,0xff00ff)",
  };
  // An empty string means that picture 51 is not drawn at all, which differs from being drawn with
  // alpha 0.
  if (!picture51.empty()) c.push_back(picture51);
  c.push_back(std::string("FillRect(Back,0,0,640,60,") + bars + ")");
  c.push_back(std::string("FillRect(Back,0,420,640,480,") + bars + ")");
  return c;
}

TEST_F(RisingCalls, SetUpAndTearDown) {
  for (int n : {51, 52, 53}) EXPECT_NE(Show.Pictures[n], nullptr) << n;
  EXPECT_TRUE(Run(48, 0).empty());
  EXPECT_EQ(Show.SceneDurationMs, 0u);
  for (int n : {51, 52, 53}) EXPECT_EQ(Show.Pictures[n], nullptr) << n;
}

TEST_F(RisingCalls, Scene046BarsFlashAndPicture51FadesInForTheLastSecond) {
  // The bars fade as 255 - 255 * t / 500: 15 gives 248 or 0xf8, and 499 gives 1, recorded as
  // 0x10101 without its leading zero. Picture 53 rises as 500 - 345 * t / 1500, so 15 gives 497.
  EXPECT_EQ(Run(46, 15), Scene46(497, "", "0xf8f8f8"));
  EXPECT_EQ(Run(46, 499), Scene46(386, "", "0x10101"));
  EXPECT_EQ(Run(46, 500), Scene46(385, "", "0x0"));
  // Has to follow the frame at 500 directly, since the next Run sets the state again.
  EXPECT_EQ(Show.SceneRandomState, 1u) << "no draw before picture 51 appears";
  // y is drawn first: 198 + 18467 % 3, then x = 60 + 6334 % 3.
  EXPECT_EQ(Run(46, 501, OneStepOn),
            Scene46(385, "BlendAlphaKeyed(Back,61,200,P51,1,0xff00ff)", "0x0"));
  EXPECT_EQ(Run(46, 1000), Scene46(270, "BlendAlphaKeyed(Back,62,200,P51,128,0xff00ff)", "0x0"));
  EXPECT_EQ(Run(46, 1499), Scene46(156, "BlendAlphaKeyed(Back,62,200,P51,255,0xff00ff)", "0x0"));
}

TEST_F(RisingCalls, Scene047DriftBobAndTheLateFade) {
  const Calls at15 = {
      "ClearSurface(Work)",
      "BlitScaled(Work,0,60,485,360,P52,0,0,485,360)",
      "BlitKeyed(Work,61,200,252,81,P51,0,0,252,81,0xff00ff)",
      "BlitKeyed(Work,200,156,405,265,P53,0,0,405,265,0xff00ff)",
      "FillRect(Work,0,420,640,480,0x0)",
      "BlitScaled(Back,0,0,640,480,Work,0,0,640,480)",
  };
  // The one frame of entry 47 compared whole; it covers the lines that the table below leaves out.
  EXPECT_EQ(Run(47, 15, OneStepOn), at15);

  struct Case {
    uint32_t t;
    const char* p51;
    const char* p53;
    const char* handOff;
  };
  // Both pictures drift over 9500 ms: at 4750 picture 51 is at 62 - 30 = 32 and picture 53 at 200
  // + 50 = 250.
  const Case cases[] = {
      // Halfway: cos(3 pi) = -1 puts picture 53 at its lowest row.
      {4750, "BlitKeyed(Work,32,200,252,81,P51,0,0,252,81,0xff00ff)",
       "BlitKeyed(Work,250,175,405,265,P53,0,0,405,265,0xff00ff)",
       "BlitScaled(Back,0,0,640,480,Work,0,0,640,480)"},
      {6710, "BlitKeyed(Work,20,200,252,81,P51,0,0,252,81,0xff00ff)",
       "BlitKeyed(Work,270,158,405,265,P53,0,0,405,265,0xff00ff)",
       "BlitScaled(Back,0,0,640,480,Work,0,0,640,480)"},
      {6711, "BlitKeyed(Work,20,200,252,81,P51,0,0,252,81,0xff00ff)",
       "BlitKeyed(Work,270,158,405,265,P53,0,0,405,265,0xff00ff)",
       "BlitFaded(Back,0,0,Work,254)"},
      {9499, "BlitKeyed(Work,3,200,252,81,P51,0,0,252,81,0xff00ff)",
       "BlitKeyed(Work,299,156,405,265,P53,0,0,405,265,0xff00ff)",
       "BlitFaded(Back,0,0,Work,0)"},
  };
  for (const Case& c : cases) {
    const Calls calls = Run(47, c.t);
    // Guards the indexing below: a shorter list ends the test here instead of being read past its
    // end.
    ASSERT_EQ(calls.size(), 6u) << "t=" << c.t;
    EXPECT_EQ(calls[2], c.p51) << "t=" << c.t;
    EXPECT_EQ(calls[3], c.p53) << "t=" << c.t;
    EXPECT_EQ(calls[5], c.handOff) << "t=" << c.t;
  }
}

}  // namespace
