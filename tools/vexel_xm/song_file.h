// song_file.h — a song file loaded for vexel-xm, or the reason it cannot be.
#pragma once
#include <string>

#include "music/song.h"

// Loads a song, or says on stderr why it cannot ("vexel-xm: cannot load F: a directory") and
// returns null. Folders, empty files and files of other kinds are refused by name.
Song* XmLoadSong(const std::string& path);
