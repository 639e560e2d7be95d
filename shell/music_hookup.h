// music_hookup.h — the show's calls into the music player, at their fixed points.
#pragma once
#include <cstdint>

struct Song;
// The shell's loaded song; null until set-up has loaded it. Files that also use the player's
// `Song` record include the player's headers first.
extern struct Song* Song;

// Entry point, first step: hands the player the five file routines (C stdio).
void MusicInstallFileRoutines();
// Set-up: opens sound output and loads the song; null, or the error text of the failed step.
const char* MusicOpen();
// Entry 2: the song starts.
void MusicStart();
// Every tick: samples the song's row and order.
void MusicSamplePosition();
// End of the timeline: frees the song, then closes sound output.
void MusicEnd();

