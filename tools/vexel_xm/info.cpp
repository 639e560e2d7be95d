// info.cpp — --info: the module's header, order table, patterns, instruments and samples.
#include <cstdio>
#include <string>

#include "music/song.h"
#include "tools/vexel_xm/vexel_xm.h"

namespace {

// The text fields the loader has no use for, read straight from the file.
std::string HeaderText(const std::string& path, long offset, size_t size) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[32] = {};
    if (std::fseek(f, offset, SEEK_SET) == 0 && std::fread(buffer, 1, size, f) == size) text.assign(buffer, size);
    std::fclose(f);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return text;
}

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

}  // namespace

int XmPrintInfo(const XmPlayerOptions& options, Song* song) {
  std::printf("%s: \"%s\", made with \"%s\"\n", options.song.c_str(), HeaderText(options.song, 17, 20).c_str(),
              HeaderText(options.song, 38, 20).c_str());
  std::printf("orders %d, restart at %d, channels %d, patterns %d, instruments %d\n", song->songLength,
              song->restartPosition, song->channelCount, song->patternRecordCount, song->instrumentCount);
  std::printf("%s frequencies, speed %d, BPM %d\n", (song->flags & SongFlagLinear) ? "linear" : "Amiga",
              song->defaultSpeed, song->defaultBpm);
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
    std::printf("instrument %d: %d sample%s, fadeout %u", i + 1, ins.sampleCount, ins.sampleCount == 1 ? "" : "s",
                unsigned(ins.fadeout));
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
      std::printf("    sample %d: %u samples, %s", s + 1, sm->length, LoopName(sm->loopType));
      if (sm->loopType == SampleLoopForward || sm->loopType == SampleLoopPingPong)
        std::printf(" %u-%u", sm->loopStart, sm->loopStart + sm->loopLength);
      std::printf(", volume %d, finetune %d, panning %d, relative note %+d\n", sm->volume, sm->finetune, sm->panning,
                  sm->relativeNote);
    }
  }
  return 0;
}
