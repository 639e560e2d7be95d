// test_music_rules.cpp — one table of player rules that are easy to get subtly wrong and that a
// song would only show as a slightly different sound: each case breaks if its rule changes.
#include <gtest/gtest.h>

#include <vector>

#include "music/xm_internal.h"
#include "tests/music_xm_fixture.h"

using namespace xmfx;

namespace {

// Checks player and mixer rules through a table of small functions that one test runs in order.
// The song cases build a one-channel song, advance it tick by tick and compare the channel's state
// with that of the voice it drives. The voice cases skip the song: they start voice 0 on a
// constant sample, mix some frames and read the gains back. Tick counts matter throughout, since
// each expectation holds only at the exact tick where the stepping stops.
constexpr uint8_t C4 = 49;  // real note 48: 8363 Hz with finetune 0
constexpr uint8_t D4 = 51;
// Effect numbers are the effect's letter read as a base-36 digit: E is 14, T is 29.
constexpr uint8_t TonePorta = 3, Extended = 14, Tremor = 29;

// A 16-bit sample of one constant value, unlooped, with its guard value.
struct ConstantSample {
  std::vector<int16_t> data;
  Sample sample{};
  // The 8 extra values hold the same constant, so interpolating toward data[length] still gives
  // 10000.
  explicit ConstantSample(uint32_t length) : data(length + 8, 10000) {
    // Points into this object's own vector, so the object must outlive any voice playing it, and a
    // copy would still point at the original's data.
    sample.data = data.data();
    sample.length = sample.loopLength = length;
    sample.loopType = SampleLoopNone;
    sample.bits = 16;
  }
};

// Discards the audio; callers want only the state the voice is left in.
void Mix(int frames) {
  std::vector<float> out(size_t(frames) * 2, 0.0f);
  MixVoices(out.data(), &SoundPlayer().mixer.list, frames);
}

struct Rule {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*check)();
};

const Rule Rules[] = {
    {"linear mode: a positive period offset raises the pitch (0C0 plays an octave up on tick 1)",
     [] {
       PlayingSong s(OneChannelSong(1, {{0, {C4, 1, 0, 0, 0xC0}}}, 1));
       s.Ticks(1);
       EXPECT_EQ(s.V().frequency, 8363);
       s.Ticks(1);
       EXPECT_EQ(s.V().frequency, 16726);
       s.Ticks(1);
       EXPECT_EQ(s.V().frequency, 8363) << "y = 0: no offset on tick 2";
     }},
    {"Amiga mode: the arpeggio's offset is the period difference (0C0 an octave up on tick 1)",
     [] {
       PlayingSong s(OneChannelSong(1, {{0, {C4, 1, 0, 0, 0xC0}}}, 0));
       s.Ticks(2);
       // An octave up halves the period, which doubles the frequency.
       EXPECT_EQ(s.V().frequency, 14317056 / (AmigaPeriod(48, 0) / 2));
     }},
    {"VoiceStart leaves the gains and a running ramp alone",
     [] {
       PrepareVoices();
       ConstantSample a(4000), b(4000);
       VoiceStart(0, &a.sample);
       VoiceSetFrequency(0, 44100);
       VoiceSetPanning(0, 0);
       VoiceSetVolume(0, 127);
       Mix(40);
       // Copied by value, because VoiceGet points at the live voice that the restart below
       // changes.
       const Voice before = *VoiceGet(0);
       ASSERT_GT(before.rampFramesLeft, 0);
       ASSERT_GT(before.currentLeft, 0);
       VoiceStart(0, &b.sample);
       const Voice* v = VoiceGet(0);
       EXPECT_EQ(v->currentLeft, before.currentLeft);
       EXPECT_EQ(v->leftGain, before.leftGain);
       EXPECT_EQ(v->rampFramesLeft, before.rampFramesLeft);
       EXPECT_EQ(v->rampStepLeft, before.rampStepLeft);
       EXPECT_EQ(v->rampTargetLeft, before.rampTargetLeft);
       VoiceStop(0);
       VoiceSetVolume(0, 0);
       Mix(SoundPlayer().mixer.rampFrames);
     }},
    {"a finished ramp rounds its gains to the nearest step, so it ends on its target",
     [] {
       PrepareVoices();
       ConstantSample a(100000);
       int misses = 0;
       // Ramps up from 0 and down from 127 to every target; a gain cut off instead of rounded
       // could end one step short.
       for (int from : {0, 127}) {
         for (int to = 0; to <= 127; ++to) {
           VoiceStart(0, &a.sample);
           // The lowest step keeps the voice near the sample's start, far from its end, during
           // both ramps.
           VoiceSetFrequency(0, 100);
           VoiceSetPanning(0, 0);
           VoiceSetVolume(0, from);
           Mix(SoundPlayer().mixer.rampFrames);
           VoiceSetVolume(0, to);
           Mix(SoundPlayer().mixer.rampFrames);
           misses += VoiceGet(0)->currentLeft != to;
         }
       }
       EXPECT_EQ(misses, 0);
       VoiceStop(0);
     }},
    {"the later ticks of a row that loops back read that row, not the row before the loop start",
     [] {
       // Row 2 loops back to row 1 (row counter := 0) and slides its volume down on its later ticks.
       SongLayout layout = OneChannelSong(4, {{0, {C4, 1}}, {1, {0, 0, 0, Extended, 0x60}}, {2, {0, 0, 0x61, Extended, 0x61}}});
       // At 4 ticks a row, 12 ticks play rows 0 to 2 once. Row 0 has no slide, so reading it on
       // row 2's later ticks would leave the volume above 60.
       layout.speed = 4;
       PlayingSong s(layout);
       s.Ticks(12);
       EXPECT_EQ(s.Ch().volume, 64 - 4) << "the slide on all four ticks of row 2";
       EXPECT_EQ(SongGetRow(s.song), 0) << "the loop has moved the row counter back";
     }},
    {"SongPlay restarts the tick, so a restarted song begins with a row",
     [] {
       PlayingSong s(OneChannelSong(2, {{0, {C4, 1}}}));
       // Stops inside row 0, where a tick kept across SongPlay would start no note.
       s.Ticks(3);
       ASSERT_TRUE(SongPlay(s.song));
       EXPECT_EQ(s.song->tick, 0);
       s.Ticks(1);
       EXPECT_NE(s.V().sample, nullptr) << "row 0's note started again";
     }},
    {"tone portamento keeps the channel's instrument (the reset takes the sample it plays)",
     [] {
       SongLayout layout = OneChannelSong(2, {{0, {C4, 1}}, {1, {D4, 2, 0, TonePorta, 0x10}}});
       layout.instruments.push_back(SimpleInstrument(20));
       PlayingSong s(layout);
       s.Ticks(7);
       EXPECT_EQ(s.Ch().instrument, 0);
       EXPECT_EQ(s.Ch().volume, 64) << "instrument 1's sample volume, not instrument 2's";
     }},
    {"EDy holds back the voice on its later ticks before y, even what the volume column changed",
     [] {
       PlayingSong s(OneChannelSong(2, {{0, {C4, 1}}, {1, {0, 0, 0x61, Extended, 0xD4}}}));
       s.Ticks(6);
       ASSERT_EQ(s.V().volume, 127);
       // Row 1's ticks 0 to 2: the slide takes the channel from 64 to 62 on ticks 1 and 2.
       s.Ticks(3);
       EXPECT_EQ(s.Ch().volume, 64 - 2);
       EXPECT_EQ(s.V().volume, 127) << "the voice keeps its volume until the delayed note";
       s.Ticks(1);
       EXPECT_EQ(s.V().volume, 127) << "tick 4 resets the instrument: volume 64 again";
     }},
    {"a shorter Txy after a longer one wraps the tremor counter at once",
     [] {
       // 0x33 cycles over 4 ticks on and 4 off, 0x11 over 2 and 2, so a counter of 6 is already
       // past the new cycle of 4.
       PlayingSong s(OneChannelSong(2, {{0, {C4, 1, 0, Tremor, 0x33}}, {1, {0, 0, 0, Tremor, 0x11}}}));
       s.Ticks(7);  // row 0 left the counter at 6; row 1's first tick is off (6 >= 2) and wraps it
       EXPECT_EQ(s.V().volume, 0);
       EXPECT_EQ(s.Ch().tremorCounter, 0);
       s.Ticks(1);
       EXPECT_EQ(s.V().volume, 127) << "on again at once, not after counting to 255";
     }},
};

TEST(MusicRules, EachRuleHolds) {
  for (const Rule& rule : Rules) {
    SCOPED_TRACE(rule.name);
    // A failed ASSERT returns only from its own lambda, so the remaining rules still run.
    rule.check();
  }
}

}  // namespace
