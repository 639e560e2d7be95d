// system.cpp — system.h on POSIX systems (Linux, and the browser's emulation of them).
#ifndef _WIN32
#include "platform/system.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The handler does nothing but set this flag, as little else is allowed in a signal handler; the
// long job polls it through InterruptRequested.
volatile sig_atomic_t Interrupted = 0;
struct sigaction Previous {};
void OnInterrupt(int) { Interrupted = 1; }
}  // namespace

std::string ExecutableDirectory() {
  char buf[4096];
  // readlink writes no terminating zero, so n alone gives the length.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string p(buf, size_t(n));
  const size_t slash = p.rfind('/');
  // "/opt/a/prog" gives "/opt/a"; "/prog" gives "", the same as unknown.
  return slash == std::string::npos ? "" : p.substr(0, slash);
}

bool MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

void InterruptWatchBegin() {
  struct sigaction interrupt {};
  interrupt.sa_handler = OnInterrupt;
  // SA_RESTART lets an interrupted read or write resume rather than fail with EINTR.
  interrupt.sa_flags = SA_RESTART | SA_RESETHAND;  // a second Ctrl-C ends the program at once
  sigemptyset(&interrupt.sa_mask);
  // Cleared before the handler goes in, so an early Ctrl-C is not wiped out.
  Interrupted = 0;
  sigaction(SIGINT, &interrupt, &Previous);
}

// Pairs with a single InterruptWatchBegin, since another one would overwrite Previous.
void InterruptWatchEnd() { sigaction(SIGINT, &Previous, nullptr); }

bool InterruptRequested() { return Interrupted != 0; }

void SetBinaryMode(std::FILE*) {}

void ConsoleAttachParent() {}
#endif
