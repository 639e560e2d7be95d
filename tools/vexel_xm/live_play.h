// live_play.h — the songs played through the audio device one after the other, with keys and a
// status line on a terminal, until the list ends, q, Escape, Ctrl-C or SIGTERM.
#pragma once
#include "tools/vexel_xm/options.h"

struct XmLiveResult {
  int status = 0;  // the exit status
  int signal = 0;  // SIGINT, SIGTERM or SIGHUP when one ended play, for the caller to raise again
};

XmLiveResult XmPlayList(const XmOptions& options);
