// info.cpp — --info: the module's header, length, order table, patterns, instruments and samples,
// all from the loaded song; the length from a walk that mixes nothing.
#include "tools/vexel_xm/info.h"

#include <cstdio>

#include "tools/vexel_xm/clock.h"
#include "tools/vexel_xm/playthrough.h"

namespace {

// The leading space is part of the result, so a nameless instrument or sample leaves no gap or
// empty quotes in its line.
std::string Quoted(const std::string& name) { return name.empty() ? "" : " \"" + name + "\""; }

// Types other than the two loops read as "no loop"; the loop range printed in XmPrintInfo tests
// for the same two.
const char* LoopName(uint8_t type) {
  switch (type) {
    case SampleLoopForward: return "forward loop";
    case SampleLoopPingPong: return "ping-pong loop";
    default: return "no loop";
  }
}

void PrintEnvelope(const char* what, uint8_t type, int points, int sustain, int loopStart, int loopEnd) {
  // The on bit decides first: sustain and loop bits set on a switched-off envelope are not
  // reported.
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

// Building from an explicit size means the field needs no terminating NUL. Trimming comes before
// control characters are replaced, so "AB" followed by a tab comes out as "AB" and one space.
std::string XmNameText(const char* field, size_t size) {
  std::string text(field, size);
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // The cast keeps bytes from 128 up: where char is signed they would compare as negative and be
  // blanked.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return text;
}

int XmPrintInfo(const std::string& path, Song* song, int rate) {
  std::printf("%s: \"%s\", made with \"%s\"\n", path.c_str(), XmNameText(song->title, sizeof song->title).c_str(),
              XmNameText(song->tracker, sizeof song->tracker).c_str());
  std::printf("orders %d, restart at %d, channels %d, patterns %d, instruments %d\n", song->songLength,
              song->restartPosition, song->channelCount, song->patternRecordCount, song->instrumentCount);
  std::printf("%s frequencies, speed %d, BPM %d\n", (song->flags & SongFlagLinear) ? "linear" : "Amiga",
              song->defaultSpeed, song->defaultBpm);
  // Where the song ends depends on its jumps, breaks and loops as they play out: walk it.
  bool capped = false;
  // No row table is asked for here, only the total; capped reports that the walk was cut off, so
  // the printed duration is then not a full pass.
  const uint64_t frames = XmPassLength(song, rate, nullptr, &capped);
  std::printf("duration %s once through (%llu frames at %d Hz)%s\n", XmClock(frames, rate).c_str(),
              (unsigned long long)frames, rate, capped ? ", cut off: it never comes round" : "");
  std::printf("order table:");
  // The second bound keeps the read within 256 orders even if songLength is larger.
  for (int o = 0; o < song->songLength && o < 256; ++o) std::printf(" %d", song->orderTable[o]);
  std::printf("\n");
  for (int p = 0; p < song->patternRecordCount; ++p) {
    int notes = 0;
    const Pattern& pattern = song->patterns[p];
    // Cells lie in one flat run of rows times channels, so 64 rows of 4 channels visit 256 cells;
    // each non-zero note adds one.
    for (int k = 0; k < pattern.rowCount * song->channelCount; ++k) notes += pattern.cells[k].note != 0;
    std::printf("pattern %d: %d rows, %d notes\n", p, pattern.rowCount, notes);
  }
  for (int i = 0; i < song->instrumentCount; ++i) {
    const Instrument& ins = song->instruments[i];
    // Instruments and samples are numbered from 1, patterns from 0 to match the order table's
    // values.
    std::printf("instrument %d%s: %d sample%s, fadeout %u", i + 1, Quoted(XmNameText(ins.name, sizeof ins.name)).c_str(),
                ins.sampleCount, ins.sampleCount == 1 ? "" : "s", unsigned(ins.fadeout));
    if (ins.vibratoDepth)
      std::printf(", auto-vibrato type %d sweep %d depth %d rate %d", ins.vibratoType, ins.vibratoSweep,
                  ins.vibratoDepth, ins.vibratoRate);
    std::printf("\n");
    // Without samples the instrument ends at its heading line, envelopes left out.
    if (ins.sampleCount == 0) continue;
    PrintEnvelope("volume", ins.volumeType, ins.volumePointCount, ins.volumeSustain, ins.volumeLoopStart,
                  ins.volumeLoopEnd);
    PrintEnvelope("panning", ins.panningType, ins.panningPointCount, ins.panningSustain, ins.panningLoopStart,
                  ins.panningLoopEnd);
    // The heading shows sampleCount as stored; the listing stops at InstrumentMaxSamples.
    for (int s = 0; s < ins.sampleCount && s < InstrumentMaxSamples; ++s) {
      const Sample* sm = ins.samples[s];
      std::printf("    sample %d%s: %u samples, %s", s + 1, Quoted(XmNameText(sm->name, sizeof sm->name)).c_str(),
                  sm->length, LoopName(sm->loopType));
      // The end shown is one past the loop's last sample: start 100 with length 50 prints 100-150.
      if (sm->loopType == SampleLoopForward || sm->loopType == SampleLoopPingPong)
        std::printf(" %u-%u", sm->loopStart, sm->loopStart + sm->loopLength);
      std::printf(", volume %d, finetune %d, panning %d, relative note %+d\n", sm->volume, sm->finetune, sm->panning,
                  sm->relativeNote);
    }
  }
  return 0;
}
