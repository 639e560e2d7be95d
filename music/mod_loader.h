// mod_loader.h — ProTracker-family MOD files (31 instruments: M.K., M!K!, FLT4, xCHN, xxCH) read
// into the same song model as an XM, the way FastTracker 2 loads them: Amiga frequencies, periods
// turned into notes, one sample per instrument, no envelopes, the MOD effects as the XM ones.
#pragma once
#include <cstddef>
#include <cstdint>

#include "music/file_layer.h"
#include "music/song.h"

// The channel count a MOD signature (the 4 bytes at offset 1080) stands for, 0 for none we play.
int ModChannelsFor(const uint8_t signature[4]);

// Builds song (zero-filled) from an open MOD file. False on failure, with the reason in *reason
// and whatever was built left in the song for SongFree.
bool ModLoad(Song* song, SoundFile* file, LoadReason* reason);

// What a file that is neither XM nor MOD looks like, from its first bytes (at least 1084 of them
// where the file has them): "an Impulse Tracker module", "a 15-instrument Soundtracker module", ...
// or null when nothing is recognised.
const char* ModuleLookalike(const uint8_t* head, size_t size);
