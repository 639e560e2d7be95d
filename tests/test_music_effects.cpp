// test_music_effects.cpp — the volume column and pattern effects, one table of small songs, each
// played tick by tick and checked where the effect shows.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "music/xm_internal.h"
#include "tests/music_xm_fixture.h"

using namespace xmfx;

namespace {

// Checks what pattern effects and volume column commands do to a playing song. Cases() pairs small
// song layouts with check functions; EdgeCases loads each layout into a fresh PlayingSong, and the
// check moves it on with Ticks and compares channel, voice and song fields. Tick counts add up
// within a check: at speed 6, seven ticks end just after the first tick of row 1. Ticks do not
// move a voice's positionInt, so several checks write a marker value there and learn from its
// change, or its survival, whether the sample was restarted.
constexpr uint8_t C4 = 49;  // period 4608 in linear mode, 1712 in Amiga mode

// Effect numbers as the file holds them.
enum : uint8_t {
  // Effect letters go on counting after F, so G is 16 and X is 33. Ext and ExtraFine hold a
  // sub-effect in the parameter's high nibble and its value in the low one: Ext with 0x1F is E1F.
  Arp = 0, PortaUp = 1, PortaDown = 2, TonePorta = 3, Vibrato = 4, PortaSlide = 5, VibratoSlide = 6,
  Pan = 8, Offset = 9, Slide = 10, Jump = 11, Volume = 12, Break = 13, Ext = 14, Speed = 15,
  Global = 16, GlobalSlide = 17, EnvPos = 21, PanSlide = 25, Retrig = 27, Tremor = 29, ExtraFine = 33,
};

// One non-empty cell and its place. Row and channel must lie inside the grid they are given to,
// because Grid does not check them.
struct Placed {
  int row, channel;
  Cell cell;
};

// Builds a one-pattern song with one instrument, so 1 is the valid instrument number in a cell.
// Flags 1 selects linear periods and 0 Amiga periods.
SongLayout Grid(int channels, int rows, const std::vector<Placed>& cells, uint16_t flags = 1, int16_t speed = 6) {
  SongLayout s;
  s.channels = int16_t(channels);
  s.flags = flags;
  s.speed = speed;
  PatternSpec p;
  p.rows = rows;
  p.cells.resize(size_t(rows * channels));
  // Cells lie row by row: with 2 channels, row 3 of channel 1 is index 7. Two entries for one
  // place leave the later one.
  for (const Placed& c : cells) p.cells[size_t(c.row * channels + c.channel)] = c.cell;
  s.patterns.push_back(p);
  s.instruments.push_back(SimpleInstrument());
  return s;
}

// The one-channel form of Grid. Callers list just the rows that hold something; the others keep
// the empty cells that resize made.
SongLayout Rows(const std::vector<std::pair<int, Cell>>& cells, int rows = 4, uint16_t flags = 1, int16_t speed = 6) {
  std::vector<Placed> placed;
  for (const auto& [row, cell] : cells) placed.push_back({row, 0, cell});
  return Grid(1, rows, placed, flags, speed);
}

// An instrument whose one sample is long enough for sample offsets.
SongLayout WithLongSample(SongLayout s) {
  SampleSpec& sm = s.instruments[0].samples[0];
  // 600 lies between 2 * 256 and 3 * 256, so offset parameter 2 starts inside the sample and 3
  // lies beyond its end.
  sm.values.assign(600, 10);
  sm.type = 0;
  return s;
}

// Takes the layout by value and replaces the volume envelope of its first instrument, so it can
// wrap a call to Rows directly.
SongLayout WithEnvelope(SongLayout s, EnvelopeSpec e) {
  s.instruments[0].volume = std::move(e);
  return s;
}

// The name labels failures through SCOPED_TRACE. The check receives a song that has not ticked
// yet, so its first Ticks(1) plays the first tick of row 0.
struct EffectCase {
  const char* name;
  SongLayout layout;
  std::function<void(PlayingSong&)> check;
};

std::vector<EffectCase> Cases() {
  std::vector<EffectCase> c;
  // ---- memories: a 0 parameter repeats the last value
  c.push_back({"1xx memory", Rows({{0, {C4, 1, 0, PortaUp, 2}}, {1, {0, 0, 0, PortaUp, 0}}}), [](PlayingSong& s) {
                 // A plain slide skips the first tick of a row, so 12 ticks at speed 6 give 10
                 // slides. Each moves the period by 4 times the parameter, here 8.
                 s.Ticks(12);
                 EXPECT_EQ(s.Ch().period, 4608 - 10 * 8);
               }});
  c.push_back({"1xx stops at 56 in linear mode", Rows({{0, {C4, 1, 0, PortaUp, 0xFF}}}), [](PlayingSong& s) {
                 // Five slides of 255 * 4 = 1020 would take 4608 to -492, so the lower limit has
                 // to act.
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().period, 56);
               }});
  c.push_back({"1xx stops at 56 in Amiga mode", Rows({{0, {C4, 1, 0, PortaUp, 0xFF}}}, 4, 0), [](PlayingSong& s) {
                 // The first slide gives 692, still above the limit. The second would give -328
                 // and is held at 56.
                 s.Ticks(2);
                 EXPECT_EQ(s.Ch().period, 1712 - 1020);
                 s.Ticks(1);
                 EXPECT_EQ(s.Ch().period, 56);
               }});
  c.push_back({"2xx memory and no limit", Rows({{0, {C4, 1, 0, PortaDown, 0x40}}, {1, {0, 0, 0, PortaDown, 0}}}),
               [](PlayingSong& s) {
                 // Parameter 0x40 moves 256 a tick. The result, 7168, shows that sliding down has
                 // no clamp in this range.
                 s.Ticks(12);
                 EXPECT_EQ(s.Ch().period, 4608 + 10 * 256);
               }});
  {
    std::vector<std::pair<int, Cell>> rows = {{0, {C4, 1}}, {1, {C4 + 12, 0, 0, TonePorta, 8}}};
    // Rows 2 to 7 repeat the portamento with parameter 0, so the speed of 8 from row 1 has to be
    // remembered.
    for (int r = 2; r < 8; ++r) rows.push_back({r, {0, 0, 0, TonePorta, 0}});
    c.push_back({"3xx memory", Rows(rows, 8), [](PlayingSong& s) {
                   // Rows 1 and 2 have made 10 slides of 8 * 4 = 32 by now. An octave is 768, or
                   // 24 slides; by tick 48 there were 35 chances to slide, so without the stop the
                   // period would have overshot.
                   s.Ticks(18);
                   EXPECT_EQ(s.Ch().period, 4608 - 10 * 32);
                   s.Ticks(30);
                   EXPECT_EQ(s.Ch().period, 4608 - 768) << "stops at the target";
                 }});
  }
  c.push_back({"E1y and E2y on the first tick", Rows({{0, {C4, 1, 0, Ext, 0x1F}}, {1, {0, 0, 0, Ext, 0x23}}}),
               [](PlayingSong& s) {
                 // Seven ticks hold the first ticks of both rows. E1F takes 15 * 4 = 60 once and
                 // E23 adds 3 * 4 = 12 once; the five later ticks of row 0 add nothing.
                 s.Ticks(7);
                 EXPECT_EQ(s.Ch().period, 4608 - 60 + 12);
               }});
  c.push_back({"X1y and X2y memories",
               Rows({{0, {C4, 1, 0, ExtraFine, 0x13}}, {1, {0, 0, 0, ExtraFine, 0x10}},
                     {2, {0, 0, 0, ExtraFine, 0x25}}, {3, {0, 0, 0, ExtraFine, 0x20}}}),
               [](PlayingSong& s) {
                 // Nineteen ticks reach the first tick of row 3. Extra fine steps are not
                 // multiplied by 4, and X1 and X2 remember separately: X20 repeats the 5 of X25,
                 // not the 3 of X13.
                 s.Ticks(19);
                 EXPECT_EQ(s.Ch().period, 4608 - 3 - 3 + 5 + 5);
               }});
  c.push_back({"Axy memory", Rows({{0, {C4, 1, 0x30, Slide, 0x02}}, {1, {0, 0, 0, Slide, 0}}}), [](PlayingSong& s) {
                 // Volume column values are stored with 0x10 added, so 0x30 means 32. Axy slides
                 // on the five later ticks of a row: 5 * 2 = 10.
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().volume, 32 - 10);
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().volume, 32 - 20);
               }});
  c.push_back({"5xy and 6xy share the slide memory with A",
               Rows({{0, {C4, 1, 0x30, Slide, 0x20}}, {1, {0, 0, 0, PortaSlide, 0}}, {2, {0, 0, 0, VibratoSlide, 0}}}),
               [](PlayingSong& s) {
                 // Three rows of five slides up by 2 give 30. The start at 32 keeps the sum of 62
                 // below the cap of 64, which would otherwise hide a missing or extra slide.
                 s.Ticks(18);
                 EXPECT_EQ(s.Ch().volume, 32 + 30);
               }});
  c.push_back({"EAy and EBy share one memory",
               Rows({{0, {C4, 1, 0x30, Ext, 0xA4}}, {1, {0, 0, 0, Ext, 0xA0}}, {2, {0, 0, 0, Ext, 0xB0}},
                     {3, {0, 0, 0, Ext, 0xB2}}}),
               [](PlayingSong& s) {
                 // After the first tick of row 2 the volume went 36, 40, 36. EB0 there takes the 4
                 // that EA4 left behind, which proves the shared memory; EB2 then subtracts its
                 // own 2.
                 s.Ticks(13);
                 EXPECT_EQ(s.Ch().volume, 32 + 4 + 4 - 4);
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().volume, 32 + 4 + 4 - 4 - 2);
               }});
  c.push_back({"Hxy memory, heard only when the volume is next recomputed",
               Rows({{0, {C4, 1, 0, GlobalSlide, 0x01}}, {1, {0, 0, 0, GlobalSlide, 0}}}), [](PlayingSong& s) {
                 // The song value falls from 64 to 59 in five slides, while the voice keeps the
                 // volume computed on the first tick until something asks for a new one.
                 s.Ticks(6);
                 EXPECT_EQ(s.song->globalVolume, 59);
                 EXPECT_EQ(s.V().volume, 127) << "no volume flag on the slide's ticks";
                 s.Ticks(1);
                 // With the channel at full volume, 59 * 255 / 128 truncates to 117.
                 EXPECT_EQ(s.V().volume, 59 * 255 / 128) << "the next row recomputes it";
                 s.Ticks(5);
                 EXPECT_EQ(s.song->globalVolume, 54);
               }});
  c.push_back({"Pxy memory", Rows({{0, {C4, 1, 0, PanSlide, 0x20}}, {1, {0, 0, 0, PanSlide, 0}}}), [](PlayingSong& s) {
                 // High nibble 2 moves right by 2 on ten later ticks. The voice's panning follows
                 // the channel's here, unlike the voice volume in the Hxy case.
                 s.Ticks(12);
                 EXPECT_EQ(s.Ch().panning, 128 + 20);
                 EXPECT_EQ(s.V().panning, 148);
               }});
  c.push_back({"Rxy memory", Rows({{0, {C4, 1, 0x30, Retrig, 0x92}}, {1, {0, 0, 0, Retrig, 0}}}), [](PlayingSong& s) {
                 // Type 9 adds 1 at each retrigger, and interval 2 gives two retriggers in a
                 // six-tick row. Without the memory the second row would add nothing and leave 34.
                 s.Ticks(12);
                 EXPECT_EQ(s.Ch().volume, 32 + 4);
               }});
  c.push_back({"Txy memory: on x+1 ticks, off y+1 ticks", Rows({{0, {C4, 1, 0, Tremor, 0x11}}, {1, {0, 0, 0, Tremor, 0}}}),
               [](PlayingSong& s) {
                 // The cycle of two ticks on and two off runs across the row boundary: tick 6
                 // starts a silent pair instead of beginning a new cycle.
                 const int heard[] = {127, 127, 0, 0, 127, 127, 0, 0, 127, 127, 0, 0};
                 for (int t = 0; t < 12; ++t) {
                   s.Ticks(1);
                   EXPECT_EQ(s.V().volume, heard[t]) << "tick " << t;
                 }
               }});
  c.push_back({"9xx memory", WithLongSample(Rows({{0, {C4, 1, 0, Offset, 2}}, {1, {C4, 0, 0, Offset, 0}}})),
               [](PlayingSong& s) {
                 s.Ticks(1);
                 EXPECT_EQ(s.V().positionInt, 512u);
                 // Moves the voice away from 512, so the next comparison can only hold if the
                 // second note starts it there again with the remembered offset.
                 s.V().positionInt = 3;
                 s.Ticks(6);
                 EXPECT_EQ(s.V().positionInt, 512u);
               }});
  c.push_back({"9xx beyond the sample silences the channel", WithLongSample(Rows({{0, {C4, 1, 0, Offset, 3}}})),
               [](PlayingSong& s) {
                 // 3 * 256 = 768 is past the 600 values, so the voice ends up with no sample
                 // instead of starting at its beginning or end.
                 s.Ticks(1);
                 EXPECT_EQ(s.V().sample, nullptr);
               }});
  c.push_back({"9xx without a note offsets the next trigger",
               WithLongSample(Rows({{0, {C4, 1}}, {1, {0, 0, 0, Offset, 1}}, {2, {C4, 0}}})), [](PlayingSong& s) {
                 // At the first tick of row 1 the offset is stored in the voice, but the playing
                 // sample stays where it is. The note in row 2 then starts at 256.
                 s.Ticks(7);
                 EXPECT_EQ(s.V().startOffset, 256u);
                 EXPECT_EQ(s.V().positionInt, 0u);
                 s.Ticks(6);
                 EXPECT_EQ(s.V().positionInt, 256u);
               }});
  // ---- vibrato
  c.push_back({"4xy keeps the old speed or depth for a 0 nibble",
               Rows({{0, {C4, 1, 0, Vibrato, 0x23}}, {1, {0, 0, 0, Vibrato, 0x05}}, {2, {0, 0, 0, Vibrato, 0x40}}}),
               [](PlayingSong& s) {
                 // 0x05 changes the depth and keeps speed 2; 0x40 changes the speed and keeps
                 // depth 5.
                 s.Ticks(7);
                 EXPECT_EQ(s.Ch().vibratoSpeed, 2);
                 EXPECT_EQ(s.Ch().vibratoDepth, 5);
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().vibratoSpeed, 4);
                 EXPECT_EQ(s.Ch().vibratoDepth, 5);
               }});
  c.push_back({"4xy on the first tick uses the present position, which moves speed - 1 times a row",
               Rows({{0, {C4, 1, 0, Vibrato, 0x48}}, {1, {0, 0, 0, Vibrato, 0}}}), [](PlayingSong& s) {
                 s.Ticks(1);
                 EXPECT_EQ(s.Ch().periodOffset, 0);
                 // Later ticks compute the offset first and move the position afterwards. Tick 1
                 // therefore still uses position 0, and tick 2 is the first to use 4: 776 >> 5 =
                 // 24.
                 s.Ticks(2);
                 EXPECT_EQ(s.Ch().periodOffset, -24) << "position 4: 97 * 8 >> 5, low bits cleared";
                 s.Ticks(3);
                 EXPECT_EQ(s.Ch().vibratoPosition, 20);
                 // The first tick of the next row reads position 20 without moving it. 1888 >> 5
                 // is 59, and clearing the two low bits leaves 56.
                 s.Ticks(1);
                 EXPECT_EQ(s.Ch().vibratoPosition, 20);
                 EXPECT_EQ(s.Ch().periodOffset, -56) << "position 20: 236 * 8 >> 5, low bits cleared";
               }});
  c.push_back({"ramp vibrato of depth 15 at position 31", Rows({{0, {C4, 1, 0, Vibrato, 0x0F}}}), [](PlayingSong& s) {
                 s.Ticks(1);
                 // Waveform and position are written into the channel after the first tick, so the
                 // next tick computes from exactly position 31 without having to count up to it.
                 s.Ch().waveformControl = 1;
                 s.Ch().vibratoPosition = 31;
                 s.Ticks(1);
                 EXPECT_EQ(s.Ch().periodOffset, -116);
               }});
  c.push_back({"square vibrato and E4y", Rows({{0, {C4, 1, 0, Ext, 0x42}}, {1, {0, 0, 0, Vibrato, 0x14}}}),
               [](PlayingSong& s) {
                 // E42 picks the waveform in row 0 and the 4xy of row 1 uses it. Depth 4 gives
                 // 1020 >> 5 = 31, cut to 28; the square is already at full height at position 0.
                 s.Ticks(7);
                 EXPECT_EQ(s.Ch().periodOffset, -(((255 * 4) >> 5) & ~3));
                 s.Ticks(5);
                 EXPECT_EQ(s.Ch().vibratoPosition, 5);
               }});
  // ---- volume and panning
  c.push_back({"C50 gives volume 64 and G50 global volume 64",
               Rows({{0, {C4, 1, 0x10, Global, 0x20}}, {1, {0, 0, 0, Volume, 0x50}}, {2, {0, 0, 0, Global, 0x50}}}),
               [](PlayingSong& s) {
                 // Volume column 0x10 is volume 0, the lowest value it can set, and not an empty
                 // column.
                 s.Ticks(1);
                 EXPECT_EQ(s.Ch().volume, 0);
                 EXPECT_EQ(s.song->globalVolume, 32);
                 s.Ticks(6);
                 // 0x50 is 80 and is cut to 64. With global volume 32 the voice gets 32 * 255 /
                 // 128 = 63.
                 EXPECT_EQ(s.Ch().volume, 64);
                 EXPECT_EQ(s.V().volume, 63);
                 s.Ticks(6);
                 EXPECT_EQ(s.song->globalVolume, 64);
                 EXPECT_EQ(s.V().volume, 127);
               }});
  c.push_back({"8xx and E8y set the panning", Rows({{0, {C4, 1, 0, Pan, 0x30}}, {1, {0, 0, 0, Ext, 0x8F}}}),
               [](PlayingSong& s) {
                 s.Ticks(1);
                 EXPECT_EQ(s.V().panning, 0x30);
                 // E8y scales its nibble by 16: 15 * 16 = 240.
                 s.Ticks(6);
                 EXPECT_EQ(s.V().panning, 240);
               }});
  c.push_back({"volume column slides: plain on every tick, fine on the first only",
               Rows({{0, {C4, 1, 0x62}}, {1, {0, 0, 0x82}}, {2, {0, 0, 0x93}}, {3, {0, 0, 0xD1}}}), [](PlayingSong& s) {
                 // Unlike Axy, the plain column slide also acts on the first tick, so 0x62 takes 6
                 // * 2 = 12. The fine ones act once a row: 52 - 2 = 50, then 50 + 3 = 53.
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().volume, 64 - 12);
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().volume, 64 - 14);
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().volume, 64 - 11);
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().panning, 128 - 6);
               }});
  c.push_back({"volume column set, panning, vibrato speed and depth",
               Rows({{0, {C4, 1, 0x2A}}, {1, {0, 0, 0xC3}}, {2, {0, 0, 0xA4}}, {3, {0, 0, 0xB8}}}), [](PlayingSong& s) {
                 // 0x2A less 0x10 is 26. The other commands keep their value in the low nibble,
                 // and panning scales it by 16: 0xC3 gives 0x30.
                 s.Ticks(1);
                 EXPECT_EQ(s.Ch().volume, 0x1A);
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().panning, 0x30);
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().vibratoSpeed, 4);
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().vibratoDepth, 8);
                 // Two later ticks at the speed of 4 set by the row before move the position to 8.
                 s.Ticks(2);
                 EXPECT_EQ(s.Ch().vibratoPosition, 8) << "the depth column vibrates on later ticks";
               }});
  c.push_back({"volume column tone portamento does not hold the note back",
               Rows({{0, {C4, 1}}, {1, {C4 + 12, 0, 0xF2}}, {2, {C4, 0, 0xF0}}}), [](PlayingSong& s) {
                 // The marker 9 tells a pitch change from a restart: the period jumps a whole
                 // octave to 3840 on the row's first tick, yet the sample plays on.
                 s.Ticks(6);
                 s.V().positionInt = 9;
                 s.Ticks(1);
                 EXPECT_EQ(s.Ch().period, 3840);
                 // The column's nibble is scaled by 16, so 0xF2 stores a speed of 32.
                 EXPECT_EQ(s.Ch().tonePortaSpeed, 32);
                 EXPECT_EQ(s.V().positionInt, 9u) << "not retriggered";
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().period, 4608);
                 EXPECT_EQ(s.Ch().tonePortaSpeed, 32) << "0 keeps the speed";
               }});
  c.push_back({"Lxx moves the volume envelope",
               WithEnvelope(Rows({{0, {C4, 1, 0, EnvPos, 5}}, {1, {0, 0, 0, EnvPos, 20}}}),
                            {{{0, 64}, {10, 0}}, -1, 0, 0, 0, EnvelopeOn}),
               [](PlayingSong& s) {
                 // The envelope falls 6.4 a tick from 64, so position 5 gives 32 and position 6
                 // gives 25.6, truncated to 25.
                 s.Ticks(1);
                 EXPECT_EQ(s.Ch().volumeEnvelope.output, 32);
                 EXPECT_EQ(s.Ch().volumeEnvelope.tick, 5);
                 s.Ticks(1);
                 EXPECT_EQ(s.Ch().volumeEnvelope.output, 25);
                 // The last point lies at tick 10 and the new position 20 is past it, so the
                 // output rests at the last value and the envelope counts as finished.
                 s.Ticks(5);
                 EXPECT_EQ(s.Ch().volumeEnvelope.output, 0);
                 EXPECT_EQ(s.Ch().volumeEnvelope.finished, 1);
               }});
  c.push_back({"Lxx leaves an envelope that is off alone", Rows({{0, {C4, 1, 0, EnvPos, 5}}}), [](PlayingSong& s) {
                 s.Ticks(1);
                 EXPECT_EQ(s.Ch().volumeEnvelope.output, 64);
                 EXPECT_EQ(s.Ch().volumeEnvelope.tick, 0);
               }});
  // ---- pitch
  c.push_back({"arpeggio in linear mode", Rows({{0, {C4, 1, 0, Arp, 0x37}}}), [](PlayingSong& s) {
                 // A half step is 64 period units, so nibbles 3 and 7 give 192 and 448. The cycle
                 // is three ticks long, and a row of six plays it twice.
                 const int offsets[] = {0, 192, 448, 0, 192, 448};
                 for (int t = 0; t < 6; ++t) {
                   s.Ticks(1);
                   EXPECT_EQ(s.Ch().periodOffset, offsets[t]) << "tick " << t;
                 }
               }});
  c.push_back({"arpeggio in Amiga mode", Rows({{0, {C4, 1, 0, Arp, 0x37}}}, 4, 0), [](PlayingSong& s) {
                 // Amiga periods are not evenly spaced, so the offset comes from the period of the
                 // note itself: C4 is real note 48, and 3 half steps up is 51.
                 s.Ticks(2);
                 EXPECT_EQ(s.Ch().periodOffset, AmigaPeriod(51, 0) - 1712);
                 EXPECT_EQ(s.V().frequency, 14317056 / AmigaPeriod(51, 0));
               }});
  c.push_back({"E5y sets the finetune of the sample for later notes",
               Rows({{0, {C4, 1, 0, Ext, 0x5F}}, {1, {C4, 1}}}), [](PlayingSong& s) {
                 // The note in the same cell already has its period when E5F changes the finetune,
                 // so it stays at 4608. The next note reads the changed sample and gets 15 / 2 = 7
                 // less.
                 s.Ticks(1);
                 EXPECT_EQ(s.Ch().notePeriod, 4608);
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().notePeriod, 4608 - 7);
               }});
  // ---- notes
  c.push_back({"ECy cuts on tick y, EC0 never", Rows({{0, {C4, 1, 0, Ext, 0xC2}}, {1, {C4, 1, 0, Ext, 0xC0}}}),
               [](PlayingSong& s) {
                 // Ticks count from 0 within a row, so after two calls tick 2 has not played yet.
                 // The third brings the cut.
                 s.Ticks(2);
                 EXPECT_EQ(s.Ch().volume, 64);
                 s.Ticks(1);
                 EXPECT_EQ(s.Ch().volume, 0);
                 EXPECT_EQ(s.V().volume, 0);
                 // Now at tick 2 of row 1: the new note has restored the volume, and EC0 has left
                 // it alone.
                 s.Ticks(6);
                 EXPECT_EQ(s.Ch().volume, 64);
               }});
  c.push_back({"EDy delays the note and its volume column", Rows({{0, {C4, 1, 0x20, Ext, 0xD2}}}), [](PlayingSong& s) {
                 // Until tick 2 the cell must leave no trace, neither a sample nor its volume.
                 // Then 0x20 gives volume 16 together with the note.
                 s.Ticks(2);
                 EXPECT_EQ(s.V().sample, nullptr);
                 EXPECT_EQ(s.Ch().volume, 0) << "the fresh channel's values are back";
                 s.Ticks(1);
                 EXPECT_NE(s.V().sample, nullptr);
                 EXPECT_EQ(s.Ch().volume, 16);
                 EXPECT_EQ(s.Ch().period, 4608);
               }});
  c.push_back({"ED with y not below the row's length never triggers", Rows({{0, {C4, 1, 0, Ext, 0xD6}}}),
               [](PlayingSong& s) {
                 // At speed 6 the ticks of a row are 0 to 5, so tick 6 never comes. Running on
                 // into the next row shows that the note is not carried over.
                 s.Ticks(12);
                 EXPECT_EQ(s.V().sample, nullptr);
               }});
  c.push_back({"E9y retriggers every y ticks", Rows({{0, {C4, 1, 0, Ext, 0x92}}}), [](PlayingSong& s) {
                 // Ticks 0 and 1 are over. Tick 2 restarts the sample and clears the marker; tick
                 // 3 is not a multiple of 2 and leaves it.
                 s.Ticks(2);
                 s.V().positionInt = 9;
                 s.Ticks(1);
                 EXPECT_EQ(s.V().positionInt, 0u);
                 s.V().positionInt = 9;
                 s.Ticks(1);
                 EXPECT_EQ(s.V().positionInt, 9u);
               }});
  // ---- song position
  c.push_back({"F00 reads a new row on every tick", Rows({{0, {0, 0, 0, Speed, 0}}}, 8), [](PlayingSong& s) {
                 s.Ticks(3);
                 EXPECT_EQ(SongGetRow(s.song), 2);
               }});
  c.push_back({"Fxx from 32 sets the BPM", Rows({{0, {0, 0, 0, Speed, 0x80}}}), [](PlayingSong& s) {
                 // 0x80 is 128, and 110250 / 128 truncates to 861 samples a tick.
                 s.Ticks(1);
                 EXPECT_EQ(s.song->bpm, 128);
                 EXPECT_EQ(s.song->samplesPerTick, 110250 / 128);
               }});
  c.push_back({"EEy repeats the row y times its speed", Rows({{0, {0, 0, 0, Ext, 0xE2}}}, 4, 1, 2), [](PlayingSong& s) {
                 // The row plays once and is repeated twice at speed 2, so it holds for 3 * 2 = 6
                 // ticks, and the seventh reads row 1.
                 s.Ticks(6);
                 EXPECT_EQ(SongGetRow(s.song), 0);
                 s.Ticks(1);
                 EXPECT_EQ(SongGetRow(s.song), 1);
               }});
  {
    // D above 63 breaks to row 0; D on the last order goes to order 0, not to the restart position.
    SongLayout s = Rows({{0, {0, 0, 0, Break, 0x70}}}, 4, 1, 1);
    PatternSpec second;
    second.rows = 4;
    // The parameter's digits are read as decimal. This break stands on the last order, so it wraps
    // to order 0 but still keeps its row 2.
    second.cells = {{0, 0, 0, Break, 0x02}};
    s.patterns.push_back(second);
    s.songLength = 2;
    s.restart = 1;
    s.orders = {0, 1};
    c.push_back({"pattern breaks", s, [](PlayingSong& p) {
                   // At speed 1 each tick is a row. After rows 2 and 3 the first pattern simply
                   // ends, which leads to order 1 without a break.
                   const int seen[][2] = {{0, 0}, {1, 0}, {0, 2}, {0, 3}, {1, 0}};
                   for (const auto& [order, row] : seen) {
                     p.Ticks(1);
                     EXPECT_EQ(SongGetOrder(p.song), order);
                     EXPECT_EQ(SongGetRow(p.song), row);
                   }
                 }});
  }
  {
    SongLayout s = Rows({{0, {0, 0, 0, Break, 0x10}}}, 8, 1, 1);
    PatternSpec shorter;
    // The break asks for row 10, and this pattern has rows 0 to 3.
    shorter.rows = 4;
    s.patterns.push_back(shorter);
    s.songLength = 2;
    s.orders = {0, 1};
    c.push_back({"a break past the next pattern's rows plays its first row", s, [](PlayingSong& p) {
                   p.Ticks(2);
                   EXPECT_EQ(SongGetOrder(p.song), 1);
                   EXPECT_EQ(SongGetRow(p.song), 0);
                 }});
  }
  // Puts two effects side by side in row 0, the first in the left channel, which is handled first.
  // The three orders share one pattern, so a result tells orders apart by number alone.
  auto jumpSong = [](Cell first, Cell second) {
    SongLayout s = Grid(2, 8, {{0, 0, first}, {0, 1, second}}, 1, 1);
    s.songLength = 3;
    s.orders = {0, 0, 0};
    return s;
  };
  c.push_back({"B then D: B's order, D's row", jumpSong({0, 0, 0, Jump, 2}, {0, 0, 0, Break, 5}), [](PlayingSong& s) {
                 // The second tick plays the row landed on. D, handled after B, replaces the row
                 // and leaves the order that B chose.
                 s.Ticks(2);
                 EXPECT_EQ(SongGetOrder(s.song), 2);
                 EXPECT_EQ(SongGetRow(s.song), 5);
               }});
  c.push_back({"D then B: B's order and row 0", jumpSong({0, 0, 0, Break, 5}, {0, 0, 0, Jump, 2}), [](PlayingSong& s) {
                 // B, handled last, sets the row back to 0 and discards the 5 from D.
                 s.Ticks(2);
                 EXPECT_EQ(SongGetOrder(s.song), 2);
                 EXPECT_EQ(SongGetRow(s.song), 0);
               }});
  c.push_back({"B past the song length goes to order 0", jumpSong({0, 0, 0, Jump, 9}, {}), [](PlayingSong& s) {
                 s.Ticks(2);
                 EXPECT_EQ(SongGetOrder(s.song), 0);
                 EXPECT_EQ(SongGetRow(s.song), 0);
               }});
  c.push_back({"E6y loops the body y + 1 times and reports the start minus one",
               Rows({{1, {0, 0, 0, Ext, 0x60}}, {3, {0, 0, 0, Ext, 0x62}}}, 6, 1, 1), [](PlayingSong& s) {
                 // The rows really played are 0, 1 2 3, 1 2 3, 1 2 3, 4. When row 3 jumps back, it
                 // stores start - 1 = 0 so that the usual step to the next row lands on 1; the
                 // last pass reports 3.
                 const int rows[] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 3, 4};
                 for (int row : rows) {
                   s.Ticks(1);
                   EXPECT_EQ(SongGetRow(s.song), row);
                 }
               }});
  c.push_back({"E6y looping to row 0 reports row -1", Rows({{0, {0, 0, 0, Ext, 0x60}}, {1, {0, 0, 0, Ext, 0x61}}}, 4, 1, 2),
               [](PlayingSong& s) {
                 // With the start at row 0 the stored value is -1 and stays for both ticks of the
                 // looping row, so the row number must remain signed.
                 const int rows[] = {0, 0, -1, -1, 0, 0, 1, 1, 2};
                 for (int row : rows) {
                   s.Ticks(1);
                   EXPECT_EQ(SongGetRow(s.song), row);
                 }
               }});
  return c;
}

TEST(MusicEffects, EdgeCases) {
  for (const EffectCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    PlayingSong s(c.layout);
    // A failed load ends the whole test here, since the check would use a null song. A failed
    // EXPECT inside a check lets the later cases run.
    ASSERT_NE(s.song, nullptr) << XmLoadError();
    c.check(s);
  }
}

TEST(MusicEffects, MultiRetriggerVolumeTable) {
  // Volume 32, one retrigger on tick 1 with interval 1.
  const int after[16] = {32, 31, 30, 28, 24, 16, 21, 16, 32, 33, 34, 36, 40, 48, 48, 64};
  // Types 0 and 8 leave the volume alone. 1 to 5 subtract 1, 2, 4, 8, 16 and 9 to 13 add them; 6
  // gives two thirds, 7 half, 14 one and a half times, 15 double. From 32, types 5 and 7 both give
  // 16, and 13 and 14 both give 48, so this start value cannot tell those pairs apart.
  for (int type = 0; type < 16; ++type) {
    SCOPED_TRACE(type);
    PlayingSong s(Rows({{0, {C4, 1, 0x30, Retrig, uint8_t(type << 4 | 1)}}}));
    s.Ticks(1);
    s.V().positionInt = 4;
    s.Ticks(1);
    EXPECT_EQ(s.Ch().volume, after[type]);
    EXPECT_EQ(s.V().positionInt, 0u) << "retriggered";
  }
  // Doubling 64 would give 128, so this run reaches the upper limit, which the table only touches.
  PlayingSong loud(Rows({{0, {C4, 1, 0x50, Retrig, 0xF1}}}));
  loud.Ticks(2);
  EXPECT_EQ(loud.Ch().volume, 64) << "kept within 0..64";
}

}  // namespace
