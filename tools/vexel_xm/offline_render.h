// offline_render.h — a song rendered as fast as the machine allows, block by block, through the
// same routine the mixing thread uses, handed to a sink until it ends.
#pragma once
#include <cstddef>
#include <cstdint>

#include "music/song.h"
#include "tools/vexel_xm/playthrough.h"

// Where rendered frames go; returns false to stop (a write error).
using XmFrameSink = bool (*)(const int16_t* frames, size_t count, void* context);

struct XmRenderRequest {
  int rate = 44100;
  int loops = 1;
  double seconds = -1;   // < 0: until the song ends after its loops
  int startOrder = 0;
  FILE* positions = nullptr;  // a line per row start, or null
};

// Renders the song on the null device with no thread until request.seconds (cut to the frame)
// or its end after request.loops passes. False when sound output cannot be opened (said on
// stderr) or the sink failed; frames receives the number of frames handed over.
bool XmRenderOffline(const XmRenderRequest& request, Song* song, XmFrameSink sink, void* context, uint64_t* frames);
