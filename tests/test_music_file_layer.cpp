// test_music_file_layer.cpp — the player's two ready-made sets of file routines, stdio and a
// buffer in memory, driven through the file layer as the loader drives them: the same bytes
// must give the same answers from both.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "music/file_layer.h"
#include "tests/support/scratch.h"

namespace {

std::vector<uint8_t> Bytes() {
  std::vector<uint8_t> bytes(100);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 3 + 1);
  return bytes;
}

struct Routines {
  const char* name;
  std::function<std::string()> install;  // installs the routines; returns the name to open
  const char* absent;                    // a name that opens nothing
};

std::vector<Routines> Sets(const std::vector<uint8_t>& bytes) {
  const std::string path = ScratchPath("vexel_file_layer.bin");
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return {
      {"stdio",
       [path] {
         SoundUseStdioFiles();
         return path;
       },
       "/nonexistent/vexel/song.xm"},
      {"memory",
       [&bytes] {
         SoundUseMemoryFile("song.xm", bytes.data(), bytes.size());
         return std::string("song.xm");
       },
       "other.xm"},
  };
}

TEST(FileLayer, StdioAndMemoryRoutinesReadSeekAndTellAlike) {
  const std::vector<uint8_t> bytes = Bytes();
  const int size = int(bytes.size());
  for (const Routines& set : Sets(bytes)) {
    SCOPED_TRACE(set.name);
    const std::string name = set.install();
    EXPECT_EQ(SoundFileOpen(set.absent), nullptr);
    SoundFile* file = SoundFileOpen(name.c_str());
    ASSERT_NE(file, nullptr);
    uint8_t buffer[16] = {};

    // A read gives what it read and moves on by as much.
    EXPECT_EQ(SoundFileRead(buffer, 4, file), 4);
    EXPECT_EQ(buffer[3], bytes[3]);
    EXPECT_EQ(SoundFileTell(file), 4);
    EXPECT_EQ(SoundFileRead(buffer, 0, file), 0);
    EXPECT_EQ(SoundFileRead(buffer, -5, file), 0);
    EXPECT_EQ(SoundFileTell(file), 4);

    // Origins: 0 from the start, 1 from here, 2 from the end.
    EXPECT_EQ(SoundFileSeek(file, 10, 0), 0);
    EXPECT_EQ(SoundFileTell(file), 10);
    EXPECT_EQ(SoundFileSeek(file, 5, 1), 0);
    EXPECT_EQ(SoundFileTell(file), 15);
    EXPECT_EQ(SoundFileSeek(file, -3, 2), 0);
    EXPECT_EQ(SoundFileTell(file), size - 3);

    // Near the end a read is short, then empty: that is how the loader finds a truncated file.
    EXPECT_EQ(SoundFileRead(buffer, 16, file), 3);
    EXPECT_EQ(buffer[2], bytes[size - 1]);
    EXPECT_EQ(SoundFileRead(buffer, 16, file), 0);

    // Before the start, or from an origin there is not, a seek fails and leaves the position.
    EXPECT_EQ(SoundFileSeek(file, 20, 0), 0);
    EXPECT_EQ(SoundFileSeek(file, -1, 0), -1);
    EXPECT_EQ(SoundFileSeek(file, -30, 1), -1);
    EXPECT_EQ(SoundFileSeek(file, 0, 3), -1);
    EXPECT_EQ(SoundFileTell(file), 20);

    // Past the end is a position like any other, where nothing is left to read.
    EXPECT_EQ(SoundFileSeek(file, size + 10, 0), 0);
    EXPECT_EQ(SoundFileTell(file), size + 10);
    EXPECT_EQ(SoundFileRead(buffer, 4, file), 0);
    EXPECT_EQ(SoundFileSeek(file, -12, 1), 0);
    EXPECT_EQ(SoundFileRead(buffer, 4, file), 2);
    SoundFileClose(file);
  }
}

TEST(FileLayer, MemoryFileHandlesKeepTheirOwnPositionsAndAreCounted) {
  const std::vector<uint8_t> bytes = Bytes();
  SoundUseMemoryFile("song.xm", bytes.data(), bytes.size());
  EXPECT_EQ(SoundMemoryFilesOpen(), 0);
  SoundFile* a = SoundFileOpen("song.xm");
  SoundFile* b = SoundFileOpen("song.xm");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SoundMemoryFilesOpen(), 2);
  uint8_t x = 0;
  SoundFileSeek(a, 50, 0);
  EXPECT_EQ(SoundFileRead(&x, 1, b), 1);
  EXPECT_EQ(x, bytes[0]);
  EXPECT_EQ(SoundFileRead(&x, 1, a), 1);
  EXPECT_EQ(x, bytes[50]);
  SoundFileClose(a);
  SoundFileClose(b);
  EXPECT_EQ(SoundMemoryFilesOpen(), 0);

  // An empty buffer is a file of no bytes.
  SoundUseMemoryFile("empty.xm", nullptr, 0);
  SoundFile* empty = SoundFileOpen("empty.xm");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SoundFileRead(&x, 1, empty), 0);
  EXPECT_EQ(SoundFileSeek(empty, -1, 2), -1);
  SoundFileClose(empty);
  EXPECT_EQ(SoundFileOpen("song.xm"), nullptr);  // the new file replaced the old
}

}  // namespace
