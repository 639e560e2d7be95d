// song_file.cpp — loading songs for vexel-xm from the file's bytes in memory, with the reasons a
// file cannot be played said in the user's terms.
#include "tools/vexel_xm/song_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "music/file_layer.h"

#include "music/sound.h"
#include "music/xm.h"

Song* XmLoadSong(const std::string& path) {
  // Say why a file cannot be opened in the system's words before the loader sees it.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    std::fprintf(stderr, "vexel-xm: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return nullptr;
  }
  if (S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "vexel-xm: cannot load %s: a directory, not a song\n", path.c_str());
    return nullptr;
  }
  if (S_ISREG(info.st_mode) && info.st_size == 0) {
    std::fprintf(stderr, "vexel-xm: cannot load %s: an empty file\n", path.c_str());
    return nullptr;
  }
  // The loader reads a byte at a time through the file routines; from memory that costs
  // nothing, through stdio (a locked call per byte) most of a quick render's start-up.
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    std::fprintf(stderr, "vexel-xm: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return nullptr;
  }
  // Read in one piece where the size is known (a pipe or a device grows the buffer as it goes).
  bytes.resize(S_ISREG(info.st_mode) ? size_t(info.st_size) : 0);
  size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
  bytes.resize(got);
  uint8_t chunk[1 << 16];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  const bool readFailed = std::ferror(file);
  std::fclose(file);
  if (readFailed) {
    std::fprintf(stderr, "vexel-xm: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    return nullptr;
  }
  SoundUseMemoryFile(path.c_str(), bytes.data(), bytes.size());
  Song* song = SongLoad(path.c_str(), nullptr);
  SoundUseMemoryFile("", nullptr, 0);
  if (!song) std::fprintf(stderr, "vexel-xm: cannot load %s: %s\n", path.c_str(), XmLoadError());
  return song;
}
