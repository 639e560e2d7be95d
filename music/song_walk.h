// song_walk.h — a song played through its rows and ticks with nothing mixed: how long it lasts and
// where it goes, from the engine's own tick routine, for a small part of what a render costs.
#pragma once
#include <cstdint>

#include "music/song.h"

// Puts a song at its start the way SongPlay does: global volume, speed and tempo from its header,
// order 0 row 0, fresh channels. With bindVoices channel i drives voice i; without, the channels
// drive no voice, so ticking the song touches nothing a mixer plays. Bound voices are those of
// the song's context (song->player, else the default one). False when out of memory. Neither
// links the song into the playing list nor takes the player's lock.
bool SongRewind(Song* song, bool bindVoices);

// Runs the song's tick routine tick after tick, on channels bound to no voice, until the routine
// clears song->playing (a tick hook that decides the song has ended) or maxFrames have gone by.
// Returns the frames the ticks that ran last at the default context's rate, each tick read after it ran as the
// renderer reads it: a render of the same song ends at the same frame. The song must not be
// playing; it is left stopped, its channels released, and ready for SongPlay.
uint64_t SongWalk(Song* song, uint64_t maxFrames);
