// sound.h — the player as the host sees it: opening sound output, loading, playing and
// sampling songs; and the block layout and mixing thread beneath, open to tools and tests.
// Every routine here works on the default player context (player.h), the one the show uses.
#pragma once
#include <cstdint>

#include "music/player.h"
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

// ---- the default context beneath
// Closes sound and returns the context to its state at the start of the program: no song in
// its list, block position 0, the thread used, master volume 100 %. A host that runs again in
// one process (tests, the show's reset) starts from here.
void SoundReset();

// Sets the block layout (SoundPlayer().blockFrames, bufferFrames, blockCount) for a rate.
void SoundSetBlockLayout(int rate);

// Whether SoundInit starts the mixing thread (default true). Without it the host drives
// rendering itself with SoundThreadStep or SoundRenderBlock: offline rendering, tests.
void SoundUseThread(bool useThread);
// Whether SoundInit opens the wave device (default true). Without it the host only renders
// blocks with SoundRenderBlock and reads them from the buffer: offline rendering.
void SoundUseDevice(bool useDevice);

// One pass of the mixing thread's loop without its sleep: ask the device where it plays and
// render every block that is due. True when a block was rendered.
bool SoundThreadStep();
// Every block that is due now, as the thread would render them at its next poll: a host that
// runs sound without the thread on a virtual clock calls this after moving the clock.
void SoundPump();
// The thread's decision for play block p: renders, in order, every block from the write block
// round the ring up to (not including) p, and leaves the write block at p. True when it
// rendered any.
bool SoundScheduleBlock(int playBlock);
// Renders block w of the buffer (ticks, mixing, conversion) under the mixer lock.
void SoundRenderBlock(int block);

// Output frames rendered since SoundInit; while a tick routine runs, the frame at which
// that tick begins.
uint64_t SoundRenderFrame();
