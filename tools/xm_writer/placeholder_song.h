// placeholder_song.h — a short song that stands in for the show's soundtrack until it exists.
#pragma once
#include <cstdint>
#include <vector>

// The bytes of a small valid XM file, the same on every call.
std::vector<uint8_t> XmPlaceholderSong();
