// xm_writer.cpp — serialises song records into the Extended Module layout that FastTracker 2
// (version 1.04) writes.
#include "tools/xm_writer/xm_writer.h"

#include <algorithm>

namespace {

struct Out {
  std::vector<uint8_t> bytes;
  void U8(unsigned v) { bytes.push_back(uint8_t(v)); }
  void U16(unsigned v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // A fixed-size text field, padded with pad.
  void Text(const std::string& s, size_t size, char pad) {
    for (size_t k = 0; k < size; ++k) U8(k < s.size() ? uint8_t(s[k]) : uint8_t(pad));
  }
};

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Packed cells: a mask byte naming the fields that follow, or all five plainly when every
// field is present (that costs one byte less).
std::vector<uint8_t> PackPattern(const XmPatternData& p, int rows, int channels) {
  Out out;
  bool any = false;
  for (int k = 0; k < rows * channels; ++k) {
    const XmCell c = size_t(k) < p.cells.size() ? p.cells[size_t(k)] : XmCell{};
    const uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
    uint8_t mask = 0x80;
    for (int f = 0; f < 5; ++f)
      if (fields[f]) mask |= uint8_t(1u << f);
    if (mask != 0x80) any = true;
    if (mask == 0x9F && c.note < 0x80) {
      for (uint8_t b : fields) out.U8(b);
    } else {
      out.U8(mask);
      for (int f = 0; f < 5; ++f)
        if (fields[f]) out.U8(fields[f]);
    }
  }
  // An all-empty pattern is stored without cell data, as FastTracker does.
  if (!any) out.bytes.clear();
  return out.bytes;
}

void WriteEnvelopePoints(Out& out, const XmEnvelopeData& e) {
  for (size_t k = 0; k < 12; ++k) {
    out.U16(k < e.points.size() ? e.points[k].first : 0);
    out.U16(k < e.points.size() ? e.points[k].second : 0);
  }
}

uint8_t EnvelopeType(const XmEnvelopeData& e) {
  return uint8_t((e.on ? 1 : 0) | (e.sustain ? 2 : 0) | (e.loop ? 4 : 0));
}

}  // namespace

std::vector<uint8_t> XmWrite(const XmSongData& song) {
  Out out;
  const int channels = Clamp(song.channels, 1, 32);
  const size_t orderCount = std::clamp<size_t>(song.orders.size(), 1, 256);
  const size_t patternCount = std::min<size_t>(song.patterns.size(), 256);
  const size_t instrumentCount = std::min<size_t>(song.instruments.size(), 128);

  out.Text("Extended Module: ", 17, ' ');
  out.Text(song.name, 20, ' ');
  out.U8(0x1A);
  out.Text(song.tracker, 20, ' ');
  out.U16(0x0104);
  out.U32(276);  // header size from here: 20 bytes of fields and the 256-entry order table
  out.U16(unsigned(orderCount));
  out.U16(unsigned(Clamp(song.restartPosition, 0, int(orderCount) - 1)));
  out.U16(unsigned(channels));
  out.U16(unsigned(patternCount));
  out.U16(unsigned(instrumentCount));
  out.U16(song.linearFrequencies ? 1 : 0);
  out.U16(unsigned(Clamp(song.speed, 1, 31)));
  out.U16(unsigned(Clamp(song.bpm, 32, 255)));
  for (size_t o = 0; o < 256; ++o) out.U8(o < song.orders.size() && o < orderCount ? song.orders[o] : 0);

  for (size_t p = 0; p < patternCount; ++p) {
    const XmPatternData& pattern = song.patterns[p];
    const int rows = Clamp(pattern.rows, 1, 256);
    const std::vector<uint8_t> packed = PackPattern(pattern, rows, channels);
    out.U32(9);
    out.U8(0);
    out.U16(unsigned(rows));
    out.U16(unsigned(packed.size()));
    out.bytes.insert(out.bytes.end(), packed.begin(), packed.end());
  }

  for (size_t i = 0; i < instrumentCount; ++i) {
    const XmInstrumentData& ins = song.instruments[i];
    const size_t sampleCount = std::min<size_t>(ins.samples.size(), 16);
    out.U32(sampleCount ? 263 : 29);
    out.Text(ins.name, 22, '\0');
    out.U8(0);
    out.U16(unsigned(sampleCount));
    if (sampleCount == 0) continue;
    out.U32(40);
    for (uint8_t n : ins.noteMap) out.U8(std::min<unsigned>(n, unsigned(sampleCount - 1)));
    WriteEnvelopePoints(out, ins.volumeEnvelope);
    WriteEnvelopePoints(out, ins.panningEnvelope);
    out.U8(unsigned(std::min<size_t>(ins.volumeEnvelope.points.size(), 12)));
    out.U8(unsigned(std::min<size_t>(ins.panningEnvelope.points.size(), 12)));
    out.U8(ins.volumeEnvelope.sustainPoint);
    out.U8(ins.volumeEnvelope.loopStart);
    out.U8(ins.volumeEnvelope.loopEnd);
    out.U8(ins.panningEnvelope.sustainPoint);
    out.U8(ins.panningEnvelope.loopStart);
    out.U8(ins.panningEnvelope.loopEnd);
    out.U8(EnvelopeType(ins.volumeEnvelope));
    out.U8(EnvelopeType(ins.panningEnvelope));
    out.U8(ins.vibratoType);
    out.U8(ins.vibratoSweep);
    out.U8(ins.vibratoDepth);
    out.U8(ins.vibratoRate);
    out.U16(ins.fadeout);
    out.Text("", 22, '\0');  // reserved

    for (size_t s = 0; s < sampleCount; ++s) {
      const XmSampleData& sm = ins.samples[s];
      const uint32_t width = sm.sixteenBit ? 2 : 1;
      const uint32_t length = uint32_t(sm.values.size());
      uint32_t loopStart = std::min(sm.loopStart, length);
      uint32_t loopLength = std::min(sm.loopLength, length - loopStart);
      uint8_t type = 0;
      if (sm.loop != XmLoop::None && loopLength > 0) type = sm.loop == XmLoop::Forward ? 1 : 2;
      if (type == 0) loopStart = loopLength = 0;
      if (sm.sixteenBit) type |= 16;
      out.U32(length * width);
      out.U32(loopStart * width);
      out.U32(loopLength * width);
      out.U8(std::min<unsigned>(sm.volume, 64));
      out.U8(uint8_t(sm.finetune));
      out.U8(type);
      out.U8(sm.panning);
      out.U8(uint8_t(sm.relativeNote));
      out.U8(0);
      out.Text(sm.name, 22, '\0');
    }
    // Sample data as deltas of consecutive values.
    for (size_t s = 0; s < sampleCount; ++s) {
      const XmSampleData& sm = ins.samples[s];
      int previous = 0;
      for (int16_t v16 : sm.values) {
        const int v = sm.sixteenBit ? int(v16) : Clamp(v16, -128, 127);
        if (sm.sixteenBit) out.U16(unsigned(uint16_t(v - previous)));
        else out.U8(unsigned(uint8_t(v - previous)));
        previous = v;
      }
    }
  }
  return out.bytes;
}
