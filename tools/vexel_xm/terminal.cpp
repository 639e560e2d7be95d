// terminal.cpp — raw keys for live play and a terminal that is always given back: the saved
// settings are restored by the destructor on every way out of play, and by the Ctrl-Z handler
// while the player is stopped. Raw mode is taken up only while the player is in the terminal's
// foreground, so that after Ctrl-Z and bg, or started with &, it plays on without touching it.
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

// Ctrl-Z: give the shell its terminal back and stop. Raw mode is taken up again by the next
// Next() once the player is back in the foreground (fg); continued in the background (bg) it
// leaves the terminal alone.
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
  RawActive = 0;
  Install(SIGTSTP, SIG_DFL, nullptr);
  raise(SIGTSTP);
  // Here again after SIGCONT.
  Install(SIGTSTP, OnStop, nullptr, SA_NODEFER);
  errno = saved;
}

struct sigaction OldInt, OldTerm, OldHup, OldStop, OldTtou;

bool Foreground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

// Reads what is there within ms; 0 when nothing came.
ssize_t ReadKeys(unsigned char* buffer, size_t size, int ms) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0 || !(p.revents & POLLIN)) return 0;
  const ssize_t n = read(STDIN_FILENO, buffer, size);
  return n > 0 ? n : 0;
}

}  // namespace

XmTerminal::XmTerminal() {
  NotedSignal = 0;
  Install(SIGINT, OnQuitSignal, &OldInt);
  Install(SIGTERM, OnQuitSignal, &OldTerm);
  Install(SIGHUP, OnQuitSignal, &OldHup);
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &Saved) != 0) return;
  tty_ = true;
  Raw = Saved;
  // Keys one at a time and unechoed; ISIG stays, so Ctrl-C still raises SIGINT.
  Raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
  Raw.c_cc[VMIN] = 0;
  Raw.c_cc[VTIME] = 0;
  // A write to the terminal from the background (a race with the shell taking it back) goes
  // through instead of stopping the player: it only ever writes in the foreground otherwise.
  Install(SIGTTOU, SIG_IGN, &OldTtou);
  Install(SIGTSTP, OnStop, &OldStop, SA_NODEFER);
  Sync();
}

void XmTerminal::Sync() {
  if (!tty_) return;
  // A player started in the background (vexel-xm song.xm &) leaves the terminal to the shell,
  // and takes keys once it is brought to the foreground.
  if (Foreground()) {
    if (!RawActive && tcsetattr(STDIN_FILENO, TCSANOW, &Raw) == 0) RawActive = 1;
  } else {
    RawActive = 0;
  }
  active_ = RawActive;
}

bool XmTerminal::Interactive() {
  Sync();
  return active_;
}

XmTerminal::~XmTerminal() {
  if (tty_) {
    sigaction(SIGTSTP, &OldStop, nullptr);
    // In the background the terminal is the shell's, set as it keeps it.
    if (RawActive && Foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &Saved);
    RawActive = 0;
    sigaction(SIGTTOU, &OldTtou, nullptr);
  }
  sigaction(SIGINT, &OldInt, nullptr);
  sigaction(SIGTERM, &OldTerm, nullptr);
  sigaction(SIGHUP, &OldHup, nullptr);
}

int XmTerminal::Signal() { return NotedSignal.load(); }

XmKey XmTerminal::Next(int ms) {
  if (NotedSignal) return XmKey::None;
  Sync();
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
    key = XmKeyForCharacter(keys_[0]);
  }
  std::memmove(keys_, keys_ + used, pending_ - used);
  pending_ -= used;
  return key;
}
