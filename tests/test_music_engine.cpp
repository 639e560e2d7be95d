// test_music_engine.cpp — the tick engine: tick and row timing, notes, pitch, envelopes, fadeout,
// auto-vibrato and what reaches the voices.
#include <gtest/gtest.h>

#include "music/xm_internal.h"
#include "tests/music_xm_fixture.h"

using namespace xmfx;

namespace {

// Checks the tick engine from the song down to the voices. Most tests build a small layout, load
// it into a PlayingSong and step it with Ticks, then read the song position, the channel's
// computed values and what the voice received. One test goes through the real mixing path instead,
// to show that ticks fall on the right output frames. The expected numbers rest on 44100 Hz and,
// unless a layout says otherwise, on speed 6 and 125 BPM.
constexpr uint8_t C4 = 49;  // real note 48: 8363 Hz with finetune 0

TEST(MusicEngine, TicksLastTwoAndAHalfMillisecondsOverBpm) {
  // The tick length depends on the mixer's rate, so the rate comes first. 2.5 seconds at 44100 Hz
  // are 110250 frames, which are divided by the BPM and truncated.
  MixerSetRate(44100);
  Song song{};
  for (int bpm = 1; bpm <= 255; ++bpm) {
    SongSetBpm(&song, bpm);
    ASSERT_EQ(song.samplesPerTick, 110250 / bpm) << bpm;
    ASSERT_EQ(song.bpm, bpm);
  }
  SongSetBpm(&song, 125);
  EXPECT_EQ(song.samplesPerTick, 882);
  // Zero must neither divide nor give an empty tick, with which the mixing loop could not move on.
  SongSetBpm(&song, 0);
  EXPECT_GE(song.samplesPerTick, 1) << "a tick always lasts at least one frame";
}

TEST(MusicEngine, RowsLastSpeedTicksAndSongsGoOnAtTheRestartPosition) {
  SongLayout layout = OneChannelSong(2, {});
  layout.patterns.push_back(layout.patterns[0]);
  layout.songLength = 3;
  // The restart position differs from 0, so after order 2 the expected list shows order 1 and not
  // the start of the song.
  layout.restart = 1;
  layout.orders = {0, 1, 0};
  PlayingSong s(layout);
  ASSERT_NE(s.song, nullptr);
  EXPECT_EQ(s.song->samplesPerTick * s.song->speed, 5292) << "a row at speed 6 and 125 BPM";
  // (order, row) seen after each row's first tick, two rows per pattern
  const int expected[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {1, 0}, {1, 1}, {2, 0}};
  for (const auto& [order, row] : expected) {
    s.Ticks(1);
    EXPECT_EQ(SongGetOrder(s.song), order);
    EXPECT_EQ(SongGetRow(s.song), row);
    s.Ticks(5);
    EXPECT_EQ(SongGetRow(s.song), row) << "the row holds for all six ticks";
  }
}

// Ticks as the mixing path calls them: where each begins in the output, and the row it starts
// (-1 for the later ticks of a row).
std::vector<std::pair<uint64_t, int>> TickLog;
void LoggingTick(Song* song, void*) {
  // Read before XmTick, which moves the tick counter on. The row is read afterwards, because
  // XmTick is what reads a new row.
  const bool first = song->tick == 0;
  XmTick(song);
  TickLog.push_back({SoundRenderFrame(), first ? SongGetRow(song) : -1});
}

TEST(MusicEngine, RowsStartEvery5292FramesOfOutputAtSpeed6And125Bpm) {
  InstallMemoryFiles();
  // Without the thread, output advances only when the test renders a block, so the frame numbers
  // are repeatable.
  SoundUseThread(false);
  ASSERT_TRUE(SoundInit(44100, 0));
  Song* song = LoadBytes(BuildXm(OneChannelSong(4, {{0, {C4, 1}}})));
  ASSERT_NE(song, nullptr) << XmLoadError();
  // Has to be in place before SongPlay, or the first ticks could be missed in the log.
  song->tickRoutine = LoggingTick;
  TickLog.clear();
  ASSERT_TRUE(SongPlay(song));
  // Blocks of 884 frames do not line up with ticks of 882, so ticks must start inside blocks. Tick
  // 14 begins at frame 12348, still within the 12376 rendered.
  for (int block = 0; block < 14; ++block) SoundRenderBlock(block);  // 14 * 884 = 12376 frames
  ASSERT_GE(TickLog.size(), 14u);
  for (size_t k = 0; k < TickLog.size(); ++k) {
    EXPECT_EQ(TickLog[k].first, 882 * k) << "tick " << k;
    EXPECT_EQ(TickLog[k].second, k % 6 == 0 ? int(k / 6) : -1) << "a row every 6 ticks: 5292 frames";
  }
  SongFree(song);
  SoundReset();
}

// What a position log reports for each row start: the order and row that play, after the
// engine has brought a jump or break back into the song.
TEST(MusicEngine, PlayingPositionIsTheRowThatPlays) {
  SongLayout layout;
  layout.songLength = 2;
  layout.orders = {0, 1};
  PatternSpec first, second;
  first.rows = 4;
  first.cells.resize(4);
  // Effect numbers stand here as plain values: 13 is D, 14 is E and 11 is B.
  first.cells[1] = {0, 0, 0, 13, 0x40};  // D40: row 40 of an 8-row pattern plays as row 0
  second.rows = 8;
  second.cells.resize(8);
  second.cells[1] = {0, 0, 0, 14, 0x60};  // E60: loop start
  second.cells[2] = {0, 0, 0, 14, 0x61};  // E61: back to row 1 once
  second.cells[3] = {0, 0, 0, 11, 0x05};  // B05: past the song, order 0
  layout.patterns = {first, second};
  layout.instruments.push_back(SimpleInstrument());
  layout.speed = 1;
  PlayingSong s(layout);
  // Row 2 of the second pattern is reported as 2 even when it loops back, where SongGetRow would
  // give the loop start minus one. B05 ends the list at order 0, row 0.
  const std::pair<int, int> expected[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {1, 1}, {1, 2}, {1, 3}, {0, 0}};
  for (size_t k = 0; k < std::size(expected); ++k) {
    s.Ticks(1);
    int order = -1, row = -1;
    XmPlayingPosition(s.song, &order, &row);
    EXPECT_EQ(std::make_pair(order, row), expected[k]) << "row start " << k;
  }
}

TEST(MusicEngine, NotesStartTheirVoicesAtThePitchOfTheMode) {
  struct Case {
    const char* name;
    uint16_t flags;
    uint8_t note;
    int8_t finetune, relativeNote;
    int frequency;
  };
  // An octave doubles the frequency in both modes, by 768 period units in linear mode and by
  // halving the period in Amiga mode. A relative note of 12 must equal a note written 12 higher.
  const Case cases[] = {
      {"linear C-4", 1, C4, 0, 0, 8363},
      {"linear an octave up by relative note", 1, C4, 0, 12, 16726},
      {"linear C-5", 1, C4 + 12, 0, 0, 16726},
      {"Amiga C-4", 0, C4, 0, 0, 14317056 / 1712},
      {"Amiga C-5", 0, C4 + 12, 0, 0, 14317056 / 856},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongLayout layout = OneChannelSong(1, {{0, {c.note, 1}}}, c.flags);
    layout.instruments[0].samples[0].finetune = c.finetune;
    layout.instruments[0].samples[0].relativeNote = c.relativeNote;
    PlayingSong s(layout);
    s.Ticks(1);
    EXPECT_EQ(s.V().sample, s.song->instruments[0].samples[0]);
    // Allows 1 Hz for truncation: 14317056 / 1712 gives 8362, not 8363.
    EXPECT_NEAR(s.V().frequency, c.frequency, 1);
    EXPECT_EQ(s.V().volume, 127) << "full sample volume, envelope, fadeout and global volume";
    EXPECT_EQ(s.V().panning, 128);
  }
}

TEST(MusicEngine, PeriodsFollowFinetuneTowardTheNeighbouringNote) {
  EXPECT_EQ(AmigaPeriod(48, 0), 1712);
  EXPECT_EQ(AmigaPeriod(60, 0), 856);
  EXPECT_EQ(AmigaPeriod(36, 0), 3424);
  EXPECT_EQ(AmigaPeriod(49, -128), AmigaPeriod(48, 0)) << "a full step down reaches the lower note";
  const int half = AmigaPeriod(48, 64);
  EXPECT_LT(half, 1712);
  EXPECT_GT(half, AmigaPeriod(49, 0));
  // Note 0 has no lower neighbour, so a negative finetune extends the step to note 1 downward. The
  // period comes out longer than that of note 0.
  EXPECT_EQ(AmigaPeriod(0, -100), AmigaPeriod(0, 0) + (AmigaPeriod(0, 0) - AmigaPeriod(1, 0)) * -100 / -128)
      << "note 0 always takes its upper neighbour";
  Song linear{};
  linear.flags = SongFlagLinear;
  EXPECT_EQ(SongNotePeriod(&linear, 48, 0), 4608);
  EXPECT_EQ(SongNotePeriod(&linear, 48, -3), 4609) << "finetune / 2 truncates toward zero";
  // 127 / 2 truncates to 63, just short of the 64 of a full half step.
  EXPECT_EQ(SongNotePeriod(&linear, 48, 127), 4545);
}

TEST(MusicEngine, InstrumentWithoutNoteResetsWithoutRetriggering) {
  PlayingSong s(OneChannelSong(3, {{0, {C4, 1, 0x20}}, {1, {0, 1}}, {2, {C4, 0}}}));
  s.Ticks(1);
  EXPECT_EQ(s.Ch().volume, 16);
  // A marker that differs from 0, so that a restart would show.
  s.V().positionInt = 5;  // as if mixed for a while
  s.Ticks(6);
  EXPECT_EQ(s.Ch().volume, 64) << "the instrument resets the volume";
  EXPECT_EQ(s.V().positionInt, 5u) << "but does not restart the sample";
  s.Ticks(6);
  EXPECT_EQ(s.V().positionInt, 0u) << "a note restarts it";
}

TEST(MusicEngine, NoteWithoutInstrumentOnAFreshChannelIsSilent) {
  PlayingSong s(OneChannelSong(1, {{0, {C4, 0}}}));
  s.Ticks(1);
  EXPECT_EQ(s.V().volume, 0);
  // The fadeout is a factor of the voice volume. The note alone leaves it at the fresh channel's
  // 0, which silences the voice.
  EXPECT_EQ(s.Ch().fadeout, 0);
}

TEST(MusicEngine, TonePortamentoKeepsTheNoteAndSlidesTowardTheNewOne) {
  PlayingSong s(OneChannelSong(2, {{0, {C4, 1}}, {1, {C4 + 12, 1, 0, 3, 0x10}}}));
  s.Ticks(6);
  s.V().positionInt = 7;
  s.Ticks(1);
  // On the row's first tick the new note is only a target: realNote and notePeriod hold it, while
  // note and period still describe the old one.
  EXPECT_EQ(s.Ch().note, 48);
  EXPECT_EQ(s.Ch().period, 4608);
  EXPECT_EQ(s.Ch().notePeriod, 4608 - 64 * 12);
  EXPECT_EQ(s.Ch().realNote, 60);
  EXPECT_EQ(s.V().positionInt, 7u) << "no retrigger";
  // Parameter 0x10 slides 16 * 4 = 64, one half step a tick.
  s.Ticks(2);
  EXPECT_EQ(s.Ch().period, 4608 - 2 * 64);
}

TEST(MusicEngine, InstrumentsBeyondTheSongPlayTheEmptySample) {
  // The layout has one instrument, so number 5 does not exist. It gets the shared empty sample
  // instead of a null pointer.
  PlayingSong s(OneChannelSong(1, {{0, {C4, 5}}}));
  s.Ticks(1);
  EXPECT_EQ(s.V().sample, &EmptySample);
  // Room for the 4 frames mixed, with two channels each.
  float buffer[8] = {};
  MixVoices(buffer, &SoundPlayer().mixer.list, 4);
  EXPECT_EQ(s.V().sample, nullptr) << "the empty sample stops its voice at once";
}

TEST(MusicEngine, ZeroPitchLeavesTheFrequencyAlone) {
  // Amiga mode, where the frequency is a constant divided by the period, so a period of 0 must not
  // reach the division.
  PlayingSong s(OneChannelSong(2, {{0, {C4, 1}}}, 0));
  s.Ticks(1);
  const int before = s.V().frequency;
  s.Ch().period = 0;
  s.Ticks(1);
  EXPECT_EQ(s.V().frequency, before);
  s.Ch().period = -200;  // a period below zero plays at the lowest frequency the voice has
  s.Ticks(1);
  EXPECT_EQ(s.V().stepInt, 0u);
  // The step is 100 Hz over the output rate as a 32-bit fraction; its whole part is 0.
  EXPECT_EQ(s.V().stepFrac, uint32_t((uint64_t(100) << 32) / 44100));
}

struct EnvelopeCase {
  const char* name;
  EnvelopeSpec envelope;
  int keyOffRow;  // -1: none; at speed 6 a row is 6 ticks
  uint16_t fadeout;
  std::vector<int> outputs;  // the volume envelope output after each tick
};

TEST(MusicEngine, VolumeEnvelopesSustainLoopAndEnd) {
  // Envelope fields after the points are, from the third value on, sustain point, loop start, loop
  // end and flags. Key off in row 2 is tick 12, which still shows 32; the walk goes on at tick 13.
  // Reaching the loop end jumps to the loop start within the same tick, so the third case goes
  // from 20 to 20 and its 30 is never heard.
  const EnvelopeCase cases[] = {
      {"sustain holds until key off",
       {{{0, 64}, {4, 32}, {8, 0}}, -1, 1, 0, 0, EnvelopeOn | EnvelopeSustain},
       2,
       0,
       {64, 56, 48, 40, 32, 32, 32, 32, 32, 32, 32, 32, 32, 24, 16, 8, 0, 0, 0}},
      {"loop cycles",
       {{{0, 0}, {2, 64}, {4, 0}}, -1, 0, 0, 2, EnvelopeOn | EnvelopeLoop},
       -1,
       0,
       {0, 32, 64, 32, 0, 32, 64, 32, 0, 32, 64}},
      {"loop ending on the last point never finishes",
       {{{0, 10}, {1, 20}, {2, 30}}, -1, 0, 1, 2, EnvelopeOn | EnvelopeLoop},
       -1,
       0,
       {10, 20, 20, 20, 20}},
      {"end holds",
       {{{0, 64}, {3, 16}}, -1, 0, 0, 0, EnvelopeOn},
       -1,
       0,
       {64, 48, 32, 16, 16, 16, 16}},
      {"fadeout falls after key off",
       {{{0, 64}, {3, 64}}, -1, 0, 0, 0, EnvelopeOn},
       1,
       0x2000,
       {64, 64, 64, 64, 64, 64, 64, 64}},
  };
  for (const EnvelopeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<int, Cell> cells{{0, {C4, 1}}};
    // Note 97 is key off.
    if (c.keyOffRow >= 0) cells[c.keyOffRow] = {97};
    SongLayout layout = OneChannelSong(8, cells);
    layout.instruments[0].volume = c.envelope;
    layout.instruments[0].fadeout = c.fadeout;
    PlayingSong s(layout);
    for (size_t t = 0; t < c.outputs.size(); ++t) {
      s.Ticks(1);
      ASSERT_EQ(s.Ch().volumeEnvelope.output, c.outputs[t]) << "tick " << t;
      // Channel volume, envelope, fadeout and global volume multiply to 2^34 at their maximum, so
      // the result is 255 / 2 = 127. The product needs 64 bits.
      const int64_t expectedVolume =
          int64_t(64) * c.outputs[t] * s.Ch().fadeout * 64 * 255 / (int64_t(1) << 35);
      ASSERT_EQ(s.V().volume, expectedVolume) << "tick " << t;
    }
    if (c.fadeout) {
      // Key off at tick 6: the fadeout lost 2 * 0x2000 per tick on ticks 6 and 7.
      EXPECT_EQ(s.Ch().fadeout, 65536 - 2 * 0x4000);
      // Two more ticks would use up the remaining 32768; the extra ones show that it stays at 0.
      s.Ticks(10);
      EXPECT_EQ(s.Ch().fadeout, 0);
      EXPECT_EQ(s.V().volume, 0);
    }
  }
}

// A new instrument restarts the envelope's walk but not its value: an envelope whose first
// point lies after tick 0 holds the value the last one reached until it gets there.
TEST(MusicEngine, NewNoteHoldsTheEnvelopeValueUntilItsFirstPoint) {
  SongLayout layout = OneChannelSong(2, {{0, {C4, 1}}, {1, {C4, 1}}});
  layout.instruments[0].volume = {{{3, 48}, {5, 16}}, -1, 0, 0, 0, EnvelopeOn};
  PlayingSong s(layout);
  // Row 1 holds 32, the output of tick 4, and not the 16 shown at the last point on tick 5.
  const int expected[] = {0, 0, 0, 48, 32, 16,  // row 0 from a fresh channel: value 0 until tick 3
                          32, 32, 32, 48, 32, 16};  // row 1: the value reached (32) until tick 3
  for (size_t t = 0; t < std::size(expected); ++t) {
    s.Ticks(1);
    ASSERT_EQ(s.Ch().volumeEnvelope.output, expected[t]) << "tick " << t;
  }
}

TEST(MusicEngine, KeyOffWithoutVolumeEnvelopeSilencesAtOnce) {
  PlayingSong s(OneChannelSong(2, {{0, {C4, 1}}, {1, {0, 0, 0, 20, 0}}}));
  s.Ticks(6);
  EXPECT_EQ(s.V().volume, 127);
  // The first tick of row 1 is enough: no envelope is on, so no fadeout is waited for.
  s.Ticks(1);
  EXPECT_EQ(s.Ch().keyOff, 1) << "Kxx keys off";
  EXPECT_EQ(s.V().volume, 0);
}

TEST(MusicEngine, PanningEnvelopeSwingsLessNearTheEdges) {
  // The room to the nearer edge is divided by 32 and truncated before the swing of 32 is applied.
  // At 200 the room is 56, giving 1 * 32 and 232; at 240 it is 16, giving 0. The centre reaches
  // 256, which no longer fits in a byte.
  const int cases[][2] = {{128, 256}, {64, 128}, {0, 0}, {240, 240}, {200, 232}};
  for (const auto& [panning, expected] : cases) {
    SCOPED_TRACE(panning);
    SongLayout layout = OneChannelSong(1, {{0, {C4, 1}}});
    layout.instruments[0].samples[0].panning = uint8_t(panning);
    layout.instruments[0].panning = {{{0, 64}, {9, 64}}, -1, 0, 0, 0, EnvelopeOn};
    PlayingSong s(layout);
    s.Ticks(1);
    EXPECT_EQ(s.V().panning, expected);
  }
}

TEST(MusicEngine, AutoVibratoSweepsInAndFollowsItsWaveform) {
  struct Case {
    const char* name;
    uint8_t type, sweep, depth, rate;
    std::vector<int> offsets;  // the period offset after each tick
  };
  // The position moves by the rate and wraps at 256, so rate 64 repeats after 4 ticks and 32 after
  // 8. The sweep of 4 raises depth 8 by 2 a tick. Sine results round down, hence 11 on the way up
  // but -12 below zero. Types 2 and 3 have opposite signs at a quarter and three quarters, and
  // agree at the half.
  const Case cases[] = {
      {"square sweeping in over 4 ticks", 1, 4, 8, 0, {0, 2, 4, 6, 8, 8}},
      {"square at full depth", 1, 0, 8, 64, {8, 8, -8, -8, 8}},
      {"sine (its peak truncates to 63)", 0, 0, 16, 32, {0, 11, 15, 11, 0, -12, -16, -12}},
      {"type 2", 2, 0, 8, 64, {0, -4, 8, 4, 0}},
      {"type 3", 3, 0, 8, 64, {0, 4, 8, -4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongLayout layout = OneChannelSong(2, {{0, {C4, 1}}});
    InstrumentSpec& ins = layout.instruments[0];
    ins.vibratoType = c.type;
    ins.vibratoSweep = c.sweep;
    ins.vibratoDepth = c.depth;
    ins.vibratoRate = c.rate;
    PlayingSong s(layout);
    // The longest list has 8 ticks and so runs into row 1, which has no note: the vibrato carries
    // on over the row boundary.
    for (size_t t = 0; t < c.offsets.size(); ++t) {
      s.Ticks(1);
      EXPECT_EQ(s.Ch().periodOffset, c.offsets[t]) << "tick " << t;
    }
  }
}

}  // namespace
