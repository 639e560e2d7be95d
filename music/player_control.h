// player_control.h — what an interactive player needs beyond the host interface: pausing a
// song, moving it to another order, a master volume, and how many of its voices sound.
#pragma once
#include <cstdint>

#include "music/song.h"

// Pauses or resumes a playing song. A paused song keeps its place, its channels and its voices;
// the mixing thread renders silence for it until it resumes. Takes the player's lock. False for null
// or a song that is not playing (stopped, never played).
bool SongSetPaused(Song* song, bool paused);
// True while a playing song is paused.
bool SongPaused(Song* song);

// Moves a playing song to row 0 of order (clamped to the order table) at its next tick, with
// the pattern loops of its channels forgotten; notes that sound go on until the new rows change
// them, as in a tracker. The order queries report the new order at once. Takes the player's lock.
// Returns the order moved to, or -1 for null or a song that is not playing.
int SongJumpToOrder(Song* song, int order);
// How many jumps SongJumpToOrder has made in the default context since its reset (in a context
// of one's own: PlayerOrderJumps). A tick routine (which runs under the player's lock) compares
// it with what it saw last to tell a jump the listener asked for from a jump the song made itself.
uint32_t SongOrderJumps();
uint32_t PlayerOrderJumps(const Player* player);

// Voices of the song's channels that sound now (a sample and a gain that is not zero).
// Takes the player's lock. 0 for null or a song that is not playing.
int SongActiveVoices(Song* song);

// The master volume in percent, 0 to 200, applied to every rendered block before conversion to
// 16 bits. At 100 (the default) blocks are left untouched, bit for bit. Sound* work on the
// default context.
void SoundSetMasterVolume(int percent);
int SoundMasterVolume();
void PlayerSetMasterVolume(Player* player, int percent);
// Scales frames stereo float frames by the context's master volume; nothing at 100 %. Called by
// the block renderer with the player's lock held, between mixing and conversion.
void PlayerApplyMasterVolume(Player* player, float* frames, int32_t count);
