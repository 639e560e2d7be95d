// vexel_xm.h — what the parts of the vexel-xm player share: its options and the song in hand.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "music/song.h"

struct XmPlayerOptions {
  std::string song;
  std::string wavPath;        // --wav: render offline into this file
  std::string positionsPath;  // --positions: a line per row start
  double seconds = -1;        // --seconds: how much to render or play; < 0 for no limit
  int rate = 44100;           // --rate
  bool info = false;          // --info
};

// Installs C stdio routines as the player's file layer.
void XmPlayerInstallFileRoutines();

// Row starts as they are rendered, written to a TSV file: output frame, order, pattern, row.
bool XmPositionsOpen(const std::string& path);
void XmPositionsWatch(Song* song);  // hooks the song's tick routine
void XmPositionsClose();

// The modes. Each returns the process exit status.
int XmPrintInfo(const XmPlayerOptions& options, Song* song);
int XmRenderWav(const XmPlayerOptions& options, Song* song);
int XmPlayLive(const XmPlayerOptions& options, Song* song);
