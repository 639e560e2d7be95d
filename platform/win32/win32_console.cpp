// win32_console.cpp — keys from the console with ReadConsoleInputW (win32_console.h).
#include "platform/win32/win32_console.h"

#include "platform/win32/win32_api.h"

Win32ConsoleKeys::Win32ConsoleKeys() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (in == nullptr || in == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode)) return;  // a pipe, a file, nothing
  input_ = in;
  savedMode_ = mode;
  // Keys one at a time, unechoed; ENABLE_PROCESSED_INPUT stays, so Ctrl-C still reaches the
  // control handler (InterruptWatchBegin) instead of arriving as a key.
  SetConsoleMode(in, (mode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT)) |
                         ENABLE_PROCESSED_INPUT);
  active_ = true;
}

Win32ConsoleKeys::~Win32ConsoleKeys() {
  if (active_) SetConsoleMode(input_, savedMode_);
}

ConsoleKeyPress Win32ConsoleKeys::Translate(uint16_t virtualKey, char16_t unit) {
  ConsoleKeyPress key;
  switch (virtualKey) {
    case Win32::VkEscape: key.kind = ConsoleKeyPress::Escape; return key;
    case VK_LEFT: key.kind = ConsoleKeyPress::Left; return key;
    case VK_RIGHT: key.kind = ConsoleKeyPress::Right; return key;
    case VK_UP: key.kind = ConsoleKeyPress::Up; return key;
    case VK_DOWN: key.kind = ConsoleKeyPress::Down; return key;
    default: break;
  }
  // A character as typed on this keyboard's layout: '+' is Shift+= on one and a key of its
  // own on another. Surrogates (beyond the keys' meanings anyway) and control codes are none.
  if (unit >= 0x20 && unit != 0x7f && (unit < 0xd800 || unit > 0xdfff)) {
    key.kind = ConsoleKeyPress::Character;
    key.character = unit;
  }
  return key;
}

ConsoleKeyPress Win32ConsoleKeys::Next(int ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD waited = GetTickCount() - start;
    if (!active_) {
      Sleep(DWORD(ms));
      return {};
    }
    if (int(waited) >= ms || WaitForSingleObject(input_, DWORD(ms) - waited) != WAIT_OBJECT_0) return {};
    INPUT_RECORD record;
    DWORD read = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &read) || read == 0) return {};
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const ConsoleKeyPress key =
        Translate(record.Event.KeyEvent.wVirtualKeyCode, char16_t(record.Event.KeyEvent.uChar.UnicodeChar));
    if (key.kind != ConsoleKeyPress::None) return key;
  }
}
