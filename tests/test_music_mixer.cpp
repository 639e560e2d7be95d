// test_music_mixer.cpp — the voice mixer: pitch steps, gains, loops, ramps and PCM conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "music/mix_kernels.h"
#include "music/song.h"
#include "music/sound.h"
#include "music/voice.h"

namespace {

// A pool at a chosen rate, torn down after each test.
class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    MixerSetRate(44100);
    ASSERT_TRUE(VoicePoolCreate());
  }
  void TearDown() override { VoicePoolDestroy(); }

  // A sample whose data[k] = values[k], with the loader's guard value after the loop end.
  Sample MakeSample(std::vector<int16_t> values, uint8_t loopType, uint32_t loopStart, uint32_t loopLength) {
    const uint32_t length = uint32_t(values.size());
    data_.push_back(std::vector<int16_t>(length + 8, 0));
    std::vector<int16_t>& d = data_.back();
    std::copy(values.begin(), values.end(), d.begin());
    if (loopType == SampleLoopNone) loopStart = 0, loopLength = length;
    const uint32_t end = loopStart + loopLength;
    if (length) d[end] = loopType == SampleLoopPingPong ? d[end - 1] : d[loopStart];
    Sample s{};
    s.data = length ? d.data() : nullptr;
    s.length = length;
    s.loopStart = loopStart;
    s.loopLength = loopLength;
    s.loopType = loopType;
    s.bits = 16;
    return s;
  }

  // Starts voice 0 on sample at full gain on both sides with no ramp pending, so each
  // output frame is the interpolated sample value itself.
  Voice* StartPlain(const Sample* sample, int32_t frequency) {
    EXPECT_EQ(VoiceStart(0, sample), 0);
    VoiceSetFrequency(0, frequency);
    Voice* v = VoiceGet(0);
    v->leftGain = v->rightGain = v->currentLeft = v->currentRight = 255;
    v->rampTargetLeft = v->rampTargetRight = 255;
    v->rampFramesLeft = 0;
    return v;
  }

  std::vector<float> Mix(int frames) {
    std::vector<float> out(size_t(frames) * 2, 0.0f);
    MixVoices(out.data(), &SoundPlayer().mixer.list, frames);
    return out;
  }

  std::vector<std::vector<int16_t>> data_;
};

TEST_F(Mixer, FrequencyBecomesA32_32StepClampedTo100And705600) {
  struct Case {
    int rate;
    int32_t frequency;
    uint32_t stepInt, stepFrac;
  };
  const Case cases[] = {
      {44100, 8363, 0, 814485521u},
      {44100, 44100, 1, 0},
      {44100, 50, 0, uint32_t((uint64_t{100} << 32) / 44100)},    // below 100 plays as 100
      {44100, 1000000, 16, 0},                                      // above 705600 plays as 705600
      {22050, 705600, 32, 0},
      {22050, 33075, 1, 0x80000000u},
  };
  for (const Case& c : cases) {
    MixerSetRate(c.rate);
    VoiceSetFrequency(3, c.frequency);
    const Voice* v = VoiceGet(3);
    EXPECT_EQ(v->frequency, c.frequency);
    EXPECT_EQ(v->stepInt, c.stepInt) << c.frequency << " Hz at " << c.rate;
    EXPECT_EQ(v->stepFrac, c.stepFrac) << c.frequency << " Hz at " << c.rate;
  }
}

TEST_F(Mixer, RampLengthFollowsTheRate) {
  EXPECT_EQ(SoundPlayer().mixer.rampFrames, 128);
  MixerSetRate(22050);
  EXPECT_EQ(SoundPlayer().mixer.rampFrames, 64);
  EXPECT_FLOAT_EQ(SoundPlayer().mixer.rampFramesReciprocal, 1.0f / 64);
}

TEST_F(Mixer, PanningAndVolumeGiveLinearGains) {
  struct Case {
    int32_t volume, panning;
    uint8_t left, right;
  };
  const Case cases[] = {
      {127, 0, 127, 0}, {127, 256, 0, 127},  // the negative product truncates to 0
      {127, 128, 63, 63}, {64, 255, 0, 64}, {0, 100, 0, 0},
  };
  for (const Case& c : cases) {
    VoiceSetPanning(7, c.panning);
    VoiceSetVolume(7, c.volume);
    EXPECT_EQ(VoiceGet(7)->leftGain, c.left) << c.volume << "/" << c.panning;
    EXPECT_EQ(VoiceGet(7)->rightGain, c.right) << c.volume << "/" << c.panning;
  }
}

TEST_F(Mixer, CommandsWithoutPoolOrSampleAreRefused) {
  Sample s = MakeSample({1, 2, 3, 4}, SampleLoopNone, 0, 0);
  EXPECT_EQ(VoiceStart(0, nullptr), -1);
  EXPECT_EQ(VoiceStart(VoiceCount, &s), -1);
  VoicePoolDestroy();
  EXPECT_EQ(VoiceStart(0, &s), -1);
  VoiceSetVolume(0, 64);  // must not touch freed memory
  VoiceStop(0);
  EXPECT_EQ(VoiceGet(0), nullptr);
  ASSERT_TRUE(VoicePoolCreate());
}

TEST_F(Mixer, StartOffsetIsTakenOnceAndDroppedBeyondTheLoopEnd) {
  Sample s = MakeSample(std::vector<int16_t>(100, 0), SampleLoopForward, 10, 50);
  Voice* v = VoiceGet(0);
  v->startOffset = 40;
  VoiceStart(0, &s);
  EXPECT_EQ(v->positionInt, 40u);
  EXPECT_EQ(v->startOffset, 0u);
  v->startOffset = 60;  // at the loop end
  VoiceStart(0, &s);
  EXPECT_EQ(v->positionInt, 0u);
}

std::vector<float> Left(const std::vector<float>& out) {
  std::vector<float> l;
  for (size_t k = 0; k < out.size(); k += 2) l.push_back(out[k]);
  return l;
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, float tolerance) {
  ASSERT_GE(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], tolerance) << "frame " << k;
}

TEST_F(Mixer, LoopsWrapAndMirrorAtTheExactFrame) {
  struct Case {
    const char* name;
    uint8_t loopType;
    int32_t frequency;  // 44100 is one sample per frame
    std::vector<float> want;
  };
  // data[k] = 100 k, loop 2..6 (end 6).
  const Case cases[] = {
      {"forward, step 1", SampleLoopForward, 44100, {0, 100, 200, 300, 400, 500, 200, 300, 400, 500, 200, 300}},
      // The fraction survives the wrap: 6.0 continues at 2.0, 6.5 at 2.5; between 5 and 6 the
      // interpolation runs toward the guard, data[2].
      {"forward, step 1.5", SampleLoopForward, 66150, {0, 150, 300, 450, 200, 350, 500, 250, 400, 350, 300}},
      // Backward from just below the end, the guard repeats data[5]; at the start it turns again.
      {"ping-pong, step 1", SampleLoopPingPong, 44100, {0, 100, 200, 300, 400, 500, 500, 500, 400, 300, 200, 300, 400, 500, 500, 500, 400}},
      {"unlooped, step 1", SampleLoopNone, 44100, {0, 100, 200, 300, 400, 500, 600, 700, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sample s = MakeSample({0, 100, 200, 300, 400, 500, 600, 700}, c.loopType, 2, 4);
    Voice* v = StartPlain(&s, c.frequency);
    ExpectNear(Left(Mix(int(c.want.size()))), c.want, 0.05f);
    if (c.loopType == SampleLoopNone) {
      EXPECT_EQ(v->sample, nullptr);
    }
    VoiceStop(0);
  }
}

TEST_F(Mixer, ForwardLoopKeepsTheFractionAfterWrapping) {
  Sample s = MakeSample(std::vector<int16_t>(64, 0), SampleLoopForward, 8, 16);
  Voice* v = StartPlain(&s, 44100 * 3 + 7);  // an awkward step: 3 and a bit
  Mix(50);
  // 50 steps from 0, each with the lowest fraction bit dropped first.
  uint64_t p = 0, step = (uint64_t{v->stepInt} << 32) | v->stepFrac;
  for (int k = 0; k < 50; ++k) {
    p = (p & ~uint64_t{1}) + step;
    while ((p >> 32) >= 24) p -= uint64_t{16} << 32;
  }
  EXPECT_EQ(v->positionInt, uint32_t(p >> 32));
  EXPECT_EQ(v->positionFrac, uint32_t(p));
}

TEST_F(Mixer, EmptySamplesRenderNothingAndStop) {
  Sample zero = MakeSample({}, SampleLoopNone, 0, 0);
  const Sample* samples[] = {&zero, &EmptySample};
  for (const Sample* s : samples) {
    Voice* v = StartPlain(s, 8363);
    std::vector<float> out = Mix(100);
    for (float x : out) ASSERT_EQ(x, 0.0f);
    EXPECT_EQ(v->sample, nullptr);
    EXPECT_EQ(v->positionInt, 0u);
  }
}

TEST_F(Mixer, TinyPingPongLoopAtTheTopStepStaysInsideTheSample) {
  // A one-sample loop starting at 0 played 16 samples per frame: every crossing overshoots
  // the loop many times over.
  Sample s = MakeSample({1000, 2000, 3000}, SampleLoopPingPong, 0, 1);
  s.length = 1;
  Voice* v = StartPlain(&s, 705600);
  std::vector<float> out = Mix(500);
  for (size_t k = 0; k < out.size(); k += 2) ASSERT_NEAR(out[k], 1000.0f, 0.5f) << k;
  EXPECT_LE(v->positionInt, 1u);
}

// Loops of every kind and size at steps from the slowest to the fastest, mixed in uneven
// pieces: the voice never leaves its sample. The data is allocated exactly as large as a loaded
// sample's room, so an address sanitizer build also catches any read past it.
TEST_F(Mixer, PositionsStayInsideTheSampleForAnyLoopAndStep) {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  const uint8_t types[] = {SampleLoopNone, SampleLoopForward, SampleLoopPingPong};
  for (int trial = 0; trial < 300; ++trial) {
    const uint32_t length = 1 + next(300);
    const uint8_t type = types[next(3)];
    uint32_t loopStart = type == SampleLoopNone ? 0 : next(length);
    uint32_t loopLength = type == SampleLoopNone ? length : 1 + next(length - loopStart);
    const uint32_t end = loopStart + loopLength;
    // The room every loaded sample has: its length and 8 values more (the vector kernels read
    // a window of up to 8 values past an index inside the sample).
    std::vector<int16_t> data(size_t(length) + 8, 100);
    Sample s{};
    s.data = data.data();
    s.length = length;
    s.loopStart = loopStart;
    s.loopLength = loopLength;
    s.loopType = type;
    const int32_t frequency = trial % 3 == 0 ? 100 + int32_t(next(1000)) : int32_t(next(705600));
    Voice* v = StartPlain(&s, frequency);
    v->startOffset = 0;
    for (int piece = 0; piece < 20 && v->sample; ++piece) {
      Mix(1 + int(next(300)));
      const uint64_t position = (uint64_t{v->positionInt} << 32) | v->positionFrac;
      if (!v->sample) break;
      ASSERT_LE(position, uint64_t{end} << 32) << "trial " << trial << " length " << length << " loop " << loopStart
                                               << "+" << loopLength << " type " << int(type) << " at " << frequency;
      if (type == SampleLoopPingPong && v->direction == VoiceBackward) {
        ASSERT_GE(v->positionInt, loopStart) << "trial " << trial;
      }
    }
    VoiceStop(0);
  }
}

TEST_F(Mixer, VolumeFromZeroReachesFullInExactlyRampFramesEqualSteps) {
  Sample s = MakeSample(std::vector<int16_t>(4000, 10000), SampleLoopNone, 0, 0);
  const float full = 10000.0f * 127 / 255;
  // In one call, and split across two: the ramp carries on where the first call left it
  // (from the gain reached, rounded to a whole step of 1/255).
  for (int split : {0, 50}) {
    SCOPED_TRACE(split);
    VoiceStart(0, &s);
    VoiceSetFrequency(0, 44100);
    VoiceSetPanning(0, 0);
    VoiceSetVolume(0, 127);  // left target 127, right 0, from zero gains
    std::vector<float> out = Mix(split);
    std::vector<float> rest = Mix(300 - split);
    out.insert(out.end(), rest.begin(), rest.end());
    const std::vector<float> left = Left(out);
    if (split == 0) {
      const float step = full / SoundPlayer().mixer.rampFrames;
      for (int k = 0; k < SoundPlayer().mixer.rampFrames; ++k) ASSERT_NEAR(left[size_t(k)], step * float(k), 0.05f) << k;
    }
    for (size_t k = size_t(SoundPlayer().mixer.rampFrames); k < left.size(); ++k) ASSERT_FLOAT_EQ(left[k], full) << k;
    for (size_t k = 1; k < out.size(); k += 2) ASSERT_EQ(out[k], 0.0f);
    EXPECT_EQ(VoiceGet(0)->currentLeft, 127);
    EXPECT_EQ(VoiceGet(0)->rampFramesLeft, 0);
    VoiceStop(0);
    VoiceSetVolume(0, 0);
    Mix(SoundPlayer().mixer.rampFrames);  // back to silence
  }
}

// Every gain plays as the sample value times the float nearest to gain / 255: a build that
// multiplies by a rounded 1/255 is one ulp off for about half of the 256 gains.
TEST_F(Mixer, FixedGainsAreTheGainDividedBy255ForEveryGain) {
  Sample s = MakeSample(std::vector<int16_t>(64, 12345), SampleLoopNone, 0, 0);
  int mismatches = 0;
  for (int g = 0; g < 256; ++g) {
    Voice* v = StartPlain(&s, 44100);
    v->leftGain = v->currentLeft = v->rampTargetLeft = uint8_t(g);
    v->rightGain = v->currentRight = v->rampTargetRight = uint8_t(255 - g);
    const std::vector<float> out = Mix(3);
    const float left = 12345.0f * (float(g) / 255.0f), right = 12345.0f * (float(255 - g) / 255.0f);
    for (int k = 0; k < 3; ++k) {
      mismatches += out[size_t(2 * k)] != left;
      mismatches += out[size_t(2 * k + 1)] != right;
    }
    VoiceStop(0);
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(Mixer, ChangeDuringARampStartsANewRampFromTheGainReached) {
  Sample s = MakeSample(std::vector<int16_t>(4000, 10000), SampleLoopNone, 0, 0);
  VoiceStart(0, &s);
  VoiceSetFrequency(0, 44100);
  VoiceSetPanning(0, 0);
  VoiceSetVolume(0, 127);
  Mix(64);  // half way: current gain 63 or 64
  const int reached = VoiceGet(0)->currentLeft;
  EXPECT_NEAR(reached, 64, 1);
  VoiceSetVolume(0, 0);
  std::vector<float> left = Left(Mix(SoundPlayer().mixer.rampFrames + 2));
  EXPECT_NEAR(left[0], 10000.0f * float(reached) / 255, 0.5f);
  EXPECT_NEAR(left[size_t(SoundPlayer().mixer.rampFrames) - 1], 10000.0f * float(reached) / 255 / SoundPlayer().mixer.rampFrames, 0.5f);
  EXPECT_EQ(left[size_t(SoundPlayer().mixer.rampFrames)], 0.0f);
}

TEST_F(Mixer, PairedAndSingleFramePathsAgreeBitForBit) {
  std::vector<int16_t> values(300);
  for (size_t k = 0; k < values.size(); ++k) values[k] = int16_t((k * 7919) % 20000 - 10000);
  Sample s = MakeSample(values, SampleLoopPingPong, 40, 200);
  Voice* v = StartPlain(&s, 70001);
  v->leftGain = v->currentLeft = v->rampTargetLeft = 200;
  std::vector<float> whole = Mix(883);
  VoiceStop(0);
  v = StartPlain(&s, 70001);
  v->leftGain = v->currentLeft = v->rampTargetLeft = 200;
  std::vector<float> single;
  for (int k = 0; k < 883; ++k) {
    std::vector<float> one = Mix(1);
    single.insert(single.end(), one.begin(), one.end());
  }
  ASSERT_EQ(whole.size(), single.size());
  for (size_t k = 0; k < whole.size(); ++k) ASSERT_EQ(whole[k], single[k]) << k;
}

// The SSE2 and AVX2 kernels give the scalar loop's floats to the bit: forward and ping-pong
// loops, odd and even steps, steps above one sample, ramps begun and cut short, and calls of
// lengths that leave every possible remainder of the kernel's width.
TEST_F(Mixer, VectorKernelsMatchTheScalarLoopBitForBit) {
  std::vector<int16_t> values(6000);
  uint32_t seed = 12345;
  for (int16_t& v : values) {
    seed = seed * 1103515245u + 12345u;
    v = int16_t(seed >> 16);
  }
  const Sample samples[] = {MakeSample(values, SampleLoopForward, 100, 3000),
                            MakeSample(values, SampleLoopPingPong, 40, 2000),
                            MakeSample(values, SampleLoopNone, 0, 0)};
  // Below, at and just above one sample per frame (eight frames spanning eight or nine samples),
  // and far above it.
  const int32_t frequencies[] = {8363, 44100, 70001, 12347, 100, 300001, 705600, 50001, 55555};
  const int calls[] = {883, 1, 7, 64, 129, 5, 300, 8, 884, 3};
  auto render = [&](MixKernel kernel) {
    MixKernelUse(kernel);
    for (int i = 0; i < 6; ++i) {
      VoiceStop(i);
      Voice* v = VoiceGet(i);
      v->currentLeft = v->currentRight = v->leftGain = v->rightGain = 0;
      v->rampFramesLeft = 0;
      VoiceStart(i, &samples[i % 3]);
      v->positionFrac = 0x9E3779B9u * uint32_t(i + 1);
    }
    std::vector<float> out;
    int call = 0;
    for (int round = 0; round < 3; ++round) {
      for (int frames : calls) {
        for (int i = 0; i < 6; ++i) {
          VoiceSetFrequency(i, frequencies[(i + call) % std::size(frequencies)]);
          VoiceSetVolume(i, (call * 37 + i * 11) % 128);
          VoiceSetPanning(i, (call * 53 + i * 29) % 257);
        }
        const std::vector<float> part = Mix(frames);
        out.insert(out.end(), part.begin(), part.end());
        for (int i = 0; i < 6; ++i) {  // and the state each call leaves, to the last bit
          const Voice* v = VoiceGet(i);
          out.push_back(float(v->positionInt));
          out.push_back(float(v->positionFrac >> 16));
          out.push_back(float(v->positionFrac & 0xFFFF));
          out.push_back(float(v->direction));
          out.push_back(float(v->currentLeft));
        }
        ++call;
      }
    }
    return out;
  };
  const std::vector<float> scalar = render(MixKernel::Scalar);
  int compared = 0;
  for (MixKernel kernel : {MixKernel::Sse2, MixKernel::Avx2}) {
    if (MixKernelUse(kernel) != kernel) continue;  // not on this processor
    SCOPED_TRACE(int(kernel));
    const std::vector<float> vector = render(kernel);
    ASSERT_EQ(vector.size(), scalar.size());
    size_t differ = 0;
    for (size_t k = 0; k < scalar.size(); ++k) differ += std::memcmp(&vector[k], &scalar[k], sizeof(float)) != 0;
    EXPECT_EQ(differ, 0u);
    ++compared;
  }
  MixKernelUse(MixKernelBest());
  if (compared == 0) GTEST_SKIP() << "no vector kernel on this processor";
}

TEST(ConvertBlock, RoundsTiesToEvenAndClamps) {
  const float in[] = {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, -2.49f, 32766.5f, 32767.4f, 32767.5f,
                      40000.0f, -32768.5f, -40000.0f, 1e30f, -1e30f};
  const int16_t want[] = {0, 2, 2, 0, -2, -2, 32766, 32767, 32767, 32767, -32768, -32768, 32767, -32768};
  int16_t out[14] = {};
  ConvertBlock(out, in, 7);
  for (int k = 0; k < 14; ++k) EXPECT_EQ(out[k], want[k]) << in[k];
  int16_t untouched[2] = {11, 22};
  ConvertBlock(untouched, in, 0);
  ConvertBlock(nullptr, in, 1);
  EXPECT_EQ(untouched[0], 11);
}

// The inline rounding must match lrint everywhere in range: every quarter step (all the ties)
// and the floats just beside each tie, where a wrong trick would round the other way.
TEST(ConvertBlock, MatchesLrintAcrossTheWholeRange) {
  std::vector<float> in;
  for (int k = -32768 * 4; k <= 32767 * 4; ++k) {
    const float x = float(k) / 4.0f;
    in.push_back(x);
    if (k % 2) {
      in.push_back(std::nextafter(x, -1e9f));
      in.push_back(std::nextafter(x, 1e9f));
    }
  }
  if (in.size() % 2) in.push_back(0.0f);
  std::vector<int16_t> out(in.size());
  ConvertBlock(out.data(), in.data(), int32_t(in.size() / 2));
  int wrong = 0;
  for (size_t k = 0; k < in.size(); ++k) {
    const long want = std::lrint(std::clamp(in[k], -32768.0f, 32767.0f));
    if (out[k] != want && ++wrong <= 5) ADD_FAILURE() << in[k] << " gave " << out[k] << ", lrint " << want;
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Mixer, LoudVoicesSumInFloatAndClipOnlyAtConversion) {
  Sample s = MakeSample(std::vector<int16_t>(100, 32000), SampleLoopForward, 0, 100);
  for (int i = 0; i < 3; ++i) {
    VoiceStart(i, &s);
    VoiceSetFrequency(i, 44100);
    Voice* v = VoiceGet(i);
    v->leftGain = v->rightGain = v->currentLeft = v->currentRight = v->rampTargetLeft = v->rampTargetRight = 255;
  }
  std::vector<float> out = Mix(4);
  EXPECT_FLOAT_EQ(out[0], 96000.0f);
  int16_t pcm[8];
  ConvertBlock(pcm, out.data(), 4);
  EXPECT_EQ(pcm[0], 32767);
}

}  // namespace
