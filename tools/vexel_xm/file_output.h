// file_output.h — a rendered song written out: a WAV file or stream, or raw PCM.
#pragma once
#include <cstdio>
#include <string>

#include "music/song.h"
#include "tools/vexel_xm/offline_render.h"

// Renders the song into a 16-bit stereo WAV at path ("-": a WAV stream on standard output, its
// sizes left at their largest as streams have them). Returns the exit status.
int XmRenderWav(const XmRenderRequest& request, Song* song, const std::string& path, bool quiet);
// Renders the song into out as raw 16-bit little-endian stereo frames. Returns the exit status.
int XmRenderRaw(const XmRenderRequest& request, Song* song, FILE* out);
