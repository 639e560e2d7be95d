// main.cpp — vexel-xm: options, loading the song through C stdio, and the choice of mode.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "music/sound.h"
#include "music/xm.h"
#include "tools/vexel_xm/vexel_xm.h"

namespace {

const char* kUsage =
    "usage: vexel-xm [options] SONG.xm\n"
    "Plays a FastTracker 2 module through the audio device; q, Escape or Ctrl-C stop it.\n"
    "  --wav OUT.wav      render offline into a 16-bit stereo WAV instead of playing\n"
    "  --seconds N        how many seconds to render or play (needed with --wav)\n"
    "  --positions F.tsv  write a line per row start: output frame, order, pattern, row\n"
    "  --info             print the header, instruments and samples, and exit\n"
    "  --rate R           output rate in Hz (default 44100)\n"
    "  --help             this text\n";

bool ParseNumber(const char* text, double* out) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (errno || end == text || *end) return false;
  *out = v;
  return true;
}

// 0 when parsed, otherwise the exit status.
int ParseOptions(int argc, char** argv, XmPlayerOptions* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "vexel-xm: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return -1;
    } else if (a == "--info") {
      o->info = true;
    } else if (a == "--wav" || a == "--positions" || a == "--seconds" || a == "--rate") {
      const char* v = value(a.c_str());
      if (!v) return 2;
      double number = 0;
      if (a == "--wav") {
        o->wavPath = v;
      } else if (a == "--positions") {
        o->positionsPath = v;
      } else if (!ParseNumber(v, &number) || number < 0) {
        std::fprintf(stderr, "vexel-xm: %s wants a non-negative number, not \"%s\"\n", a.c_str(), v);
        return 2;
      } else if (a == "--seconds") {
        o->seconds = number;
      } else {
        if (number < 8000 || number > 192000) {
          std::fprintf(stderr, "vexel-xm: --rate must lie between 8000 and 192000\n");
          return 2;
        }
        o->rate = int(number);
      }
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "vexel-xm: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    } else if (o->song.empty()) {
      o->song = a;
    } else {
      std::fprintf(stderr, "vexel-xm: one song at a time\n");
      return 2;
    }
  }
  if (o->song.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!o->wavPath.empty() && o->seconds < 0) {
    std::fprintf(stderr, "vexel-xm: --wav needs --seconds (a song never ends by itself)\n");
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  XmPlayerOptions options;
  if (int status = ParseOptions(argc, argv, &options)) return status < 0 ? 0 : status;

  XmPlayerInstallFileRoutines();
  // Say why a file cannot be opened in the system's words before the loader sees it.
  if (FILE* probe = std::fopen(options.song.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    std::fprintf(stderr, "vexel-xm: cannot open %s: %s\n", options.song.c_str(), std::strerror(errno));
    return 1;
  }
  Song* song = SongLoad(options.song.c_str(), nullptr);
  if (!song) {
    std::fprintf(stderr, "vexel-xm: cannot load %s: %s\n", options.song.c_str(), XmLoadError());
    return 1;
  }

  int status = 0;
  if (options.info) {
    status = XmPrintInfo(options, song);
  } else {
    if (!options.positionsPath.empty()) {
      if (!XmPositionsOpen(options.positionsPath)) {
        std::fprintf(stderr, "vexel-xm: cannot write %s: %s\n", options.positionsPath.c_str(), std::strerror(errno));
        SongFree(song);
        return 1;
      }
      XmPositionsWatch(song);
    }
    status = options.wavPath.empty() ? XmPlayLive(options, song) : XmRenderWav(options, song);
  }
  SongFree(song);
  XmPositionsClose();
  return status;
}
