// info.h — --info: what a song holds and how long it lasts, without mixing it.
#pragma once
#include <string>

#include "music/song.h"

// A name field of the song model for printing: up to size bytes, cut at a NUL, trailing blanks
// dropped, control characters shown as spaces.
std::string XmNameText(const char* field, size_t size);

// Prints path's header, length (from a walk over rows and ticks), order table, patterns,
// instruments and samples on stdout. rate is what the length is counted at. Returns 0.
int XmPrintInfo(const std::string& path, Song* song, int rate);
