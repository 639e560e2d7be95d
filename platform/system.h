// system.h — the few operating-system services the shell and the tools need beyond the show's
// own: where the program lives, making a folder, Ctrl-C during a long job, and standard output
// that passes bytes through untouched. POSIX here; platform/win32 supplies them on Windows.
#pragma once
#include <cstdio>
#include <string>

// The folder of the running executable, without a trailing separator; "" when unknown.
std::string ExecutableDirectory();

// Creates the folder (its parent must exist), as mkdir does: false with errno set on failure
// (EEXIST when something of that name is there).
bool MakeDirectory(const std::string& path);

// Notes Ctrl-C from now on instead of ending the program; a second Ctrl-C ends it at once.
void InterruptWatchBegin();
// Puts back what Ctrl-C did before InterruptWatchBegin.
void InterruptWatchEnd();
// True once Ctrl-C was pressed since InterruptWatchBegin.
bool InterruptRequested();

// Makes a stream write (or read) bytes as they are: Windows' C runtime would otherwise turn
// each "\n" into "\r\n" on standard output. Nothing to do elsewhere.
void SetBinaryMode(std::FILE* stream);

// A Windows program built without a console of its own writes its output to the console it
// was started from, if any (nothing to do elsewhere). Call first thing in main.
void ConsoleAttachParent();
