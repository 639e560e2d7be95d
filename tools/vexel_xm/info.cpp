// info.cpp — --info: the module's header, order table, patterns, instruments and samples.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "music/song.h"
#include "tools/vexel_xm/vexel_xm.h"

namespace {

// The file's bytes, or its first `limit` bytes; empty when it cannot be read.
std::vector<uint8_t> ReadFile(const std::string& path, size_t limit = SIZE_MAX) {
  std::vector<uint8_t> file;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t chunk[65536];
    size_t n;
    while (file.size() < limit && (n = std::fread(chunk, 1, std::min(sizeof chunk, limit - file.size()), f)) > 0)
      file.insert(file.end(), chunk, chunk + n);
    std::fclose(f);
  }
  return file;
}

// A text field of the file: at most size bytes from offset, blanks and NULs trimmed from the end,
// control characters shown as spaces; "" where the file is shorter.
std::string TextAt(const std::vector<uint8_t>& file, uint64_t offset, size_t size) {
  if (offset >= file.size()) return "";
  if (size > file.size() - offset) size = size_t(file.size() - offset);
  std::string text(reinterpret_cast<const char*>(file.data() + offset), size);
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return text;
}

uint32_t U32At(const std::vector<uint8_t>& file, uint64_t offset) {
  if (offset + 4 > file.size()) return 0;
  const uint8_t* p = file.data() + offset;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16At(const std::vector<uint8_t>& file, uint64_t offset) {
  if (offset + 2 > file.size()) return 0;
  return uint16_t(file[offset] | file[offset + 1] << 8);
}

// The names of the instruments and their samples, which the loader has no use for, found by
// walking the file the way the loader does: patterns, then per instrument its header, sample
// headers and sample data. Names of a part the file does not hold stay empty.
struct Names {
  std::vector<std::string> instruments;
  std::vector<std::vector<std::string>> samples;
};

Names ReadNames(const std::vector<uint8_t>& file, int instrumentCount) {
  Names names;
  names.instruments.resize(size_t(instrumentCount));
  names.samples.resize(size_t(instrumentCount));
  uint64_t at = 60 + uint64_t(U32At(file, 60));
  const int patterns = U16At(file, 70);
  for (int p = 0; p < patterns && at < file.size(); ++p) {
    const uint32_t headerLength = U32At(file, at);
    at += (headerLength > 9 ? headerLength : 9) + U16At(file, at + 7);
  }
  for (int i = 0; i < instrumentCount && at < file.size(); ++i) {
    const uint64_t start = at;
    names.instruments[size_t(i)] = TextAt(file, start + 4, 22);
    const int sampleCount = U16At(file, start + 27);
    const uint32_t sampleHeaderSize = sampleCount > 0 ? U32At(file, start + 29) : 0;
    const uint64_t stride = sampleHeaderSize > 40 ? sampleHeaderSize : 40;
    at = start + U32At(file, start);
    if (at <= start) break;  // a header that claims no size: nothing after it can be trusted
    uint64_t data = 0;
    for (int s = 0; s < sampleCount && s < InstrumentMaxSamples; ++s) {
      names.samples[size_t(i)].push_back(TextAt(file, at + 18, 22));
      data += U32At(file, at);
      at += stride;
    }
    at += data;
  }
  return names;
}

std::string Quoted(const std::string& name) { return name.empty() ? "" : " \"" + name + "\""; }

const char* LoopName(uint8_t type) {
  switch (type) {
    case SampleLoopForward: return "forward loop";
    case SampleLoopPingPong: return "ping-pong loop";
    default: return "no loop";
  }
}

void PrintEnvelope(const char* what, uint8_t type, int points, int sustain, int loopStart, int loopEnd) {
  if (!(type & EnvelopeOn)) {
    std::printf("    %s envelope off\n", what);
    return;
  }
  std::printf("    %s envelope: %d points", what, points);
  if (type & EnvelopeSustain) std::printf(", sustain at %d", sustain);
  if (type & EnvelopeLoop) std::printf(", loop %d-%d", loopStart, loopEnd);
  std::printf("\n");
}

// The header's song name and tracker name, which the loader has no use for.
constexpr uint64_t TitleAt = 17, TrackerAt = 38;
constexpr size_t HeaderNameBytes = 20;

}  // namespace

std::string XmSongTitle(const std::string& path) {
  return TextAt(ReadFile(path, TitleAt + HeaderNameBytes), TitleAt, HeaderNameBytes);
}

int XmPrintInfo(const XmPlayerOptions& options, Song* song) {
  const std::vector<uint8_t> file = ReadFile(options.song);
  const Names names = ReadNames(file, song->instrumentCount);
  std::printf("%s: \"%s\", made with \"%s\"\n", options.song.c_str(),
              TextAt(file, TitleAt, HeaderNameBytes).c_str(), TextAt(file, TrackerAt, HeaderNameBytes).c_str());
  std::printf("orders %d, restart at %d, channels %d, patterns %d, instruments %d\n", song->songLength,
              song->restartPosition, song->channelCount, song->patternRecordCount, song->instrumentCount);
  std::printf("%s frequencies, speed %d, BPM %d\n", (song->flags & SongFlagLinear) ? "linear" : "Amiga",
              song->defaultSpeed, song->defaultBpm);
  // Where the song ends depends on its jumps, breaks and loops as they play out: render it.
  XmPlayerOptions once = options;
  once.loops = 1;
  once.seconds = -1;
  uint64_t frames = 0;
  if (XmRenderOffline(once, song, [](const int16_t*, size_t, void*) { return true; }, nullptr, &frames))
    std::printf("duration %s once through%s\n", XmClock(frames, options.rate).c_str(),
                XmPlaythroughCapped() ? " (cut off: it never comes round)" : "");
  std::printf("order table:");
  for (int o = 0; o < song->songLength && o < 256; ++o) std::printf(" %d", song->orderTable[o]);
  std::printf("\n");
  for (int p = 0; p < song->patternRecordCount; ++p) {
    int notes = 0;
    const Pattern& pattern = song->patterns[p];
    for (int k = 0; k < pattern.rowCount * song->channelCount; ++k) notes += pattern.cells[k].note != 0;
    std::printf("pattern %d: %d rows, %d notes\n", p, pattern.rowCount, notes);
  }
  for (int i = 0; i < song->instrumentCount; ++i) {
    const Instrument& ins = song->instruments[i];
    std::printf("instrument %d%s: %d sample%s, fadeout %u", i + 1, Quoted(names.instruments[size_t(i)]).c_str(),
                ins.sampleCount, ins.sampleCount == 1 ? "" : "s", unsigned(ins.fadeout));
    if (ins.vibratoDepth)
      std::printf(", auto-vibrato type %d sweep %d depth %d rate %d", ins.vibratoType, ins.vibratoSweep,
                  ins.vibratoDepth, ins.vibratoRate);
    std::printf("\n");
    if (ins.sampleCount == 0) continue;
    PrintEnvelope("volume", ins.volumeType, ins.volumePointCount, ins.volumeSustain, ins.volumeLoopStart,
                  ins.volumeLoopEnd);
    PrintEnvelope("panning", ins.panningType, ins.panningPointCount, ins.panningSustain, ins.panningLoopStart,
                  ins.panningLoopEnd);
    for (int s = 0; s < ins.sampleCount && s < InstrumentMaxSamples; ++s) {
      const Sample* sm = ins.samples[s];
      const std::vector<std::string>& sampleNames = names.samples[size_t(i)];
      const std::string name = size_t(s) < sampleNames.size() ? Quoted(sampleNames[size_t(s)]) : "";
      std::printf("    sample %d%s: %u samples, %s", s + 1, name.c_str(), sm->length, LoopName(sm->loopType));
      if (sm->loopType == SampleLoopForward || sm->loopType == SampleLoopPingPong)
        std::printf(" %u-%u", sm->loopStart, sm->loopStart + sm->loopLength);
      std::printf(", volume %d, finetune %d, panning %d, relative note %+d\n", sm->volume, sm->finetune, sm->panning,
                  sm->relativeNote);
    }
  }
  return 0;
}
