// terminal.cpp — raw keys for live play and a terminal that is always given back: the saved
// settings are restored by the destructor on every way out of play, and by the Ctrl-Z handler
// while the player is stopped.
#include "tools/vexel_xm/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

std::atomic<int> NotedSignal{0};
// What the signal handlers need; written before they are installed.
termios Saved{};
termios Raw{};
volatile sig_atomic_t RawActive = 0;

void OnQuitSignal(int sig) {
  int expected = 0;
  NotedSignal.compare_exchange_strong(expected, sig);
}

void OnStop(int);

void Install(int sig, void (*handler)(int), struct sigaction* old, int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | flags;
  sigaction(sig, &action, old);
}

// Ctrl-Z: give the shell its terminal back, stop, and take raw mode up again on continuing.
// The handler is installed with SA_NODEFER, so that the SIGTSTP it raises with the default
// action stops the process at once instead of waiting until the handler returns. tcsetattr,
// sigaction, sigprocmask and raise may be called from a signal handler.
//
// Ctrl-Z stops the whole job, and the shell may count it stopped and take the terminal back
// before a busy player gets here. Changing the terminal from the background would then stop
// the player with SIGTTOU inside this handler, and the fg meant to resume it would only let
// it go on to its own stop below, leaving it stopped. With SIGTTOU blocked the settings are
// written back whoever holds the terminal (they are the ones the shell had before).
void OnStop(int) {
  const int saved = errno;
  if (RawActive) {
    sigset_t ttou, previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    tcsetattr(STDIN_FILENO, TCSANOW, &Saved);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
  }
  Install(SIGTSTP, SIG_DFL, nullptr);
  raise(SIGTSTP);
  // Here again after SIGCONT.
  Install(SIGTSTP, OnStop, nullptr, SA_NODEFER);
  if (RawActive) tcsetattr(STDIN_FILENO, TCSANOW, &Raw);
  errno = saved;
}

struct sigaction OldInt, OldTerm, OldHup, OldStop;

// Reads what is there within ms; 0 when nothing came.
ssize_t ReadKeys(unsigned char* buffer, size_t size, int ms) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0 || !(p.revents & POLLIN)) return 0;
  const ssize_t n = read(STDIN_FILENO, buffer, size);
  return n > 0 ? n : 0;
}

XmKey KeyFor(unsigned char c) {
  switch (c) {
    case 'q': case 'Q': return XmKey::Quit;
    case ' ': return XmKey::Pause;
    case 'f': return XmKey::NextOrder;
    case 'b': return XmKey::PreviousOrder;
    case 'n': return XmKey::NextSong;
    case 'p': return XmKey::PreviousSong;
    case '+': case '=': return XmKey::VolumeUp;
    case '-': case '_': return XmKey::VolumeDown;
    case 'h': case '?': return XmKey::Help;
    default: return XmKey::None;
  }
}

}  // namespace

XmTerminal::XmTerminal() {
  NotedSignal = 0;
  Install(SIGINT, OnQuitSignal, &OldInt);
  Install(SIGTERM, OnQuitSignal, &OldTerm);
  Install(SIGHUP, OnQuitSignal, &OldHup);
  // A player started in the background (vexel-xm song.xm &) leaves the terminal to the shell:
  // changing it from there would stop the player with SIGTTOU.
  if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp() || tcgetattr(STDIN_FILENO, &Saved) != 0) return;
  Raw = Saved;
  // Keys one at a time and unechoed; ISIG stays, so Ctrl-C still raises SIGINT.
  Raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
  Raw.c_cc[VMIN] = 0;
  Raw.c_cc[VTIME] = 0;
  active_ = tcsetattr(STDIN_FILENO, TCSANOW, &Raw) == 0;
  RawActive = active_;
  if (active_) Install(SIGTSTP, OnStop, &OldStop, SA_NODEFER);
}

XmTerminal::~XmTerminal() {
  if (active_) {
    sigaction(SIGTSTP, &OldStop, nullptr);
    RawActive = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &Saved);
  }
  sigaction(SIGINT, &OldInt, nullptr);
  sigaction(SIGTERM, &OldTerm, nullptr);
  sigaction(SIGHUP, &OldHup, nullptr);
}

int XmTerminal::Signal() { return NotedSignal.load(); }

XmKey XmTerminal::Next(int ms) {
  if (NotedSignal) return XmKey::None;
  if (!active_) {
    // poll returns early when a signal arrives, so Ctrl-C and SIGTERM are seen at once.
    poll(nullptr, 0, ms);
    return XmKey::None;
  }
  if (pending_ == 0) pending_ = size_t(ReadKeys(keys_, sizeof keys_, ms));
  if (pending_ == 0) return XmKey::None;
  size_t used = 1;
  XmKey key = XmKey::None;
  if (keys_[0] == 27) {
    // Escape alone quits; Escape followed by [ or O begins an arrow key's sequence, whose
    // bytes may arrive a moment later.
    if (pending_ == 1) pending_ += size_t(ReadKeys(keys_ + 1, sizeof keys_ - 1, 30));
    if (pending_ == 1) {
      key = XmKey::Quit;
    } else if (pending_ >= 3 && (keys_[1] == '[' || keys_[1] == 'O')) {
      used = 3;
      key = keys_[2] == 'C' ? XmKey::NextOrder : keys_[2] == 'D' ? XmKey::PreviousOrder : XmKey::None;
    }
  } else {
    key = KeyFor(keys_[0]);
  }
  std::memmove(keys_, keys_ + used, pending_ - used);
  pending_ -= used;
  return key;
}
