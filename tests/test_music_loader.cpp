// test_music_loader.cpp — the XM loader: what files turn into, and damaged files loading or failing cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "tests/music_xm_fixture.h"
#include "tools/xm_writer/xm_writer.h"

using namespace xmfx;

namespace {

// XM numbers its notes from 1 for C-0, twelve to the octave, so C-4 is 4 * 12 + 1 = 49.
constexpr uint8_t C4Note = 49;

// Frees the loaded song when the test's scope ends, including when an ASSERT returns early. It
// owns the pointer outright, so a holder must not be copied: both copies would free the same song.
// Tests check `song.song` for null before they use the arrow, which does no check of its own.
struct SongHolder {
  Song* song;
  explicit SongHolder(Song* s) : song(s) {}
  ~SongHolder() { SongFree(song); }
  Song* operator->() const { return song; }
};

// Builds an 8-bit sample, where a value is one byte, so the loop bounds read the same in bytes and
// in values. The width stays at the spec's default; SampleLoopsInSamples sets `sixteen`
// afterwards, and from then on the same bounds count two bytes to a value.
SampleSpec Sample8(std::vector<int> values, uint8_t type = 0, uint32_t loopStart = 0, uint32_t loopLength = 0) {
  SampleSpec s;
  s.values = std::move(values);
  s.type = type;
  s.loopStart = loopStart;
  s.loopLength = loopLength;
  return s;
}

// Sends one pattern through each of the two cell encodings and expects the same kind of cells from
// both. Cells run row by row across the channels, so with two channels index 2 is row 1, channel
// 0.
TEST(MusicLoader, HeaderPatternsAndCells) {
  SongLayout layout;
  layout.channels = 2;
  layout.songLength = 3;
  layout.restart = 1;
  layout.speed = 4;
  layout.bpm = 140;
  layout.flags = 0;
  // The highest order is 1, so patterns 0 and 1 are referenced, which gives the count of 2 checked
  // below.
  layout.orders = {1, 0, 1};
  PatternSpec p0;  // mask form
  p0.rows = 2;
  // The odd values sit just past the limits: instrument 130 against a maximum of 128, and note 98
  // against key off at 97. Each is dropped alone, while the other fields of its cell survive.
  p0.cells = {{49, 1, 0x40, 0x0C, 0x20}, {97, 0, 0, 0, 0}, {0, 130, 0, 0, 0}, {98, 128, 0, 0x0F, 3}};
  PatternSpec p1;  // plain form
  p1.rows = 3;
  p1.plainCells = true;
  // Only two of the six cells are given; the rest must load as empty, which the check on `d[5]`
  // samples.
  p1.cells = {{1, 2, 0x10, 4, 0x11}, {96, 0, 0, 0, 0}};
  layout.patterns = {p0, p1};
  layout.instruments.push_back(SimpleInstrument());
  SongHolder song(LoadBytes(BuildXm(layout)));
  ASSERT_NE(song.song, nullptr) << XmLoadError();

  EXPECT_EQ(song->songLength, 3);
  EXPECT_EQ(song->restartPosition, 1);
  EXPECT_EQ(song->channelCount, 2);
  EXPECT_EQ(song->defaultSpeed, 4);
  EXPECT_EQ(song->defaultBpm, 140);
  EXPECT_EQ(song->flags, 0);
  EXPECT_EQ(song->initialGlobalVolume, 64);
  EXPECT_EQ(song->tickRoutine, &XmTick);
  EXPECT_EQ(song->referencedPatternCount, 2);
  EXPECT_EQ(song->patternRecordCount, 2);
  ASSERT_EQ(song->patterns[0].rowCount, 2);
  const PatternCell* c = song->patterns[0].cells;
  EXPECT_EQ(c[0].note, 49);
  EXPECT_EQ(c[0].instrument, 1);
  EXPECT_EQ(c[0].volume, 0x40);
  EXPECT_EQ(c[0].effect, 0x0C);
  EXPECT_EQ(c[0].param, 0x20);
  EXPECT_EQ(c[1].note, 255) << "97 is key off";
  EXPECT_EQ(c[2].instrument, 0) << "instruments above 128 are none";
  EXPECT_EQ(c[3].note, 0) << "notes above 97 are none";
  EXPECT_EQ(c[3].instrument, 128);
  EXPECT_EQ(c[3].effect, 0x0F);
  EXPECT_EQ(c[3].param, 3);
  ASSERT_EQ(song->patterns[1].rowCount, 3);
  const PatternCell* d = song->patterns[1].cells;
  EXPECT_EQ(d[0].note, 1);
  EXPECT_EQ(d[0].instrument, 2);
  EXPECT_EQ(d[0].volume, 0x10);
  EXPECT_EQ(d[0].effect, 4);
  EXPECT_EQ(d[0].param, 0x11);
  EXPECT_EQ(d[1].note, 96);
  EXPECT_EQ(d[5].note, 0);
}

// The pattern table must cover every order that plays, even where the file holds fewer patterns.
// With a song length of 3 the orders 0, 4 and 1 count, so the table needs 4 + 1 = 5 records,
// although the file has two patterns.
TEST(MusicLoader, OrdersPastThePatternCountGetEmptyPatternsAndEmptyPackedPatternsReadNothing) {
  SongLayout layout;
  layout.channels = 3;
  layout.songLength = 3;
  layout.orders = {0, 4, 1, 9};  // 9 lies beyond the song length and does not count
  PatternSpec empty;
  empty.rows = 16;
  // A pattern that declares no packed data has rows but no cell bytes. Reading cells for it anyway
  // would eat the next pattern's bytes and shift everything after it, hence the checks on pattern
  // 1 and on the instrument's volume.
  empty.packedEmpty = true;
  PatternSpec full;
  full.rows = 1;
  full.cells = {{10, 1, 0, 0, 0}, {11, 1, 0, 0, 0}, {12, 1, 0, 0, 0}};
  layout.patterns = {empty, full};
  layout.instruments.push_back(SimpleInstrument(33));
  SongHolder song(LoadBytes(BuildXm(layout)));
  ASSERT_NE(song.song, nullptr) << XmLoadError();
  EXPECT_EQ(song->referencedPatternCount, 5);
  EXPECT_EQ(song->patternRecordCount, 5);
  EXPECT_EQ(song->patterns[0].rowCount, 16);
  for (int k = 0; k < 16 * 3; ++k) EXPECT_EQ(song->patterns[0].cells[k].note, 0);
  EXPECT_EQ(song->patterns[1].cells[2].note, 12) << "the empty pattern consumed no cell bytes";
  // Patterns 2 to 4 are not in the file and become 64 empty rows. That includes 2 and 3, which no
  // order names. The last cell of 64 * 3 is read to show that the storage covers all three
  // channels.
  for (int p = 2; p < 5; ++p) {
    EXPECT_EQ(song->patterns[p].rowCount, 64);
    ASSERT_NE(song->patterns[p].cells, nullptr);
    EXPECT_EQ(song->patterns[p].cells[64 * 3 - 1].note, 0);
  }
  EXPECT_EQ(song->instruments[0].samples[0]->volume, 33) << "instruments read after the patterns";
}

// One loop as the file states it and as the loaded sample must hold it. The file counts in bytes
// and the loader in values, so a 16-bit start of 4 and length of 8 become 2 and 4.
struct LoopCase {
  const char* name;
  bool sixteen;
  uint8_t type;
  int values;
  uint32_t loopStart, loopLength;  // bytes, as in the file
  uint8_t wantType;
  uint32_t wantLength, wantStart, wantLoopLength;
};

// Each case builds a song with one sample and compares the loop that comes out. A sample without a
// usable loop reports start 0 and its whole length as the loop length, whatever bounds the file
// gave.
TEST(MusicLoader, SampleLoopsInSamples) {
  // A loop running past the end is cut to length minus start: 6 + 100 over 10 values leaves 4. In
  // the last case 5 + 0xFFFFFFFF wraps to 4 in 32 bits and would look as if it fitted, so
  // comparing the plain sum with the length is not enough. Halving comes before the test for an
  // empty loop: a 16-bit loop of 1 byte becomes 0 and counts as none.
  const LoopCase cases[] = {
      {"unlooped", false, 0, 10, 3, 4, SampleLoopNone, 10, 0, 10},
      {"forward", false, 1, 10, 2, 6, SampleLoopForward, 10, 2, 6},
      {"both bits are ping-pong", false, 3, 10, 2, 6, SampleLoopPingPong, 10, 2, 6},
      {"ping-pong", false, 2, 10, 0, 10, SampleLoopPingPong, 10, 0, 10},
      {"loop length 0", false, 1, 10, 4, 0, SampleLoopNone, 10, 0, 10},
      {"16-bit halves", true, 1, 10, 4, 8, SampleLoopForward, 10, 2, 4},
      {"16-bit loop halves to 0", true, 1, 10, 4, 1, SampleLoopNone, 10, 0, 10},
      {"loop past the end is cut", false, 1, 10, 6, 100, SampleLoopForward, 10, 6, 4},
      {"loop starting past the end is none", false, 2, 10, 12, 4, SampleLoopNone, 10, 0, 10},
      {"loop wrapping 32 bits is cut", false, 1, 10, 5, 0xFFFFFFFF, SampleLoopForward, 10, 5, 5},
  };
  for (const LoopCase& lc : cases) {
    SCOPED_TRACE(lc.name);
    SongLayout layout;
    layout.patterns.push_back({});
    InstrumentSpec ins;
    SampleSpec s = Sample8(std::vector<int>(size_t(lc.values), 5), lc.type, lc.loopStart, lc.loopLength);
    s.sixteen = lc.sixteen;
    ins.samples.push_back(s);
    layout.instruments.push_back(ins);
    SongHolder song(LoadBytes(BuildXm(layout)));
    ASSERT_NE(song.song, nullptr) << XmLoadError();
    const Sample* smp = song->instruments[0].samples[0];
    EXPECT_EQ(smp->loopType, lc.wantType);
    EXPECT_EQ(smp->length, lc.wantLength);
    EXPECT_EQ(smp->loopStart, lc.wantStart);
    EXPECT_EQ(smp->loopLength, lc.wantLoopLength);
    // Samples are held as 16-bit values after loading, whichever width the file used.
    EXPECT_EQ(smp->bits, 16);
  }
}

// File samples are stored as differences from the value before. Loading sums them, widens 8-bit
// values by 256 and writes one guard value at the playing end, the value that sounds next there:
// the first value for an unlooped sample, the loop's start for a forward loop, and the last loop
// value again for ping-pong.
TEST(MusicLoader, SampleDataIsDeltaDecodedWidenedAndGuarded) {
  SongLayout layout;
  layout.patterns.push_back({});
  InstrumentSpec ins;
  ins.samples.push_back(Sample8({1, -2, 127, -128, 3}, 0));               // unlooped: guard repeats data[0]
  // The loop covers indexes 1 to 3, so its end is 4, inside the data. The guard therefore replaces
  // the sample's own fifth value: 50 becomes 20 here and 40 in the ping-pong sample below.
  ins.samples.push_back(Sample8({10, 20, 30, 40, 50}, 1, 1, 3));          // forward: guard is data[start]
  ins.samples.push_back(Sample8({10, 20, 30, 40, 50}, 2, 1, 3));          // ping-pong: guard is data[E-1]
  SampleSpec wide;
  wide.sixteen = true;
  // From 1000 to -32768 the difference is -33768, stored as 31768; adding it to 1000 gives 32768,
  // which is -32768 again only if the running sum also wraps in 16 bits.
  wide.values = {1000, -32768, 32767, -5};  // deltas wrap in 16 bits
  ins.samples.push_back(wide);
  ins.noteMap[0] = 1;
  layout.instruments.push_back(ins);
  SongHolder song(LoadBytes(BuildXm(layout)));
  ASSERT_NE(song.song, nullptr) << XmLoadError();
  const Instrument& in = song->instruments[0];
  ASSERT_EQ(in.sampleCount, 4);
  const int16_t* a = in.samples[0]->data;
  EXPECT_EQ(a[0], 256);
  EXPECT_EQ(a[1], -512);
  EXPECT_EQ(a[2], 127 * 256);
  EXPECT_EQ(a[3], -128 * 256);
  EXPECT_EQ(a[4], 3 * 256);
  EXPECT_EQ(a[5], 256) << "guard";
  EXPECT_EQ(a[6], 0);
  EXPECT_EQ(in.samples[1]->data[4], 20 * 256);
  EXPECT_EQ(in.samples[2]->data[4], 40 * 256);
  const int16_t* w = in.samples[3]->data;
  EXPECT_EQ(w[0], 1000);
  EXPECT_EQ(w[1], -32768);
  EXPECT_EQ(w[2], 32767);
  EXPECT_EQ(w[3], -5);
  EXPECT_EQ(w[4], 1000);
  EXPECT_EQ(in.noteMap[0], 1);
  // Slots without a sample point to the shared EmptySample rather than null, so a note mapped to
  // one still reaches a sample record.
  for (int k = 4; k < 16; ++k) EXPECT_EQ(in.samples[k], &EmptySample);
}

// Three instruments in a row: one with fields out of range, one without samples, one ordinary. The
// last also shows that the loader kept its place in the file through the first two.
TEST(MusicLoader, InstrumentFieldsAreBroughtIntoRange) {
  SongLayout layout;
  layout.patterns.push_back({});
  InstrumentSpec a = SimpleInstrument();
  a.samples[0].volume = 90;
  a.volume = {{{0, 64}}, 1, 0, 0, 0, EnvelopeOn | EnvelopeSustain};  // one point: off
  // Fifteen points are claimed and 12 are kept, so sustain point 13 and loop end 14 fall outside
  // and their flags go, leaving the envelope merely on. The height 90 is cut to 64, and tick 2
  // after tick 4 is raised to 4.
  a.panning = {{{0, 10}, {4, 90}, {2, 20}}, 15, 13, 1, 14, EnvelopeOn | EnvelopeSustain | EnvelopeLoop};
  a.vibratoType = 7;
  // Twice 0x9000 is 0x12000, of which 16 bits keep 0x2000.
  a.fadeout = 0x9000;  // doubles in 16 bits
  InstrumentSpec none;  // no samples: 29-byte header, file goes on at P + S
  // If the loader expected a full-size header here, it would read into the next instrument, and
  // the volume of 17 checked below would not come out.
  none.headerSize = 29;
  InstrumentSpec b = SimpleInstrument(17);
  b.volume = {{{0, 0}, {8, 64}, {16, 32}}, -1, 1, 0, 2, EnvelopeOn | EnvelopeSustain | EnvelopeLoop};
  layout.instruments = {a, none, b};
  SongHolder song(LoadBytes(BuildXm(layout)));
  ASSERT_NE(song.song, nullptr) << XmLoadError();
  const Instrument& ia = song->instruments[0];
  EXPECT_EQ(ia.samples[0]->volume, 64);
  EXPECT_EQ(ia.volumeType, 0) << "fewer than 2 points switch the envelope off";
  EXPECT_EQ(ia.panningPointCount, 12);
  EXPECT_EQ(ia.panningType, EnvelopeOn) << "sustain and loop points past the points are dropped";
  EXPECT_EQ(ia.panningEnvelope[1].y, 64);
  EXPECT_EQ(ia.panningEnvelope[2].x, 4) << "ticks never go backwards";
  EXPECT_EQ(ia.vibratoType, 0);
  EXPECT_EQ(ia.fadeout, 0x2000);
  const Instrument& in = song->instruments[1];
  EXPECT_EQ(in.sampleCount, 0);
  for (const Sample* s : in.samples) EXPECT_EQ(s, &EmptySample);
  EXPECT_EQ(in.volumeType, 0);
  EXPECT_EQ(in.fadeout, 0);
  const Instrument& ib = song->instruments[2];
  EXPECT_EQ(ib.samples[0]->volume, 17);
  EXPECT_EQ(ib.volumeType, EnvelopeOn | EnvelopeSustain | EnvelopeLoop);
  EXPECT_EQ(ib.volumePointCount, 3);
  EXPECT_EQ(ib.volumeEnvelope[1].x, 8);
  EXPECT_EQ(ib.volumeEnvelope[12].x, 0) << "points past 12 stay zero";
}

// Loads the same layout twice, first with values above the limits and then mostly below them. A
// restart position outside the song falls back to 0 rather than to the nearest order. A tempo of 0
// becomes 125, while 999 is cut to 255.
TEST(MusicLoader, HeaderValuesBeyondWhatCanPlayAreClamped) {
  SongLayout layout;
  layout.songLength = 300;
  layout.restart = 300;
  layout.bpm = 0;
  layout.patterns.push_back({});
  SongHolder song(LoadBytes(BuildXm(layout)));
  ASSERT_NE(song.song, nullptr) << XmLoadError();
  EXPECT_EQ(song->songLength, 256);
  EXPECT_EQ(song->restartPosition, 0);
  EXPECT_EQ(song->defaultBpm, 125);

  layout.songLength = 0;
  layout.restart = -3;
  layout.bpm = 999;
  // The one order still plays at length 0, so pattern 2 is referenced and the table needs 3
  // records.
  layout.orders = {2};
  SongHolder again(LoadBytes(BuildXm(layout)));
  ASSERT_NE(again.song, nullptr) << XmLoadError();
  EXPECT_EQ(again->songLength, 1) << "an empty order list still plays its first entry";
  EXPECT_EQ(again->restartPosition, 0);
  EXPECT_EQ(again->defaultBpm, 255);
  EXPECT_EQ(again->patternRecordCount, 3);
}

TEST(MusicLoader, ZeroRowPatternsPlayAsEmptyPatterns) {
  SongLayout layout;
  PatternSpec zero;
  zero.rows = 0;
  layout.patterns = {zero};
  SongHolder song(LoadBytes(BuildXm(layout)));
  ASSERT_NE(song.song, nullptr) << XmLoadError();
  EXPECT_EQ(song->patterns[0].rowCount, 64);
}

// Five bytes hold two 16-bit values and one byte over. The loader must step over that byte as
// well, or the next sample would start one byte early and its sums would all be off.
TEST(MusicLoader, OddSixteenBitLengthKeepsTheNextSampleInStep) {
  SongLayout layout;
  layout.patterns.push_back({});
  InstrumentSpec ins;
  SampleSpec odd;
  odd.sixteen = true;
  odd.values = {100, 200};
  odd.lengthBytes = 5;
  odd.extraDataBytes = 1;
  ins.samples.push_back(odd);
  ins.samples.push_back(Sample8({7, 8, 9}));
  layout.instruments.push_back(ins);
  SongHolder song(LoadBytes(BuildXm(layout)));
  ASSERT_NE(song.song, nullptr) << XmLoadError();
  EXPECT_EQ(song->instruments[0].samples[0]->length, 2u);
  EXPECT_EQ(song->instruments[0].samples[0]->data[1], 200);
  const Sample* next = song->instruments[0].samples[1];
  EXPECT_EQ(next->data[0], 7 * 256);
  EXPECT_EQ(next->data[2], 9 * 256);
}

// With a hook installed, the loader asks it for each sample's bytes and takes them as finished
// values. The hook sees the size in bytes, the file's own width, and instrument and sample numbers
// counted from 0.
TEST(MusicLoader, HookSuppliesDecodedDataInsteadOfTheFile) {
  struct Call {
    uint32_t bytes;
    int bits, instrument, sample;
  };
  // Static, so that the lambda can reach it without a capture, and therefore cleared first in case
  // the test runs more than once in a process.
  static std::vector<Call> calls;
  calls.clear();
  SongLayout layout;
  layout.patterns.push_back({});
  InstrumentSpec ins;
  ins.samples.push_back(Sample8({1, 1, 1}));
  SampleSpec wide;
  wide.sixteen = true;
  wide.values = {5, 5};
  ins.samples.push_back(wide);
  layout.instruments = {SimpleInstrument(), ins};
  SongHolder song(LoadBytes(BuildXm(layout), [](uint8_t* buffer, uint32_t bytes, int bits, int instrument, int sample) {
    calls.push_back({bytes, bits, instrument, sample});
    for (uint32_t k = 0; k < bytes; ++k) buffer[k] = uint8_t(k + 1);
  }));
  ASSERT_NE(song.song, nullptr) << XmLoadError();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].bytes, 3u);
  EXPECT_EQ(calls[1].bits, 8);
  EXPECT_EQ(calls[1].instrument, 1);
  EXPECT_EQ(calls[2].bytes, 4u);
  EXPECT_EQ(calls[2].bits, 16);
  EXPECT_EQ(calls[2].sample, 1);
  const Instrument& in = song->instruments[1];
  // The hook wrote 1, 2, 3; summing them as differences would make the third value 6. Widening
  // still applies, so 3 * 256 is expected.
  EXPECT_EQ(in.samples[0]->data[2], 3 * 256) << "hook data is not delta decoded";
  // The four bytes 1, 2, 3, 4 are taken as little-endian pairs, so the second value is 0x0403.
  EXPECT_EQ(in.samples[1]->data[1], 0x0403);
}

// A file that ends within sample data still loads, and what follows the cut becomes empty. A file
// cut inside an instrument's header is refused instead, as RefusedFilesSayWhy checks.
TEST(MusicLoader, TruncatedSampleDataKeepsWhatIsThere) {
  SongLayout layout;
  layout.patterns.push_back({});
  InstrumentSpec ins;
  ins.samples.push_back(Sample8({1, 2, 3, 4, 5, 6, 7, 8}, 1, 2, 6));
  ins.samples.push_back(Sample8({9, 9}));
  layout.instruments = {ins, SimpleInstrument()};
  std::vector<uint8_t> bytes = BuildXm(layout);
  // Gone: the second instrument (header, sample header, 12 values), the 2 values of the second
  // sample and the last 3 values of the first.
  bytes.resize(bytes.size() - (263 + 40 + 12) - 2 - 3);
  SongHolder song(LoadBytes(bytes));
  ASSERT_NE(song.song, nullptr) << XmLoadError();
  const Instrument& in = song->instruments[0];
  EXPECT_EQ(in.samples[0]->length, 5u);
  // The loop ran from 2 for 6 values; with 5 of the 8 left it is cut to 5 - 2 = 3, so the guard at
  // index 5 repeats index 2.
  EXPECT_EQ(in.samples[0]->loopLength, 3u);
  EXPECT_EQ(in.samples[0]->data[4], 5 * 256);
  EXPECT_EQ(in.samples[0]->data[5], in.samples[0]->data[2]) << "the loop's guard";
  for (int k = 6; k < 5 + 8; ++k) EXPECT_EQ(in.samples[0]->data[k], 0) << "past the values kept, " << k;
  EXPECT_EQ(in.samples[1]->length, 0u);
  EXPECT_EQ(in.samples[1]->data, nullptr);
  EXPECT_EQ(song->instruments[1].sampleCount, 0);
  EXPECT_EQ(song->instruments[1].samples[3], &EmptySample);
}

// Each case breaks one thing in a small valid song and looks for a fragment of the reason, so the
// rest of the message can change without touching the test.
TEST(MusicLoader, RefusedFilesSayWhy) {
  auto base = [] {
    SongLayout s;
    s.patterns.push_back({});
    s.instruments.push_back(SimpleInstrument());
    return s;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  std::vector<uint8_t> notXm = BuildXm(base());
  notXm[9] = 'm';
  cases.push_back({"signature", notXm, "not an XM"});
  SongLayout many = base();
  // An instrument has 16 sample slots, so 17 is the first count that must be refused.
  many.instruments[0].samples.resize(17, many.instruments[0].samples[0]);
  cases.push_back({"17 samples", BuildXm(many), "too many samples"});
  SongLayout silent = base();
  silent.channels = 0;
  cases.push_back({"no channels", BuildXm(silent), "no channels"});
  SongLayout wide = base();
  wide.channels = 257;
  cases.push_back({"257 channels", BuildXm(wide), "too many channels"});
  // A sample that fits the bound alone, after cells that leave it no room: the total counts.
  SongLayout heavy = base();
  heavy.channels = 8;
  heavy.patterns[0].rows = 65535;
  heavy.patterns[0].packedEmpty = true;
  // Each 8-bit value takes two bytes once widened, and 8 more values follow the data, so this
  // sample alone comes to 2000 bytes under the bound. The pattern's 8 * 65535 = 524280 cells
  // cannot fit into that.
  heavy.instruments[0].samples[0].lengthBytes = int64_t(XmMaxSongBytes / 2) - 8 - 1000;
  cases.push_back({"cells and samples over the bound", BuildXm(heavy), "too large"});
  std::vector<uint8_t> shortHeader = BuildXm(base());
  shortHeader.resize(200);
  cases.push_back({"cut in the header", shortHeader, "truncated"});
  std::vector<uint8_t> shortPattern = BuildXm(base());
  // The song's fixed start is 60 bytes, the header 276 and the pattern's own header 9, so the file
  // stops just before the cell data. The instrument case below adds the one byte of cells and 100
  // of the instrument's 263 header bytes.
  shortPattern.resize(60 + 276 + 9);
  cases.push_back({"cut in a pattern", shortPattern, "truncated"});
  std::vector<uint8_t> shortInstrument = BuildXm(base());
  shortInstrument.resize(60 + 276 + 9 + 1 + 100);
  cases.push_back({"cut in an instrument", shortInstrument, "truncated"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadBytes(c.bytes), nullptr);
    EXPECT_NE(std::string(XmLoadError()).find(c.reason), std::string::npos) << XmLoadError();
  }
  InstallMemoryFiles();
  // Working routines are installed first, so the failure comes from the name and not from a lack
  // of routines.
  EXPECT_EQ(SongLoad("missing.xm", nullptr), nullptr);
  EXPECT_NE(std::string(XmLoadError()).find("cannot open"), std::string::npos) << XmLoadError();
}

// Patterns longer than 256 rows and more than 128 instruments are what trackers write; they load
// and play. A claim that fits the bound alone loads too (cut short, it keeps what is there).
TEST(MusicLoader, LongPatternsAndManyInstrumentsLoadAndPlay) {
  SongLayout layout;
  layout.speed = 1;
  PatternSpec p;
  p.rows = 300;
  p.cells.resize(300);
  // Instruments count from 1 in cells and from 0 once loaded, so 128 is index 127, the highest a
  // cell can select. Those beyond it still load, as the checks on index 129 show.
  p.cells[299] = {C4Note, 128};
  layout.patterns.push_back(p);
  for (int i = 0; i < 130; ++i) layout.instruments.push_back(SimpleInstrument(uint8_t(i % 64)));
  PlayingSong s(layout);
  ASSERT_NE(s.song, nullptr) << XmLoadError();
  EXPECT_EQ(s.song->patterns[0].rowCount, 300);
  ASSERT_EQ(s.song->instrumentCount, 130);
  EXPECT_EQ(s.song->instruments[129].sampleCount, 1);
  EXPECT_EQ(s.song->instruments[129].samples[0]->volume, 129 % 64);
  // At speed 1 each tick is a row, so 300 ticks end on row 299, whose cell has just started its
  // note.
  s.Ticks(300);
  int order = -1, row = -1;
  XmPlayingPosition(s.song, &order, &row);
  EXPECT_EQ(row, 299);
  EXPECT_EQ(s.Ch().instrument, 127);
  EXPECT_EQ(s.Ch().volume, 127 % 64);
  EXPECT_EQ(s.V().sample, s.song->instruments[127].samples[0]);
  s.Ticks(1);
  XmPlayingPosition(s.song, &order, &row);
  EXPECT_EQ(row, 0) << "the 300-row pattern wraps after its last row";

  SongLayout claim;
  claim.patterns.push_back({});
  claim.instruments.push_back(SimpleInstrument());
  // The same claim as in RefusedFilesSayWhy, but beside a small pattern. It passes the bound, and
  // the length then shrinks to the 12 values present.
  claim.instruments[0].samples[0].lengthBytes = int64_t(XmMaxSongBytes / 2) - 8 - 1000;
  SongHolder song(LoadBytes(BuildXm(claim)));
  ASSERT_NE(song.song, nullptr) << XmLoadError();
  EXPECT_EQ(song->instruments[0].samples[0]->length, 12u) << "the values the file holds";
}

// Leaves out each of the five routines in turn. An incomplete set must also leave no earlier set
// in force, since the layer has to report none installed whatever ran before.
TEST(MusicLoader, CallbacksAreInstalledAllOrNothing) {
  // Routines that would open anything: a refused open is the layer's doing.
  static int dummy;
  const SoundOpenCallback open = [](const char*) -> void* { return &dummy; };
  const SoundCloseCallback close = [](void*) { return 0; };
  const SoundReadCallback read = [](void*, int, void*) { return 0; };
  const SoundSeekCallback seek = [](void*, int, int) { return 0; };
  const SoundTellCallback tell = [](void*) { return 0; };
  for (int missing = 0; missing < 5; ++missing) {
    SCOPED_TRACE(missing);
    SoundSetFileCallbacks(missing == 0 ? nullptr : open, missing == 1 ? nullptr : close,
                          missing == 2 ? nullptr : read, missing == 3 ? nullptr : seek,
                          missing == 4 ? nullptr : tell);
    EXPECT_FALSE(SoundFileCallbacksInstalled());
    EXPECT_EQ(SoundFileOpen("fixture.xm"), nullptr);
    EXPECT_EQ(SongLoad("fixture.xm", nullptr), nullptr);
  }
  EXPECT_EQ(SoundFileRead(nullptr, 4, nullptr), 0);
  EXPECT_EQ(SoundFileTell(nullptr), 0);
  // LoadBytes puts a complete set back, which shows that the refusals do not last.
  SongHolder song(LoadBytes(BuildXm(OneChannelSong(1, {}))));
  EXPECT_TRUE(SoundFileCallbacksInstalled());
  EXPECT_NE(song.song, nullptr);
}

// The file routines and the load's reason belong to a context: two contexts load different files
// under one name, a failure in one leaves the other's reason alone, and a file keeps reading
// through the routines it was opened with after its context installs others.
TEST(MusicLoader, EachContextLoadsThroughItsOwnRoutines) {
  const std::vector<uint8_t> one = BuildXm(OneChannelSong(1, {}));
  const std::vector<uint8_t> two = BuildXm(TwoChannelSong(1, {}));
  Player* a = PlayerCreate();
  Player* b = PlayerCreate();
  Player* bare = PlayerCreate();
  // The vectors stay alive for the whole test because the memory routines are given pointers to
  // their bytes.
  FileRoutinesUseMemory(&a->files, "song.xm", one.data(), one.size());
  FileRoutinesUseMemory(&b->files, "song.xm", two.data(), two.size());
  Song* fromA = PlayerSongLoad(a, "song.xm", nullptr);
  Song* fromB = PlayerSongLoad(b, "song.xm", nullptr);
  ASSERT_NE(fromA, nullptr) << a->loadError.text;
  ASSERT_NE(fromB, nullptr) << b->loadError.text;
  EXPECT_EQ(fromA->channelCount, 1);
  EXPECT_EQ(fromB->channelCount, 2);
  EXPECT_EQ(PlayerSongLoad(bare, "song.xm", nullptr), nullptr);
  EXPECT_STREQ(bare->loadError.text, "no file routines installed");
  EXPECT_EQ(PlayerSongLoad(b, "other.xm", nullptr), nullptr);
  EXPECT_STREQ(b->loadError.text, "cannot open the file");
  EXPECT_STREQ(a->loadError.text, "");

  SoundFile* open = FileRoutinesOpen(&a->files, "song.xm");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(a->files.memory.openHandles, 1);
  // The handle opened above must go on reading from memory and, when closed, lower the memory
  // count, even though the context now opens files through stdio.
  FileRoutinesUseStdio(&a->files);
  char signature[17];
  EXPECT_EQ(SoundFileRead(signature, 17, open), 17);
  EXPECT_EQ(std::memcmp(signature, "Extended Module: ", 17), 0);
  SoundFileClose(open);
  EXPECT_EQ(a->files.memory.openHandles, 0);

  // Each song is freed through the context that loaded it, so the contexts go last.
  PlayerSongFree(a, fromA);
  PlayerSongFree(b, fromB);
  for (Player* p : {a, b, bare}) PlayerFree(p);
}

// A small song from the XM writer that uses most of what the loader reads.
XmSongData WriterSong() {
  XmSongData s;
  s.channels = 3;
  s.restartPosition = 1;
  s.speed = 5;
  s.bpm = 150;
  s.orders = {0, 1, 0};
  XmPatternData p0;
  p0.rows = 8;
  p0.cells = {{49, 1, 0x40, 0, 0}, {61, 2, 0, 4, 0x34}, {0, 0, 0, 0, 0},
              {0, 0, 0x65, 1, 2},  {97, 0, 0, 0, 0},    {50, 2, 0, 0x1B, 0x32},
              {0, 0, 0, 0x0E, 0x61}, {0, 0, 0, 0x15, 5}, {0, 0, 0, 0x0D, 0x01}};
  XmPatternData p1;
  p1.rows = 4;
  p1.cells = {{37, 1, 0xC4, 9, 1}, {0, 0, 0, 0x0B, 0}, {73, 2, 0xF3, 3, 8}};
  s.patterns = {p0, p1};
  XmInstrumentData a;
  XmSampleData a0;
  a0.sixteenBit = false;
  a0.values = {0, 20, 40, 60, 40, 20, 0, -20, -40, -60, -40, -20};
  a0.loop = XmLoop::Forward;
  a0.loopLength = 12;
  a0.volume = 50;
  a0.finetune = -16;
  a0.relativeNote = 3;
  a.samples = {a0};
  a.volumeEnvelope = {{{0, 64}, {4, 20}, {8, 50}, {12, 0}}, true, true, true, 1, 1, 2};
  a.panningEnvelope = {{{0, 0}, {6, 64}}, true, false, false, 0, 0, 0};
  a.vibratoType = 2;
  a.vibratoSweep = 3;
  a.vibratoDepth = 8;
  a.vibratoRate = 40;
  a.fadeout = 300;
  XmInstrumentData b;
  XmSampleData b0;
  b0.values = {0, 3000, -3000, 12000, -32768, 32767, 5, 6};
  b0.loop = XmLoop::PingPong;
  b0.loopStart = 2;
  b0.loopLength = 4;
  XmSampleData b1;
  b1.sixteenBit = false;
  b1.values = {1, 2, 3};
  b.samples = {b0, b1};
  // The upper 48 of the 96 notes use the second sample, so both samples can be reached from notes.
  for (int k = 48; k < 96; ++k) b.noteMap[k] = 1;
  s.instruments = {a, b};
  return s;
}

// Compares the loaded song with the data it was written from, allowing for what loading changes:
// key off turns from 97 to 255, the fadeout doubles from 300 to 600, and 8-bit values are
// multiplied by 256.
TEST(MusicLoader, WriterSongsLoadBackAsWritten) {
  const XmSongData data = WriterSong();
  SongHolder song(LoadBytes(XmWrite(data)));
  ASSERT_NE(song.song, nullptr) << XmLoadError();
  EXPECT_EQ(song->channelCount, 3);
  EXPECT_EQ(song->songLength, 3);
  EXPECT_EQ(song->restartPosition, 1);
  EXPECT_EQ(song->defaultSpeed, 5);
  EXPECT_EQ(song->defaultBpm, 150);
  EXPECT_EQ(song->flags & SongFlagLinear, SongFlagLinear);
  for (int p = 0; p < 2; ++p) {
    const XmPatternData& want = data.patterns[size_t(p)];
    ASSERT_EQ(song->patterns[p].rowCount, want.rows);
    for (size_t k = 0; k < want.cells.size(); ++k) {
      const PatternCell& got = song->patterns[p].cells[k];
      const XmCell& w = want.cells[k];
      EXPECT_EQ(got.note, w.note == 97 ? 255 : w.note) << p << "/" << k;
      EXPECT_EQ(got.instrument, w.instrument);
      EXPECT_EQ(got.volume, w.volume);
      EXPECT_EQ(got.effect, w.effect);
      EXPECT_EQ(got.param, w.param);
    }
  }
  const Instrument& a = song->instruments[0];
  EXPECT_EQ(a.volumePointCount, 4);
  EXPECT_EQ(a.volumeType, EnvelopeOn | EnvelopeSustain | EnvelopeLoop);
  EXPECT_EQ(a.volumeEnvelope[2].x, 8);
  EXPECT_EQ(a.volumeEnvelope[2].y, 50);
  EXPECT_EQ(a.panningType, EnvelopeOn);
  EXPECT_EQ(a.vibratoRate, 40);
  EXPECT_EQ(a.fadeout, 600);
  const Sample* a0 = a.samples[0];
  EXPECT_EQ(a0->volume, 50);
  EXPECT_EQ(a0->finetune, -16);
  EXPECT_EQ(a0->relativeNote, 3);
  EXPECT_EQ(a0->loopType, SampleLoopForward);
  for (size_t k = 0; k < data.instruments[0].samples[0].values.size(); ++k)
    EXPECT_EQ(a0->data[k], data.instruments[0].samples[0].values[k] * 256);
  const Instrument& b = song->instruments[1];
  ASSERT_EQ(b.sampleCount, 2);
  const Sample* b0 = b.samples[0];
  EXPECT_EQ(b0->loopType, SampleLoopPingPong);
  EXPECT_EQ(b0->loopStart, 2u);
  EXPECT_EQ(b0->loopLength, 4u);
  // The loop ends at 2 + 4 = 6, where the guard replaces the written value 5 with the 32767 before
  // it, so the comparison stops short of index 6.
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(b0->data[k], data.instruments[1].samples[0].values[k]);
  EXPECT_EQ(b0->data[6], b0->data[5]) << "the ping-pong guard sits at the loop end, inside the data";
  EXPECT_EQ(b0->data[7], 6);
  EXPECT_EQ(b.noteMap[60], 1);
  EXPECT_EQ(b.samples[1]->data[2], 3 * 256);
}

// Damages copies of a valid song at random. Each must either be refused with a reason or load into
// something that can be played, mixed and freed.
TEST(MusicLoader, DamagedCopiesLoadOrFailCleanly) {
  const std::vector<uint8_t> seed = XmWrite(WriterSong());
  {
    PrepareVoices();
    Song* song = LoadBytes(seed);
    ASSERT_NE(song, nullptr) << XmLoadError();
    SongFree(song);
  }
  // A fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(1234);
  int loaded = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = seed;
    const int damage = 1 + int(random() % 8);
    for (int d = 0; d < damage; ++d) {
      const size_t at = random() % bytes.size();
      switch (random() % 4) {
        case 0: bytes[at] = uint8_t(random()); break;
        case 1: bytes[at] ^= uint8_t(1u << (random() % 8)); break;
        case 2: bytes[at] = (random() & 1) ? 0xFF : 0x00; break;
        // Only ever shortens, since `at` lies inside the file, and keeps at least the 17 bytes
        // that the signature is copied over below.
        case 3: bytes.resize(std::max<size_t>(17, at)); break;
      }
    }
    // Keep the signature most of the time, so that the damage reaches past it.
    if (round % 10 != 0) std::memcpy(bytes.data(), "Extended Module: ", 17);
    Song* song = LoadBytes(bytes);
    if (!song) {
      ++refused;
      EXPECT_STRNE(XmLoadError(), "");
      continue;
    }
    ++loaded;
    // Whatever loaded must also play: a few rows through every code path of the engine.
    SongPlay(song);
    for (int t = 0; t < 200; ++t) XmTick(song);
    // The buffer holds two floats for each of the 256 frames and, as a temporary, lives until the
    // call returns.
    MixVoices(std::vector<float>(2 * 256).data(), &SoundPlayer().mixer.list, 256);
    SongFree(song);
  }
  // Both outcomes must be common, or the rounds would be exercising only the refusals or only the
  // playing.
  EXPECT_GT(loaded, 100);
  EXPECT_GT(refused, 100);
}

}  // namespace
