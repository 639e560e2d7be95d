// live.cpp — plays the songs through the audio device one after the other, with keys and a
// status line on a terminal, until the list ends, q, Escape, Ctrl-C or SIGTERM.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "music/player_control.h"
#include "music/sound.h"
#include "platform/wave.h"
#ifdef VEXEL_HAVE_SDL
#include "platform/sdl/sdl_backend.h"
#endif
#include "tools/vexel_xm/terminal.h"
#include "tools/vexel_xm/vexel_xm.h"

namespace {

int CaughtSignal = 0;

const char* kKeys = "keys: space pause, left/right order, p/n song, -/+ volume, q quit";

// The status line on stderr, redrawn in place on a terminal; nothing when stderr is not one.
// Messages go on lines of their own above it.
class StatusLine {
 public:
  explicit StatusLine(bool on) : on_(on) {}
  void Show(std::string line) {
    if (!on_ || line == last_) return;
    winsize w{};
    const size_t columns = ioctl(STDERR_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 1 ? w.ws_col : 80;
    if (line.size() >= columns) line.resize(columns - 1);  // a wrapped line could not be redrawn
    std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
    std::fflush(stderr);
    last_ = line;
  }
  void End() {
    if (on_ && !last_.empty()) std::fputc('\n', stderr);
    last_.clear();
  }
  void Message(const std::string& text) {
    End();
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
  }

 private:
  bool on_;
  std::string last_;
};

std::string Status(const XmPlayerOptions& options, Song* song) {
  int speed, bpm, rows = 0;
  const int order = SongGetOrder(song);
  const int pattern = order >= 0 && order < 256 ? song->orderTable[order] : 0;
  {
    std::lock_guard<std::mutex> lock(SoundPlayer().lock);
    speed = song->speed;
    bpm = song->bpm;
    if (pattern < song->patternRecordCount) rows = song->patterns[pattern].rowCount;
  }
  char line[256];
  int n = std::snprintf(line, sizeof line,
                        "order %d/%d  pattern %d  row %d/%d  speed %d  BPM %d  voices %d/%d  volume %d%%  %s",
                        order, song->songLength, pattern, SongGetRow(song), rows, speed, bpm, SongActiveVoices(song),
                        song->channelCount, SoundMasterVolume(),
                        XmClock(XmPlaythroughSongFrames(), options.rate).c_str());
  if (options.loops != 1 && n > 0 && size_t(n) < sizeof line) {
    if (options.loops > 0)
      n += std::snprintf(line + n, sizeof line - size_t(n), "  pass %d/%d", XmPlaythroughPasses() + 1, options.loops);
    else
      n += std::snprintf(line + n, sizeof line - size_t(n), "  pass %d", XmPlaythroughPasses() + 1);
  }
  if (SongPaused(song) && n > 0 && size_t(n) < sizeof line) std::snprintf(line + n, sizeof line - size_t(n), "  [paused]");
  return line;
}

enum class After { Finished, NextSong, PreviousSong, Quit };

After PlayOne(const XmPlayerOptions& options, Song* song, XmTerminal& terminal, StatusLine& status) {
  if (!options.positionsPath.empty()) XmPositionsWatch(song);
  XmPlaythroughWatch(song, options.loops, options.rate, options.seconds);
  SongPlay(song);
  for (;;) {
    const XmKey key = terminal.Next(50);
    if (XmTerminal::Signal()) return After::Quit;
    switch (key) {
      case XmKey::Quit: return After::Quit;
      case XmKey::NextSong: return After::NextSong;
      case XmKey::PreviousSong: return After::PreviousSong;
      case XmKey::Pause:
        // A song that has just ended stays silent: the end has cleared its playing flag too.
        if (!XmPlaythroughEnded()) SongSetPaused(song, !SongPaused(song));
        break;
      case XmKey::NextOrder: SongJumpToOrder(song, SongGetOrder(song) + 1); break;
      case XmKey::PreviousOrder: SongJumpToOrder(song, SongGetOrder(song) - 1); break;
      case XmKey::VolumeUp: SoundSetMasterVolume(SoundMasterVolume() + 10); break;
      case XmKey::VolumeDown: SoundSetMasterVolume(SoundMasterVolume() - 10); break;
      case XmKey::Help: status.Message(kKeys); break;
      case XmKey::None: break;
    }
    if (XmPlaythroughEnded()) return After::Finished;
    status.Show(Status(options, song));
  }
}

}  // namespace

std::string XmClock(uint64_t frames, int rate) {
  const uint64_t tenths = frames * 10 / uint64_t(rate);
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu.%llu", (unsigned long long)(tenths / 600),
                (unsigned long long)(tenths / 10 % 60), (unsigned long long)(tenths % 10));
  return text;
}

int XmCaughtSignal() { return CaughtSignal; }

namespace {

// Opens the audio device (or the null device) with the mixing thread running; false with a
// message when it cannot.
bool OpenOutput(const XmPlayerOptions& options) {
  if (options.nullDevice) {
    WaveUseNullDevice();
  } else {
#ifdef VEXEL_HAVE_SDL
    WaveUseDevice(SdlWaveDevice());
#else
    WaveUseNullDevice();
    std::fprintf(stderr, "vexel-xm: built without an audio backend; playing in silence\n");
#endif
  }
  SoundUseThread(true);
  if (SoundInit(options.rate, 0)) return true;
  std::fprintf(stderr,
               "vexel-xm: cannot open the audio device at %d Hz (--null plays in silence, --wav and --raw "
               "render to files)\n",
               options.rate);
  return false;
}

}  // namespace

int XmPlayList(const XmPlayerOptions& options) {
  int exitStatus = 0;
  bool outputOpen = false;
  After last = After::Finished;
  {
    XmTerminal terminal;
    StatusLine status(isatty(STDERR_FILENO));
    if (terminal.Interactive()) status.Message(kKeys);
    const int count = int(options.songs.size());
    std::vector<bool> failed(size_t(count), false);
    int step = 1;  // the way through the list: back after p
    for (int i = 0; i >= 0 && i < count && !XmTerminal::Signal();) {
      auto move = [&] {
        i += step;
        if (i < 0) {  // nothing playable before the first: on from there
          i = 0;
          step = 1;
        }
      };
      if (failed[size_t(i)]) {
        move();
        continue;
      }
      const std::string& path = options.songs[size_t(i)];
      status.End();
      Song* song = XmLoadSong(path);
      if (!song) {
        failed[size_t(i)] = true;
        exitStatus = 1;
        move();
        continue;
      }
      // The device opens with the first song that loads, so that a list of files that cannot
      // be played says so, not that there is no sound card.
      if (!outputOpen && !(outputOpen = OpenOutput(options))) {
        SongFree(song);
        exitStatus = 1;
        last = After::Quit;
        break;
      }
      const std::string title = XmSongTitle(path);
      char header[512];
      std::snprintf(header, sizeof header, "playing %d of %d: %s%s%s%s (%d channels, %d orders, %d instruments)",
                    i + 1, count, path.c_str(), title.empty() ? "" : " \"", title.c_str(), title.empty() ? "" : "\"",
                    song->channelCount, song->songLength, song->instrumentCount);
      status.Message(header);
      last = PlayOne(options, song, terminal, status);
      SongStop(song);
      SongFree(song);
      if (last == After::Quit) break;
      if (last == After::PreviousSong) {
        step = -1;
        i = i > 0 ? i - 1 : 0;
      } else {
        step = 1;
        ++i;
      }
    }
    // What was rendered last is still in the device's buffer: let it play out.
    if (outputOpen && last != After::Quit && !XmTerminal::Signal()) {
      for (int waited = 0; waited < 1000 * SoundPlayer().bufferFrames / options.rate + 40; waited += 20)
        if (terminal.Next(20) == XmKey::Quit || XmTerminal::Signal()) break;
    }
    status.End();
    if (outputOpen) SoundClose();
    CaughtSignal = XmTerminal::Signal();
  }  // the terminal is given back here
  XmPositionsClose();
  return exitStatus;
}
