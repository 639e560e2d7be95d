// options.cpp — parsing of vexel's command line.
#include "shell/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
bool ParseU32(const char* text, uint32_t* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (errno || *end || v > 0xFFFFFFFFull || text[0] == '-') return false;
  *out = uint32_t(v);
  return true;
}
}  // namespace

const char* UsageText() {
  return "Usage: vexel [options]\n"
         "Plays Vexel.Grobbles.2 - The Ozone Fiasco. Without options it asks for window or full\n"
         "screen first, as the original always did.\n"
         "\n"
         "  --window              skip the dialog and play in a window\n"
         "  --fullscreen          skip the dialog and play full screen\n"
         "  --data DIR            where kwo.dat and kwo.xm are (default: beside the program)\n"
         "  --silent              play without sound, with the same timing\n"
         "  --scaling sharp|nearest|linear\n"
         "                        how the window and the full screen enlarge the picture (default\n"
         "                        sharp: the largest whole multiple that fits, then a smooth step\n"
         "                        for the rest; 4:3 kept, black bars)\n"
         "  --frame ENTRY:MS --out FILE.png\n"
         "                        render, without a screen, the first frame that timeline entry\n"
         "                        ENTRY shows at MS ms or later, and write it as a PNG\n"
         "  --contact-sheet FILE.png\n"
         "                        one thumbnail of every timed scene, at its middle\n"
         "  --render OUT [--fps N]\n"
         "                        record the whole show without a screen (default 60 fps): OUT.mp4,\n"
         "                        .mkv or .webm through ffmpeg, otherwise a directory of PNG frames\n"
         "                        and audio.wav; Ctrl-C stops and keeps what is done\n"
         "  --help, --version\n"
         "Escape ends the show.\n";
}

bool ParseOptions(int argc, char** argv, Options* o, std::string* error) {
  auto need = [&](int& i, const char* name) -> const char* {
    if (i + 1 >= argc) {
      *error = std::string(name) + " needs a value";
      return nullptr;
    }
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      o->mode = Options::Mode::Help;
    } else if (a == "--version") {
      o->mode = Options::Mode::Version;
    } else if (a == "--window") {
      o->window = true;
    } else if (a == "--fullscreen") {
      o->fullscreen = true;
    } else if (a == "--silent") {
      o->silent = true;
    } else if (a == "--data") {
      const char* v = need(i, "--data");
      if (!v) return false;
      o->dataDir = v;
    } else if (a == "--out") {
      const char* v = need(i, "--out");
      if (!v) return false;
      o->out = v;
    } else if (a == "--frame") {
      const char* v = need(i, "--frame");
      if (!v) return false;
      const char* colon = std::strchr(v, ':');
      if (!colon || !ParseU32(std::string(v, colon).c_str(), &o->frameEntry) || !ParseU32(colon + 1, &o->frameMs) ||
          o->frameEntry > 107) {
        *error = "--frame wants ENTRY:MS with ENTRY from 0 to 107, e.g. --frame 9:700";
        return false;
      }
      o->mode = Options::Mode::Frame;
    } else if (a == "--contact-sheet") {
      const char* v = need(i, "--contact-sheet");
      if (!v) return false;
      o->out = v;
      o->mode = Options::Mode::ContactSheet;
    } else if (a == "--render") {
      const char* v = need(i, "--render");
      if (!v) return false;
      o->out = v;
      o->mode = Options::Mode::Render;
    } else if (a == "--scaling") {
      const char* v = need(i, "--scaling");
      if (!v) return false;
      if (!ParseScalingMode(v, &o->scaling)) {
        *error = "--scaling wants sharp, nearest or linear";
        return false;
      }
    } else if (a == "--fps") {
      const char* v = need(i, "--fps");
      if (!v) return false;
      if (!ParseU32(v, &o->fps) || o->fps < 1 || o->fps > 1000) {
        *error = "--fps wants a frame rate from 1 to 1000";
        return false;
      }
    } else {
      *error = "unknown option " + a;
      return false;
    }
  }
  if (o->window && o->fullscreen) {
    *error = "--window and --fullscreen exclude each other";
    return false;
  }
  if (o->mode == Options::Mode::Frame && o->out.empty()) {
    *error = "--frame needs --out FILE.png";
    return false;
  }
  if (o->mode == Options::Mode::Render && o->out.empty()) {
    *error = "--render needs OUT: a file.mp4/.mkv/.webm or a directory";
    return false;
  }
  return true;
}
