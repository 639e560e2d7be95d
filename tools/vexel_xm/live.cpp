// live.cpp — plays a song through the audio device with a one-line status until q, Escape,
// Ctrl-C or the requested number of seconds.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>

#include "music/sound.h"
#include "platform/wave.h"
#include "tools/vexel_xm/vexel_xm.h"

namespace {

std::atomic<bool> Interrupted{false};
void OnSignal(int) { Interrupted = true; }

// Single key presses without echo; Ctrl-C still raises SIGINT.
struct RawTerminal {
  bool active = false;
  termios saved{};
  RawTerminal() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    active = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~RawTerminal() {
    if (active) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
  // Waits up to ms for input; true when q or a lone Escape was pressed.
  bool QuitPressed(int ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (!active || poll(&p, 1, ms) <= 0) {
      if (!active) usleep(useconds_t(ms) * 1000);
      return false;
    }
    char keys[16];
    const ssize_t n = read(STDIN_FILENO, keys, sizeof keys);
    if (n == 1 && keys[0] == 27) return true;  // Escape, not the start of an arrow key's sequence
    for (ssize_t k = 0; k < n; ++k)
      if (keys[k] == 'q' || keys[k] == 'Q') return true;
    return false;
  }
};

}  // namespace

int XmPlayLive(const XmPlayerOptions& options, Song* song) {
#ifdef VEXEL_HAVE_SDL
  WaveUseSdlDevice();
#else
  WaveUseNullDevice();
  std::fprintf(stderr, "vexel-xm: built without an audio backend; playing in silence\n");
#endif
  SoundUseThread(true);
  if (!SoundInit(options.rate, 0)) {
    std::fprintf(stderr, "vexel-xm: cannot open the audio device at %d Hz (--wav renders to a file instead)\n",
                 options.rate);
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  SongPlay(song);

  const bool status = isatty(STDOUT_FILENO);
  RawTerminal terminal;
  for (;;) {
    const double seconds = double(WaveBytesPlayed() / 4) / options.rate;
    if (status) {
      int speed, bpm;
      {
        std::lock_guard<std::mutex> lock(MixerLock);
        speed = song->speed;
        bpm = song->bpm;
      }
      const int order = SongGetOrder(song);
      const int pattern = order >= 0 && order < 256 ? song->orderTable[order] : -1;
      std::printf("\rorder %3d/%-3d pattern %3d  row %3d  speed %2d  BPM %3d  %3d:%04.1f ", order, song->songLength,
                  pattern, SongGetRow(song), speed, bpm, int(seconds) / 60, seconds - 60 * (int(seconds) / 60));
      std::fflush(stdout);
    }
    if (Interrupted || (options.seconds >= 0 && seconds >= options.seconds)) break;
    if (terminal.QuitPressed(100)) break;
  }
  if (status) std::printf("\n");
  SongStop(song);
  SoundClose();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  return 0;
}
