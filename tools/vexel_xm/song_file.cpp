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
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    std::fprintf(stderr, "vexel-xm: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return nullptr;
  }
  Song* song = nullptr;
  if (S_ISREG(info.st_mode)) {
    // A file the loader can seek in is read through stdio: the loader reads ahead in chunks and
    // sample data straight into the samples, so nothing is copied on the way.
    std::fclose(file);
    SoundUseStdioFiles();
    song = SongLoad(path.c_str(), nullptr);
  } else {
    // A pipe or a device cannot be sought in: its bytes are taken into memory first.
    std::vector<uint8_t> bytes;
    uint8_t chunk[1 << 16];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    const bool readFailed = std::ferror(file);
    std::fclose(file);
    if (readFailed) {
      std::fprintf(stderr, "vexel-xm: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
      return nullptr;
    }
    SoundUseMemoryFile(path.c_str(), bytes.data(), bytes.size());
    song = SongLoad(path.c_str(), nullptr);
    SoundUseStdioFiles();
  }
  if (!song) std::fprintf(stderr, "vexel-xm: cannot load %s: %s\n", path.c_str(), XmLoadError());
  return song;
}
