// offline.cpp — renders a song into a WAV file as fast as the machine allows, block by block
// through the same rendering routine the mixing thread uses (render.cpp).
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "music/sound.h"
#include "platform/wav_file.h"
#include "tools/vexel_xm/vexel_xm.h"

namespace {

// The WAV's data as it is rendered; a song longer than a RIFF header can count ends there.
struct WavTarget {
  WavFile* out;
  bool tooLong = false;
  bool writeFailed = false;
};

bool WriteWavFrames(const int16_t* frames, size_t count, void* context) {
  WavTarget* target = static_cast<WavTarget*>(context);
  if (target->out->dataBytes + uint64_t(count) * 4 > WavFileMaxDataBytes(2)) {
    target->tooLong = true;
    return false;
  }
  target->writeFailed = !WavFileAppend(*target->out, frames, count);
  return !target->writeFailed;
}

}  // namespace

int XmRenderWav(const XmPlayerOptions& options, Song* song) {
  if (options.seconds >= 0 && uint64_t(std::llround(options.seconds * options.rate)) * 4 > WavFileMaxDataBytes(2)) {
    std::fprintf(stderr, "vexel-xm: %.0f seconds do not fit in a WAV file\n", options.seconds);
    return 2;
  }
  WavFile out;
  if (!WavFileOpen(out, options.wavPath.c_str(), options.rate, 2)) {
    std::fprintf(stderr, "vexel-xm: cannot write %s: %s\n", options.wavPath.c_str(), std::strerror(errno));
    return 1;
  }

  const auto start = std::chrono::steady_clock::now();
  WavTarget target{&out};
  uint64_t written = 0;
  const bool rendered = XmRenderOffline(options, song, WriteWavFrames, &target, &written);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const bool closed = WavFileClose(out);
  if (!rendered && !target.tooLong && !target.writeFailed) return 1;  // no sound output; said already
  if (target.tooLong) {
    std::fprintf(stderr, "vexel-xm: the song does not fit in a WAV file; %s holds its first %.0f s\n",
                 options.wavPath.c_str(), double(written) / options.rate);
    return 1;
  }
  if (!closed || target.writeFailed) {
    std::fprintf(stderr, "vexel-xm: writing %s failed\n", options.wavPath.c_str());
    return 1;
  }
  const double seconds = double(written) / options.rate;
  std::fprintf(stderr, "vexel-xm: %.1f s rendered in %.2f s (%.0fx real time) into %s\n", seconds, took,
               took > 0 ? seconds / took : 0.0, options.wavPath.c_str());
  return 0;
}
