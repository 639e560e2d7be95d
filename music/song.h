// song.h — the records of a loaded XM song (patterns, instruments, samples) and its playback state.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>

struct Voice;
struct Song;
class Player;

// Called by the loader, for each sample that has data, in place of reading that data from the
// file. buffer is zero-filled and 2 * length + 16 bytes long; fileBytes is what the sample takes in
// the file; bits is 8 or 16; instrument and sample count from 0. The routine leaves in buffer what
// the file gives after delta decoding (8-bit values as bytes, 16-bit values as little-endian words).
using SampleDataHook = void (*)(uint8_t* buffer, uint32_t fileBytes, int bits, int instrument, int sample);

// A song's tick routine, called by the mixing thread at every tick boundary with the song's
// tickContext: a routine that watches or wraps another keeps its own state there.
using SongTickRoutine = void (*)(Song* song, void* context);

// Why a load failed, in words for the user; empty after a load that succeeded. The loaders fill
// one per load; the context that loaded keeps the last (XmLoadError).
struct LoadReason {
  char text[160] = "";
  bool Fail(const char* reason) {
    std::snprintf(text, sizeof text, "%s", reason ? reason : "");
    return false;
  }
};

// One unpacked pattern cell, 5 bytes.
struct PatternCell {
  uint8_t note;        // 0 none, 1..96 notes (1 = lowest C), 255 key off
  uint8_t instrument;  // 0 none, 1..128
  uint8_t volume;      // volume column byte
  uint8_t effect;
  uint8_t param;
};

struct Pattern {
  int32_t rowCount;
  PatternCell* cells;  // rowCount * channelCount, row-major
};

struct EnvelopePoint {
  uint16_t x;  // tick
  uint16_t y;  // 0..64
};

enum : uint8_t {
  SampleLoopNone = 1,
  SampleLoopForward = 2,
  SampleLoopPingPong = 4,
};

struct Sample {
  int16_t* data;  // length + 8 values, zero past the loaded ones; null when length is 0
  uint32_t length;      // in samples
  uint32_t loopStart;   // in samples
  uint32_t loopLength;  // in samples; loopStart + loopLength is the loop end
  uint8_t volume;
  int8_t finetune;  // 1/128 semitone
  int32_t panning;  // 0..255
  uint8_t bits;     // 16 once loaded
  uint8_t loopType; // SampleLoop*
  int8_t relativeNote;
  char name[22];  // as the file gives it, NUL-padded; not NUL-terminated when all 22 are used
};

enum : int { InstrumentMaxSamples = 16, EnvelopeMaxPoints = 12, EnvelopeRoom = 20 };

// Envelope type bits.
enum : uint8_t { EnvelopeOn = 1, EnvelopeSustain = 2, EnvelopeLoop = 4 };

struct Instrument {
  int32_t sampleCount;  // 0..16
  // The song's own records below sampleCount; the slots from sampleCount on point to EmptySample.
  const Sample* samples[InstrumentMaxSamples];
  uint8_t noteMap[96];  // sample slot per note; 16 or more selects EmptySample
  EnvelopePoint volumeEnvelope[EnvelopeRoom];
  EnvelopePoint panningEnvelope[EnvelopeRoom];
  uint8_t volumePointCount;
  uint8_t panningPointCount;
  uint8_t volumeSustain;
  uint8_t volumeLoopStart;
  uint8_t volumeLoopEnd;
  uint8_t panningSustain;
  uint8_t panningLoopStart;
  uint8_t panningLoopEnd;
  uint8_t volumeType;
  uint8_t panningType;
  uint8_t vibratoType;
  uint8_t vibratoSweep;
  uint8_t vibratoDepth;
  uint8_t vibratoRate;
  uint16_t fadeout;  // twice the file's value
  char name[22];     // as the file gives it, like Sample::name
};

// Channel update flags, collected during a tick and turned into voice commands at its end.
enum : uint8_t {
  ChannelUpdatePitch = 1,
  ChannelUpdateVolume = 2,
  ChannelUpdatePanning = 4,
  ChannelUpdateTrigger = 8,
  ChannelUpdateStop = 32,
};

// The running state of one envelope of a channel.
struct ChannelEnvelope {
  int32_t tick;
  int32_t pointIndex;
  int32_t value;   // 16.16
  int32_t output;  // 0..64
  int32_t step;    // 16.16 per tick
  uint8_t finished;
};

// One per pattern channel; zero-filled by SongPlay.
struct Channel {
  uint8_t note;         // 0..95
  uint8_t updateFlags;  // ChannelUpdate*
  Voice* voice;
  int32_t voiceIndex;
  int32_t period;
  int32_t volume;   // 0..64
  int32_t panning;  // 0..255
  int32_t volumeOffset;  // this tick only (tremor)
  int32_t periodOffset;  // this tick only (vibrato, arpeggio, auto-vibrato)
  ChannelEnvelope volumeEnvelope;
  ChannelEnvelope panningEnvelope;  // output 0..64, 32 = centre
  int32_t fadeout;  // 65536 full .. 0
  int32_t autoVibratoPosition;  // 0..255
  int32_t autoVibratoSweep;
  uint8_t keyOff;
  uint8_t instrument;  // cell instrument - 1
  uint8_t realNote;    // note + relative note - 1, modulo 256
  int32_t notePeriod;  // tone portamento target source
  // Effect memories and state.
  int32_t sampleOffsetMemory;
  uint8_t portaDownMemory;
  uint8_t portaUpMemory;
  uint8_t extraFineDownMemory;
  uint8_t extraFineUpMemory;
  uint8_t volumeSlideMemory;
  uint8_t panningSlideMemory;
  uint8_t retriggerType;
  uint8_t retriggerInterval;
  int32_t tonePortaTarget;
  uint8_t tonePortaSpeed;
  int8_t vibratoPosition;  // -32..31
  uint8_t vibratoSpeed;
  uint8_t vibratoDepth;
  uint8_t tremorCounter;
  uint8_t tremorOn;
  uint8_t tremorOff;
  int32_t patternLoopStart;
  int32_t patternLoopCount;
  uint8_t waveformControl;
  uint8_t fineVolumeSlideMemory;
};

// Song flags bit 0: linear frequency mode (else Amiga periods).
enum : uint16_t { SongFlagLinear = 1 };

// A loaded song. Create zero-filled (new Song{}), fill with XmLoad, release with SongFree.
struct Song {
  Song* next;  // the playing list's links; a song that is not playing is linked to itself
  Song* prev;
  Pattern* patterns;        // patternRecordCount records
  Instrument* instruments;  // instrumentCount records
  Channel* channels;        // channelCount records while playing, else null
  int32_t samplesLeft;      // frames left in the current tick
  int32_t samplesPerTick;
  int16_t songLength;
  int16_t restartPosition;
  int16_t channelCount;
  int32_t referencedPatternCount;
  int32_t patternRecordCount;
  int16_t instrumentCount;
  uint16_t flags;
  int16_t defaultSpeed;
  int16_t defaultBpm;
  uint8_t orderTable[256];
  uint8_t initialGlobalVolume;
  int32_t globalVolume;  // 0..64
  uint8_t globalVolumeSlideMemory;
  uint8_t playing;
  int32_t tick;  // ticks since the row began
  int32_t speed;
  int32_t bpm;
  // Read by the main thread without the lock (SongGetRow / SongGetOrder), hence atomic.
  std::atomic<int32_t> row;
  std::atomic<int32_t> orderPosition;
  int32_t patternDelay;
  int32_t nextRow;    // -1 none pending
  int32_t nextOrder;  // -1 none pending
  SongTickRoutine tickRoutine;
  void* tickContext;
  SampleDataHook sampleDataHook;
  Player* player;  // the context that plays the song, null while it is not playing
  // The row whose cells the ticks of the current row read. It differs from row only while a
  // pattern loop jumps back (row then already names the row before the loop start).
  int32_t cellRow;
  // The song's and its tracker's names as the file gives them (a MOD names its signature),
  // NUL-padded, for players that list them.
  char title[20];
  char tracker[20];
};

// Shared, all-zero stand-ins for empty instrument slots and missing instruments: read-only, so
// that no effect can change them for every song at once. Never released.
extern const Sample EmptySample;
extern const Instrument EmptyInstrument;
