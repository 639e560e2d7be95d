// test_music_writer.cpp — the XM writer: what it writes loads back as the same song, and the
// placeholder song is a stable, playable file.
#include <gtest/gtest.h>

#include <vector>

#include "music/sound.h"
#include "music/xm.h"
#include "tests/music_xm_fixture.h"
#include "tools/xm_writer/placeholder_song.h"
#include "tools/xm_writer/xm_writer.h"

namespace {

// Owns one loaded song for the length of a test, so an ASSERT that returns early still frees it. A
// failed load leaves song null, which SongFree answers with false, so each test checks for null
// itself. A copy would free the same song twice.
struct Loaded {
  Song* song;
  explicit Loaded(const std::vector<uint8_t>& bytes) : song(xmfx::LoadBytes(bytes)) {}
  ~Loaded() { SongFree(song); }
};

// Gives nearly every field a value of its own, so that a field dropped or swapped in the file
// shows up. The expectations in WhatItWritesLoadsBackUnchanged repeat these numbers and must
// change with them.
XmSongData TwoChannelSong() {
  XmSongData s;
  s.name = "round trip";
  s.channels = 2;
  s.restartPosition = 1;
  s.linearFrequencies = false;
  s.speed = 5;
  s.bpm = 150;
  s.orders = {1, 0, 1};

  XmPatternData p0;
  p0.rows = 2;
  // Cells run row by row, one per channel: 2 rows of 2 channels make 4, and the key off at index 1
  // is row 0, channel 1.
  p0.cells = {{49, 1, 0x40, 0x0C, 0x20},  // every field set: written plainly
              {97, 0, 0, 0, 0},           // key off
              {0, 2, 0, 0, 0},
              {}};
  XmPatternData p1;  // nothing in it: written without cell data
  p1.rows = 3;
  s.patterns = {p0, p1};

  XmInstrumentData a;
  a.volumeEnvelope.points = {{0, 64}, {10, 32}, {20, 0}};
  a.volumeEnvelope.on = a.volumeEnvelope.sustain = true;
  a.volumeEnvelope.sustainPoint = 1;
  a.panningEnvelope.points = {{0, 0}, {5, 64}};
  a.panningEnvelope.on = a.panningEnvelope.loop = true;
  a.panningEnvelope.loopStart = 0;
  a.panningEnvelope.loopEnd = 1;
  a.vibratoType = 2;
  a.vibratoSweep = 3;
  a.vibratoDepth = 4;
  a.vibratoRate = 5;
  a.fadeout = 300;
  // Splits the 96 notes between the two samples: 0 to 47 play sample 0, 48 to 95 play sample 1.
  // The test reads the map on both sides of that edge.
  for (int n = 0; n < 96; ++n) a.noteMap[n] = n < 48 ? 0 : 1;
  XmSampleData sixteen;
  // Both 16-bit extremes are here, so a step between neighbours (1000 to -32768, then to 32767)
  // exceeds the 16-bit range and must still come back exact.
  sixteen.values = {0, 1000, -32768, 32767, 5};
  sixteen.loop = XmLoop::PingPong;
  sixteen.loopStart = 1;
  sixteen.loopLength = 3;
  sixteen.volume = 50;
  sixteen.finetune = -16;
  sixteen.panning = 200;
  sixteen.relativeNote = -12;
  XmSampleData eight;
  eight.sixteenBit = false;
  // With sixteenBit off, the values stay within -128 to 127. The loop below covers 2 and 3, ending
  // exactly at the sample's end, so it must survive uncut.
  eight.values = {-128, 127, 0, -1};
  eight.loop = XmLoop::Forward;
  eight.loopStart = 2;
  eight.loopLength = 2;
  a.samples = {sixteen, eight};

  XmInstrumentData empty;  // no samples at all
  s.instruments = {a, empty};
  return s;
}

TEST(XmWriter, WhatItWritesLoadsBackUnchanged) {
  Loaded loaded(XmWrite(TwoChannelSong()));
  Song* song = loaded.song;
  ASSERT_NE(song, nullptr) << XmLoadError();
  EXPECT_EQ(song->songLength, 3);
  EXPECT_EQ(song->restartPosition, 1);
  EXPECT_EQ(song->channelCount, 2);
  EXPECT_EQ(song->flags & SongFlagLinear, 0);
  EXPECT_EQ(song->defaultSpeed, 5);
  EXPECT_EQ(song->defaultBpm, 150);
  EXPECT_EQ(song->orderTable[0], 1);
  EXPECT_EQ(song->orderTable[2], 1);
  // One past the three orders in use: the rest of the table reads as 0.
  EXPECT_EQ(song->orderTable[3], 0);

  ASSERT_EQ(song->patternRecordCount, 2);
  const Pattern& p0 = song->patterns[0];
  ASSERT_EQ(p0.rowCount, 2);
  // The key off written as note 97 is held as 255 once loaded; the other cells keep their numbers.
  const PatternCell want[4] = {{49, 1, 0x40, 0x0C, 0x20}, {255, 0, 0, 0, 0}, {0, 2, 0, 0, 0}, {0, 0, 0, 0, 0}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(p0.cells[k].note, want[k].note) << k;
    EXPECT_EQ(p0.cells[k].instrument, want[k].instrument) << k;
    EXPECT_EQ(p0.cells[k].volume, want[k].volume) << k;
    EXPECT_EQ(p0.cells[k].effect, want[k].effect) << k;
    EXPECT_EQ(p0.cells[k].param, want[k].param) << k;
  }
  EXPECT_EQ(song->patterns[1].rowCount, 3);
  // 3 rows of 2 channels: a pattern written without cell data still has its 6 cells to read, all
  // without a note.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(song->patterns[1].cells[k].note, 0);

  ASSERT_EQ(song->instrumentCount, 2);
  const Instrument& a = song->instruments[0];
  ASSERT_EQ(a.sampleCount, 2);
  EXPECT_EQ(a.noteMap[47], 0);
  EXPECT_EQ(a.noteMap[48], 1);
  EXPECT_EQ(a.volumePointCount, 3);
  EXPECT_EQ(a.volumeEnvelope[1].x, 10);
  EXPECT_EQ(a.volumeEnvelope[1].y, 32);
  EXPECT_EQ(a.volumeType, EnvelopeOn | EnvelopeSustain);
  EXPECT_EQ(a.volumeSustain, 1);
  EXPECT_EQ(a.panningType, EnvelopeOn | EnvelopeLoop);
  EXPECT_EQ(a.panningLoopEnd, 1);
  EXPECT_EQ(a.vibratoType, 2);
  EXPECT_EQ(a.vibratoSweep, 3);
  EXPECT_EQ(a.vibratoDepth, 4);
  EXPECT_EQ(a.vibratoRate, 5);
  EXPECT_EQ(a.fadeout, 600);  // the loader doubles it

  const Sample* s16 = a.samples[0];
  ASSERT_EQ(s16->length, 5u);
  // Past the loop end (4) a looped sample never plays; the loader keeps its guard value there.
  const int16_t values16[4] = {0, 1000, -32768, 32767};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s16->data[k], values16[k]) << k;
  EXPECT_EQ(s16->loopType, SampleLoopPingPong);
  EXPECT_EQ(s16->loopStart, 1u);
  EXPECT_EQ(s16->loopLength, 3u);
  EXPECT_EQ(s16->volume, 50);
  EXPECT_EQ(s16->finetune, -16);
  EXPECT_EQ(s16->panning, 200);
  EXPECT_EQ(s16->relativeNote, -12);

  const Sample* s8 = a.samples[1];
  ASSERT_EQ(s8->length, 4u);
  // 8-bit values are widened to 16 bits by a factor of 256, so -1 becomes -256 and 127 becomes
  // 32512.
  const int16_t values8[4] = {-128 * 256, 127 * 256, 0, -256};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s8->data[k], values8[k]) << k;
  EXPECT_EQ(s8->loopType, SampleLoopForward);
  EXPECT_EQ(s8->loopStart, 2u);
  EXPECT_EQ(s8->loopLength, 2u);

  EXPECT_EQ(song->instruments[1].sampleCount, 0);
  // An instrument without samples points at the shared EmptySample, not at null.
  EXPECT_EQ(song->instruments[1].samples[0], &EmptySample);
}

TEST(XmWriter, LoopsThatDoNotFitTheSampleAreCutOrDropped) {
  XmSongData s = TwoChannelSong();
  XmSampleData& sm = s.instruments[0].samples[0];
  sm.loopStart = 3;
  sm.loopLength = 100;  // runs past the end: cut to the end
  s.instruments[0].samples[1].loopStart = 9;  // starts past the end: no loop
  Loaded loaded(XmWrite(s));
  ASSERT_NE(loaded.song, nullptr) << XmLoadError();
  const Instrument& a = loaded.song->instruments[0];
  EXPECT_EQ(a.samples[0]->loopStart, 3u);
  // The sample has 5 values, so a loop from 3 keeps 5 - 3 = 2 of the 100 asked for.
  EXPECT_EQ(a.samples[0]->loopLength, 2u);
  EXPECT_EQ(a.samples[1]->loopType, SampleLoopNone);
}

TEST(XmWriter, PlaceholderSongIsStableAndPlays) {
  const std::vector<uint8_t> bytes = XmPlaceholderSong();
  EXPECT_EQ(bytes, XmPlaceholderSong());
  Loaded loaded(bytes);
  ASSERT_NE(loaded.song, nullptr) << XmLoadError();
  EXPECT_GE(loaded.song->instrumentCount, 3);
  EXPECT_GT(loaded.song->songLength, 1);
  // It makes sound within its first second and never clips.
  xmfx::InstallMemoryFiles();
  // Without the mixing thread, only this test renders, so a block can't change while its peak is
  // read.
  SoundUseThread(false);
  ASSERT_TRUE(SoundInit(44100, 0));
  ASSERT_TRUE(SongPlay(loaded.song));
  int peak = 0;
  // Three laps of 20 blocks of 884 frames are 53040 frames, about 1.2 s. Each block is measured as
  // soon as it is rendered, because the next lap overwrites it.
  for (int lap = 0; lap < 3; ++lap)
    for (int b = 0; b < SoundPlayer().blockCount; ++b) {
      SoundRenderBlock(b);
      for (int k = 0; k < SoundPlayer().blockFrames * 2; ++k) {
        const int v = SoundPlayer().waveBuffer[size_t(b) * size_t(SoundPlayer().blockFrames) * 2 + size_t(k)];
        // v is an int, so negating -32768 gives 32768 without overflow, and a sample at either
        // limit fails the check for clipping below.
        peak = std::max(peak, v < 0 ? -v : v);
      }
    }
  SoundReset();
  EXPECT_GT(peak, 3000);
  EXPECT_LT(peak, 32767);
}

}  // namespace
