// terminal_win32.cpp — the keyboard of live play on Windows, for now without keys: the song
// plays to its end, and Ctrl-C (through the console's control handler) ends it as on Linux.
#include <csignal>
#include <chrono>
#include <thread>

#include "platform/system.h"
#include "tools/vexel_xm/terminal.h"

XmTerminal::XmTerminal() { InterruptWatchBegin(); }

XmTerminal::~XmTerminal() { InterruptWatchEnd(); }

int XmTerminal::Signal() { return InterruptRequested() ? SIGINT : 0; }

XmKey XmTerminal::Next(int ms) {
  // Short naps, so Ctrl-C is seen within a few milliseconds.
  for (int waited = 0; waited < ms && !InterruptRequested(); waited += 5)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return XmKey::None;
}

bool XmTerminal::Interactive() { return false; }
