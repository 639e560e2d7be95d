// soundtrack.h — compiles the show's score (text files of instruments, tracks, patterns and the
// order list) into the bytes of the XM song.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/xm_writer/xm_writer.h"

// The score folder of the source tree this program was built from.
extern const char* const kSoundtrackScoreDir;

// Reads every *.txt file of scoreDir in name order and builds the song. Returns false with a
// message naming the file and line on the first error.
bool SoundtrackCompile(const std::string& scoreDir, XmSongData& song, std::string& error);

// The XM bytes of the score in scoreDir, or empty with error set.
std::vector<uint8_t> SoundtrackSong(const std::string& scoreDir, std::string& error);
