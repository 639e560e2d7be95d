// wav_file.cpp — the one 16-bit PCM WAV writer that the null device's capture, the show's
// export and vexel-xm share.
#include "platform/wav_file.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

namespace {

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

bool WriteHeader(WavFile& wav) {
  uint8_t h[44];
  WavFileHeader(h, wav.rate, wav.channels, wav.dataBytes);
  return std::fseek(wav.file, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, wav.file) == sizeof h;
}

}  // namespace

void WavFileHeader(uint8_t h[44], int rate, int channels, uint64_t dataBytes) {
  const uint32_t frameBytes = uint32_t(channels) * 2;
  const uint64_t limit = WavFileMaxDataBytes(channels);
  const uint32_t data = uint32_t(dataBytes > limit ? limit : dataBytes);
  std::memcpy(h, "RIFF", 4);
  PutLe32(h + 4, 36 + data);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLe32(h + 16, 16);
  PutLe16(h + 20, 1);  // PCM
  PutLe16(h + 22, uint16_t(channels));
  PutLe32(h + 24, uint32_t(rate));
  PutLe32(h + 28, uint32_t(rate) * frameBytes);
  PutLe16(h + 32, uint16_t(frameBytes));
  PutLe16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  PutLe32(h + 40, data);
}

WavFile::~WavFile() { WavFileClose(*this); }

bool WavFileOpen(WavFile& wav, const char* path, int rate, int channels) {
  WavFileClose(wav);
  wav.rate = wav.channels = 0;
  wav.dataBytes = 0;
  wav.failed = false;
  if (rate <= 0 || channels <= 0 || channels > 255) return false;
  // A file that is there already is written over in place and cut to its length on closing,
  // not truncated first: ext4 writes out at close a file that was truncated to nothing and
  // written again (its guard for programs that replace files that way), which took a third of
  // the time of a short render. Anything but a regular file is opened as it always was.
  std::error_code error;
  wav.path.clear();
  if (std::filesystem::is_regular_file(path, error) && (wav.file = std::fopen(path, "r+b"))) wav.path = path;
  else wav.file = std::fopen(path, "wb");
  if (!wav.file) return false;
  // Renders append one 20 ms block at a time; a large buffer turns thousands of small writes
  // into a few big ones (half of an offline render's time went to write calls). It is given
  // here because the C library sizes a buffer it allocates itself by the file system's block
  // (4 KiB), whatever size setvbuf asks for. Best effort: without it the default serves.
  constexpr size_t BufferBytes = size_t(1) << 20;
  wav.buffer.reset(new (std::nothrow) char[BufferBytes]);
  if (wav.buffer) std::setvbuf(wav.file, wav.buffer.get(), _IOFBF, BufferBytes);
  wav.rate = rate;
  wav.channels = channels;
  if (!WriteHeader(wav)) wav.failed = true;
  return true;
}

bool WavFileAppend(WavFile& wav, const void* frames, size_t frameCount) {
  if (!wav.file) return false;
  const size_t bytes = frameCount * size_t(wav.channels) * 2;
  if (bytes == 0) return true;
  if (std::fwrite(frames, 1, bytes, wav.file) != bytes) {
    wav.failed = true;
    return false;
  }
  wav.dataBytes += bytes;
  return true;
}

bool WavFileClose(WavFile& wav) {
  if (!wav.file) return !wav.failed;
  bool ok = !wav.failed && WriteHeader(wav);
  if (std::fclose(wav.file) != 0) ok = false;
  wav.file = nullptr;
  wav.buffer.reset();
  if (!wav.path.empty()) {
    // Written over in place: what the file held past the new end goes.
    std::error_code error;
    std::filesystem::resize_file(wav.path, 44 + wav.dataBytes, error);
    if (error) ok = false;
    wav.path.clear();
  }
  wav.failed = !ok;
  return ok;
}
