// test_calls_parallax.cpp — the four-layer parallax pan out and back, call by call, around
// the front layers' fades and the hand-off fades.
#include "tests/support/calls_expect.h"

namespace {

using Lines = std::vector<std::string>;

class ParallaxCalls : public ::testing::Test {
 protected:
  SceneHarness harness;
};

TEST_F(ParallaxCalls, RearLayersOutliveTheExchangeOfTheFrontLayer) {
  ExpectSetUp(harness, 64, {114, 111, 112, 113});
  ExpectTearDown(harness, 66, {114});
  for (int n : {111, 112, 113}) EXPECT_NE(Show.Pictures[n], nullptr) << "picture " << n;
  // Picture 115 is a TGA: ExpectSetUp checks it has the size of the table, which no other
  // decoder would give it.
  ExpectSetUp(harness, 67, {115});
  ExpectTearDown(harness, 69, {115, 111, 112, 113});
}

Lines RearLayers(int sx113, int sx112, int sx111) {
  return {
      "ClearSurface(Work)",
      L("BlitKeyed(Work,0,60,640,360,P113,%d,0,640,360,0xff00ff)", sx113),
      L("BlitKeyed(Work,0,60,640,360,P112,%d,0,640,360,0xff00ff)", sx112),
      L("BlitKeyed(Work,0,60,640,360,P111,%d,0,640,360,0xff00ff)", sx111),
  };
}

struct PanCase {
  uint32_t t;
  int sx113, sx112, sx111, sxFront;
  int alpha;  // the front layer's blend alpha, or -1 for the opaque keyed blit
  std::string handOff;
};

TEST_F(ParallaxCalls, Entry65PanOutFrontFadeAndFadeIn) {
  const PanCase cases[] = {
      {0, 0, 0, 0, 0, -1, FadedHandOff(0)},
      {749, 9, 18, 27, 36, -1, FadedHandOff(254)},
      {750, 9, 18, 27, 36, -1, PlainHandOff()},
      {4260, 56, 106, 156, 206, -1, PlainHandOff()},  // a = 255: still opaque
      {4261, 56, 106, 156, 206, 254, PlainHandOff()},
      {5008, 65, 124, 183, 242, 0, PlainHandOff()},
      {5009, 65, 124, 183, 242, 0, PlainHandOff()},
  };
  harness.LoadActOf(65);
  for (const PanCase& c : cases) {
    Lines expected = RearLayers(c.sx113, c.sx112, c.sx111);
    if (c.alpha >= 0) {
      expected.push_back(L("BlendAlphaScaledKeyed(Work,0,114,640,306,P114,%d,0,640,306,%d,0xff00ff)",
                           c.sxFront, c.alpha));
    } else {
      expected.push_back(L("BlitKeyed(Work,0,114,640,306,P114,%d,0,640,306,0xff00ff)", c.sxFront));
    }
    expected.push_back(c.handOff);
    EXPECT_EQ(RecordFrame(harness, 65, c.t), expected) << "t = " << c.t;
  }
}

TEST_F(ParallaxCalls, Entry68PanBackFrontFadeInAndFadeToBlack) {
  const PanCase cases[] = {
      {0, 66, 125, 184, 232, 0, PlainHandOff()},  // starts where entry 65 would arrive
      {749, 57, 107, 157, 198, 254, PlainHandOff()},
      {750, 57, 107, 157, 198, -1, PlainHandOff()},
      {4260, 10, 19, 28, 35, -1, PlainHandOff()},  // c = 255: not yet fading
      {4261, 10, 19, 28, 35, -1, FadedHandOff(254)},
      {5008, 1, 1, 1, 1, -1, FadedHandOff(0)},
  };
  // The rear layers come from the first set-up step, the new front layer from the second.
  harness.LoadActOf(65);
  harness.Call(67, 0, uint32_t(SelfEnding));
  for (const PanCase& c : cases) {
    Lines expected = RearLayers(c.sx113, c.sx112, c.sx111);
    if (c.alpha >= 0) {
      expected.push_back(L("BlendAlphaScaledKeyed(Work,0,60,640,360,P115,%d,0,640,360,%d,0xff00ff)",
                           c.sxFront, c.alpha));
    } else {
      expected.push_back(L("BlitKeyed(Work,0,60,640,360,P115,%d,0,640,360,0xff00ff)", c.sxFront));
    }
    expected.push_back(c.handOff);
    EXPECT_EQ(RecordFrame(harness, 68, c.t), expected) << "t = " << c.t;
  }
}

}  // namespace
