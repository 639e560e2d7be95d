// options.cpp — vexel-xm's options: the usage text, parsing in the forms openmpt123 and xmp users
// type (-l, -o FILE, --loop=2, --loop 2), the refusals, and the output names of several songs.
#include "tools/vexel_xm/options.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/vexel_xm/playlist.h"

#ifndef VEXEL_VERSION
// Turns the command line into an XmOptions in one pass over the arguments and a round of checks
// after it. XmParseOptions looks each option up in kForms, finds its value and has Apply store it
// at once, so a later option overrides an earlier one. Song names are only gathered on the way;
// playlists are opened after every option has been accepted. The checks on how options combine
// come last, since they need the final values and the full song list. XmOutputPath relies on those
// checks when it names a song's file.
#define VEXEL_VERSION "unknown"
#endif

namespace {

// Printed with fputs and never used as a format, so the percent signs in it stand for themselves
// and are not doubled.
const char* kUsage =
    "usage: vexel-xm [options] SONG [SONG ...]\n"
    "Plays FastTracker 2 modules (.xm) and ProTracker-family modules (.mod) through the audio\n"
    "device, one after the other, each once through (until its order sequence comes round\n"
    "again) unless --loop says otherwise. A SONG ending in .m3u is a playlist: a path a line,\n"
    "relative to the list, lines starting with # skipped. A file that cannot be played is\n"
    "reported and skipped; the exit status is then 1.\n"
    "Options take their value as --opt VALUE or --opt=VALUE (short ones as -o VALUE).\n"
    "\n"
    "  -l, --loop N         play each song N times through; 0 (or -l alone) endlessly (default 1)\n"
    "      --seconds N      stop each song after N seconds of it\n"
    "      --start ORDER    start each song at this order (default 0)\n"
    "      --shuffle        play the list in a random order\n"
    "      --repeat         play the whole list again and again\n"
    "      --volume P       master volume in percent, 0 to 200 (default 100)\n"
    "      --null           play on a silent device that keeps time, not the sound card\n"
    "  -q, --quiet          no status line or messages, only errors\n"
    "  -i, --info           list the header, length, orders, instruments and samples, and exit\n"
    "  -o, --output OUT     render offline instead of playing: OUT.wav a 16-bit stereo WAV, - a WAV\n"
    "                       stream on standard output; several songs need OUT to be a folder\n"
    "                       ending in / (SONG.wav in it) or a name with %n (the song's number)\n"
    "      --wav OUT        the same as --output\n"
    "      --raw OUT|-      render offline as raw signed 16-bit little-endian stereo PCM at the\n"
    "                       rate, all songs one after the other; - writes it to standard output:\n"
    "                         vexel-xm --raw - song.xm | aplay -f cd\n"
    "      --positions F    write a line per row start of one song: output frame, order, pattern, row\n"
    "      --rate R         output rate in Hz (default 44100)\n"
    "  -V, --version        the version, and exit\n"
    "  -h, --help           this text\n"
    "\n"
    "Keys while playing on a terminal:\n"
    "  space  pause / resume          left, b / right, f  previous / next order\n"
    "  p / n  previous / next song    - / +  volume down / up by 10 %\n"
    "  q, Escape, Ctrl-C  quit        Ctrl-Z then bg  go on playing in the background\n"
    "A song that never comes round (an endless pattern loop) counts as played through after\n"
    "30 minutes.\n";

// The format may use up to two %s; arguments it does not name are ignored, and a literal percent
// sign must be written %%. The returned 2 is the usage error status, so callers can refuse and
// leave in one statement.
int Usage(const char* format, const char* a = "", const char* b = "") {
  std::fputs("vexel-xm: ", stderr);
  std::fprintf(stderr, format, a, b);
  std::fputs("\n(vexel-xm --help lists the options)\n", stderr);
  return 2;
}

// The whole text must be a number: "2x" and "" fail, and so does a value out of range for a
// double. On failure out is left untouched. strtod also reads "inf" and "nan", which is why Apply
// tests for finite numbers itself.
bool ParseNumber(const char* text, double* out) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (errno || end == text || *end) return false;
  *out = v;
  return true;
}

// The finite test matters because infinity equals its own floor and would pass as whole.
bool IsWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

// longName is also the key Apply compares against, so a new entry needs a branch there. A
// shortName of 0 marks an option with no short form; it can't match, as an argument's second
// character is never 0.
struct OptionForm {
  const char* longName;
  char shortName;
  enum Kind { Flag, Value, OptionalValue } kind;
};
// -l alone loops endlessly, as xmp's does; --loop always takes N.
const OptionForm kForms[] = {
    {"help", 'h', OptionForm::Flag},     {"version", 'V', OptionForm::Flag},    {"info", 'i', OptionForm::Flag},
    {"null", 0, OptionForm::Flag},       {"quiet", 'q', OptionForm::Flag},      {"shuffle", 0, OptionForm::Flag},
    {"repeat", 0, OptionForm::Flag},     {"output", 'o', OptionForm::Value},    {"wav", 0, OptionForm::Value},
    {"raw", 0, OptionForm::Value},       {"positions", 0, OptionForm::Value},   {"seconds", 0, OptionForm::Value},
    {"rate", 0, OptionForm::Value},      {"loop", 0, OptionForm::Value},        {"volume", 0, OptionForm::Value},
    {"start", 0, OptionForm::Value},     {"l", 'l', OptionForm::OptionalValue},
};

// One option with its value (null for a flag) into options; 0, or the exit status.
int Apply(const std::string& name, const char* v, XmOptions* o) {
  // The -1 stops parsing on the spot: arguments after --help are not looked at, while a mistake
  // before it is reported first.
  if (name == "help") {
    std::fputs(kUsage, stdout);
    return -1;
  }
  if (name == "version") {
    std::printf("vexel-xm %s\n", VEXEL_VERSION);
    return -1;
  }
  if (name == "info") o->info = true;
  else if (name == "null") o->nullDevice = true;
  else if (name == "quiet") o->quiet = true;
  else if (name == "shuffle") o->shuffle = true;
  else if (name == "repeat") o->repeat = true;
  else if (name == "output" || name == "wav") o->output = v;
  else if (name == "raw") o->rawPath = v;
  else if (name == "positions") o->positionsPath = v;
  else if (name == "l" && !v) o->loops = 0;
  else {
    // Numeric options end up here, with v set: the flags and the bare -l were dealt with above.
    // The name gets its dashes back for messages, "l" as -l and "loop" as --loop.
    const std::string shown = name.size() == 1 ? "-" + name : "--" + name;
    double number = 0;
    // NaN compares false with everything, so the range tests below would let it through without
    // the finite test here.
    if (!ParseNumber(v, &number) || !std::isfinite(number) || number < 0)
      return Usage("%s wants a non-negative number, not \"%s\"", shown.c_str(), v);
    if (name == "seconds") {
      // A render of "inf" seconds would be endless and one of 1e300 would not fit any file.
      if (!(number > 0) || number > 1e7)
        return Usage("--seconds wants a positive number of seconds up to 10000000, not \"%s\"", v);
      o->seconds = number;
    } else if (name == "rate") {
      // The range is tested before the conversion to int; a fraction is dropped, so 44100.7
      // becomes 44100.
      if (number < 8000 || number > 192000) return Usage("--rate must lie between 8000 and 192000");
      o->rate = int(number);
    } else if (name == "loop" || name == "l") {
      // The upper bound keeps the conversion to int in range. 0 is accepted and means endless.
      if (!IsWhole(number) || number > 1000000) return Usage("%s wants a whole number of passes, not \"%s\"", shown.c_str(), v);
      o->loops = int(number);
    } else if (name == "start") {
      if (!IsWhole(number) || number > 255) return Usage("--start wants an order from 0 to 255, not \"%s\"", v);
      o->startOrder = int(number);
    } else {
      // What is left is the volume. Another numeric option must get its own branch above, or it
      // would be stored as one.
      if (!IsWhole(number) || number > 200) return Usage("--volume wants a whole percentage from 0 to 200, not \"%s\"", v);
      o->volume = int(number);
    }
  }
  return 0;
}

// Ignores case in s only, so tail has to be given in lower case: "SONG.M3U" ends with ".m3u".
bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (size_t k = 0; k < n; ++k)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + k])) != tail[k]) return false;
  return true;
}

}  // namespace

int XmParseOptions(int argc, char** argv, XmOptions* o) {
  std::vector<std::string> given;
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A lone "-" and an empty argument count as songs, as does everything after "--".
    if (onlyFiles || a.size() < 2 || a[0] != '-') {
      given.push_back(a);
      continue;
    }
    if (a == "--") {
      onlyFiles = true;
      continue;
    }
    const OptionForm* form = nullptr;
    std::string inlineValue;
    bool hasInline = false;
    if (a[1] == '-') {
      const size_t eq = a.find('=');
      // For "--loop=2" the equals sign is at 6, so the name is the 4 characters from 2 on, "loop",
      // and the value is "2".
      const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      if (eq != std::string::npos) {
        hasInline = true;
        inlineValue = a.substr(eq + 1);
      }
      // The entry "l" exists for the short form alone, so --l is refused as unknown.
      for (const OptionForm& s : kForms)
        if (name == s.longName && name != "l") form = &s;
      if (!form) return Usage("unknown option %s", a.c_str());
    } else {
      for (const OptionForm& s : kForms)
        if (s.shortName == a[1]) form = &s;
      if (!form) return Usage("unknown option %s", a.c_str());
      if (a.size() > 2) {  // -o FILE as -oFILE, -l2 as -l 2
        // Short flags cannot be bundled: -qi is an error, not -q -i.
        if (form->kind == OptionForm::Flag) return Usage("unknown option %s", a.c_str());
        hasInline = true;
        inlineValue = a.substr(a[2] == '=' ? 3 : 2);
      }
    }
    const std::string shown = a.substr(0, a.find('='));
    const char* value = nullptr;
    if (form->kind == OptionForm::Flag) {
      if (hasInline) return Usage("%s takes no value", shown.c_str());
    } else if (hasInline) {
      // The value is the tail of the argument, so its start follows from the two lengths:
      // "--loop=2" has 8 characters and the value 1, giving offset 7.
      value = argv[i] + (a.size() - inlineValue.size());
    } else if (form->kind == OptionForm::Value) {
      // The next argument is taken even when it starts with a dash, which is what makes "-o -" and
      // "--raw -" work.
      if (i + 1 >= argc) return Usage("%s needs a value", shown.c_str());
      value = argv[++i];
    } else if (i + 1 < argc) {
      // -l takes a count only when one follows: -l song.xm loops endlessly.
      double n;
      // The number is parsed just to decide whether to consume the argument; Apply parses it again
      // and checks its range, so "-l -1" is refused there.
      if (ParseNumber(argv[i + 1], &n)) value = argv[++i];
    }
    if (const int status = Apply(form->longName, value, o)) return status;
  }
  for (const std::string& g : given) {
    if (EndsWith(g, ".m3u") || EndsWith(g, ".m3u8")) {
      std::string error;
      // An unreadable list ends the run with 1, unlike the 2 of a usage error.
      if (!XmReadPlaylist(g, &o->songs, &error)) {
        std::fprintf(stderr, "vexel-xm: %s\n", error.c_str());
        return 1;
      }
    } else {
      o->songs.push_back(g);
    }
  }
  // Also reached when the playlists named held no songs.
  if (o->songs.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (int(!o->output.empty()) + int(!o->rawPath.empty()) + int(o->info) > 1)
    return Usage("--output, --raw and --info: choose one");
  // Only the last path component is checked, so a dot in a folder name does no harm. Without a
  // slash, npos + 1 wraps to 0 and the whole name is taken; "out/" leaves an empty base, which
  // passes.
  const std::string base = o->output.substr(o->output.find_last_of('/') + 1);
  if (base.find('.') != std::string::npos && !EndsWith(base, ".wav"))
    return Usage("cannot tell the format of %s: vexel-xm writes .wav files (or - for a WAV stream, --raw for PCM)",
                 o->output.c_str());
  // With one fixed name each song would be written over the one before.
  if (!o->output.empty() && o->songs.size() > 1 && o->output != "-" && !EndsWith(o->output, "/") &&
      o->output.find("%n") == std::string::npos)
    return Usage("%s takes one song: for several give a folder ending in / or a name with %%n", o->output.c_str());
  if (o->output == "-" && o->songs.size() > 1)
    return Usage("- takes one song as a WAV stream (--raw - takes several)");
  if (!o->positionsPath.empty() && o->songs.size() > 1) return Usage("--positions takes one song");
  // Playing aloud may loop endlessly, but a render needs an end; seconds below 0 means no limit
  // was given.
  if ((!o->output.empty() || !o->rawPath.empty()) && o->loops == 0 && o->seconds < 0)
    return Usage("--loop 0 renders without end; give --seconds too");
  if ((o->rawPath == "-" || o->output == "-") && isatty(STDOUT_FILENO))
    return Usage("not writing sound to a terminal; pipe it (vexel-xm -o - SONG | aplay)");
  return 0;
}

std::string XmOutputPath(const XmOptions& o, const std::string& song, int index) {
  if (EndsWith(o.output, "/")) {
    std::string name = song.substr(song.find_last_of('/') + 1);
    // Only the last extension goes: "a.b.xm" gives "a.b". A name whose only dot comes first, like
    // ".xm", is kept whole.
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return o.output + name + ".wav";
  }
  std::string path = o.output;
  // The first %n is replaced, counting from 1: "out-%n.wav" at index 2 gives "out-3.wav".
  if (const size_t at = path.find("%n"); at != std::string::npos) path.replace(at, 2, std::to_string(index + 1));
  return path;
}
