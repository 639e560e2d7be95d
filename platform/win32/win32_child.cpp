// win32_child.cpp — a helper program on Windows: CreateProcessW with our pipes as its standard
// streams, a named pipe for a second stream, the command line quoted for the C runtime.
#include "platform/win32/win32_child.h"

#include <atomic>
#include <cstdlib>

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_text.h"

namespace {

std::string LastError(const char* what) {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = std::string(what) + ": " + (text ? Win32Utf8(text) : "error " + std::to_string(code));
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

// An inheritable copy of one of our standard handles for the child; null when we have none.
HANDLE InheritableStd(DWORD which) {
  const HANDLE h = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (h == nullptr || h == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

void Close(void*& h) {
  if (h) CloseHandle(h);
  h = nullptr;
}

std::atomic<unsigned> PipeCount{0};

}  // namespace

std::wstring Win32QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them: then each stands for half of a pair.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');  // before the closing quote
  out += L'"';
  return out;
}

std::wstring Win32CommandLine(const std::vector<std::string>& args) {
  std::wstring line;
  for (const std::string& a : args) {
    if (!line.empty()) line += L' ';
    line += Win32QuoteArgument(Win32Wide(a));
  }
  return line;
}

std::string Win32FindOnPath(const std::string& name) {
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return "";
  std::wstring path(size, L'\0');
  path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
  const std::wstring file = Win32Wide(name);
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find(L';', at);
    if (end == std::wstring::npos) end = path.size();
    std::wstring dir = path.substr(at, end - at);
    // A folder of PATH may be written in quotes (it holds a semicolon or just was).
    if (dir.size() >= 2 && dir.front() == L'"' && dir.back() == L'"') dir = dir.substr(1, dir.size() - 2);
    if (!dir.empty()) {
      if (dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
      const DWORD attributes = GetFileAttributesW((dir + file).c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Win32Utf8(dir + file);
    }
    at = end + 1;
  }
  return "";
}

Win32Child::Win32Child() {
  pipeName_ = "\\\\.\\pipe\\vexel-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(PipeCount++);
}

Win32Child::~Win32Child() { Wait(); }

bool Win32Child::Start(const std::string& program, const std::vector<std::string>& args) {
  // The named pipe: one instance, ours alone (FIRST_PIPE_INSTANCE refuses a name taken by
  // someone else), overlapped so that waiting for the child to open it can also watch the
  // child end. A megabyte of buffer takes a good stretch of sound ahead of the reader.
  pipe_ = CreateNamedPipeW(Win32Wide(pipeName_).c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                           PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 1 << 20, 0, 0, nullptr);
  if (pipe_ == INVALID_HANDLE_VALUE) {
    pipe_ = nullptr;
    error_ = LastError("cannot make a named pipe");
    return false;
  }
  event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE childInput = nullptr, ourInput = nullptr;
  if (!event_ || !CreatePipe(&childInput, &ourInput, &inherit, 1 << 20)) {
    error_ = LastError("cannot make a pipe");
    return false;
  }
  SetHandleInformation(ourInput, HANDLE_FLAG_INHERIT, 0);  // the child must not hold its own input open
  input_ = ourInput;

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = InheritableStd(STD_OUTPUT_HANDLE);
  startup.hStdError = InheritableStd(STD_ERROR_HANDLE);
  // Sharing our console when we have one (its messages land there); otherwise no console
  // window pops up for it.
  const DWORD flags = CREATE_NEW_PROCESS_GROUP | (GetConsoleWindow() ? 0 : CREATE_NO_WINDOW);
  std::wstring line = Win32CommandLine(args);
  PROCESS_INFORMATION info{};
  const BOOL started = CreateProcessW(Win32Wide(program).c_str(), line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                                      nullptr, &startup, &info);
  if (!started) error_ = LastError(("cannot start " + program).c_str());
  CloseHandle(childInput);
  if (startup.hStdOutput) CloseHandle(startup.hStdOutput);
  if (startup.hStdError) CloseHandle(startup.hStdError);
  if (!started) return false;
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  return true;
}

bool Win32Child::WriteInput(const void* data, size_t count) {
  const char* p = static_cast<const char*>(data);
  while (input_ && count > 0) {
    DWORD n = 0;
    const DWORD chunk = count > (1u << 30) ? (1u << 30) : DWORD(count);
    if (!WriteFile(input_, p, chunk, &n, nullptr) || n == 0) return false;
    p += n;
    count -= n;
  }
  return input_ != nullptr;
}

void Win32Child::CloseInput() { Close(input_); }

bool Win32Child::ConnectPipe() {
  if (connected_) return true;
  if (!pipe_ || !process_) return false;
  OVERLAPPED o{};
  o.hEvent = event_;
  ResetEvent(event_);
  if (ConnectNamedPipe(pipe_, &o)) return connected_ = true;
  const DWORD code = GetLastError();
  if (code == ERROR_PIPE_CONNECTED) return connected_ = true;
  if (code != ERROR_IO_PENDING) return false;
  HANDLE both[2] = {event_, process_};
  const DWORD which = WaitForMultipleObjects(2, both, FALSE, INFINITE);
  DWORD unused = 0;
  if (which == WAIT_OBJECT_0 && GetOverlappedResult(pipe_, &o, &unused, FALSE)) return connected_ = true;
  // The child ended first: take the pending connect back before `o` goes.
  CancelIo(pipe_);
  GetOverlappedResult(pipe_, &o, &unused, TRUE);
  return false;
}

bool Win32Child::WritePipe(const void* data, size_t count) {
  const char* p = static_cast<const char*>(data);
  while (connected_ && count > 0) {
    OVERLAPPED o{};
    o.hEvent = event_;
    ResetEvent(event_);
    DWORD n = 0;
    const DWORD chunk = count > (1u << 30) ? (1u << 30) : DWORD(count);
    if (!WriteFile(pipe_, p, chunk, nullptr, &o) && GetLastError() != ERROR_IO_PENDING) return false;
    if (!GetOverlappedResult(pipe_, &o, &n, TRUE) || n == 0) return false;
    p += n;
    count -= n;
  }
  return connected_;
}

void Win32Child::ClosePipe() {
  // Closing at once could drop what the child has not read yet.
  if (pipe_ && connected_) FlushFileBuffers(pipe_);
  connected_ = false;
  Close(pipe_);
}

int Win32Child::Wait() {
  CloseInput();
  ClosePipe();
  if (process_) {
    WaitForSingleObject(process_, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process_, &code);
    status_ = int(code);
    Close(process_);
  }
  Close(event_);
  return status_;
}
