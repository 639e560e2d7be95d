// xm_effects.cpp — what the volume column and the pattern effects do to a channel and the song,
// on the first tick of a row and on the later ones.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "music/player.h"
#include "music/voice.h"
#include "music/xm_internal.h"

namespace {

// Turns a pattern cell's volume byte and effect into changes to the channel's volume, panning,
// period and offsets, and to the song's speed, tempo, global volume and next row. The tick engine
// clears the update flags and both offsets on every tick, runs these handlers, then calls
// ChannelApply, which sends the voice what the flags name. First-tick handlers mostly store
// parameters in the channel or song, and later-tick handlers use that memory to slide, so a zero
// parameter usually continues with the last value. Handlers run channel by channel, so song-wide
// changes from a later channel can replace earlier ones.
enum Effect : uint8_t {
  FxArpeggio = 0,
  FxPortaUp = 1,
  FxPortaDown = 2,
  FxTonePorta = 3,
  FxVibrato = 4,
  FxTonePortaVolumeSlide = 5,
  FxVibratoVolumeSlide = 6,
  FxPanning = 8,
  FxSampleOffset = 9,
  FxVolumeSlide = 10,
  FxPositionJump = 11,
  FxSetVolume = 12,
  FxPatternBreak = 13,
  FxExtended = 14,
  FxSpeed = 15,
  FxGlobalVolume = 16,
  FxGlobalVolumeSlide = 17,
  FxEnvelopePosition = 21,
  FxPanningSlide = 25,
  FxMultiRetrigger = 27,
  FxTremor = 29,
  FxExtraFinePorta = 33,
};

// Values of the high digit of FxExtended's parameter; the low digit is the argument. Parameter
// 0xA3 gives x = 10 and y = 3, a fine volume rise of 3.
enum Extended : uint8_t {
  ExFinePortaUp = 1,
  ExFinePortaDown = 2,
  ExVibratoControl = 4,
  ExFinetune = 5,
  ExPatternLoop = 6,
  ExPanning = 8,
  ExRetrigger = 9,
  ExFineVolumeUp = 10,
  ExFineVolumeDown = 11,
  ExNoteCut = 12,
  ExNoteDelay = 13,
  ExPatternDelay = 14,
};

constexpr uint8_t PitchVolumePanningTrigger =
    ChannelUpdatePitch | ChannelUpdateVolume | ChannelUpdatePanning | ChannelUpdateTrigger;

// Slides without a limit stop far beyond hearing (the voice plays such pitches at its lowest or
// highest frequency anyway), so that hours of sliding cannot overflow the period.
constexpr int32_t PeriodBound = 1 << 30;
// Sets no flag: on the first tick the row start has already asked for a pitch update, and
// later-tick callers set the flag themselves. Deltas here are at most 4 * 255 = 1020, so the sum
// fits in 32 bits before it is clamped.
void PeriodMove(Channel* ch, int32_t delta) {
  ch->period = std::clamp(ch->period + delta, -PeriodBound, PeriodBound);
}

// Volume and panning move within their ranges, 0-64 and 0-255, and the voice takes them up.
void VolumeAdd(Channel* ch, int delta) {
  ch->volume = std::clamp(ch->volume + delta, 0, 64);
  ch->updateFlags |= ChannelUpdateVolume;
}
void PanningAdd(Channel* ch, int delta) {
  ch->panning = std::clamp(ch->panning + delta, 0, 255);
  ch->updateFlags |= ChannelUpdatePanning;
}

// The high digit wins when both are set: 0x52 raises the volume by 5 and ignores the 2.
void VolumeSlide(Channel* ch, uint8_t memory) {
  if (memory >> 4) VolumeAdd(ch, memory >> 4);
  else if (memory & 15) VolumeAdd(ch, -(memory & 15));
  else ch->updateFlags |= ChannelUpdateVolume;
}

// Moves the period by 4 * speed per tick and stops exactly on the target. From 4000 to 4100 at
// speed 10 it goes 4040, 4080, 4100. Once there, only the pitch flag is set.
void ChannelTonePorta(Channel* ch) {
  if (ch->period < ch->tonePortaTarget)
    ch->period = std::min(ch->tonePortaTarget, ch->period + 4 * ch->tonePortaSpeed);
  else if (ch->period > ch->tonePortaTarget)
    ch->period = std::max(ch->tonePortaTarget, ch->period - 4 * ch->tonePortaSpeed);
  ch->updateFlags |= ChannelUpdatePitch;
}

// Sets (not adds) the period offset for the present vibrato position.
void ChannelVibrato(Channel* ch) {
  // The position runs from -32 to 31. Its sign picks the half of the wave, and m is the size
  // within that half, 0 to 255.
  const int p = ch->vibratoPosition;
  int m;
  switch (ch->waveformControl & 3) {
    case 0: m = int(256 * std::fabs(std::sin(p * 0.09817475))); break;
    case 1: {
      // Rises from 0 to 248 over positions 0 to 31, then falls from 255 to 7 over -32 to -1.
      const int b = (8 * p) & 0xFF;
      m = p >= 0 ? b : 255 - b;
      break;
    }
    default: m = 255; break;
  }
  // The mask rounds down to a multiple of 4. With the square wave at depth 4, 255 * 4 >> 5 is 31,
  // which becomes 28.
  const int d = ((m * ch->vibratoDepth) >> 5) & ~3;
  ch->periodOffset = p >= 0 ? -d : d;
  ch->updateFlags |= ChannelUpdatePitch;
}

// Wraps past 31 to the negative half: 30 plus speed 4 is 34, stored as -30. Speeds are single
// digits, so one subtraction is enough. Only later ticks advance; the first tick of a vibrato row
// shows the position already reached.
void VibratoAdvance(Channel* ch) {
  int p = ch->vibratoPosition + ch->vibratoSpeed;
  if (p > 31) p -= 64;
  ch->vibratoPosition = int8_t(p);
}

// The counter also runs on the first tick and carries over from row to row. Parameter 0x21 stores
// on = 3 and off = 2, so counts 0 to 2 sound and counts 3 and 4 are silent.
void ChannelTremor(Channel* ch) {
  // The offset cancels the volume in ChannelApply's sum and leaves the volume itself intact. The
  // engine clears the offset every tick, so silence has to be set again each time.
  if (ch->tremorCounter >= ch->tremorOn) ch->volumeOffset = -ch->volume;
  ch->tremorCounter = uint8_t(ch->tremorCounter + 1);
  // At or past on + off, not only on reaching it: a later, shorter Txy finds the counter already
  // beyond its period, and a test for equality would let it count on to 255 and wrap, silencing
  // the channel for up to 255 ticks.
  if (ch->tremorCounter >= ch->tremorOn + ch->tremorOff) ch->tremorCounter = 0;
  ch->updateFlags |= ChannelUpdateVolume;
}

// Multi-retrigger volume change for types 1..15 (0 leaves the volume alone).
int RetriggerVolume(int type, int volume) {
  // Results may leave 0-64, as when type 15 turns 40 into 80; the caller clamps them. Type 8 takes
  // the default and changes nothing.
  switch (type) {
    case 1: return volume - 1;
    case 2: return volume - 2;
    case 3: return volume - 4;
    case 4: return volume - 8;
    case 5: return volume - 16;
    // Multiplies before dividing, since 2 / 3 alone is 0 in integers: 50 becomes 33.
    case 6: return volume * 2 / 3;
    case 7: return volume >> 1;
    case 9: return volume + 1;
    case 10: return volume + 2;
    case 11: return volume + 4;
    case 12: return volume + 8;
    case 13: return volume + 16;
    case 14: return volume * 3 / 2;
    case 15: return volume * 2;
    default: return volume;
  }
}

// Moves the volume envelope to tick xx, as if it had run there from its start.
void EnvelopeSetPosition(Channel* ch, const Instrument* ins, int xx) {
  const EnvelopePoint* pt = ins->volumeEnvelope;
  const int n = ins->volumePointCount;
  ChannelEnvelope& env = ch->volumeEnvelope;
  int i = 0;
  while (i < n && xx > pt[i + 1].x) ++i;
  // Past the last point the envelope holds that point's value. The finished mark keeps
  // EnvelopeStep from running until an instrument reset or another position effect clears it.
  if (i >= n - 1) {
    env.pointIndex = i;
    env.output = pt[n - 1].y;
    env.finished = 1;
    return;
  }
  env.finished = 0;
  env.tick = xx;
  const int dx = pt[i + 1].x - pt[i].x;
  // Values are 16.16 fixed point. Between points (0, 64) and (16, 32), position 4 gives a step of
  // -2 per tick and an output of 64 - 8 = 56.
  env.step = dx == 0 ? 0 : (pt[i + 1].y * 65536 - pt[i].y * 65536) / dx;
  env.value = pt[i].y * 65536 + (xx - pt[i].x) * env.step;
  // Names the point being approached; EnvelopeStep works out the next segment when the tick
  // reaches its x.
  env.pointIndex = i + 1;
  env.output = env.value >> 16;
}

void ExtendedFirstTick(Song* song, Channel* ch, uint8_t x, uint8_t y, const ChannelRowSave& saved) {
  switch (x) {
    case ExFinePortaUp: PeriodMove(ch, -4 * y); break;
    case ExFinePortaDown: PeriodMove(ch, 4 * y); break;
    // The low two bits choose the vibrato wave. A digit of 4 or more also makes
    // ChannelResetInstrument keep the vibrato position.
    case ExVibratoControl: ch->waveformControl = uint8_t((ch->waveformControl & 0xF0) | y); break;
    case ExFinetune:
      // The sample keeps the new finetune for its later notes; a channel without a sample of
      // its own changes nothing.
      if (Sample* own = ChannelOwnSample(song, ch)) own->finetune = int8_t(y);
      break;
    case ExPatternLoop:
      if (y == 0) {
        ch->patternLoopStart = song->row.load(std::memory_order_relaxed);
      } else {
        // The first arrival loads the count and later ones lower it; zero lets the song go on.
        // With y = 2 the count goes 2, 1, 0, so the section plays three times.
        ch->patternLoopCount = ch->patternLoopCount == 0 ? y : ch->patternLoopCount - 1;
        // Stores one row before the start because XmTick adds 1 to the row when it picks the next
        // one.
        if (ch->patternLoopCount != 0) song->row.store(ch->patternLoopStart - 1, std::memory_order_relaxed);
      }
      break;
    case ExPanning:
      ch->panning = 16 * y;
      ch->updateFlags |= ChannelUpdatePanning;
      break;
    case ExFineVolumeUp:
      if (y) ch->fineVolumeSlideMemory = y;
      VolumeAdd(ch, ch->fineVolumeSlideMemory);
      break;
    case ExFineVolumeDown:
      if (y) ch->fineVolumeSlideMemory = y;
      VolumeAdd(ch, -ch->fineVolumeSlideMemory);
      break;
    // The row start has already given the channel the new note's values, so the old ones go back
    // until the delay ends. Auto-vibrato runs after this and can request a pitch update again,
    // which must then find the old period.
    case ExNoteDelay:
      ch->volume = saved.volume;
      ch->period = saved.period;
      ch->panning = saved.panning;
      ch->updateFlags &= uint8_t(~PitchVolumePanningTrigger);
      break;
    // XmTick ends the row at speed + patternDelay ticks: speed 6 with y = 2 lasts 18. The tick
    // does not return to 0 in between, so the row's notes are not read again.
    case ExPatternDelay: song->patternDelay = y * song->speed; break;
    default: break;
  }
}

void ExtendedLaterTick(Song* song, Channel* ch, const PatternCell& cell, uint8_t x, uint8_t y, const Sample* sample) {
  const int tick = song->tick;
  switch (x) {
    case ExRetrigger:
      // Counts from the row's start: y = 3 at speed 8 fires on ticks 3 and 6. The zero test must
      // come first, or the remainder would divide by zero.
      if (y != 0 && tick % y == 0) ch->updateFlags |= ChannelUpdateTrigger | ChannelUpdateVolume | ChannelUpdatePitch;
      break;
    case ExNoteCut:
      // The note goes on silently with its volume at 0. A y at or beyond the row's length never
      // matches.
      if (tick == y) {
        ch->volume = 0;
        ch->updateFlags |= ChannelUpdateVolume;
      }
      break;
    case ExNoteDelay:
      if (tick == y) {
        // The reset loads the sample's own volume and panning, so it must come before the volume
        // column, which may override them.
        ChannelResetInstrument(ch, sample);
        ch->period = ch->notePeriod;
        ch->updateFlags |= ChannelUpdatePitch;
        if (cell.volume != 0) ChannelVolumeColumn(ch, cell.volume);
        ch->updateFlags |= ChannelUpdateTrigger;
      } else {
        ch->updateFlags &= uint8_t(~PitchVolumePanningTrigger);
      }
      break;
    default: break;
  }
}

}  // namespace

// Runs before the envelopes and the cell's effect, so an effect that sets the same value wins. A
// delayed note calls it again on its starting tick.
void ChannelVolumeColumn(Channel* ch, uint8_t v) {
  const int y = v & 15;
  switch (v >> 4) {
    case 1: case 2: case 3: case 4: case 5:
      // 0x10 to 0x50 set volumes 0 to 64, so 0x30 gives 32; 0x51 to 0x5F do nothing.
      if (v <= 0x50) {
        ch->volume = v - 0x10;
        ch->updateFlags |= ChannelUpdateVolume;
      }
      break;
    // Digit 6 slides here and on every later tick; digit 8 moves once, here. Digits 7 and 9 pair
    // up the same way.
    case 6: case 8:
      VolumeAdd(ch, -y);
      break;
    case 7: case 9:
      VolumeAdd(ch, y);
      break;
    case 0xA: ch->vibratoSpeed = uint8_t(y); break;
    case 0xB: ch->vibratoDepth = uint8_t(y); break;
    case 0xC:
      ch->panning = 16 * y;
      ch->updateFlags |= ChannelUpdatePanning;
      break;
    case 0xD:
      PanningAdd(ch, -y);
      break;
    case 0xE:
      PanningAdd(ch, y);
      break;
    case 0xF:
      // One digit covers the range in steps of 16: 2 gives speed 32, and 15 gives 240, which still
      // fits the byte. Zero keeps the old speed.
      if (y) ch->tonePortaSpeed = uint8_t(16 * y);
      ch->tonePortaTarget = ch->notePeriod;
      ch->updateFlags &= uint8_t(~ChannelUpdateTrigger);
      break;
    default: break;
  }
}

void ChannelVolumeColumnLater(Channel* ch, uint8_t v) {
  const int y = v & 15;
  switch (v >> 4) {
    case 6:
      VolumeAdd(ch, -y);
      break;
    case 7:
      VolumeAdd(ch, y);
      break;
    case 0xB:
      // Unlike effect 4, a zero digit sets the depth to 0 here. Effect 4 in the same cell runs
      // afterwards, replaces the offset and advances the position a second time.
      ch->vibratoDepth = uint8_t(y);
      ChannelVibrato(ch);
      VibratoAdvance(ch);
      break;
    case 0xD:
      PanningAdd(ch, -y);
      break;
    case 0xE:
      PanningAdd(ch, y);
      break;
    case 0xF: ChannelTonePorta(ch); break;
    default: break;
  }
}

void ChannelEffectFirstTick(Song* song, Channel* ch, const PatternCell& cell, const Instrument* ins, const Sample* sample,
                            const ChannelRowSave& saved, XmRow* row) {
  const uint8_t xx = cell.param;
  const uint8_t x = xx >> 4;
  const uint8_t y = xx & 15;
  switch (cell.effect) {
    case FxPortaUp:
      if (xx) ch->portaUpMemory = xx;
      break;
    case FxPortaDown:
      if (xx) ch->portaDownMemory = xx;
      break;
    case FxTonePorta:
      if (xx) ch->tonePortaSpeed = xx;
      ch->tonePortaTarget = ch->notePeriod;
      // The engine leaves the period alone for this effect, so the slide starts from the pitch now
      // sounding. Clearing the trigger lets the sample play on instead of restarting.
      ch->updateFlags &= uint8_t(~(ChannelUpdateTrigger | ChannelUpdatePitch));
      break;
    case FxVibrato:
      if (x) ch->vibratoSpeed = x;
      if (y) ch->vibratoDepth = y;
      ChannelVibrato(ch);
      break;
    case FxTonePortaVolumeSlide:
      ch->tonePortaTarget = ch->notePeriod;
      if (xx) ch->volumeSlideMemory = xx;
      ch->updateFlags &= uint8_t(~(ChannelUpdateTrigger | ChannelUpdatePitch));
      break;
    case FxVibratoVolumeSlide:
      if (xx) ch->volumeSlideMemory = xx;
      ChannelVibrato(ch);
      break;
    case FxPanning:
      ch->panning = xx;
      ch->updateFlags |= ChannelUpdatePanning;
      break;
    case FxSampleOffset: {
      if (xx) ch->sampleOffsetMemory = xx;
      // The parameter counts blocks of 256: 0x10 starts at 4096.
      const uint32_t start = uint32_t(ch->sampleOffsetMemory) * 256;
      // A start at or past the end of the loop plays nothing: the trigger is withdrawn and the
      // voice stopped.
      if (start >= sample->loopStart + sample->loopLength) {
        ch->updateFlags = uint8_t((ch->updateFlags & ~ChannelUpdateTrigger) | ChannelUpdateStop);
      } else if (Voice* voice = VoiceGet(&SongPlayer(song).mixer, ch->voiceIndex)) {
        // Must be set before ChannelApply starts the voice, which happens later in the same tick.
        voice->startOffset = start;
      }
      break;
    }
    case FxVolumeSlide:
      if (xx) ch->volumeSlideMemory = xx;
      break;
    case FxPositionJump:
      // Setting nextOrder and nextRow here keeps XmTick from choosing the following row itself.
      // The row is 0 even if an earlier channel's break asked for another.
      song->nextOrder = xx >= song->songLength ? 0 : xx;
      song->nextRow = 0;
      row->jumped = true;
      break;
    case FxSetVolume:
      ch->volume = std::min<int>(xx, 64);
      ch->updateFlags |= ChannelUpdateVolume;
      break;
    case FxPatternBreak: {
      // The digits are read as decimal: 0x32 means row 32, not 50. Results above 63 become row 0.
      const int target = 10 * x + y;
      song->nextRow = target > 63 ? 0 : target;
      // Without a jump earlier in the row, a break goes to the next order.
      if (!row->jumped) song->nextOrder = song->orderPosition.load(std::memory_order_relaxed) + 1;
      if (song->nextOrder >= song->songLength) song->nextOrder = 0;
      break;
    }
    case FxExtended: ExtendedFirstTick(song, ch, x, y, saved); break;
    case FxSpeed:
      // Parameters below 32 set ticks per row, the rest the tempo: 0x06 is speed 6, 0x7D is 125
      // BPM. XmTick compares against the speed after the row is handled, so the change already
      // applies to this row.
      if (xx < 32) song->speed = xx;
      else SongSetBpm(song, xx);
      break;
    case FxGlobalVolume:
      // Channels before this one have already been applied on this tick; they take up the new
      // value with their next volume update.
      song->globalVolume = std::min<int>(xx, 64);
      ch->updateFlags |= ChannelUpdateVolume;
      break;
    case FxGlobalVolumeSlide:
      if (xx) song->globalVolumeSlideMemory = xx;
      break;
    case FxEnvelopePosition:
      if (ins->volumeType & EnvelopeOn) EnvelopeSetPosition(ch, ins, xx);
      break;
    case FxPanningSlide:
      if (xx) {
        ch->panningSlideMemory = xx;
        ch->updateFlags |= ChannelUpdatePanning;
      }
      break;
    case FxMultiRetrigger:
      // Both digits are replaced together: 0x03 sets interval 3 and also turns the volume change
      // off.
      if (xx) {
        ch->retriggerType = x;
        ch->retriggerInterval = y;
      }
      break;
    case FxTremor:
      if (xx) {
        // Each phase lasts one tick more than its digit, so neither can be empty.
        ch->tremorOn = uint8_t(x + 1);
        ch->tremorOff = uint8_t(y + 1);
      }
      ChannelTremor(ch);
      break;
    case FxExtraFinePorta:
      if (x == 1) {
        if (y) ch->extraFineUpMemory = y;
        // Moves by y itself, a quarter of the step the fine slides of effect 14 take.
        PeriodMove(ch, -ch->extraFineUpMemory);
      } else if (x == 2) {
        if (y) ch->extraFineDownMemory = y;
        PeriodMove(ch, ch->extraFineDownMemory);
      }
      break;
    default: break;
  }
}

void ChannelEffectLaterTick(Song* song, Channel* ch, const PatternCell& cell, const Instrument*, const Sample* sample) {
  const uint8_t xx = cell.param;
  const uint8_t x = xx >> 4;
  const uint8_t y = xx & 15;
  switch (cell.effect) {
    case FxArpeggio:
      if (xx) {
        // The tick modulo 3 cycles through the base note, x and y. Parameter 0x37 in linear mode
        // gives offsets 0, 192 and 448, at 64 per semitone.
        const int step = song->tick % 3;
        if (step != 0) {
          const int n = step == 1 ? x : y;
          if (song->flags & SongFlagLinear) {
            ch->periodOffset = 64 * n;
          } else {
            // Amiga periods are not evenly spaced, so the offset is the difference between the two
            // notes' periods, negative for a higher note.
            ch->periodOffset =
                AmigaPeriod(ch->realNote + n, sample->finetune) - AmigaPeriod(ch->realNote, sample->finetune);
          }
        }
        ch->updateFlags |= ChannelUpdatePitch;
      }
      break;
    case FxPortaUp:
      // The slide stops at period 56: from 100 with memory 20, 100 - 80 = 20 is raised to 56.
      ch->period = std::max(56, ch->period - 4 * ch->portaUpMemory);
      ch->updateFlags |= ChannelUpdatePitch;
      break;
    case FxPortaDown:
      PeriodMove(ch, 4 * ch->portaDownMemory);
      ch->updateFlags |= ChannelUpdatePitch;
      break;
    case FxTonePorta: ChannelTonePorta(ch); break;
    case FxVibrato:
      ChannelVibrato(ch);
      VibratoAdvance(ch);
      break;
    case FxTonePortaVolumeSlide:
      ChannelTonePorta(ch);
      VolumeSlide(ch, ch->volumeSlideMemory);
      break;
    case FxVibratoVolumeSlide:
      ChannelVibrato(ch);
      VibratoAdvance(ch);
      VolumeSlide(ch, ch->volumeSlideMemory);
      break;
    case FxVolumeSlide: VolumeSlide(ch, ch->volumeSlideMemory); break;
    case FxExtended: ExtendedLaterTick(song, ch, cell, x, y, sample); break;
    case FxGlobalVolumeSlide: {
      // This memory belongs to the song, so each channel carrying the effect slides by the same
      // value: two channels with 0x20 in memory raise the volume by 4 per tick.
      const uint8_t m = song->globalVolumeSlideMemory;
      if (m >> 4) song->globalVolume = std::min(64, song->globalVolume + (m >> 4));
      else if (m & 15) song->globalVolume = std::max(0, song->globalVolume - (m & 15));
      break;
    }
    case FxPanningSlide: {
      const uint8_t m = ch->panningSlideMemory;
      if (m >> 4) PanningAdd(ch, m >> 4);
      else if (m & 15) PanningAdd(ch, -(m & 15));
      else ch->updateFlags |= ChannelUpdatePanning;
      break;
    }
    case FxMultiRetrigger:
      if (ch->retriggerInterval != 0 && song->tick % ch->retriggerInterval == 0) {
        if (ch->retriggerType != 0) {
          // The clamp is needed because the table can go below 0 or above 64: type 5 at volume 10
          // gives -6, stored as 0.
          ch->volume = std::clamp(RetriggerVolume(ch->retriggerType, ch->volume), 0, 64);
          ch->updateFlags |= ChannelUpdateVolume;
        }
        ch->updateFlags |= ChannelUpdateTrigger;
      }
      break;
    case FxTremor: ChannelTremor(ch); break;
    default: break;
  }
}
