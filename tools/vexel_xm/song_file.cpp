// song_file.cpp — loading songs for vexel-xm through the player's stdio file routines, with the
// reasons a file cannot be played said in the user's terms.
#include "tools/vexel_xm/song_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
  if (FILE* probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    std::fprintf(stderr, "vexel-xm: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return nullptr;
  }
  Song* song = SongLoad(path.c_str(), nullptr);
  if (!song) std::fprintf(stderr, "vexel-xm: cannot load %s: %s\n", path.c_str(), XmLoadError());
  return song;
}
