// music_xm_fixture.h — small XM files built in code for the player's tests, loaded through the
// player's memory file routines, and a way to drive a song tick by tick without the mixing thread.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "music/file_layer.h"
#include "music/sound.h"
#include "music/voice.h"
#include "music/xm.h"

namespace xmfx {

struct Cell {
  uint8_t note = 0, instrument = 0, volume = 0, effect = 0, param = 0;
};

struct SampleSpec {
  std::vector<int> values;  // after delta decoding: bytes for 8-bit, words for 16-bit
  bool sixteen = false;
  uint8_t type = 0;  // loop bits; bit 4 is set for 16-bit samples
  uint32_t loopStart = 0, loopLength = 0;  // in bytes, as the file holds them
  uint8_t volume = 64;
  int8_t finetune = 0;
  uint8_t panning = 128;
  int8_t relativeNote = 0;
  int64_t lengthBytes = -1;  // -1: the data's size; else written as the header's length
  int extraDataBytes = 0;    // zero bytes written after the data (an odd 16-bit byte, say)
};

struct EnvelopeSpec {
  std::vector<std::pair<int, int>> points;  // up to 12 written
  int count = -1;  // -1: points.size()
  uint8_t sustain = 0, loopStart = 0, loopEnd = 0, type = 0;
};

struct InstrumentSpec {
  std::vector<SampleSpec> samples;
  int sampleCount = -1;  // -1: samples.size()
  uint8_t noteMap[96] = {};
  EnvelopeSpec volume, panning;
  uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
  uint16_t fadeout = 0;
  uint32_t headerSize = 263;  // FastTracker writes 263 when there are samples, 29 or more otherwise
};

struct PatternSpec {
  int rows = 1;
  std::vector<Cell> cells;  // rows x channels, missing cells are empty
  bool packedEmpty = false;  // write packed size 0 and no cell data
  bool plainCells = false;   // write every cell as note + 4 bytes instead of the mask form
};

struct SongLayout {
  int16_t songLength = 1, restart = 0, channels = 1;
  int patternCount = -1;  // -1: patterns.size()
  int16_t instrumentCount = -1;  // -1: instruments.size()
  uint16_t flags = 1;
  int16_t speed = 6, bpm = 125;
  std::vector<uint8_t> orders = {0};
  std::vector<PatternSpec> patterns;
  std::vector<InstrumentSpec> instruments;
};

inline void Put8(std::vector<uint8_t>& out, unsigned v) { out.push_back(uint8_t(v)); }
inline void Put16(std::vector<uint8_t>& out, unsigned v) {
  Put8(out, v);
  Put8(out, v >> 8);
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

inline std::vector<uint8_t> BuildXm(const SongLayout& s) {
  std::vector<uint8_t> out(60, ' ');
  std::memcpy(out.data(), "Extended Module: ", 17);
  out[37] = 0x1A;
  Put32(out, 276);
  Put16(out, uint16_t(s.songLength));
  Put16(out, uint16_t(s.restart));
  Put16(out, uint16_t(s.channels));
  Put16(out, uint16_t(s.patternCount < 0 ? int(s.patterns.size()) : s.patternCount));
  Put16(out, uint16_t(s.instrumentCount < 0 ? int16_t(s.instruments.size()) : s.instrumentCount));
  Put16(out, s.flags);
  Put16(out, uint16_t(s.speed));
  Put16(out, uint16_t(s.bpm));
  for (int o = 0; o < 256; ++o) Put8(out, o < int(s.orders.size()) ? s.orders[o] : 0);
  for (const PatternSpec& p : s.patterns) {
    std::vector<uint8_t> packed;
    if (!p.packedEmpty) {
      for (int k = 0; k < p.rows * s.channels; ++k) {
        const Cell c = k < int(p.cells.size()) ? p.cells[k] : Cell{};
        if (p.plainCells) {
          for (uint8_t b : {c.note, c.instrument, c.volume, c.effect, c.param}) Put8(packed, b);
          continue;
        }
        const uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
        uint8_t mask = 0x80;
        for (int f = 0; f < 5; ++f)
          if (fields[f]) mask |= uint8_t(1 << f);
        Put8(packed, mask);
        for (int f = 0; f < 5; ++f)
          if (fields[f]) Put8(packed, fields[f]);
      }
    }
    Put32(out, 9);
    Put8(out, 0);
    Put16(out, uint16_t(p.rows));
    Put16(out, uint16_t(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
  }
  for (const InstrumentSpec& ins : s.instruments) {
    const size_t start = out.size();
    const int n = ins.sampleCount < 0 ? int(ins.samples.size()) : ins.sampleCount;
    Put32(out, ins.headerSize);
    out.resize(out.size() + 23, 0);
    Put16(out, uint16_t(n));
    if (n > 0) {
      Put32(out, 40);
      out.insert(out.end(), ins.noteMap, ins.noteMap + 96);
      for (const EnvelopeSpec* e : {&ins.volume, &ins.panning})
        for (int k = 0; k < 12; ++k) {
          Put16(out, k < int(e->points.size()) ? unsigned(e->points[k].first) : 0);
          Put16(out, k < int(e->points.size()) ? unsigned(e->points[k].second) : 0);
        }
      auto count = [](const EnvelopeSpec& e) { return e.count < 0 ? int(e.points.size()) : e.count; };
      Put8(out, count(ins.volume));
      Put8(out, count(ins.panning));
      Put8(out, ins.volume.sustain);
      Put8(out, ins.volume.loopStart);
      Put8(out, ins.volume.loopEnd);
      Put8(out, ins.panning.sustain);
      Put8(out, ins.panning.loopStart);
      Put8(out, ins.panning.loopEnd);
      Put8(out, ins.volume.type);
      Put8(out, ins.panning.type);
      Put8(out, ins.vibratoType);
      Put8(out, ins.vibratoSweep);
      Put8(out, ins.vibratoDepth);
      Put8(out, ins.vibratoRate);
      Put16(out, ins.fadeout);
    }
    out.resize(start + ins.headerSize, 0);
    for (int k = 0; k < n && k < int(ins.samples.size()); ++k) {
      const SampleSpec& sm = ins.samples[k];
      const uint32_t bytes = uint32_t(sm.values.size() * (sm.sixteen ? 2 : 1));
      Put32(out, sm.lengthBytes < 0 ? bytes : uint32_t(sm.lengthBytes));
      Put32(out, sm.loopStart);
      Put32(out, sm.loopLength);
      Put8(out, sm.volume);
      Put8(out, uint8_t(sm.finetune));
      Put8(out, uint8_t(sm.type | (sm.sixteen ? 16 : 0)));
      Put8(out, sm.panning);
      Put8(out, uint8_t(sm.relativeNote));
      out.resize(out.size() + 23, 0);
    }
    for (int k = 0; k < n && k < int(ins.samples.size()); ++k) {
      const SampleSpec& sm = ins.samples[k];
      int previous = 0;
      for (int v : sm.values) {
        const int delta = v - previous;
        previous = v;
        if (sm.sixteen) Put16(out, uint16_t(delta));
        else Put8(out, uint8_t(delta));
      }
      out.resize(out.size() + size_t(sm.extraDataBytes), 0);
    }
  }
  return out;
}

// ---- the bytes of "fixture.xm", served by the player's memory file routines
inline std::vector<uint8_t>& FixtureBytes() {
  static std::vector<uint8_t> bytes;
  return bytes;
}

inline void InstallMemoryFiles() { SoundUseMemoryFile("fixture.xm", FixtureBytes().data(), FixtureBytes().size()); }

// Loads bytes as a song through the memory file routines; null on failure (XmLoadError says why).
inline Song* LoadBytes(const std::vector<uint8_t>& bytes, SampleDataHook hook = nullptr) {
  FixtureBytes() = bytes;
  InstallMemoryFiles();
  return SongLoad("fixture.xm", hook);
}

// Fresh voices for the engine without opening sound output: the tests call XmTick themselves.
inline void PrepareVoices() {
  SoundReset();
  VoicePoolCreate();
}

// A song loaded and started, freed at the end of the scope.
struct PlayingSong {
  Song* song = nullptr;
  explicit PlayingSong(const SongLayout& layout) {
    PrepareVoices();
    song = LoadBytes(BuildXm(layout));
    if (song) SongPlay(song);
  }
  ~PlayingSong() { SongFree(song); }
  PlayingSong(const PlayingSong&) = delete;
  PlayingSong& operator=(const PlayingSong&) = delete;
  void Ticks(int n) {
    for (int k = 0; k < n; ++k) XmTick(song);
  }
  Channel& Ch(int c = 0) { return song->channels[c]; }
  Voice& V(int c = 0) { return SoundPlayer().mixer.pool[c]; }
};

// A one-sample instrument (every note on slot 0) with a short looped 8-bit sample.
inline InstrumentSpec SimpleInstrument(uint8_t volume = 64, uint8_t panning = 128) {
  InstrumentSpec ins;
  SampleSpec s;
  s.values = {0, 20, 40, 60, 40, 20, 0, -20, -40, -60, -40, -20};
  s.type = 1;
  s.loopStart = 0;
  s.loopLength = 12;
  s.volume = volume;
  s.panning = panning;
  ins.samples.push_back(s);
  return ins;
}

// One pattern of the given rows with cells for channel 0 (row -> cell).
inline SongLayout OneChannelSong(int rows, const std::map<int, Cell>& cells, uint16_t flags = 1) {
  SongLayout s;
  s.flags = flags;
  PatternSpec p;
  p.rows = rows;
  p.cells.resize(size_t(rows));
  for (const auto& [row, cell] : cells) p.cells[size_t(row)] = cell;
  s.patterns.push_back(p);
  s.instruments.push_back(SimpleInstrument());
  return s;
}

// Two channels, two orders playing patterns 0 and 1 of the given rows; cells are keyed by
// {pattern, row * 2 + channel}.
inline SongLayout TwoChannelSong(int rows, const std::map<std::pair<int, int>, Cell>& cells) {
  SongLayout s;
  s.channels = 2;
  s.songLength = 2;
  s.orders = {0, 1};
  s.patterns.resize(2);
  for (PatternSpec& p : s.patterns) {
    p.rows = rows;
    p.cells.resize(size_t(rows) * 2);
  }
  for (const auto& [at, cell] : cells) s.patterns[size_t(at.first)].cells[size_t(at.second)] = cell;
  s.instruments.push_back(SimpleInstrument());
  return s;
}

}  // namespace xmfx
