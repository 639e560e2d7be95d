// terminal_win32.cpp — the keyboard of live play on Windows: keys from the console
// (ReadConsoleInputW, through platform/win32), with the same meanings as in a terminal on
// Linux, and Ctrl-C through the console's control handler. Without a console (input from a
// pipe or a file) the song plays on and only Ctrl-C ends it early.
#include <csignal>
#include <memory>

#include "platform/system.h"
#include "platform/win32/win32_console.h"
#include "tools/vexel_xm/terminal.h"

namespace {

// The console's keys for this terminal: one reader for the player's lifetime.
std::unique_ptr<Win32ConsoleKeys> Keys;

XmKey KeyFor(const ConsoleKeyPress& key) {
  switch (key.kind) {
    case ConsoleKeyPress::Escape: return XmKey::Quit;
    case ConsoleKeyPress::Right: return XmKey::NextOrder;
    case ConsoleKeyPress::Left: return XmKey::PreviousOrder;
    case ConsoleKeyPress::Character: break;
    default: return XmKey::None;
  }
  return XmKeyForCharacter(key.character);
}

}  // namespace

XmTerminal::XmTerminal() {
  InterruptWatchBegin();
  Keys = std::make_unique<Win32ConsoleKeys>();
  tty_ = active_ = Keys->Active();
}

XmTerminal::~XmTerminal() {
  Keys.reset();  // the console's mode as it was
  InterruptWatchEnd();
}

int XmTerminal::Signal() { return InterruptRequested() ? SIGINT : 0; }

bool XmTerminal::Interactive() { return active_; }

void XmTerminal::Sync() {}

XmKey XmTerminal::Next(int ms) {
  if (InterruptRequested()) return XmKey::None;
  // In slices, so that Ctrl-C, noted by the control handler on a thread of its own, is seen soon.
  for (int left = ms; left > 0 && !InterruptRequested(); left -= 10) {
    const XmKey key = KeyFor(Keys->Next(left < 10 ? left : 10));
    if (key != XmKey::None) return key;
  }
  return XmKey::None;
}
