// terminal.h — the keyboard of live play: single key presses from a terminal without echo, and
// the terminal given back as it was however the player ends (q, Escape, Ctrl-C, SIGTERM, errors).
#pragma once
#include <cstddef>

enum class XmKey { None, Quit, Pause, NextOrder, PreviousOrder, NextSong, PreviousSong, VolumeUp, VolumeDown, Help };

// What a plain character key means, the same in a Linux terminal and a Windows console (the
// arrows and Escape arrive differently on each and are mapped where they are read).
inline XmKey XmKeyForCharacter(char32_t c) {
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

class XmTerminal {
 public:
  // Puts standard input in raw mode (no line editing, no echo; Ctrl-C and Ctrl-Z keep their
  // signals) when it is a terminal, whenever the player is in its foreground. Installs the handlers
  // for SIGINT, SIGTERM and SIGHUP, which only note the signal, and for Ctrl-Z, which gives the
  // terminal back while stopped.
  XmTerminal();
  // Restores the terminal and the signal handlers as they were.
  ~XmTerminal();
  XmTerminal(const XmTerminal&) = delete;
  XmTerminal& operator=(const XmTerminal&) = delete;

  // True when keys are read: standard input is a terminal and the player runs in its foreground.
  bool Interactive();
  // Waits up to ms for a key and returns it; None after the wait or for a key with no meaning.
  // Without a terminal, or in the background, it just waits. Returns at once when a signal has been noted.
  XmKey Next(int ms);
  // The signal noted since construction, 0 for none.
  static int Signal();

 private:
  // Takes raw mode up in the foreground and lets it go in the background.
  void Sync();
  bool tty_ = false;
  bool active_ = false;
  unsigned char keys_[64] = {};  // read but not yet handed out
  size_t pending_ = 0;
};
