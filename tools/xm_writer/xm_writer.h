// xm_writer.h — builds FastTracker 2 Extended Module files from plain records: header and
// order table, packed patterns, instruments with envelopes and auto-vibrato, and 8- or 16-bit
// delta-coded samples.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct XmCell {
  uint8_t note = 0;        // 0 none, 1..96 (1 = C-0), 97 key off
  uint8_t instrument = 0;  // 0 none, 1..128
  uint8_t volume = 0;      // volume column byte
  uint8_t effect = 0;
  uint8_t param = 0;
};

struct XmPatternData {
  int rows = 64;              // 1..256
  std::vector<XmCell> cells;  // rows x channels, row by row; missing cells are empty
};

struct XmEnvelopeData {
  std::vector<std::pair<uint16_t, uint16_t>> points;  // (tick, value 0..64), at most 12
  bool on = false, sustain = false, loop = false;
  uint8_t sustainPoint = 0, loopStart = 0, loopEnd = 0;
};

enum class XmLoop : uint8_t { None = 0, Forward = 1, PingPong = 2 };

struct XmSampleData {
  std::string name;
  bool sixteenBit = true;
  std::vector<int16_t> values;  // 16-bit values, or 8-bit values in -128..127
  XmLoop loop = XmLoop::None;
  uint32_t loopStart = 0, loopLength = 0;  // in samples
  uint8_t volume = 64;
  int8_t finetune = 0;
  uint8_t panning = 128;
  int8_t relativeNote = 0;
};

struct XmInstrumentData {
  std::string name;
  std::vector<XmSampleData> samples;  // at most 16
  uint8_t noteMap[96] = {};           // sample number per note
  XmEnvelopeData volumeEnvelope, panningEnvelope;
  uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
  uint16_t fadeout = 0;
};

struct XmSongData {
  std::string name;
  std::string tracker = "Vexel XM writer";
  int channels = 4;  // 1..32 (even counts are what trackers expect)
  int restartPosition = 0;
  bool linearFrequencies = true;
  int speed = 6, bpm = 125;
  std::vector<uint8_t> orders;  // 1..256 entries
  std::vector<XmPatternData> patterns;
  std::vector<XmInstrumentData> instruments;
};

// The bytes of the XM file. Out-of-range counts are clamped to what the format can hold.
std::vector<uint8_t> XmWrite(const XmSongData& song);
