// mod_loader.cpp — reads a 31-instrument ProTracker-family MOD into patterns, instruments and
// 16-bit samples, as FastTracker 2 imports one.
//
//   refused   a signature we do not know (a 15-instrument Soundtracker file has none); a file
//             that ends inside its header or patterns.
//   taken as  speed 6 and BPM 125 to start (a MOD sets its tempo with Fxx), Amiga frequencies,
//             every sample centred, finetune nibble -8..7 as -128..112; a period becomes the
//             nearest note of the equal-tempered scale (C-2's 428 is C-4); the restart byte
//             only where it lies inside the song (ProTracker writes 127 there).
//   kept      a file cut inside sample data keeps the values that are there.
#include "music/mod_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "music/xm.h"

namespace {

constexpr int kInstruments = 31;
constexpr int kRows = 64;
constexpr int kHeaderBytes = 1084;

uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// FastTracker's note (1 = C-0) for a ProTracker period; 0 for no note.
uint8_t NoteForPeriod(int period) {
  if (period <= 0) return 0;
  const int note = 49 + int(std::lround(12.0 * std::log2(428.0 / period)));
  return uint8_t(std::clamp(note, 1, 96));
}

}  // namespace

int ModChannelsFor(const uint8_t s[4]) {
  if (!std::memcmp(s, "M.K.", 4) || !std::memcmp(s, "M!K!", 4) || !std::memcmp(s, "FLT4", 4)) return 4;
  auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
  if (digit(s[0]) && !std::memcmp(s + 1, "CHN", 3)) return s[0] - '0';
  if (digit(s[0]) && digit(s[1]) && s[2] == 'C' && s[3] == 'H') return (s[0] - '0') * 10 + (s[1] - '0');
  return 0;
}

bool ModLoad(Song* song, SoundFile* file, LoadReason* reason) {
  auto Fail = [reason](const char* why) { return reason->Fail(why); };
  uint8_t head[kHeaderBytes];
  SoundFileSeek(file, 0, 0);
  std::memset(head, 0, sizeof head);
  const int got = std::max(0, SoundFileRead(head, kHeaderBytes, file));
  const int channels = got == kHeaderBytes ? ModChannelsFor(head + 1080) : 0;
  if (channels < 1) {
    // Neither signature: say what the file is, where its first bytes tell.
    const char* like = ModuleLookalike(head, size_t(got));
    std::snprintf(reason->text, sizeof reason->text, "not an XM or MOD file%s%s%s", like ? " (" : "",
                  like ? like : "", like ? ")" : "");
    return false;
  }

  std::memcpy(song->title, head, 20);
  std::snprintf(song->tracker, sizeof song->tracker, "MOD %.4s", reinterpret_cast<const char*>(head + 1080));
  song->tickRoutine = XmTick;
  song->initialGlobalVolume = 64;
  song->flags = 0;  // Amiga frequencies
  song->defaultSpeed = 6;
  song->defaultBpm = 125;
  song->channelCount = int16_t(channels);
  const int length = std::clamp<int>(head[950], 1, 128);
  song->songLength = int16_t(length);
  song->restartPosition = int16_t(head[951] < length ? head[951] : 0);
  std::memcpy(song->orderTable, head + 952, 128);
  // Every entry of the table counts, played or not: the patterns follow one another in the file.
  int patterns = 0;
  for (int o = 0; o < 128; ++o) patterns = std::max(patterns, song->orderTable[o] + 1);
  song->referencedPatternCount = patterns;
  song->patternRecordCount = patterns;

  song->patterns = new (std::nothrow) Pattern[size_t(patterns)]();
  if (!song->patterns) return Fail("out of memory");
  const size_t cellsPerPattern = size_t(kRows) * size_t(channels);
  uint8_t raw[kRows * 32 * 4];
  for (int p = 0; p < patterns; ++p) {
    Pattern& pattern = song->patterns[p];
    pattern.rowCount = kRows;
    pattern.cells = new (std::nothrow) PatternCell[cellsPerPattern]();
    if (!pattern.cells) return Fail("out of memory");
    if (SoundFileRead(raw, int(cellsPerPattern * 4), file) < int(cellsPerPattern * 4))
      return Fail("truncated file (MOD patterns)");
    for (size_t k = 0; k < cellsPerPattern; ++k) {
      const uint8_t* b = raw + 4 * k;
      PatternCell& cell = pattern.cells[k];
      cell.note = NoteForPeriod((b[0] & 0x0F) << 8 | b[1]);
      cell.instrument = uint8_t((b[0] & 0xF0) | b[2] >> 4);
      cell.effect = b[2] & 0x0F;
      // Effects 0..F are the XM effects of the same number.
      cell.param = b[3];
    }
  }

  song->instrumentCount = kInstruments;
  song->instruments = new (std::nothrow) Instrument[kInstruments]();
  if (!song->instruments) return Fail("out of memory");
  for (int i = 0; i < kInstruments; ++i)
    for (const Sample*& slot : song->instruments[i].samples) slot = &EmptySample;
  for (int i = 0; i < kInstruments; ++i) {
    const uint8_t* h = head + 20 + 30 * i;
    Instrument& ins = song->instruments[i];
    std::memcpy(ins.name, h, 22);
    const uint32_t bytes = uint32_t(Be16(h + 22)) * 2;
    if (bytes == 0) continue;
    Sample* sample = new (std::nothrow) Sample{};
    if (!sample) return Fail("out of memory");
    ins.samples[0] = sample;
    ins.sampleCount = 1;
    std::memcpy(sample->name, h, 22);
    sample->finetune = int8_t(int8_t(uint8_t(h[24] << 4)) / 16 * 16);
    sample->volume = std::min<uint8_t>(h[25], 64);
    sample->panning = 128;
    sample->bits = 16;
    sample->length = bytes;
    uint32_t loopStart = uint32_t(Be16(h + 26)) * 2, loopLength = uint32_t(Be16(h + 28)) * 2;
    // A loop of one word is ProTracker's way of writing none.
    if (loopLength > 2 && loopStart < bytes) {
      sample->loopType = SampleLoopForward;
      sample->loopStart = loopStart;
      sample->loopLength = std::min(loopLength, bytes - loopStart);
    } else {
      sample->loopType = SampleLoopNone;
      sample->loopStart = 0;
      sample->loopLength = bytes;
    }
  }

  for (int i = 0; i < kInstruments; ++i) {
    if (song->instruments[i].sampleCount == 0) continue;
    // Below the sample count the slot holds the record made above, not the read-only stand-in.
    Sample* sample = const_cast<Sample*>(song->instruments[i].samples[0]);
    sample->data = new (std::nothrow) int16_t[size_t(sample->length) + 8]();
    if (!sample->data) return Fail("out of memory");
    uint8_t* bytes = reinterpret_cast<uint8_t*>(sample->data) + sample->length;  // the upper half, read first
    const int read = std::max(0, SoundFileRead(bytes, int(sample->length), file));
    for (uint32_t k = 0; k < sample->length; ++k)
      sample->data[k] = k < uint32_t(read) ? int16_t(uint16_t(bytes[k] << 8)) : 0;
    if (uint32_t(read) < sample->length) {
      // The file ends here: keep what was there, as with an XM cut inside its last sample.
      sample->length = uint32_t(read);
      if (sample->loopStart + sample->loopLength > sample->length || sample->length == 0) {
        sample->loopType = SampleLoopNone;
        sample->loopStart = 0;
        sample->loopLength = sample->length;
      }
    }
    // The mixer interpolates toward the value after the loop end: the loop's first.
    const uint32_t end = sample->loopStart + sample->loopLength;
    sample->data[end] = sample->data[sample->loopStart];
  }
  return true;
}

const char* ModuleLookalike(const uint8_t* h, size_t size) {
  auto at = [&](size_t offset, const char* text) {
    const size_t n = std::strlen(text);
    return size >= offset + n && std::memcmp(h + offset, text, n) == 0;
  };
  if (at(0, "IMPM")) return "an Impulse Tracker module";
  if (at(44, "SCRM")) return "a Scream Tracker 3 module";
  if (at(0, "MTM")) return "a MultiTracker module";
  if (at(0, "RIFF") && at(8, "WAVE")) return "a WAV recording";
  if (at(0, "OggS")) return "an Ogg stream";
  if (at(0, "fLaC")) return "a FLAC recording";
  if (at(0, "ID3") || (size >= 2 && h[0] == 0xFF && (h[1] & 0xE0) == 0xE0)) return "an MP3 recording";
  if (at(0, "MThd")) return "a MIDI file";
  if (at(0, "PK\x03\x04")) return "a ZIP archive";
  if (size >= 2 && h[0] == 0x1F && h[1] == 0x8B) return "a gzip-compressed file";
  if (at(1080, "FLT8") || at(1080, "OCTA") || at(1080, "CD81")) return "an 8-channel MOD of a kind we do not play";
  // A Soundtracker module has no signature: a title, 15 sample headers whose names are text and
  // whose volumes are at most 64, then a song length of 1..128.
  if (size >= 600) {
    bool plausible = h[470] >= 1 && h[470] <= 128;
    for (int i = 0; i < 15 && plausible; ++i) {
      const uint8_t* s = h + 20 + 30 * i;
      plausible = s[25] <= 64;
      for (int k = 0; k < 22 && plausible; ++k) plausible = s[k] == 0 || (s[k] >= 32 && s[k] < 127);
    }
    if (plausible) return "a 15-instrument Soundtracker module, which is not played";
  }
  return nullptr;
}
