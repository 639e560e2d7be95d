// win32_system.cpp — system.h on Windows: the executable's folder, folders, Ctrl-C through the
// console's control handler, binary streams, the mixing thread's priority, and the console of
// the program that started us.
#include <fcntl.h>
#include <io.h>
#include <direct.h>

#include <atomic>
#include <cstdio>

#include "platform/system.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_text.h"

namespace {
std::atomic<int> Interrupts{0};

BOOL WINAPI OnConsoleControl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  // The first Ctrl-C is noted; the second is left to the default handler, which ends us.
  return Interrupts.fetch_add(1) == 0 ? TRUE : FALSE;
}
}  // namespace

std::string ExecutableDirectory() {
  wchar_t buf[32768];
  const DWORD n = GetModuleFileNameW(nullptr, buf, DWORD(sizeof buf / sizeof buf[0]));
  if (n == 0 || n >= sizeof buf / sizeof buf[0]) return "";
  // Paths travel as UTF-8 inside the program.
  std::string path = Win32Utf8(std::wstring_view(buf, n));
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

bool MakeDirectory(const std::string& path) { return _mkdir(path.c_str()) == 0; }

void InterruptWatchBegin() {
  Interrupts = 0;
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void InterruptWatchEnd() { SetConsoleCtrlHandler(OnConsoleControl, FALSE); }

bool InterruptRequested() { return Interrupts.load() != 0; }

void SetBinaryMode(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

void ThreadSetTimeCriticalWin32() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL); }

void ConsoleAttachParent() {
  // Started from a console: stdout and stderr have no handle yet. Redirected (a pipe, a file)
  // they have one, which is kept.
  auto missing = [](DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h == nullptr || h == INVALID_HANDLE_VALUE;
  };
  if (!missing(STD_OUTPUT_HANDLE) && !missing(STD_ERROR_HANDLE)) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (missing(STD_OUTPUT_HANDLE) || _fileno(stdout) < 0) (void)std::freopen("CONOUT$", "w", stdout);
  if (missing(STD_ERROR_HANDLE) || _fileno(stderr) < 0) (void)std::freopen("CONOUT$", "w", stderr);
}
