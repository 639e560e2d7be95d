// wine_console.cpp — types on a console for a program that reads keys from it, as a person
// would (vexel-xm.exe's live play under Wine, where no terminal is at hand):
//   wine_console LOG STEPS PROGRAM ARGS...
// makes a console of its own, starts PROGRAM on it with standard output and error going to
// LOG, and then goes through STEPS, separated by commas:
//   wait:TEXT    waits (up to 10 s) until TEXT is in LOG
//   sleep:MS     waits MS milliseconds
//   right, left, esc, ctrl-c, or one character
//                presses that key: a key-down and key-up event in the console's input (ctrl-c
//                as the console's control event)
// and then waits up to 10 s for PROGRAM to end. Prints "exit N", or what it waited for in
// vain (status 1; the program is then ended).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const char* path) {
  std::string all;
  if (std::FILE* f = std::fopen(path, "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
    std::fclose(f);
  }
  return all;
}

void Press(HANDLE console, WORD vk, wchar_t ch) {
  INPUT_RECORD r[2] = {};
  for (int i = 0; i < 2; ++i) {
    r[i].EventType = KEY_EVENT;
    r[i].Event.KeyEvent.bKeyDown = i == 0;
    r[i].Event.KeyEvent.wRepeatCount = 1;
    r[i].Event.KeyEvent.wVirtualKeyCode = vk;
    r[i].Event.KeyEvent.wVirtualScanCode = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    r[i].Event.KeyEvent.uChar.UnicodeChar = ch;
  }
  DWORD written = 0;
  WriteConsoleInputW(console, r, 2, &written);
}

std::string Arg(const char* a) {
  const std::string s = a;
  if (!s.empty() && s.find_first_of(" \t\"") == std::string::npos) return s;
  return "\"" + s + "\"";  // enough for the test's own paths, which hold no quotes
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: wine_console LOG STEPS PROGRAM ARGS...\n");
    return 2;
  }
  const char* log = argv[1];
  FreeConsole();
  if (!AllocConsole()) {
    std::printf("no console: error %lu\n", GetLastError());
    return 1;
  }
  // Our own Ctrl-C goes to the program; we stay. (A handler, not the null one: ignoring
  // Ctrl-C that way would be inherited by the program.)
  SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr);
  HANDLE out = CreateFileA(log, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) {
    std::printf("cannot open the console's input or %s\n", log);
    return 1;
  }
  std::string line;
  for (int i = 3; i < argc; ++i) line += (line.empty() ? "" : " ") + Arg(argv[i]);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION child{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
    std::printf("cannot start %s: error %lu\n", argv[3], GetLastError());
    return 1;
  }
  auto giveUp = [&](const std::string& why) {
    std::printf("%s\n--- %s:\n%s\n", why.c_str(), log, ReadAll(log).c_str());
    TerminateProcess(child.hProcess, 99);
    return 1;
  };

  std::string steps = argv[2];
  size_t at = 0;
  while (at <= steps.size()) {
    size_t end = steps.find(',', at);
    if (end == std::string::npos) end = steps.size();
    const std::string step = steps.substr(at, end - at);
    at = end + 1;
    if (step.rfind("wait:", 0) == 0) {
      const std::string text = step.substr(5);
      int i = 0;
      for (; i < 200 && ReadAll(log).find(text) == std::string::npos; ++i) {
        if (WaitForSingleObject(child.hProcess, 50) == WAIT_OBJECT_0) break;
      }
      if (ReadAll(log).find(text) == std::string::npos) return giveUp("never saw \"" + text + "\"");
    } else if (step.rfind("sleep:", 0) == 0) {
      Sleep(DWORD(std::atoi(step.c_str() + 6)));
    } else if (step == "right") {
      Press(in, VK_RIGHT, 0);
    } else if (step == "left") {
      Press(in, VK_LEFT, 0);
    } else if (step == "esc") {
      Press(in, VK_ESCAPE, 27);
    } else if (step == "ctrl-c") {
      GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    } else if (step.size() == 1) {
      const SHORT vk = VkKeyScanA(step[0]);
      Press(in, WORD(vk & 0xff), wchar_t(step[0]));
    } else if (!step.empty()) {
      return giveUp("unknown step " + step);
    }
  }
  if (WaitForSingleObject(child.hProcess, 10000) != WAIT_OBJECT_0) return giveUp("the program did not end");
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  std::printf("exit %lu\n", code);
  return 0;
}
