// main.cpp — vexel-xm: options, loading songs through C stdio, and the choice of mode.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "music/file_layer.h"
#include "music/player_control.h"
#include "music/sound.h"
#include "music/xm.h"
#include "platform/system.h"
#include "tools/vexel_xm/vexel_xm.h"

namespace {

const char* kUsage =
    "usage: vexel-xm [options] SONG.xm [SONG.xm ...]\n"
    "Plays FastTracker 2 modules through the audio device, one after the other, each once\n"
    "through (until its order sequence comes round again) unless --loop says otherwise.\n"
    "A file that cannot be played is reported and skipped; the exit status is then 1.\n"
    "\n"
    "  --loop N           play each song N times through; 0 plays it endlessly (default 1)\n"
    "  --seconds N        stop each song after N seconds of it\n"
    "  --volume P         master volume in percent, 0 to 200 (default 100)\n"
    "  --null             play on a silent device that keeps time, not the sound card\n"
    "  --info             list the header, orders, instruments and samples, and exit\n"
    "  --wav OUT.wav      render one song offline into a 16-bit stereo WAV instead of playing\n"
    "  --raw OUT|-        render offline as raw signed 16-bit little-endian stereo PCM at the\n"
    "                     rate, all songs one after the other; - writes it to standard output:\n"
    "                       vexel-xm --raw - song.xm | aplay -f cd\n"
    "                       vexel-xm --raw - song.xm | sox -t raw -r 44100 -e signed -b 16 -c 2 - out.flac\n"
    "  --positions F.tsv  write a line per row start of one song: output frame, order, pattern, row\n"
    "  --rate R           output rate in Hz (default 44100)\n"
    "  --help             this text\n"
    "\n"
    "Keys while playing on a terminal:\n"
    "  space  pause / resume          left, b / right, f  previous / next order\n"
    "  p / n  previous / next song    - / +  volume down / up by 10 %\n"
    "  q, Escape, Ctrl-C  quit\n"
    "A song that never comes round (an endless pattern loop) counts as played through after\n"
    "30 minutes.\n";

bool ParseNumber(const char* text, double* out) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (errno || end == text || *end) return false;
  *out = v;
  return true;
}

bool IsWhole(double v) { return v == double(static_cast<long long>(v)); }

// 0 when parsed, otherwise the exit status (-1: --help, exit 0).
int ParseOptions(int argc, char** argv, XmPlayerOptions* o) {
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "vexel-xm: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    if (onlyFiles || a.empty() || a[0] != '-') {
      o->songs.push_back(a);
    } else if (a == "--") {
      onlyFiles = true;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return -1;
    } else if (a == "--info") {
      o->info = true;
    } else if (a == "--null") {
      o->nullDevice = true;
    } else if (a == "--wav" || a == "--raw" || a == "--positions") {
      const char* v = value(a.c_str());
      if (!v) return 2;
      (a == "--wav" ? o->wavPath : a == "--raw" ? o->rawPath : o->positionsPath) = v;
    } else if (a == "--seconds" || a == "--rate" || a == "--loop" || a == "--volume") {
      const char* v = value(a.c_str());
      if (!v) return 2;
      double number = 0;
      if (!ParseNumber(v, &number) || number < 0) {
        std::fprintf(stderr, "vexel-xm: %s wants a non-negative number, not \"%s\"\n", a.c_str(), v);
        return 2;
      }
      if (a == "--seconds") {
        o->seconds = number;
      } else if (a == "--rate") {
        if (number < 8000 || number > 192000) {
          std::fprintf(stderr, "vexel-xm: --rate must lie between 8000 and 192000\n");
          return 2;
        }
        o->rate = int(number);
      } else if (a == "--loop") {
        if (!IsWhole(number) || number > 1000000) {
          std::fprintf(stderr, "vexel-xm: --loop wants a whole number of passes, not \"%s\"\n", v);
          return 2;
        }
        o->loops = int(number);
      } else {
        if (!IsWhole(number) || number > 200) {
          std::fprintf(stderr, "vexel-xm: --volume wants a whole percentage from 0 to 200, not \"%s\"\n", v);
          return 2;
        }
        o->volume = int(number);
      }
    } else {
      std::fprintf(stderr, "vexel-xm: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if (o->songs.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (int(!o->wavPath.empty()) + int(!o->rawPath.empty()) + int(o->info) > 1) {
    std::fprintf(stderr, "vexel-xm: --wav, --raw and --info: choose one\n");
    return 2;
  }
  if ((!o->wavPath.empty() || !o->positionsPath.empty()) && o->songs.size() > 1) {
    std::fprintf(stderr, "vexel-xm: --wav and --positions take one song (--raw takes several)\n");
    return 2;
  }
  if ((!o->wavPath.empty() || !o->rawPath.empty()) && o->loops == 0 && o->seconds < 0) {
    std::fprintf(stderr, "vexel-xm: --loop 0 renders without end; give --seconds too\n");
    return 2;
  }
  if (o->rawPath == "-" && isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "vexel-xm: not writing PCM to a terminal; pipe it (vexel-xm --raw - SONG | aplay -f cd)\n");
    return 2;
  }
  return 0;
}

}  // namespace

Song* XmLoadSong(const std::string& path) {
  // Say why a file cannot be opened in the system's words before the loader sees it.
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

int main(int argc, char** argv) {
  SetBinaryMode(stdout);  // PCM and WAV streams go out byte for byte, --info lines end in "\n"
  XmPlayerOptions options;
  if (int status = ParseOptions(argc, argv, &options)) return status < 0 ? 0 : status;
  SoundUseStdioFiles();
  SoundSetMasterVolume(options.volume);

  if (options.wavPath.empty() && options.rawPath.empty() && !options.info) {
    const int status = XmPlayList(options);
    if (const int sig = XmCaughtSignal()) {
      // Everything is released and the terminal is back as it was: end as the signal would have.
      std::fflush(nullptr);
      std::signal(sig, SIG_DFL);
      std::raise(sig);
    }
    return status;
  }

  FILE* raw = nullptr;
  if (!options.rawPath.empty()) {
    raw = options.rawPath == "-" ? stdout : std::fopen(options.rawPath.c_str(), "wb");
    if (!raw) {
      std::fprintf(stderr, "vexel-xm: cannot write %s: %s\n", options.rawPath.c_str(), std::strerror(errno));
      return 1;
    }
  }
  int status = 0;
  for (size_t i = 0; i < options.songs.size(); ++i) {
    options.song = options.songs[i];
    Song* song = XmLoadSong(options.song);
    if (!song) {
      status = 1;
      continue;
    }
    int result = 0;
    if (options.info) {
      if (i > 0) std::printf("\n");
      result = XmPrintInfo(options, song);
    } else if (raw) {
      result = XmRenderRaw(options, song, raw);
    } else {
      if (!options.positionsPath.empty()) {
        if (!XmPositionsOpen(options.positionsPath)) {
          std::fprintf(stderr, "vexel-xm: cannot write %s: %s\n", options.positionsPath.c_str(),
                       std::strerror(errno));
          SongFree(song);
          return 1;
        }
        XmPositionsWatch(song);
      }
      result = XmRenderWav(options, song);
    }
    SongFree(song);
    if (result > status) status = result;
    // A stream that cannot be written to any more ends the list.
    if (raw && result != 0 && std::ferror(raw)) break;
  }
  if (raw && raw != stdout && std::fclose(raw) != 0) {
    std::fprintf(stderr, "vexel-xm: writing %s failed\n", options.rawPath.c_str());
    status = 1;
  }
  XmPositionsClose();
  return status;
}
