// win32_console.h — single key presses from the Windows console for a program that plays
// while it listens (vexel-xm): no line editing, no echo, Ctrl-C left to the console's control
// handler, the console's modes given back as they were.
#pragma once
#include <cstdint>

struct ConsoleKeyPress {
  enum Kind { None, Character, Escape, Left, Right, Up, Down } kind = None;
  char32_t character = 0;  // for Character
};

class Win32ConsoleKeys {
 public:
  // Takes up standard input when it is a console.
  Win32ConsoleKeys();
  // Puts the console's input mode back.
  ~Win32ConsoleKeys();
  Win32ConsoleKeys(const Win32ConsoleKeys&) = delete;
  Win32ConsoleKeys& operator=(const Win32ConsoleKeys&) = delete;

  // True when standard input is a console, so keys can be read.
  bool Active() const { return active_; }
  // Waits up to ms for a key press and returns it (None after the wait, and for key releases,
  // mouse and focus events, and keys that are neither a character nor one of the Kinds).
  ConsoleKeyPress Next(int ms);

  // What one key-down event of the console means: its virtual-key code and the UTF-16 unit it
  // types (0 for none).
  static ConsoleKeyPress Translate(uint16_t virtualKey, char16_t unit);

 private:
  void* input_ = nullptr;
  uint32_t savedMode_ = 0;
  bool active_ = false;
};
