// wav_file.h — writes 16-bit PCM WAV files: the header first, frames appended as they come,
// the sizes patched in when the file is closed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// One WAV file being written: open with WavFileOpen, finish with WavFileClose. It owns the
// file's stdio buffer, so it is neither copied nor moved, and one left open is closed when it
// goes (the buffer must not be freed while the C library may still flush into the file).
struct WavFile {
  WavFile() = default;
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;
  ~WavFile();

  std::FILE* file = nullptr;
  std::unique_ptr<char[]> buffer;  // the stdio buffer of `file`, freed after the file is closed
  std::string path;                // a file written over in place, cut to its length on closing
  int rate = 0;
  int channels = 0;
  uint64_t dataBytes = 0;  // sample bytes appended so far
  bool failed = false;     // a write went wrong; WavFileClose reports it
};

// Creates (or writes over) path and writes a header for 16-bit samples at rate frames per second
// and channels interleaved channels, with zero sizes until WavFileClose fills them in.
// False, with errno from the C library, when the file cannot be created. A file still open in
// wav is closed first.
bool WavFileOpen(WavFile& wav, const char* path, int rate, int channels);

// Appends frameCount frames of interleaved 16-bit samples as they lie in memory (little-endian
// on every machine we build for). False when the write fails; the file is marked failed.
bool WavFileAppend(WavFile& wav, const void* frames, size_t frameCount);

// Writes the sizes into the header and closes the file; does nothing when it is not open.
// A RIFF header counts in 32 bits: past 4 GiB of samples the sizes say the largest whole
// number of frames that fits, the samples themselves are all kept, and readers that trust the
// header stop there. False when any write or the close failed.
bool WavFileClose(WavFile& wav);

// The most sample bytes a header can count: whole frames of channels, with the RIFF size
// (36 + data) within 32 bits.
constexpr uint64_t WavFileMaxDataBytes(int channels) {
  return (0xFFFFFFFFull - 36) / (uint64_t(channels) * 2) * (uint64_t(channels) * 2);
}

// The 44-byte header for dataBytes of 16-bit samples, sizes clamped as WavFileClose does.
void WavFileHeader(uint8_t header[44], int rate, int channels, uint64_t dataBytes);
