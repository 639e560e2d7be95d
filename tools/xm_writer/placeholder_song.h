// placeholder_song.h — a short synthesised XM loop for the player's tests; the show's own song is tools/soundtrack's.
#pragma once
#include <cstdint>
#include <vector>

// The bytes of a small valid XM file, the same on every call.
std::vector<uint8_t> XmPlaceholderSong();
