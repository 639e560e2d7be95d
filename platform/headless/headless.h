// headless.h — a backend without a screen: in-memory display, a virtual clock that moves
// only when the program waits, messages scripted by tests or options, faults on request.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"

// The display device's staged failures, and the two this backend stages itself.
struct HeadlessFaults : BackendFaults {
  bool registerClass = false;
  bool createWindow = false;
};

class HeadlessBackend : public PlatformBackend {
 public:
  explicit HeadlessBackend(uint32_t clockStart = 0);

  uint32_t Now() override { return clock_.load(std::memory_order_relaxed); }
  void Pump() override;
  void Idle(uint32_t ms) override;
  bool RegisterClass(const char* name) override;
  bool OpenWindow(const char* title, int clientWidth, int clientHeight) override;
  void CloseWindow() override;
  void RunDialog(Window* dialog, WindowProc proc) override;
  void ShowError(const char* text, const char* caption) override;
  void SetCursorShown(bool shown) override { cursorShown = shown; }
  bool EnterFullscreen(uint32_t width, uint32_t height) override;
  void LeaveFullscreen() override { fullscreen = false; }
  bool TakeDisplayLost() override;
  void Present(const Surface& frame) override;
  BackendFaults Faults() const override { return faults; }
  // No mixing thread keeps up with a virtual clock: the blocks that are due are rendered
  // before every wait, whenever the clock is about to move.
  bool SetSoundPump(void (*pump)()) override {
    soundPump_ = pump;
    return true;
  }
  // Activates the window as a desktop would when it is shown.
  void WindowShown(Window* window) override;

  void AdvanceClock(uint32_t ms) { clock_ += ms; }
  void SetClock(uint32_t ms) { clock_ = ms; }

  // Dialog script: the control ids "clicked" in turn, as WM_COMMAND messages.
  std::vector<uint32_t> dialogClicks{IDC_START};
  // Called before every tick-sized wait (after the sound pump) with the current clock: lets
  // a test post input (Escape, WM_ACTIVATEAPP 0/1) at chosen moments.
  std::function<void(HeadlessBackend&)> onIdle;
  // Called after every presented frame (frame export, tests).
  std::function<void(const Surface&)> onPresent;

  // Keep a copy of every presented frame in `frame` (off for throughput runs).
  bool keepFrame = true;
  // When set, every wait moves the clock to the next multiple of this period instead of by
  // the time asked for: a fixed frame rate (1000.0 / 60 for 60 fps).
  double framePeriodMs = 0;

  HeadlessFaults faults;
  bool loseDisplayOnce = false;

  // What happened, for tests.
  std::vector<std::string> errors;  // "caption: text"
  std::vector<uint32_t> frame;      // last presented frame, 640x480
  uint32_t frameWidth = 0, frameHeight = 0;
  uint64_t presentCount = 0;
  bool windowOpen = false;
  bool fullscreen = false;
  bool cursorShown = true;
  std::string windowTitle;

 private:
  // Read by the music thread too (the null wave device follows it).
  std::atomic<uint32_t> clock_;
  uint32_t start_;
  uint64_t periods_ = 0;
  void (*soundPump_)() = nullptr;
};
