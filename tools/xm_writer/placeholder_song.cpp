// placeholder_song.cpp — a short loop in A minor (lead, bass, a two-voice pad and drums), all
// instruments synthesised here with integer-exact arithmetic so that every run writes the
// same bytes.
#include "tools/xm_writer/placeholder_song.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tools/xm_writer/xm_writer.h"
#include "tools/xm_writer/series_math.h"

namespace {


// Clamps first, then rounds halves away from zero: the cast cuts the fraction off, so 2.5 becomes
// 3 and -2.5 becomes -3. At the limit 32767.5 is cut back to 32767 and still fits.
int16_t To16(double v) {
  if (v > 32767) v = 32767;
  if (v < -32768) v = -32768;
  return int16_t(v < 0 ? v - 0.5 : v + 0.5);
}

uint32_t NoiseState = 0x1234567u;
// Steps the shared NoiseState, wrapping at 32 bits, and keeps its upper 24 bits as a signed
// number, which gives values from -1 to just below 1. The state carries on between instruments, so
// how many values one draws changes the noise of the next.
double Noise() {
  NoiseState = NoiseState * 1664525u + 1013904223u;
  return double(int32_t(NoiseState) >> 8) / double(1 << 23);
}

// sustain is an index into points, not a tick; a negative value leaves sustain off.
XmEnvelopeData Envelope(std::vector<std::pair<uint16_t, uint16_t>> points, int sustain = -1) {
  XmEnvelopeData e;
  e.points = std::move(points);
  e.on = true;
  if (sustain >= 0) e.sustain = true, e.sustainPoint = uint8_t(sustain);
  return e;
}

// Takes its own copy of the sample, so the sample must be finished before this call; envelopes and
// fadeout go on the instrument returned.
XmInstrumentData Instrument(const char* name, XmSampleData sample) {
  XmInstrumentData ins;
  ins.name = name;
  sample.name = name;
  ins.samples.push_back(std::move(sample));
  return ins;
}

// One cycle of 128 samples played as C-4 sounds two octaves up, so relative note +24 puts C-4
// on middle C.
XmInstrumentData Lead() {
  XmSampleData s;
  for (int k = 0; k < 128; ++k) {
    const double t = k / 128.0;
    s.values.push_back(To16(15000 * (SeriesSine(t) + 0.3 * SeriesSine(2 * t) + 0.12 * SeriesSine(3 * t))));
  }
  s.loop = XmLoop::Forward;
  s.loopLength = 128;
  s.relativeNote = 24;
  s.volume = 56;
  XmInstrumentData ins = Instrument("lead", s);
  // Rises to full at tick 3 and holds at point 2, level 44, until key off lets it go on towards 36
  // while the fadeout runs.
  ins.volumeEnvelope = Envelope({{0, 0}, {3, 64}, {12, 44}, {64, 36}}, 2);
  ins.fadeout = 1200;
  ins.vibratoType = 0;
  ins.vibratoSweep = 30;
  ins.vibratoDepth = 3;
  ins.vibratoRate = 10;
  return ins;
}

XmInstrumentData Bass() {
  XmSampleData s;
  for (int k = 0; k < 128; ++k) {
    const double t = k / 128.0;
    double v = 0;
    // Eight harmonics at 1/h approach a sawtooth. Their sum cannot pass 1 + 1/2 + ... + 1/8, about
    // 2.72, so 11000 times it stays under 32767 and is not clamped.
    for (int h = 1; h <= 8; ++h) v += SeriesSine(h * t) / h;
    s.values.push_back(To16(11000 * v));
  }
  s.loop = XmLoop::Forward;
  s.loopLength = 128;
  s.relativeNote = 12;
  s.volume = 64;
  XmInstrumentData ins = Instrument("bass", s);
  ins.volumeEnvelope = Envelope({{0, 64}, {10, 44}, {40, 34}}, 2);
  ins.fadeout = 3000;
  return ins;
}

// An 8-bit pad of 16 cycles between two peaks, played back and forth.
XmInstrumentData Pad() {
  XmSampleData s;
  s.sixteenBit = false;
  for (int k = 0; k < 32 + 16 * 128 + 32; ++k) {
    const double t = k / 128.0;
    // To16 clamps to 16 bits only, so the factor has to keep the value within 8: 80 * 1.28 is
    // about 102 at most.
    s.values.push_back(int16_t(To16(80 * (SeriesSine(t) + 0.2 * SeriesSine(3 * t) + 0.08 * SeriesSine(5 * t)))));
  }
  s.loop = XmLoop::PingPong;
  // Value 32 is a quarter of the 128-value cycle, where these odd harmonics are all flat, and 32 +
  // 2048 lands on the same phase. Turning round there makes no corner in the wave.
  s.loopStart = 32;
  s.loopLength = 16 * 128;
  s.relativeNote = 24;
  s.volume = 40;
  XmInstrumentData ins = Instrument("pad", s);
  ins.volumeEnvelope = Envelope({{0, 0}, {24, 52}, {60, 40}}, 2);
  ins.panningEnvelope = Envelope({{0, 26}, {48, 38}, {96, 26}});
  ins.panningEnvelope.loop = true;
  ins.panningEnvelope.loopStart = 0;
  ins.panningEnvelope.loopEnd = 2;
  ins.fadeout = 700;
  return ins;
}

// A sine falling from about 150 Hz to 45 Hz, at the 8363 Hz of C-4.
XmInstrumentData Kick() {
  XmSampleData s;
  double phase = 0;
  for (int k = 0; k < 3200; ++k) {
    const double f = 45 + 105 * SeriesDecay(k / 500.0);
    // The phase is summed step by step because f changes: multiplying k by the current f would
    // shift the phase already passed. The first step is about 150 / 8363 = 0.018 of a cycle.
    phase += f / 8363.0;
    s.values.push_back(To16(30000 * SeriesSine(phase) * SeriesDecay(k / 1400.0)));
  }
  s.volume = 64;
  return Instrument("kick", s);
}

XmInstrumentData Snare() {
  XmSampleData s;
  for (int k = 0; k < 2400; ++k) {
    const double body = SeriesSine(k * 190.0 / 8363.0) * SeriesDecay(k / 250.0);
    s.values.push_back(To16(14000 * body + 12000 * Noise() * SeriesDecay(k / 600.0)));
  }
  s.volume = 52;
  return Instrument("snare", s);
}

// 8-bit noise with its low end taken out by differencing.
XmInstrumentData Hat() {
  XmSampleData s;
  s.sixteenBit = false;
  double previous = 0;
  for (int k = 0; k < 900; ++k) {
    const double n = Noise();
    s.values.push_back(int16_t(To16(70 * (n - previous) * SeriesDecay(k / 160.0))));
    previous = n;
  }
  s.panning = 168;
  s.volume = 40;
  return Instrument("hat", s);
}

// Numbered from 1, since 0 in a cell names no instrument; the order must match the list in
// XmPlaceholderSong.
enum Ins : uint8_t { LeadIns = 1, BassIns, PadIns, KickIns, SnareIns, HatIns };
// Channels comes last and so is the count, which sizes both the patterns and the song.
enum Ch { LeadCh, BassCh, PadLowCh, PadHighCh, DrumCh, HatCh, Channels };
constexpr uint8_t KeyOff = 97;

// "A-4" style names to XM notes (1 = C-0).
uint8_t N(const char* name) {
  static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int n = semis[name[0] - 'A'];
  if (name[1] == '#') n += 1;
  // A-4 gives 4 * 12 + 9 + 1 = 58.
  return uint8_t((name[2] - '0') * 12 + n + 1);
}

struct PatternBuilder {
  XmPatternData p;
  PatternBuilder() { p.cells.resize(64 * Channels); }
  // Cells lie row by row: with 6 channels, row 16 of DrumCh (4) is cell 100.
  XmCell& At(int row, int ch) { return p.cells[size_t(row * Channels + ch)]; }
  // Replaces the whole cell, so a later note at the same place wins.
  void Note(int row, int ch, uint8_t note, uint8_t ins, uint8_t volume = 0, uint8_t effect = 0, uint8_t param = 0) {
    At(row, ch) = XmCell{note, ins, volume, effect, param};
  }
};

// The bars' chords: Am, F, C, G, each a bass root and two pad tones.
struct Chord {
  const char *root, *low, *high;
};
const Chord kChords[4] = {{"A-2", "C-4", "E-4"}, {"F-2", "A-3", "C-4"}, {"C-3", "E-4", "G-4"}, {"G-2", "B-3", "D-4"}};

void AddPad(PatternBuilder& b) {
  for (int bar = 0; bar < 4; ++bar) {
    // Effect 8 sets the panning: 0x50 and 0xB0 lie 48 to either side of the centre, 0x80.
    b.Note(bar * 16, PadLowCh, N(kChords[bar].low), PadIns, 0, 8, 0x50);
    b.Note(bar * 16, PadHighCh, N(kChords[bar].high), PadIns, 0, 8, 0xB0);
  }
}

void AddBass(PatternBuilder& b, bool busy) {
  for (int bar = 0; bar < 4; ++bar) {
    const uint8_t root = N(kChords[bar].root);
    b.Note(bar * 16, BassCh, root, BassIns);
    if (!busy) continue;
    // 0x10 + v in the volume column sets volume v, here 48; 0 leaves the sample's own volume.
    b.Note(bar * 16 + 6, BassCh, root, BassIns, 0x10 + 48);
    b.Note(bar * 16 + 8, BassCh, uint8_t(root + 12), BassIns, 0x10 + 44);
    b.Note(bar * 16 + 11, BassCh, KeyOff, 0);
    b.Note(bar * 16 + 12, BassCh, uint8_t(root + 7), BassIns, 0x10 + 40);
  }
}

void AddDrums(PatternBuilder& b, bool full) {
  for (int row = 0; row < 64; row += 2) b.Note(row, HatCh, N("C-5"), HatIns, uint8_t(0x10 + (row % 4 ? 40 : 22)));
  if (!full) return;
  for (int bar = 0; bar < 4; ++bar) {
    b.Note(bar * 16, DrumCh, N("C-4"), KickIns);
    b.Note(bar * 16 + 4, DrumCh, N("C-4"), SnareIns);
    b.Note(bar * 16 + 8, DrumCh, N("C-4"), KickIns);
    b.Note(bar * 16 + 10, DrumCh, N("C-4"), KickIns, 0x10 + 36);
    b.Note(bar * 16 + 12, DrumCh, N("C-4"), SnareIns);
  }
}

struct MelodyNote {
  int row;
  const char* note;  // "off" for key off
  uint8_t effect = 0, param = 0;
};

void AddLead(PatternBuilder& b, const std::vector<MelodyNote>& melody, uint8_t volume) {
  for (const MelodyNote& m : melody) {
    // "off" must be caught before N, whose table has no entry for its first letter.
    if (std::string(m.note) == "off") {
      b.Note(m.row, LeadCh, KeyOff, 0);
    } else {
      // A tone portamento keeps the playing instrument: the cell names no instrument.
      b.Note(m.row, LeadCh, N(m.note), m.effect == 3 ? 0 : LeadIns, volume, m.effect, m.param);
    }
  }
}

const std::vector<MelodyNote> kMelodyA = {
    {0, "A-4"},  {6, "C-5"},  {8, "E-5"},  {12, "D-5"},  {16, "C-5"}, {20, "A-4"}, {24, "F-4"},  {28, "A-4"},
    {32, "G-4"}, {38, "E-4"}, {40, "G-4"}, {44, "C-5"},  {48, "B-4"}, {52, "D-5"}, {56, "G-4"},  {62, "off"},
};
const std::vector<MelodyNote> kMelodyB = {
    {0, "E-5"},  {3, "D-5"},  {6, "C-5"},  {8, "A-4"},  {12, "C-5"},       {14, "E-5"},
    {16, "F-5"}, {20, "E-5"}, {24, "C-5"}, {28, "A-4"}, {32, "E-5"},       {36, "G-5"},
    {40, "E-5"}, {44, "C-5"}, {48, "D-5"}, {52, "B-4"}, {56, "D-5", 4, 0x46}, {60, "G-5", 3, 0x30},
};

}  // namespace

std::vector<uint8_t> XmPlaceholderSong() {
  NoiseState = 0x1234567u;  // the same noise on every call
  XmSongData song;
  song.name = "vexel placeholder";
  song.channels = Channels;
  song.speed = 6;
  song.bpm = 125;
  // A braced list is evaluated left to right, so Snare always draws its noise before Hat.
  song.instruments = {Lead(), Bass(), Pad(), Kick(), Snare(), Hat()};
  for (XmInstrumentData& ins : song.instruments)
    for (uint8_t& slot : ins.noteMap) slot = 0;

  PatternBuilder intro, verse, chorus, breakdown;
  AddPad(intro);
  AddBass(intro, false);
  AddDrums(intro, false);

  AddPad(verse);
  AddBass(verse, true);
  AddDrums(verse, true);
  AddLead(verse, kMelodyA, 0);

  AddPad(chorus);
  AddBass(chorus, true);
  AddDrums(chorus, true);
  AddLead(chorus, kMelodyB, 0);

  AddPad(breakdown);
  AddBass(breakdown, false);
  AddLead(breakdown, kMelodyA, 0x10 + 36);
  breakdown.At(63, LeadCh).effect = 0x0A;  // fade the last note
  breakdown.At(63, LeadCh).param = 0x04;

  song.patterns = {intro.p, verse.p, chorus.p, breakdown.p};
  song.orders = {0, 1, 2, 1, 3, 2};
  // The repeat skips the intro: at 120 ms a row a pattern lasts 7.68 s, so the first pass takes
  // 46.08 s and later ones 38.4 s.
  song.restartPosition = 1;
  return XmWrite(song);
}
