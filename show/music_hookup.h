// music_hookup.h — the show's calls into the music player, at their fixed points.
// The song itself is Show.Soundtrack.
#pragma once
#include <cstdint>

// The rate at which the show opens its sound output, and so the rate of everything it records.
inline constexpr int ShowSoundRate = 44100;

// Entry point, first step: hands the player the five file routines (C stdio).
void MusicInstallFileRoutines();
// Set-up: opens sound output and loads the song; null, or the error text of the failed step
// (for a song file that is there but damaged, a second line says why and names the file).
const char* MusicOpen();
// Entry 2: the song starts.
void MusicStart();
// Every tick: samples the song's row and order.
void MusicSamplePosition();
// End of the timeline: frees the song, then closes sound output.
void MusicEnd();

