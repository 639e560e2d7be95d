// options.cpp — parsing of vexel's command line.
#include "shell/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
// Converts a whole string of decimal digits to 32 bits. *out is written only on success, so a
// rejected value leaves the caller's field as it was.
bool ParseU32(const char* text, uint32_t* out) {
  // strtoull turns an empty string into 0 with nothing left over, which would pass the checks
  // below. "--size x480" gets here with an empty width.
  if (!text || !*text) return false;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an old error would reject
  // a good number.
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 10);
  // *end catches trailing text such as "640a". The sign needs its own test because strtoull
  // negates in unsigned arithmetic: "-18446744073709551615" comes back as 1, well inside the
  // range.
  if (errno || *end || v > 0xFFFFFFFFull || text[0] == '-') return false;
  *out = uint32_t(v);
  return true;
}
}  // namespace

// One literal joined from pieces. The --exclusive lines sit under the same _WIN32 condition as
// their branch in ParseOptions, so the text lists that option just where it is accepted.
const char* UsageText() {
  return "Usage: vexel [options]\n"
         "Plays Vexel.Grobbles.2 - The Ozone Fiasco. Without options it asks for window or full\n"
         "screen first, as the original always did.\n"
         "\n"
         "  --window              skip the dialog and play in a window\n"
         "  --fullscreen          skip the dialog and play full screen\n"
         "  --data DIR            where kwo.dat and kwo.xm are (default: beside the program)\n"
         "  --silent              play without sound, with the same timing\n"
#ifdef _WIN32
         "  --exclusive           full screen by switching the display to 640x480 in 32-bit colour\n"
         "                        (default: a borderless window over the whole monitor)\n"
#endif
         "  --scaling sharp|nearest|linear\n"
         "                        how the window and the full screen enlarge the picture (default\n"
         "                        sharp: the largest whole multiple that fits, then a smooth step\n"
         "                        for the rest; 4:3 kept, black bars)\n"
         "  --frame ENTRY:MS --out FILE.png\n"
         "                        render, without a screen, the first frame that timeline entry\n"
         "                        ENTRY shows at MS ms or later, and write it as a PNG; several\n"
         "                        moments (ENTRY:MS,ENTRY:MS,...) are found in one run, each\n"
         "                        written as FILE-ENTRY-MS.png\n"
         "  --contact-sheet FILE.png\n"
         "                        one thumbnail of every timed scene, at its middle\n"
         "  --render OUT [--fps N]\n"
         "                        record the whole show without a screen (default 60 fps): OUT.mp4,\n"
         "                        .mkv or .webm through ffmpeg, otherwise a directory of PNG frames\n"
         "                        and audio.wav; Ctrl-C stops and keeps what is done\n"
         "  --size WxH            export frames of WxH (even, default 640x480), each scaled by the\n"
         "                        sharp rule, e.g. 1920x1440 or 2880x2160; a wider size such as\n"
         "                        1920x1080 or 3840x2160 centres the 4:3 picture between black bars\n"
         "  --from ENTRY[:MS] --to ENTRY[:MS]\n"
         "                        export only that stretch of the show (MS ms after timeline entry\n"
         "                        ENTRY began; either may be left out), its frames and sound as\n"
         "                        in the whole export; the show before it is replayed unrecorded\n"
         "  --chroma 420|444      colour resolution of the video (default 420; 444 keeps full\n"
         "                        colour resolution: H.264 High 4:4:4 in .mp4/.mkv, VP9 profile 1\n"
         "                        in .webm)\n"
         "  --help, --version\n"
         "Escape ends the show.\n";
}

// Works in two stages: the loop stores each option by itself, then the checks after it compare
// options with each other, so their order on the command line does not matter there. A repeated
// option overwrites the earlier one, and the options that set the mode replace each other's
// choice. --help does not stop the parse, so a bad option after it still fails. After a failure *o
// may be partly filled.
bool ParseOptions(int argc, char** argv, Options* o, std::string* error) {
  // Takes the word after an option as its value and moves the loop's own i onto it, so that the
  // loop does not read the value as an option. The word is not examined: "--out --silent" names a
  // file "--silent".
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
#ifdef _WIN32
    } else if (a == "--exclusive") {
      o->exclusive = true;
#endif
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
      // The same ENTRY:MS as --from and --to, with the MS required; several separated by
      // commas are found in one run of the show.
      o->frames.clear();
      const std::string list = v;
      // With "9:700,47:5000" the first comma is at 5, giving "9:700"; the search goes on at 6,
      // finds no comma and takes "47:5000" as the last piece. A trailing comma leaves an empty
      // piece, which is refused for lack of a colon.
      for (size_t at = 0;;) {
        const size_t comma = list.find(',', at);
        const std::string one = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        ShowPoint point;
        if (one.find(':') == std::string::npos || !ParseShowPoint(one.c_str(), &point)) {
          *error = "--frame wants ENTRY:MS with ENTRY from 0 to 107, e.g. --frame 9:700 (or several: 9:700,47:5000)";
          return false;
        }
        o->frames.push_back(point);
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
      o->mode = Options::Mode::Frame;
    } else if (a == "--contact-sheet") {
      const char* v = need(i, "--contact-sheet");
      if (!v) return false;
      // Shares o->out with --out and --render; the last of them given wins.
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
    } else if (a == "--size") {
      const char* v = need(i, "--size");
      if (!v) return false;
      const char* x = std::strchr(v, 'x');
      // "1920x1440" splits at the first x into "1920" and "1440"; a second x stays in the height
      // and fails there. Testing !x first keeps the null pointer out of the string constructor.
      // Both sides must be even because 4:2:0 video keeps one colour sample for 2x2 pixels.
      if (!x || !ParseU32(std::string(v, x).c_str(), &o->width) || !ParseU32(x + 1, &o->height) || o->width < 2 ||
          o->height < 2 || o->width > 16384 || o->height > 16384 || o->width % 2 || o->height % 2) {
        *error = "--size wants WxH, even numbers from 2 to 16384, e.g. --size 1920x1440";
        return false;
      }
    } else if (a == "--from" || a == "--to") {
      const char* v = need(i, a.c_str());
      if (!v) return false;
      // One branch serves both ends of the stretch; the option's name picks the field and fills in
      // the message.
      if (!ParseShowPoint(v, a == "--from" ? &o->from : &o->to)) {
        *error = a + " wants ENTRY or ENTRY:MS with ENTRY from 0 to 107, e.g. " + a + " 79:500";
        return false;
      }
    } else if (a == "--chroma") {
      const char* v = need(i, "--chroma");
      if (!v) return false;
      // strcmp gives 0 on a match, so the error needs both comparisons to differ.
      if (std::strcmp(v, "420") && std::strcmp(v, "444")) {
        *error = "--chroma wants 420 or 444";
        return false;
      }
      o->chroma444 = !std::strcmp(v, "444");
    } else if (a == "--fps") {
      const char* v = need(i, "--fps");
      if (!v) return false;
      // Frame moments are whole milliseconds, k * 1000 / fps: at 1000 each frame has its own,
      // while at 2000 frames 0 and 1 would both fall on 0.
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
  // Checked after the loop because --out may stand before or after --frame.
  if (o->mode == Options::Mode::Frame && o->out.empty()) {
    *error = "--frame needs --out FILE.png";
    return false;
  }
  if ((o->from.set || o->to.set) && o->mode != Options::Mode::Render) {
    *error = "--from and --to choose a stretch of --render";
    return false;
  }
  // Orders the two points by entry first, then by ms: 79:500 to 79:500 is refused as empty, 79:500
  // to 80:0 passes. With one end left out there is nothing to compare.
  if (o->from.set && o->to.set &&
      (o->to.entry < o->from.entry || (o->to.entry == o->from.entry && o->to.ms <= o->from.ms))) {
    *error = "--to must come after --from";
    return false;
  }
  // An empty argument still counts as a value for --render. Passed on, it would make RenderShow
  // count frames without writing them.
  if (o->mode == Options::Mode::Render && o->out.empty()) {
    *error = "--render needs OUT: a file.mp4/.mkv/.webm or a directory";
    return false;
  }
  return true;
}
