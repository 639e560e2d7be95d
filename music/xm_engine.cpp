// xm_engine.cpp — the tick engine: walks orders and rows, triggers notes, runs envelopes, fadeout and
// auto-vibrato, and pushes each channel's pitch, volume and panning into its voice.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "music/player.h"
#include "music/voice.h"
#include "music/xm_internal.h"

namespace {

// The instrument and sample a channel plays: its instrument's sample for its note, or the empty
// stand-ins when the instrument does not exist or its note maps to no sample.
void ChannelChoose(const Song* song, const Channel* channel, const Instrument** instrument, const Sample** sample) {
  if (channel->instrument >= song->instrumentCount) {
    *instrument = &EmptyInstrument;
    *sample = &EmptySample;
    return;
  }
  const Instrument* chosen = &song->instruments[channel->instrument];
  *instrument = chosen;
  const int slot = channel->note < 96 ? int(chosen->noteMap[channel->note]) : int(InstrumentMaxSamples);
  *sample = slot >= InstrumentMaxSamples ? &EmptySample : chosen->samples[slot];
}

// One step of one envelope. Loops are tested before the end, so a loop ending on the last point
// never finishes; a sustain point holds (tick and point stay) until key off.
void EnvelopeStep(ChannelEnvelope* env, const EnvelopePoint* points, int count, int sustain, int loopStart,
                  int loopEnd, uint8_t type, bool keyOff, uint8_t flag, uint8_t* flags) {
  if (env->pointIndex < count && env->tick == points[env->pointIndex].x) {
    if ((type & EnvelopeLoop) && env->pointIndex == loopEnd) {
      env->pointIndex = loopStart;
      env->tick = points[loopStart].x;
    }
    const int i = env->pointIndex;
    if (i == count - 1) {
      env->output = points[i].y;
      env->finished = 1;
      *flags |= flag;
      return;
    }
    if ((type & EnvelopeSustain) && i == sustain && !keyOff) {
      env->output = points[i].y;
      *flags |= flag;
      return;
    }
    const int dx = points[i + 1].x - points[i].x;
    env->step = dx == 0 ? 0 : (points[i + 1].y * 65536 - points[i].y * 65536) / dx;
    env->value = points[i].y * 65536;
    env->pointIndex = i + 1;
  } else if (env->pointIndex < count) {
    env->value += env->step;
  }
  env->output = env->value >> 16;
  env->tick += 1;
  *flags |= flag;
}

void ChannelEnvelopes(Channel* channel, const Instrument* ins, bool keyOffSilences) {
  if (ins->volumeType & EnvelopeOn) {
    if (!channel->volumeEnvelope.finished)
      EnvelopeStep(&channel->volumeEnvelope, ins->volumeEnvelope, ins->volumePointCount, ins->volumeSustain,
                   ins->volumeLoopStart, ins->volumeLoopEnd, ins->volumeType, channel->keyOff,
                   ChannelUpdateVolume, &channel->updateFlags);
  } else if (keyOffSilences && channel->keyOff) {
    channel->volumeEnvelope.output = 0;
  }
  if ((ins->panningType & EnvelopeOn) && !channel->panningEnvelope.finished)
    EnvelopeStep(&channel->panningEnvelope, ins->panningEnvelope, ins->panningPointCount, ins->panningSustain,
                 ins->panningLoopStart, ins->panningLoopEnd, ins->panningType, channel->keyOff,
                 ChannelUpdatePanning, &channel->updateFlags);
}

void ChannelFadeout(Channel* channel, const Instrument* ins) {
  if (!channel->keyOff) return;
  channel->fadeout = std::max(0, channel->fadeout - ins->fadeout);
  channel->updateFlags |= ChannelUpdateVolume;
}

const Pattern& CurrentPattern(const Song* song) {
  return song->patterns[song->orderTable[song->orderPosition.load(std::memory_order_relaxed)]];
}

// Rounds toward zero into an int, saturating where the value does not fit.
int32_t TruncSaturated(double value) {
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return int32_t(value);
}

}  // namespace

void SongSetBpm(Song* song, int bpm) {
  if (!song) return;
  // A tempo below 1 has no tick length; the slowest one stands in. Fxx only ever gives 32..255.
  if (bpm < 1) bpm = 1;
  song->bpm = bpm;
  // Single-precision constants in double arithmetic (as an x87 evaluates them): at 44100 Hz this is
  // trunc(110250 / bpm) for every BPM from 1 to 255, which all-float arithmetic misses for two of them (21 is one).
  const double perTick = double(1000.0f) / (double(bpm) * double(0.4f)) * double(SongPlayer(song).mixer.rate) * double(0.001f);
  // At least one frame per tick, so the mixing thread always moves on.
  song->samplesPerTick = std::max(1, TruncSaturated(perTick));
}

Sample* ChannelOwnSample(Song* song, const Channel* channel) {
  if (channel->instrument >= song->instrumentCount || channel->note >= 96) return nullptr;
  Instrument& chosen = song->instruments[channel->instrument];
  const int slot = chosen.noteMap[channel->note];
  // The records below sampleCount are the loader's own, made writable; the slots above hold the
  // read-only stand-in.
  return slot < chosen.sampleCount ? const_cast<Sample*>(chosen.samples[slot]) : nullptr;
}

void XmPlayingPosition(const Song* song, int* order, int* row) {
  *order = song ? song->orderPosition.load(std::memory_order_relaxed) : 0;
  *row = song ? song->cellRow : 0;
}

int AmigaPeriod(int note, int finetune) {
  auto semitone = [](int k) {
    const double exponent = double(132 - k) * double(0.0833333358f);
    return TruncSaturated(13.375 * std::pow(2.0, exponent));
  };
  const int64_t base = semitone(note);
  if (finetune >= 0 || note == 0) return int(base + (base - semitone(note + 1)) * finetune / -128);
  return int(base + (base - semitone(note - 1)) * -finetune / -128);
}

int SongNotePeriod(const Song* song, int realNote, int finetune) {
  if (song->flags & SongFlagLinear) return 7680 - 64 * realNote - finetune / 2;
  return AmigaPeriod(realNote, finetune);
}

void ChannelResetInstrument(Channel* channel, const Sample* sample) {
  channel->volume = sample->volume;
  channel->panning = sample->panning;
  // The walk starts over; the value stays, so an envelope whose first point lies after tick 0
  // holds what the previous note reached until it gets there.
  for (ChannelEnvelope* env : {&channel->volumeEnvelope, &channel->panningEnvelope}) {
    env->pointIndex = 0;
    env->tick = 0;
    env->step = 0;
    env->finished = 0;
  }
  channel->volumeEnvelope.output = 64;
  channel->panningEnvelope.output = 32;
  channel->keyOff = 0;
  channel->fadeout = 65536;
  channel->autoVibratoSweep = 0;
  channel->autoVibratoPosition = 0;
  if ((channel->waveformControl & 0x0F) < 4) channel->vibratoPosition = 0;
  channel->tremorCounter = 0;
  channel->updateFlags |= ChannelUpdateVolume | ChannelUpdatePanning;
}

namespace {

void ChannelAutoVibrato(Channel* channel, const Instrument* ins) {
  // Auto-vibrato moves only the pitch a voice is given; a channel without a voice has none.
  if (channel->voiceIndex < 0) return;
  const int p = channel->autoVibratoPosition;
  int v;
  switch (ins->vibratoType) {
    case 1: v = p < 128 ? 64 : -64; break;
    case 2: v = (128 - ((p + 128) % 256)) >> 1; break;
    case 3: v = (128 - ((384 - p) % 256)) >> 1; break;
    default: v = int(64 * std::sin(p * 0.0245436875)); break;
  }
  int t = v * ins->vibratoDepth;
  if (ins->vibratoSweep != 0) t = channel->autoVibratoSweep * t / ins->vibratoSweep;
  channel->periodOffset += t >> 6;
  if (channel->autoVibratoSweep < ins->vibratoSweep) channel->autoVibratoSweep += 1;
  channel->autoVibratoPosition += ins->vibratoRate;
  if (channel->autoVibratoPosition > 255) channel->autoVibratoPosition -= 256;
  channel->updateFlags |= ChannelUpdatePitch;
}

void ChannelApply(Channel* channel, const Sample* sample, Song* song) {
  if (int64_t(channel->period) + channel->periodOffset == 0) channel->updateFlags &= uint8_t(~ChannelUpdatePitch);
  const uint8_t flags = channel->updateFlags;
  Mixer* mixer = &SongPlayer(song).mixer;
  if (flags & ChannelUpdateTrigger) channel->voiceIndex = VoiceStart(mixer, channel->voiceIndex, sample);
  const int32_t v = channel->voiceIndex;
  // A channel that drives no voice (a walk that only times the song) has nothing to tell one:
  // what follows only computes what the voice would be told.
  if (v < 0) return;
  if (flags & ChannelUpdateVolume) {
    const int64_t product = int64_t(channel->volume + channel->volumeOffset) * channel->volumeEnvelope.output *
                            channel->fadeout * song->globalVolume * 255;
    VoiceSetVolume(mixer, v, int32_t(std::clamp<int64_t>(product / (int64_t(1) << 35), 0, 127)));
  }
  if (flags & ChannelUpdatePanning) {
    const int pan = channel->panning;
    const int swing = (128 - std::abs(pan - 128)) / 32 * (channel->panningEnvelope.output - 32);
    VoiceSetPanning(mixer, v, std::clamp(pan + swing, 0, 256));
  }
  if (flags & ChannelUpdatePitch) {
    int32_t frequency;
    if (song->flags & SongFlagLinear) {
      // A positive offset raises the pitch here and lowers it in Amiga mode, as the effects expect.
      const int64_t linear = 4608 - int64_t(channel->period) + channel->periodOffset;
      const double exponent = double(linear) * double(0.0013020834f);
      frequency = TruncSaturated(8363.0 * std::pow(2.0, exponent));
    } else {
      const int64_t pitch = int64_t(channel->period) + channel->periodOffset;
      frequency = int32_t(std::clamp<int64_t>(14317056 / pitch, INT32_MIN, INT32_MAX));
    }
    VoiceSetFrequency(mixer, v, frequency);
  }
  if (flags & ChannelUpdateStop) {
    VoiceStop(mixer, v);
    if (Voice* voice = VoiceGet(mixer, v)) voice->startOffset = 0;
  }
}

void XmRowStart(Song* song) {
  song->nextOrder = -1;
  song->nextRow = -1;
  const int channels = song->channelCount;
  song->cellRow = song->row.load(std::memory_order_relaxed);
  const PatternCell* cells = CurrentPattern(song).cells + size_t(song->cellRow) * size_t(channels);
  XmRow rowState{};
  for (int c = 0; c < channels; ++c) {
    const PatternCell& cell = cells[c];
    Channel* ch = &song->channels[c];
    const bool porta = cell.effect == 3 || cell.effect == 5;
    const bool hasNote = cell.note != 0 && cell.note != 255;
    if (cell.instrument != 0 && !porta) ch->instrument = uint8_t(cell.instrument - 1);
    if (hasNote && !porta) ch->note = uint8_t(cell.note - 1);
    const Instrument* ins;
    const Sample* smp;
    ChannelChoose(song, ch, &ins, &smp);
    const ChannelRowSave saved{ch->volume, ch->period, ch->panning};
    ch->volumeOffset = 0;
    ch->updateFlags = 0;
    if (hasNote) {
      ch->realNote = uint8_t(cell.note + smp->relativeNote - 1);
      ch->notePeriod = SongNotePeriod(song, ch->realNote, smp->finetune);
      if (!porta) ch->period = ch->notePeriod;
      ch->updateFlags = ChannelUpdateTrigger;
    }
    ch->periodOffset = 0;
    ch->updateFlags |= ChannelUpdatePitch | ChannelUpdateVolume;
    if (cell.instrument != 0) ChannelResetInstrument(ch, smp);
    if (cell.volume != 0) ChannelVolumeColumn(ch, cell.volume);
    if (cell.note == 255 || cell.effect == 20) ch->keyOff = 1;
    ChannelEnvelopes(ch, ins, true);
    ChannelFadeout(ch, ins);
    ChannelEffectFirstTick(song, ch, cell, ins, smp, saved, &rowState);
    ChannelAutoVibrato(ch, ins);
    ChannelApply(ch, smp, song);
  }
}

void XmTickEffects(Song* song) {
  const int channels = song->channelCount;
  // The row's own cells, also when a pattern loop has already moved the row back.
  const PatternCell* cells = CurrentPattern(song).cells + size_t(song->cellRow) * size_t(channels);
  for (int c = 0; c < channels; ++c) {
    const PatternCell& cell = cells[c];
    Channel* ch = &song->channels[c];
    const Instrument* ins;
    const Sample* smp;
    ChannelChoose(song, ch, &ins, &smp);
    ch->volumeOffset = 0;
    ch->periodOffset = 0;
    ch->updateFlags = 0;
    ChannelEnvelopes(ch, ins, false);
    ChannelFadeout(ch, ins);
    ChannelVolumeColumnLater(ch, cell.volume);
    ChannelEffectLaterTick(song, ch, cell, ins, smp);
    ChannelAutoVibrato(ch, ins);
    ChannelApply(ch, smp, song);
  }
}

}  // namespace

void XmTick(Song* song, void* context) {
  (void)context;
  if (!song || !song->channels || !song->patterns) return;
  if (song->tick != 0) {
    XmTickEffects(song);
  } else {
    if (song->nextOrder >= 0) song->orderPosition.store(song->nextOrder, std::memory_order_relaxed);
    if (song->nextRow >= 0) song->row.store(song->nextRow, std::memory_order_relaxed);
    // Jumps and breaks are not checked where they are made: an order past the song starts it
    // over, a row past the pattern (a break beyond a shorter pattern) plays its first row.
    if (song->orderPosition.load(std::memory_order_relaxed) >= song->songLength ||
        song->orderPosition.load(std::memory_order_relaxed) < 0)
      song->orderPosition.store(0, std::memory_order_relaxed);
    const int rowNow = song->row.load(std::memory_order_relaxed);
    if (rowNow < 0 || rowNow >= CurrentPattern(song).rowCount) song->row.store(0, std::memory_order_relaxed);

    XmRowStart(song);

    if (song->nextRow == -1) {
      const int order = song->orderPosition.load(std::memory_order_relaxed);
      song->nextRow = song->row.load(std::memory_order_relaxed) + 1;
      if (song->nextRow >= CurrentPattern(song).rowCount) {
        song->nextOrder = order + 1 >= song->songLength ? song->restartPosition : order + 1;
        song->nextRow = 0;
      }
    }
  }
  song->tick += 1;
  if (song->tick >= song->speed + song->patternDelay) {
    song->patternDelay = 0;
    song->tick = 0;
  }
}
