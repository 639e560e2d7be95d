// test_calls_cards.cpp — what the closing cards and the final picture draw, call by call,
// with the set-up and tear-down steps of their two acts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recording_render.h"
#include "tests/support/scene_harness.h"

namespace {

std::vector<std::string> CallsAt(SceneHarness& h, int entry, uint32_t t) {
  RecordingClear();
  h.Call(entry, t);
  return RecordedCalls();
}

TEST(CardCalls, EachCardIsTheFrameWithItsStripAndNeverChanges) {
  SceneHarness h;
  h.LoadActOf(95);
  struct Card {
    int entry, strip;
  };
  // The last two strips break the archive order: 101 shows 108 and 102 shows 98.
  const Card cards[] = {{95, 92}, {96, 93},  {97, 94},  {98, 95},
                        {99, 96}, {100, 97}, {101, 108}, {102, 98}};
  for (const Card& c : cards) {
    const std::vector<std::string> expected = {
        "ClearSurface(Back)",
        "BlitScaled(Back,97,62,446,354,P100,0,0,446,354)",
        "BlitScaled(Back,126,223,410,61,P" + std::to_string(c.strip) + ",0,0,410,61)",
    };
    EXPECT_EQ(CallsAt(h, c.entry, 15), expected) << "entry " << c.entry;
    EXPECT_EQ(CallsAt(h, c.entry, 1415), expected) << "entry " << c.entry;
  }
}

TEST(CardCalls, FinalPictureShakesBothSmallFiguresTogether) {
  SceneHarness h;
  h.LoadActOf(105);
  struct Case {
    uint32_t state;  // generator state before the frame
    int r;           // its next value mod 10
  };
  // From state 1 the next value is 41; from 41's state the next is 18467.
  const Case cases[] = {{1, 1}, {1 * 214013u + 2531011u, 7}};
  for (const Case& c : cases) {
    Show.SceneRandomState = c.state;
    const std::vector<std::string> expected = {
        "ClearSurface(Back)",
        "BlitScaled(Back,0,60,640,360,P181,0,0,640,360)",
        "BlitKeyed(Back,150,60,399,360,P103,0,0,399,360,0xff00ff)",
        "BlitKeyed(Back," + std::to_string(125 + c.r) + ",301,133,119,P101,0,0,133,119,0xff00ff)",
        "BlitKeyed(Back," + std::to_string(290 + c.r) + ",304,145,116,P102,0,0,145,116,0xff00ff)",
    };
    EXPECT_EQ(CallsAt(h, 105, 600), expected) << "r=" << c.r;
  }
}

TEST(CardCalls, SetUpsLoadAndTearDownsReleaseEveryPicture) {
  struct Act {
    int setup, teardown;
    std::vector<int> pictures;
  };
  const Act acts[] = {
      {94, 103, {92, 93, 94, 95, 96, 97, 98, 108, 100}},
      {104, 106, {101, 102, 103, 181}},
  };
  SceneHarness h;
  for (const Act& act : acts) {
    RecordingClear();
    h.Call(act.setup, 0);
    EXPECT_EQ(Show.SceneDurationMs, 0u);
    for (int n : act.pictures) EXPECT_NE(Show.Pictures[n], nullptr) << "picture " << n;
    h.Call(act.teardown, 0);
    EXPECT_EQ(Show.SceneDurationMs, 0u);
    for (int n : act.pictures) EXPECT_EQ(Show.Pictures[n], nullptr) << "picture " << n;
    EXPECT_TRUE(RecordedCalls().empty());
  }
}

}  // namespace
