// xm.h — the XM loader and tick engine: what the sound layer and the tools call.
#pragma once
#include "music/file_layer.h"
#include "music/song.h"

// Builds song (zero-filled) from an open file. False on failure, with whatever was built left in
// the song for SongFree; XmLoadError() then says why.
bool XmLoad(Song* song, SoundFile* file);
// The reason of the last failed XmLoad on this thread, or "" after a successful one.
const char* XmLoadError();
// Lets a caller that fails before XmLoad runs (file missing...) leave its own reason.
void XmSetLoadError(const char* reason);

// The song's tick routine: one tick of rows, effects, envelopes and voice updates.
void XmTick(Song* song);
void XmRowStart(Song* song);
void XmTickEffects(Song* song);
// Stores bpm and sets samples per tick from MixRate (a BPM of 0 is taken as 1... see xm_engine.cpp).
void SongSetBpm(Song* song, int bpm);

// Engine steps shared with the effects.
void ChannelResetInstrument(Channel* channel, Sample* sample);
void ChannelAutoVibrato(Channel* channel, const Instrument* instrument);
void ChannelApply(Channel* channel, Sample* sample, Song* song);
int AmigaPeriod(int note, int finetune);
// The period of a 0-based real note with a finetune in the song's frequency mode.
int SongNotePeriod(const Song* song, int realNote, int finetune);

// Effects, on the first tick of a row and on the later ticks.
void ChannelVolumeColumn(Channel* channel, uint8_t volume);
void ChannelVolumeColumnLater(Channel* channel, uint8_t volume, Song* song);
void ChannelEffectFirstTick(Song* song, int channelIndex, const PatternCell& cell, Instrument* instrument,
                            Sample* sample);
void ChannelEffectLaterTick(Song* song, int channelIndex, const PatternCell& cell, Instrument* instrument,
                            Sample* sample);
