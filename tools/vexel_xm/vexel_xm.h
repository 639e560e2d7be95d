// vexel_xm.h — what the parts of the vexel-xm player share: its options and the song in hand.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "music/song.h"

struct XmPlayerOptions {
  std::vector<std::string> songs;  // played one after the other
  std::string song;           // the song in hand
  std::string wavPath;        // --wav: render offline into this file
  std::string rawPath;        // --raw: 16-bit stereo PCM offline into this file, "-" for stdout
  std::string positionsPath;  // --positions: a line per row start
  double seconds = -1;        // --seconds: how much to render or play; < 0 for no limit
  int loops = 1;              // --loop: passes through each song; 0 for endlessly
  int volume = 100;           // --volume: master volume in percent
  int rate = 44100;           // --rate
  bool info = false;          // --info
  bool nullDevice = false;    // --null: play on the silent device that keeps time
};

// A pass through a song that has not come round after this long counts as played through:
// a song that never repeats its order sequence (an endless pattern loop) ends all the same.
constexpr int XmPassCapSeconds = 30 * 60;

// Row starts as they are rendered, written to a TSV file: output frame, order, pattern, row.
bool XmPositionsOpen(const std::string& path);
void XmPositionsWatch(Song* song);  // hooks the song's tick routine
void XmPositionsClose();

// Loads a song for playing, or says on stderr why it cannot ("vexel-xm: cannot ...") and
// returns null.
Song* XmLoadSong(const std::string& path);
// The song's title from its header, with trailing blanks removed ("" when unreadable).
std::string XmSongTitle(const std::string& path);

// Watches a song's tick routine (call before SongPlay): counts passes through it and its own
// time in frames, and stops it (renders silence from there) after loops passes (0: never) or
// once seconds (< 0: no limit) of it have been rendered, at a tick boundary.
void XmPlaythroughWatch(Song* song, int loops, int rate, double seconds);
bool XmPlaythroughEnded();
bool XmPlaythroughCapped();          // a pass ran into XmPassCapSeconds
int XmPlaythroughPasses();            // passes completed
uint64_t XmPlaythroughSongFrames();   // frames of the song rendered, pauses not counted
uint64_t XmPlaythroughEndFrame();     // output frame since SoundInit where the song stopped

// frames at rate as minutes, seconds and tenths: "3:19.6".
std::string XmClock(uint64_t frames, int rate);

// The modes. Each returns the process exit status.
// --info; the duration it lists comes from rendering the song once through offline.
int XmPrintInfo(const XmPlayerOptions& options, Song* song);
int XmRenderWav(const XmPlayerOptions& options, Song* song);
// Renders the song offline into out as raw 16-bit little-endian stereo frames.
int XmRenderRaw(const XmPlayerOptions& options, Song* song, FILE* out);
// Plays options.songs through the audio device, one after the other, with keys on a terminal.
int XmPlayList(const XmPlayerOptions& options);
// The signal (SIGINT, SIGTERM, SIGHUP) that ended live play, 0 for none. The caller raises it
// again once everything is released, so that a shell sees the player was interrupted.
int XmCaughtSignal();

// Offline rendering shared by --wav and --raw: renders the song block by block until
// options.seconds or its end after options.loops passes, handing the frames to sink (which
// returns false to stop on a write error). Returns false when sound output cannot be opened or
// the sink failed; frames receives the number of frames handed over.
using XmFrameSink = bool (*)(const int16_t* frames, size_t count, void* context);
bool XmRenderOffline(const XmPlayerOptions& options, Song* song, XmFrameSink sink, void* context, uint64_t* frames);
