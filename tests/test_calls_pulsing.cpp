// test_calls_pulsing.cpp — the breathing backdrop and the crossfading figures, call by call,
// at the phase bounds, the overlay switch and the closing fade.
#include "tests/support/calls_expect.h"

namespace {

using Lines = std::vector<std::string>;

TEST(PulsingCalls, SetUpAndTearDownStepsLoadAndReleaseTheirPictures) {
  SceneHarness harness;
  // Picture 104 is a TGA: ExpectSetUp checks it has the size of the table, which no other
  // decoder would give it.
  ExpectSetUp(harness, 75, {120, 104, 116, 155, 156, 157, 158});
  ExpectTearDown(harness, 77, {120, 104, 116, 155, 156, 157, 158});
}

// The backdrop at t, written out from -80 cos(11 pi t / d) with d = 10175 (so the cases
// also pin the truncations: at t = 10174, w = 641 gives x = 0, not -1).
struct Backdrop {
  int x, y, w, h;
};

// With d = 10175: s1 = 1271, s3 = 3391, s5 = 5652, s7 = 7913, s8 = 9044. The hold phases draw
// one random value, 68 from CallTestSeed: alphas 35 + 68 mod 15 = 43 and 20 + 68 mod 15 = 28.
struct Case076 {
  uint32_t t;
  Backdrop backdrop;
  Lines figures;
  std::string handOff;
  int draws;
};

TEST(PulsingCalls, Entry76PhasesOverlaysAndFade) {
  const Case076 cases[] = {
      {0, {-80, 15, 800, 450},
       {"BlendAlphaKeyed(Work,0,60,P120,0,0xff00ff)", "BlendAlphaKeyed(Work,398,60,P156,0,0x0)"},
       PlainHandOff(), 0},
      // q = 120 still gives picture 156, q = 121 picture 155.
      {120, {-76, 17, 793, 446},
       {"BlendAlphaKeyed(Work,0,60,P120,24,0xff00ff)", "BlendAlphaKeyed(Work,398,60,P156,3,0x0)"},
       PlainHandOff(), 0},
      {121, {-76, 17, 793, 446},
       {"BlendAlphaKeyed(Work,0,60,P120,24,0xff00ff)", "BlendAlphaKeyed(Work,398,60,P155,3,0x0)"},
       PlainHandOff(), 0},
      {1270, {-24, 46, 689, 387},
       {"BlendAlphaKeyed(Work,0,60,P120,254,0xff00ff)", "BlendAlphaKeyed(Work,398,60,P156,34,0x0)"},
       PlainHandOff(), 0},
      {1271, {-25, 46, 690, 388},  // s1: the opaque keyed blit
       {"BlitKeyed(Work,0,60,391,360,P120,0,0,391,360,0xff00ff)",
        "BlendAlphaKeyed(Work,398,60,P156,43,0x0)"},
       PlainHandOff(), 1},
      {3390, {-59, 27, 759, 426},
       {"BlitKeyed(Work,0,60,391,360,P120,0,0,391,360,0xff00ff)",
        "BlendAlphaKeyed(Work,398,60,P156,43,0x0)"},
       PlainHandOff(), 1},
      {3391, {-59, 27, 759, 426},  // s3: the crossfade starts at u = 0
       {"BlendAlphaKeyed(Work,0,60,P120,255,0xff00ff)", "BlendAlphaKeyed(Work,395,60,P116,0,0xff00ff)",
        "BlendAlphaKeyed(Work,398,60,P156,35,0x0)", "BlendAlphaKeyed(Work,0,60,P157,0,0x0)"},
       PlainHandOff(), 0},
      {5651, {-77, 16, 795, 447},  // s5 - 1: u = 254
       {"BlendAlphaKeyed(Work,0,60,P120,1,0xff00ff)", "BlendAlphaKeyed(Work,395,60,P116,254,0xff00ff)",
        "BlendAlphaKeyed(Work,398,60,P155,1,0x0)", "BlendAlphaKeyed(Work,0,60,P157,24,0x0)"},
       PlainHandOff(), 0},
      {5652, {-77, 16, 795, 447},  // s5: the right figure holds
       {"BlitKeyed(Work,395,60,235,360,P116,0,0,235,360,0xff00ff)",
        "BlendAlphaKeyed(Work,0,60,P157,28,0x0)"},
       PlainHandOff(), 1},
      {7912, {-33, 41, 707, 397},
       {"BlitKeyed(Work,395,60,235,360,P116,0,0,235,360,0xff00ff)",
        "BlendAlphaKeyed(Work,0,60,P157,28,0x0)"},
       PlainHandOff(), 1},
      {7913, {-33, 41, 707, 397},  // s7: the fade-out starts at v = 0
       {"BlendAlphaKeyed(Work,395,60,P116,255,0xff00ff)", "BlendAlphaKeyed(Work,0,60,P157,25,0x0)"},
       PlainHandOff(), 0},
      {8675, {-25, 46, 691, 388},
       {"BlendAlphaKeyed(Work,395,60,P116,84,0xff00ff)", "BlendAlphaKeyed(Work,0,60,P158,9,0x0)"},
       PlainHandOff(), 0},
      {8676, {-25, 46, 691, 388},  // the hand-off fade overlaps the last figure phase
       {"BlendAlphaKeyed(Work,395,60,P116,83,0xff00ff)", "BlendAlphaKeyed(Work,0,60,P158,9,0x0)"},
       FadedHandOff(255), 0},
      {9043, {-70, 20, 781, 439},
       {"BlendAlphaKeyed(Work,395,60,P116,1,0xff00ff)", "BlendAlphaKeyed(Work,0,60,P157,1,0x0)"},
       FadedHandOff(193), 0},
      {9044, {-70, 20, 781, 439}, {}, FadedHandOff(193), 0},  // s8: backdrop and bars only
      {10174, {0, 60, 641, 360}, {}, FadedHandOff(1), 0},
  };
  SceneHarness harness;
  harness.LoadActOf(76);
  for (const Case076& c : cases) {
    Lines expected = {L("BlitScaled(Work,%d,%d,%d,%d,P104,0,0,80,45)", c.backdrop.x, c.backdrop.y,
                        c.backdrop.w, c.backdrop.h)};
    for (const std::string& bar : BarLines()) expected.push_back(bar);
    for (const std::string& figure : c.figures) expected.push_back(figure);
    expected.push_back(c.handOff);
    EXPECT_EQ(RecordFrame(harness, 76, c.t), expected) << "t = " << c.t;
    EXPECT_EQ(Show.SceneRandomState, StateAfterDraws(CallTestSeed, c.draws)) << "t = " << c.t;
  }
}

}  // namespace
