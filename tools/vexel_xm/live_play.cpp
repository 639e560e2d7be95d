// live_play.cpp — live play: the list in its order (shuffled, repeated), each song from its start
// order, keys from the terminal, and a status line whose clock follows the song's position.
#include "tools/vexel_xm/live_play.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "music/player_control.h"
#include "music/sound.h"
#include "platform/wave.h"
#include "tools/vexel_xm/clock.h"
#include "tools/vexel_xm/info.h"
#include "tools/vexel_xm/playlist.h"
#include "tools/vexel_xm/playthrough.h"
#include "tools/vexel_xm/song_file.h"
#include "tools/vexel_xm/sound_card.h"
#include "tools/vexel_xm/status_line.h"
#include "tools/vexel_xm/terminal.h"

namespace {

const char* kKeys = "keys: space pause, left/right order, p/n song, -/+ volume, q quit";

// Opens the audio device (or the null device) with the mixing thread running; false with a
// message when it cannot.
bool OpenOutput(const XmOptions& options) {
  if (options.nullDevice) {
    WaveUseNullDevice();
  } else if (WaveDevice* device = XmSoundCard()) {
    WaveUseDevice(device);
  } else {
    WaveUseNullDevice();
    std::fprintf(stderr, "vexel-xm: no audio backend (vexel-xm-live) beside the program; playing in silence\n");
  }
  SoundUseThread(true);
  if (SoundInit(options.rate, 0)) return true;
  std::fprintf(stderr,
               "vexel-xm: cannot open the audio device at %d Hz (--null plays in silence, -o and --raw "
               "render to files)\n",
               options.rate);
  return false;
}

// What play does with one song: the song, its watch, and its length for the clock.
struct Playing {
  Song* song = nullptr;
  XmWatch watch;
  uint64_t total = 0;
  std::vector<uint32_t> rowFrames;
};

XmStatus StatusOf(const XmOptions& options, Playing& p) {
  Song* song = p.song;
  XmStatus s;
  s.order = SongGetOrder(song);
  s.pattern = s.order >= 0 && s.order < 256 ? song->orderTable[s.order] : 0;
  {
    std::lock_guard<std::mutex> lock(SoundPlayer().lock);
    s.speed = song->speed;
    s.bpm = song->bpm;
    if (s.pattern < song->patternRecordCount) s.rows = song->patterns[s.pattern].rowCount;
  }
  s.position = XmClockShort(p.watch.position.load(), options.rate);
  s.total = XmClockShort(p.total, options.rate);
  s.paused = SongPaused(song);
  s.orders = song->songLength;
  s.row = SongGetRow(song);
  s.voices = SongActiveVoices(song);
  s.channels = song->channelCount;
  s.volume = SoundMasterVolume();
  s.pass = p.watch.passes.load() + 1;
  s.passes = options.loops;
  return s;
}

enum class After { Finished, NextSong, PreviousSong, Quit };

After PlayOne(const XmOptions& options, Playing& p, XmTerminal& terminal, XmStatusLine& status, FILE* positions) {
  Song* song = p.song;
  p.watch.positions = positions;
  p.watch.rowFrames = &p.rowFrames;
  SongPlay(song);
  if (options.startOrder > 0) SongJumpToOrder(song, options.startOrder);
  XmWatchSong(&p.watch, song, options.loops, options.rate, options.seconds);
  if (options.startOrder > 0) {
    const int order = SongGetOrder(song);
    const uint32_t at = p.rowFrames[size_t(order) * 256];
    p.watch.position.store(at != UINT32_MAX ? at : 0);
  }
  for (;;) {
    const XmKey key = terminal.Next(50);
    if (XmTerminal::Signal()) return After::Quit;
    switch (key) {
      case XmKey::Quit: return After::Quit;
      case XmKey::NextSong: return After::NextSong;
      case XmKey::PreviousSong: return After::PreviousSong;
      case XmKey::Pause:
        // A song that has just ended stays silent: the end has cleared its playing flag too.
        if (!p.watch.ended.load()) SongSetPaused(song, !SongPaused(song));
        break;
      case XmKey::NextOrder: SongJumpToOrder(song, SongGetOrder(song) + 1); break;
      case XmKey::PreviousOrder: SongJumpToOrder(song, SongGetOrder(song) - 1); break;
      case XmKey::VolumeUp: SoundSetMasterVolume(SoundMasterVolume() + 10); break;
      case XmKey::VolumeDown: SoundSetMasterVolume(SoundMasterVolume() - 10); break;
      case XmKey::Help: status.Message(kKeys); break;
      case XmKey::None: break;
    }
    if (p.watch.ended.load()) return After::Finished;
    status.Show(StatusOf(options, p));
  }
}

}  // namespace

XmLiveResult XmPlayList(const XmOptions& options) {
  XmLiveResult result;
  FILE* positions = nullptr;
  if (!options.positionsPath.empty() && !(positions = std::fopen(options.positionsPath.c_str(), "wb"))) {
    std::fprintf(stderr, "vexel-xm: cannot write %s\n", options.positionsPath.c_str());
    result.status = 1;
    return result;
  }
  bool outputOpen = false;
  After last = After::Finished;
  {
    XmTerminal terminal;
    XmStatusLine status(options.quiet);
    if (terminal.Interactive()) status.Message(kKeys);
    const int count = int(options.songs.size());
    const uint64_t seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    std::vector<int> order = XmPlayOrder(count, options.shuffle, seed);
    std::vector<bool> failed(size_t(count), false);
    int step = 1;  // the way through the list: back after p
    for (int k = 0; k >= 0 && k < count && !XmTerminal::Signal();) {
      auto move = [&] {
        k += step;
        if (k < 0) {  // nothing playable before the first: on from there
          k = 0;
          step = 1;
        }
        if (k >= count && options.repeat && failed != std::vector<bool>(size_t(count), true)) {
          k = 0;  // the list again, in a new order when shuffled
          if (options.shuffle) order = XmPlayOrder(count, true, seed + 1 + uint64_t(order[0]));
        }
      };
      const int i = order[size_t(k)];
      if (failed[size_t(i)]) {
        move();
        continue;
      }
      const std::string& path = options.songs[size_t(i)];
      status.End();
      Playing p;
      p.song = XmLoadSong(path);
      if (!p.song) {
        failed[size_t(i)] = true;
        result.status = 1;
        move();
        continue;
      }
      // The device opens with the first song that loads, so that a list of files that cannot
      // be played says so, not that there is no sound card.
      if (!outputOpen && !(outputOpen = OpenOutput(options))) {
        SongFree(p.song);
        result.status = 1;
        last = After::Quit;
        break;
      }
      p.total = XmPassLength(p.song, options.rate, &p.rowFrames, nullptr);
      const std::string title = XmNameText(p.song->title, sizeof p.song->title);
      char header[512];
      std::snprintf(header, sizeof header, "playing %d of %d: %s%s%s%s (%d channels, %d orders, %d instruments)",
                    k + 1, count, path.c_str(), title.empty() ? "" : " \"", title.c_str(), title.empty() ? "" : "\"",
                    p.song->channelCount, p.song->songLength, p.song->instrumentCount);
      status.Message(header);
      last = PlayOne(options, p, terminal, status, positions);
      SongStop(p.song);
      SongFree(p.song);
      if (last == After::Quit) break;
      if (last == After::PreviousSong) {
        step = -1;
        k = k > 0 ? k - 1 : 0;
      } else {
        step = 1;
        move();
      }
    }
    // What was rendered last is still in the device's buffer: let it play out.
    if (outputOpen && last != After::Quit && !XmTerminal::Signal()) {
      for (int waited = 0; waited < 1000 * SoundPlayer().bufferFrames / options.rate + 40; waited += 20)
        if (terminal.Next(20) == XmKey::Quit || XmTerminal::Signal()) break;
    }
    status.End();
    if (outputOpen) SoundClose();
    result.signal = XmTerminal::Signal();
  }  // the terminal is given back here
  if (positions) std::fclose(positions);
  return result;
}
