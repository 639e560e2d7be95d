// playlist.h — the songs of an .m3u list, and the order a list is played in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Appends the songs of the .m3u file at path to songs: a path a line, relative to the list's own
// folder unless absolute; blank lines and lines starting with # are skipped. False with a reason
// when the list cannot be read.
bool XmReadPlaylist(const std::string& path, std::vector<std::string>* songs, std::string* error);

// The order to play count songs in: 0, 1, ... or, shuffled, a permutation drawn from seed.
std::vector<int> XmPlayOrder(int count, bool shuffle, uint64_t seed);
