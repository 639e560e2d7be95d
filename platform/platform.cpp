// platform.cpp — the message queue, windows, dialog state, message boxes and clock that the
// show uses, on top of whichever backend the entry point installed.
#include "platform/platform.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/display.h"

// Implements a small window system in global state: posted messages wait in one queue, and windows
// are records holding a procedure, an alive flag and check marks. GetMessage lets the backend pump
// input, hands out the oldest message and idles when there is none; DispatchMessage then calls the
// window's procedure. A class must be registered before a main window can be created from it. Most
// calls also inform the installed backend.
struct Window {
  WindowProc proc = nullptr;
  bool alive = true;
  bool isMain = false;
  std::map<uint32_t, bool> checks;
};

namespace {
PlatformBackend* Backend = nullptr;
std::deque<Message> Queue;
bool QuitPosted = false;
int QuitCode = 0;
std::map<std::string, WindowProc> Classes;
// Windows are kept until the queue is reset, so a message addressed to a destroyed
// window can still be recognised as such and dropped.
std::vector<std::unique_ptr<Window>> Windows;
Window* MainWin = nullptr;
int CursorCounter = 0;
}  // namespace

void PlatformSetBackend(PlatformBackend* backend) { Backend = backend; }
PlatformBackend* PlatformGetBackend() { return Backend; }
void PlatformPost(const Message& message) { Queue.push_back(message); }
Window* PlatformMainWindow() { return MainWin; }

// Frees the window records, so Window pointers held elsewhere become invalid. The installed
// backend stays.
void PlatformResetQueue() {
  Queue.clear();
  QuitPosted = false;
  QuitCode = 0;
  Classes.clear();
  Windows.clear();
  MainWin = nullptr;
  CursorCounter = 0;
}

// The 32-bit count wraps after about 49.7 days, so compare times by unsigned difference.
uint32_t TimeGetTime() {
  if (Backend) return Backend->Now();
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void PostMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Queue.push_back(Message{window, message, wParam, lParam});
}

void PostQuitMessage(int exitCode) {
  QuitPosted = true;
  QuitCode = exitCode;
}

int QuitExitCode() { return QuitCode; }

// Looks without removing: the same message, or the pending quit, is reported again until
// GetMessage takes it.
bool PeekMessage(Message* out) {
  if (Backend) Backend->Pump();
  if (!Queue.empty()) {
    if (out) *out = Queue.front();
    return true;
  }
  if (QuitPosted) {
    if (out) *out = Message{nullptr, WM_QUIT, uintptr_t(QuitCode), 0};
    return true;
  }
  return false;
}

bool GetMessage(Message* out) {
  for (;;) {
    if (Backend) Backend->Pump();
    if (!Queue.empty()) {
      *out = Queue.front();
      Queue.pop_front();
      return true;
    }
    // The quit message comes after everything that was posted before it was looked at.
    if (QuitPosted) {
      // Cleared so that one PostQuitMessage ends one loop; QuitCode stays readable through
      // QuitExitCode.
      QuitPosted = false;
      *out = Message{nullptr, WM_QUIT, uintptr_t(QuitCode), 0};
      return false;
    }
    if (Backend) Backend->Idle(10);
  }
}

intptr_t DispatchMessage(const Message& message) {
  Window* w = message.window;
  // A message can outlive its window in the queue; the alive flag stops it from reaching a
  // destroyed window's procedure.
  if (!w || !w->alive || !w->proc) return 0;
  return w->proc(w, message.message, message.wParam, message.lParam);
}

intptr_t SendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!window || !window->alive || !window->proc) return 0;
  return window->proc(window, message, wParam, lParam);
}

// Alt+F4 posts WM_CLOSE instead of destroying the window here, so the window's own procedure gets
// to handle the close first.
intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  (void)lParam;
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSKEYDOWN:
      // The system's own handling of Alt+F4: close the window.
      if (wParam == VK_F4) PostMessage(window, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

void PlatformIdle(uint32_t ms) {
  if (Backend) Backend->Idle(ms);
}

bool RegisterWindowClass(const char* className, WindowProc proc) {
  if (!className || !proc) return false;
  if (Backend && !Backend->RegisterClass(className)) return false;
  Classes[className] = proc;
  return true;
}

Window* CreateMainWindow(const char* className, const char* title, int clientWidth, int clientHeight) {
  auto it = Classes.find(className ? className : "");
  if (it == Classes.end()) return nullptr;
  // The backend is asked before any record is made, so a refusal leaves MainWin and the window
  // list as they were.
  if (Backend && !Backend->OpenWindow(title, clientWidth, clientHeight)) return nullptr;
  auto w = std::make_unique<Window>();
  w->proc = it->second;
  w->isMain = true;
  MainWin = w.get();
  Windows.push_back(std::move(w));
  return MainWin;
}

void ShowMainWindow(Window* window) {
  if (window && window->alive && Backend) Backend->WindowShown(window);
}

void DestroyWindow(Window* window) {
  if (!window || !window->alive) return;
  // The procedure hears WM_DESTROY while the window still counts as alive, so it can still send
  // messages to it. After that the flag drops and further calls return at once.
  if (window->proc) window->proc(window, WM_DESTROY, 0, 0);
  window->alive = false;
  if (window->isMain) {
    if (Backend) Backend->CloseWindow();
    if (MainWin == window) MainWin = nullptr;
  }
}

bool WindowExists(const Window* window) { return window && window->alive; }

// Returns when the backend's RunDialog does; without a backend it returns at once and the
// procedure is never called. The record stays in Windows afterwards, so check marks can still be
// read.
void DialogBoxModal(WindowProc proc) {
  auto w = std::make_unique<Window>();
  w->proc = proc;
  Window* dialog = w.get();
  Windows.push_back(std::move(w));
  if (Backend) Backend->RunDialog(dialog, proc);
}

void DialogSetCheck(Window* dialog, uint32_t controlId, bool checked) {
  if (dialog) dialog->checks[controlId] = checked;
}

// A control that was never set counts as unchecked, and asking does not create an entry.
bool DialogGetCheck(Window* dialog, uint32_t controlId) {
  if (!dialog) return false;
  auto it = dialog->checks.find(controlId);
  return it != dialog->checks.end() && it->second;
}

void MessageBoxError(Window* owner, const char* text, const char* caption) {
  (void)owner;
  std::fprintf(stderr, "%s: %s\n", caption, text);
  if (Backend) Backend->ShowError(text, caption);
}

// Calls are counted: the cursor shows while the counter is 0 or more, so after two hides it takes
// two shows to bring it back.
int ShowCursor(bool show) {
  CursorCounter += show ? 1 : -1;
  if (Backend) Backend->SetCursorShown(CursorCounter >= 0);
  return CursorCounter;
}

// Bypasses the counter, so the next ShowCursor call decides again from its own count.
void SetCursorVisible(bool visible) {
  if (Backend) Backend->SetCursorShown(visible);
}

void ResetSystemPaletteUse() {}

void WindowGetClientRect(Window* window, Rect* out) {
  (void)window;
  *out = Rect{0, 0, 640, 480};
}

void WindowClientToScreen(Window* window, int32_t* x, int32_t* y) {
  (void)window;
  if (Backend) Backend->ClientOrigin(x, y);
  else *x = 0, *y = 0;
}
