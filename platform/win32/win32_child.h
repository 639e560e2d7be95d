// win32_child.h — a console program started as a helper (ffmpeg for the video export): its
// standard input on a pipe of ours, a second stream on a named pipe that it opens by name, and
// its exit status. Arguments are UTF-8 and reach the child's argv as they were, whatever
// spaces, quotes or backslashes they hold.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// One argument as the C runtime's command-line parser will hand it back: bare when it holds
// nothing that parser treats specially, otherwise in double quotes, with a backslash before
// each quote inside and the backslashes that precede a quote (or the closing quote) doubled.
std::wstring Win32QuoteArgument(const std::wstring& arg);
// The whole command line for CreateProcessW from UTF-8 arguments, argv[0] first.
std::wstring Win32CommandLine(const std::vector<std::string>& args);
// The full path of `name` in the first folder of PATH that has it; "" when none does.
std::string Win32FindOnPath(const std::string& name);

class Win32Child {
 public:
  Win32Child();
  ~Win32Child();  // closes the streams and waits for the child
  Win32Child(const Win32Child&) = delete;
  Win32Child& operator=(const Win32Child&) = delete;

  // The name of the named pipe this child's second stream will use (\\.\pipe\...), to be
  // put among the arguments.
  const std::string& PipeName() const { return pipeName_; }

  // Makes both pipes and starts `program` (a full path) with args (argv[0] first). The child
  // gets no Ctrl-C of its own (a process group of its own): the parent ends the streams and
  // the child finishes. False with the reason in Error().
  bool Start(const std::string& program, const std::vector<std::string>& args);

  // The child's standard input. False once the child takes no more.
  bool WriteInput(const void* data, size_t count);
  void CloseInput();

  // Waits until the child opens the named pipe; false when it ended without doing so.
  bool ConnectPipe();
  // The named pipe, once connected. False once the child takes no more.
  bool WritePipe(const void* data, size_t count);
  // Waits until the child has read what was written, then closes the pipe (its end of file).
  void ClosePipe();

  // Closes both streams, waits for the child to end and gives its exit status (-1 when it
  // never started).
  int Wait();

  const std::string& Error() const { return error_; }

 private:
  void* process_ = nullptr;
  void* input_ = nullptr;  // our end of the child's standard input
  void* pipe_ = nullptr;   // the named pipe's server end (overlapped)
  void* event_ = nullptr;  // for overlapped operations on pipe_
  bool connected_ = false;
  int status_ = -1;
  std::string pipeName_;
  std::string error_;
};
