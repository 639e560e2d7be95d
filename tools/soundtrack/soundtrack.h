// soundtrack.h — compiles the show's score (text files of instruments, tracks, patterns and the
// order list) into the bytes of the XM song.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/xm_writer/xm_writer.h"

// One file of the score: its name (for messages) and its text.
struct ScoreFile {
  std::string name, text;
};

// The score as it was when this program was built, carried inside it: the files of
// tools/soundtrack/score in name order.
const std::vector<ScoreFile>& SoundtrackBuiltInScore();

// Reads every *.txt file of a score folder but README.txt, in name order. False with a message
// when the folder holds none.
bool SoundtrackReadScore(const std::string& dir, std::vector<ScoreFile>& files, std::string& error);

// Builds the song from the score's files in the order given, or from a score folder. Returns
// false with a message naming the file and line on the first error.
bool SoundtrackCompile(const std::vector<ScoreFile>& files, XmSongData& song, std::string& error);
bool SoundtrackCompile(const std::string& scoreDir, XmSongData& song, std::string& error);

// The XM bytes of a score, or empty with error set.
std::vector<uint8_t> SoundtrackSong(const std::vector<ScoreFile>& files, std::string& error);
std::vector<uint8_t> SoundtrackSong(const std::string& scoreDir, std::string& error);
