// file_output.cpp — the sinks of offline rendering: WAV files, a WAV stream on stdout, raw PCM.
#include "tools/vexel_xm/file_output.h"

#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/wav_file.h"

namespace {

// Writes frames as little-endian 16-bit values whatever the host; false on a write error.
bool WriteLittleEndian(FILE* out, const int16_t* frames, size_t count) {
  if constexpr (std::endian::native == std::endian::little) return std::fwrite(frames, 4, count, out) == count;
  for (size_t k = 0; k < count * 2; ++k) {
    const uint8_t bytes[2] = {uint8_t(frames[k]), uint8_t(uint16_t(frames[k]) >> 8)};
    if (std::fwrite(bytes, 1, 2, out) != 2) return false;
  }
  return true;
}

struct RawTarget {
  FILE* out;
  bool failed = false;
};

bool WriteRaw(const int16_t* frames, size_t count, void* context) {
  RawTarget* target = static_cast<RawTarget*>(context);
  target->failed = !WriteLittleEndian(target->out, frames, count);
  return !target->failed;
}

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

void PutLe(uint8_t* p, uint32_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) p[k] = uint8_t(v >> (8 * k));
}

// A WAV stream: the header cannot be gone back to, so it claims the most a RIFF can hold, as
// other players' streams do; readers take the data up to where the stream ends.
int WavStream(const XmRenderRequest& request, Song* song) {
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  PutLe(h + 4, 0xFFFFFFFFu, 4);
  PutLe(h + 16, 16, 4);
  PutLe(h + 20, 1, 2);
  PutLe(h + 22, 2, 2);
  PutLe(h + 24, uint32_t(request.rate), 4);
  PutLe(h + 28, uint32_t(request.rate) * 4, 4);
  PutLe(h + 32, 4, 2);
  PutLe(h + 34, 16, 2);
  std::memcpy(h + 36, "data", 4);
  PutLe(h + 40, 0xFFFFFFFFu - 36, 4);
  if (std::fwrite(h, 1, sizeof h, stdout) != sizeof h) return 1;
  return XmRenderRaw(request, song, stdout);
}

}  // namespace

int XmRenderRaw(const XmRenderRequest& request, Song* song, FILE* out) {
  RawTarget target{out};
  uint64_t frames = 0;
  const bool ok = XmRenderOffline(request, song, WriteRaw, &target, &frames);
  if (!ok && !target.failed) return 1;  // sound output did not open; said already
  if (!target.failed && std::fflush(out) == 0) return 0;
  std::fprintf(stderr, "vexel-xm: writing PCM failed: %s\n", std::strerror(errno));
  return 1;
}

int XmRenderWav(const XmRenderRequest& request, Song* song, const std::string& path, bool quiet) {
  if (path == "-") return WavStream(request, song);
  if (request.seconds >= 0 &&
      uint64_t(std::llround(request.seconds * request.rate)) * 4 > WavFileMaxDataBytes(2)) {
    std::fprintf(stderr, "vexel-xm: %.0f seconds do not fit in a WAV file\n", request.seconds);
    return 2;
  }
  WavFile out;
  if (!WavFileOpen(out, path.c_str(), request.rate, 2)) {
    std::fprintf(stderr, "vexel-xm: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  WavTarget target{&out};
  uint64_t written = 0;
  const bool rendered = XmRenderOffline(request, song, WriteWavFrames, &target, &written);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool closed = WavFileClose(out);
  if (!rendered && !target.tooLong && !target.writeFailed) return 1;  // no sound output; said already
  if (target.tooLong) {
    std::fprintf(stderr, "vexel-xm: the song does not fit in a WAV file; %s holds its first %.0f s\n", path.c_str(),
                 double(written) / request.rate);
    return 1;
  }
  if (!closed || target.writeFailed) {
    std::fprintf(stderr, "vexel-xm: writing %s failed\n", path.c_str());
    return 1;
  }
  const double seconds = double(written) / request.rate;
  if (!quiet)
    std::fprintf(stderr, "vexel-xm: %.1f s rendered in %.2f s (%.0fx real time) into %s\n", seconds, took,
                 took > 0 ? seconds / took : 0.0, path.c_str());
  return 0;
}
