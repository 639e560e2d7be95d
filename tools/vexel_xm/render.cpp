// render.cpp — offline rendering for --wav and --raw: the sound layer on the null device with
// no thread, driven block by block as fast as the machine allows, until the song ends.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "music/sound.h"
#include "platform/wave.h"
#include "tools/vexel_xm/vexel_xm.h"

bool XmRenderOffline(const XmPlayerOptions& options, Song* song, XmFrameSink sink, void* context, uint64_t* frames) {
  *frames = 0;
  // No device plays here: the null device stands in and this loop does the thread's work.
  WaveUseNullDevice();
  SoundUseThread(false);
  if (!SoundInit(options.rate, 0)) {
    std::fprintf(stderr, "vexel-xm: cannot open sound output at %d Hz\n", options.rate);
    return false;
  }
  XmPlaythroughWatch(song, options.loops, options.rate, options.seconds);
  SongPlay(song);
  // The song starts at output frame 0, so its end is known in output frames; a time limit is
  // cut to the frame.
  const uint64_t limit = options.seconds >= 0 ? uint64_t(options.seconds * options.rate + 0.5) : UINT64_MAX;
  const Player& player = SoundPlayer();
  bool ok = true;
  int block = 0;
  uint64_t done = 0;
  while (done < limit) {
    SoundRenderBlock(block);
    uint64_t end = std::min(limit, done + uint64_t(player.blockFrames));
    if (XmPlaythroughEnded()) end = std::min(end, XmPlaythroughEndFrame());
    if (end > done &&
        !sink(player.waveBuffer + size_t(block) * size_t(player.blockFrames) * 2, size_t(end - done), context)) {
      ok = false;
      break;
    }
    done = std::max(done, end);
    if (XmPlaythroughEnded() && done >= XmPlaythroughEndFrame()) break;
    block = block + 1 == player.blockCount ? 0 : block + 1;
  }
  SongStop(song);
  SoundClose();
  *frames = done;
  return ok;
}

namespace {

struct RawTarget {
  FILE* out;
  bool failed = false;
};

bool WriteRaw(const int16_t* frames, size_t count, void* context) {
  RawTarget* target = static_cast<RawTarget*>(context);
  // The buffer holds host-order samples; the stream is little-endian whatever the host.
  if constexpr (std::endian::native == std::endian::little) {
    target->failed = std::fwrite(frames, 4, count, target->out) != count;
  } else {
    for (size_t k = 0; k < count * 2 && !target->failed; ++k) {
      const uint8_t bytes[2] = {uint8_t(frames[k]), uint8_t(uint16_t(frames[k]) >> 8)};
      target->failed = std::fwrite(bytes, 1, 2, target->out) != 2;
    }
  }
  return !target->failed;
}

}  // namespace

int XmRenderRaw(const XmPlayerOptions& options, Song* song, FILE* out) {
  RawTarget target{out};
  uint64_t frames = 0;
  const bool ok = XmRenderOffline(options, song, WriteRaw, &target, &frames);
  if (!ok && !target.failed) return 1;  // sound output did not open; said already
  if (!target.failed && std::fflush(out) == 0) return 0;
  std::fprintf(stderr, "vexel-xm: writing raw PCM failed: %s\n", std::strerror(errno));
  return 1;
}
