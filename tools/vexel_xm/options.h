// options.h — vexel-xm's command line: what it asks for, read in the short, long and --opt=value
// forms its peers accept.
#pragma once
#include <string>
#include <vector>

struct XmOptions {
  std::vector<std::string> songs;  // files and the songs of .m3u lists, in the order given
  std::string output;         // -o/--output/--wav: FILE.wav, DIR/, a %n pattern, or - for stdout
  std::string rawPath;        // --raw: 16-bit stereo PCM offline into this file, "-" for stdout
  std::string positionsPath;  // --positions: a line per row start
  double seconds = -1;        // --seconds: how much to render or play; < 0 for no limit
  int loops = 1;              // --loop/-l: passes through each song; 0 for endlessly
  int volume = 100;           // --volume: master volume in percent
  int rate = 44100;           // --rate
  int startOrder = 0;         // --start: the order each song starts at
  bool info = false;          // --info
  bool nullDevice = false;    // --null: play on the silent device that keeps time
  bool quiet = false;         // -q: no status line and no messages but errors
  bool shuffle = false;       // --shuffle: the list in a random order
  bool repeat = false;        // --repeat: the whole list again and again
};

// Reads the command line into options, and the .m3u lists it names into options->songs.
// Returns -1 when it has answered (--help, --version: exit 0), 0 to go on, or the exit status of
// a usage error, said on stderr.
int XmParseOptions(int argc, char** argv, XmOptions* options);

// The output file for the index-th (from 0) of count songs: output itself for one song, a file
// in the folder output names (ending in /) named after the song with .wav, or output with %n
// replaced by index + 1.
std::string XmOutputPath(const XmOptions& options, const std::string& song, int index);
