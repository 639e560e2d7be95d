// offline_render.cpp — offline rendering for -o and --raw: the sound layer without a device or a
// thread, driven block by block, until the song ends.
#include "tools/vexel_xm/offline_render.h"

#include <algorithm>
#include <cstdio>

#include "music/player_control.h"
#include "music/sound.h"

bool XmRenderOffline(const XmRenderRequest& r, Song* song, XmFrameSink sink, void* context, uint64_t* frames) {
  *frames = 0;
  // No device plays here: this loop renders each block and hands it on.
  SoundUseDevice(false);
  SoundUseThread(false);
  if (!SoundInit(r.rate, 0)) {
    std::fprintf(stderr, "vexel-xm: cannot open sound output at %d Hz\n", r.rate);
    return false;
  }
  XmWatch watch;
  watch.positions = r.positions;
  SongPlay(song);
  if (r.startOrder > 0) SongJumpToOrder(song, r.startOrder);
  XmWatchSong(&watch, song, r.loops, r.rate, r.seconds);
  // The song starts at output frame 0, so it ends at the frames its ticks took; a time limit
  // is cut to the frame.
  const uint64_t limit = r.seconds >= 0 ? uint64_t(r.seconds * r.rate + 0.5) : UINT64_MAX;
  bool ok = true;
  int block = 0;
  uint64_t done = 0;
  while (done < limit) {
    SoundRenderBlock(block);
    const bool ended = watch.ended.load();
    uint64_t end = std::min(limit, done + uint64_t(SoundPlayer().blockFrames));
    if (ended) end = std::min(end, watch.songFrames.load());
    if (end > done && !sink(SoundPlayer().waveBuffer + size_t(block) * size_t(SoundPlayer().blockFrames) * 2, size_t(end - done), context)) {
      ok = false;
      break;
    }
    done = std::max(done, end);
    if (ended && done >= watch.songFrames.load()) break;
    block = block + 1 == SoundPlayer().blockCount ? 0 : block + 1;
  }
  SongStop(song);
  SoundClose();
  *frames = done;
  return ok;
}
