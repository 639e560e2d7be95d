// sound.h — the player as the host sees it: opening sound output, loading, playing and
// sampling songs; and the block layout and mixing thread beneath, open to tools and tests.
#pragma once
#include <cstdint>
#include <mutex>

#include "music/song.h"

// ---- host interface
// Opens the wave device at rate, allocates the voices and buffers, starts the mixing thread.
// The second argument is ignored. False without file routines or when the device won't open.
bool SoundInit(int rate, int ignored);
// Why the last SoundInit failed ("" after one that succeeded): for the host's own message.
const char* SoundError();
void SoundClose();

// Loads an XM file through the installed file routines; null on failure.
Song* SongLoad(const char* name, SampleDataHook hook);
bool SongFree(Song* song);
bool SongPlay(Song* song);
bool SongStop(Song* song);
int SongGetOrder(Song* song);
int SongGetRow(Song* song);

// Releases one sample (its data, then the record), under the mixer lock.
void SampleFree(Sample* sample);

// ---- sound layer state
// Serialises block rendering against the main thread's changes to songs and voices.
extern std::mutex MixerLock;

extern const int32_t BufferMs;  // 200
extern int32_t BlockFrames;     // 20 ms rounded up to 4 frames: 884 at 44100 Hz
extern int32_t BufferFrames;    // 2 * (BufferMs / 20) * BlockFrames
extern int32_t BlockCount;      // BufferFrames / BlockFrames
extern int32_t WriteBlock;      // the next block the thread renders; kept across SoundInit
// WriteBlock back to 0, as when the program starts (a new run of a host in one process).
void SoundResetBlockPosition();
// The looping 16-bit stereo buffer the device plays (null while closed).
extern int16_t* WaveBuffer;

// Sets BlockFrames, BufferFrames and BlockCount for a rate.
void SoundSetBlockLayout(int rate);

// Whether SoundInit starts the mixing thread (default true). Without it the host drives
// rendering itself with SoundThreadStep or SoundRenderBlock: offline rendering, tests.
void SoundUseThread(bool useThread);

// One pass of the mixing thread's loop without its sleep: ask the device where it plays and
// render every block that is due. True when a block was rendered.
bool SoundThreadStep();
// Every block that is due now, as the thread would render them at its next poll: a host that
// runs sound without the thread on a virtual clock calls this after moving the clock.
void SoundPump();
// The thread's decision for play block p: renders, in order, every block from WriteBlock round
// the ring up to (not including) p, and leaves WriteBlock at p. True when it rendered any.
bool SoundScheduleBlock(int playBlock);
// Renders block w of the buffer (ticks, mixing, conversion) under the mixer lock.
void SoundRenderBlock(int block);

// Output frames rendered since SoundInit; while a tick routine runs, the frame at which
// that tick begins.
uint64_t SoundRenderFrame();
