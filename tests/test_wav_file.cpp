// test_wav_file.cpp — the WAV writer: header fields, appended frames, sizes patched on close,
// sizes clamped past what 32 bits hold, and failures reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/wav_file.h"
#include "tests/support/scratch.h"

namespace {

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(f);
  }
  return bytes;
}

TEST(WavFile, WritesAHeaderThenTheFramesAndPatchesTheSizesOnClose) {
  const std::string path = ScratchPath("vexel_wav_file.wav");
  WavFile wav;
  ASSERT_TRUE(WavFileOpen(wav, path.c_str(), 22050, 2));
  const int16_t first[] = {1, -1, 300, -300};
  const int16_t second[] = {32767, -32768};
  EXPECT_TRUE(WavFileAppend(wav, first, 2));
  EXPECT_TRUE(WavFileAppend(wav, second, 1));
  EXPECT_TRUE(WavFileAppend(wav, nullptr, 0));
  EXPECT_TRUE(WavFileClose(wav));
  EXPECT_EQ(wav.file, nullptr);
  EXPECT_TRUE(WavFileClose(wav));  // closing again does nothing

  const std::vector<uint8_t> b = ReadFile(path);
  ASSERT_EQ(b.size(), 44u + 12u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(Le32(&b[4]), 36u + 12u);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Le32(&b[16]), 16u);
  EXPECT_EQ(Le16(&b[20]), 1);  // PCM
  EXPECT_EQ(Le16(&b[22]), 2);
  EXPECT_EQ(Le32(&b[24]), 22050u);
  EXPECT_EQ(Le32(&b[28]), 22050u * 4);
  EXPECT_EQ(Le16(&b[32]), 4);
  EXPECT_EQ(Le16(&b[34]), 16);
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  EXPECT_EQ(Le32(&b[40]), 12u);
  EXPECT_EQ(int16_t(Le16(&b[44 + 4])), 300);
  EXPECT_EQ(int16_t(Le16(&b[44 + 10])), -32768);
}

TEST(WavFile, SizesPastFourGibibytesAreClampedToWholeFrames) {
  struct Case {
    int channels;
    uint64_t dataBytes;
    uint32_t wantData;
  };
  const Case cases[] = {
      {2, 0, 0},
      {2, 0xFFFFFFD8ull, 0xFFFFFFD8u},  // the largest that fits: 36 + data <= 2^32 - 1
      {2, 0xFFFFFFDCull, 0xFFFFFFD8u},
      {2, 10ull << 32, 0xFFFFFFD8u},
      {1, 10ull << 32, 0xFFFFFFDAu},
      {6, 10ull << 32, 0xFFFFFFD8u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataBytes);
    uint8_t h[44];
    WavFileHeader(h, 44100, c.channels, c.dataBytes);
    EXPECT_EQ(Le32(h + 40), c.wantData);
    EXPECT_EQ(Le32(h + 4), 36 + c.wantData);
    EXPECT_EQ(Le32(h + 40) % uint32_t(2 * c.channels), 0u);
  }
}

TEST(WavFile, AFileThatCannotBeWrittenIsReported) {
  WavFile wav;
  EXPECT_FALSE(WavFileOpen(wav, "/nonexistent/vexel/out.wav", 44100, 2));
  EXPECT_FALSE(WavFileAppend(wav, "\0\0\0\0", 1));
  EXPECT_FALSE(WavFileOpen(wav, ScratchPath("vexel_bad.wav").c_str(), 0, 2));
  // /dev/full takes the open and refuses every write.
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (!full) GTEST_SKIP() << "no /dev/full";
  std::fclose(full);
  ASSERT_TRUE(WavFileOpen(wav, "/dev/full", 44100, 2));
  std::vector<int16_t> frames(2 * 8192, 7);
  WavFileAppend(wav, frames.data(), 8192);
  EXPECT_FALSE(WavFileClose(wav));
}

// The file's stdio buffer belongs to the WavFile: one dropped or opened again while its file is
// open must finish that file (sizes patched, frames flushed) before the buffer goes.
TEST(WavFile, AFileLeftOpenIsFinishedWhenReopenedOrDropped) {
  const std::string first = ScratchPath("vexel_wav_first.wav");
  const std::string second = ScratchPath("vexel_wav_second.wav");
  const int16_t frame[] = {5, -5};
  {
    WavFile wav;
    ASSERT_TRUE(WavFileOpen(wav, first.c_str(), 44100, 2));
    ASSERT_TRUE(WavFileAppend(wav, frame, 1));
    ASSERT_TRUE(WavFileOpen(wav, second.c_str(), 44100, 2));
    ASSERT_TRUE(WavFileAppend(wav, frame, 1));
    ASSERT_TRUE(WavFileAppend(wav, frame, 1));
  }
  for (const auto& [path, frames] : {std::pair{first, 1u}, std::pair{second, 2u}}) {
    const std::vector<uint8_t> b = ReadFile(path);
    ASSERT_EQ(b.size(), 44u + 4 * frames) << path;
    EXPECT_EQ(Le32(&b[40]), 4 * frames) << path;
    EXPECT_EQ(int16_t(Le16(&b[44 + 2])), -5) << path;
  }
}

// A file that is there already is written over: whatever it held, longer or shorter, the result
// has the same bytes as a file written where there was none.
TEST(WavFile, AnExistingFileEndsWithTheSameBytesAsANewOne) {
  const std::string path = ScratchPath("vexel_wav_over.wav");
  const int16_t frames[] = {1, 2, 3, 4, 5, 6};
  auto write = [&] {
    WavFile wav;
    EXPECT_TRUE(WavFileOpen(wav, path.c_str(), 44100, 2));
    EXPECT_TRUE(WavFileAppend(wav, frames, 3));
    EXPECT_TRUE(WavFileClose(wav));
    return ReadFile(path);
  };
  std::remove(path.c_str());
  const std::vector<uint8_t> fresh = write();
  ASSERT_EQ(fresh.size(), 44u + 12u);
  for (size_t before : {size_t(0), size_t(10), size_t(56), size_t(65536)}) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (size_t k = 0; k < before; ++k) std::fputc(0xA5, f);
    std::fclose(f);
    EXPECT_EQ(write(), fresh) << "over a file of " << before << " bytes";
  }
}

}  // namespace
