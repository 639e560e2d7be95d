// headless.cpp — the backend without a screen, for tests, frame export and CI machines.
#include "platform/headless/headless.h"

#include <cstring>

// Stands in for a desktop with plain fields and callbacks. Each wait runs the sound pump, then
// onIdle, then moves the virtual clock; each presented frame is copied if wanted and counted
// before onPresent sees it. Dialog clicks come from a list, and staged faults make class
// registration or window opening fail.
HeadlessBackend::HeadlessBackend(uint32_t clockStart) : clock_(clockStart), start_(clockStart) {}

void HeadlessBackend::Pump() {}

void HeadlessBackend::Idle(uint32_t ms) {
  if (soundPump_) soundPump_();
  if (onIdle) onIdle(*this);
  // Multiplying the wait count by the period keeps rounding from adding up: from 0 at 1000.0 / 60
  // the clock reads 16, 33, 50. The requested ms is ignored here.
  if (framePeriodMs > 0) {
    ++periods_;
    clock_ = start_ + uint32_t(double(periods_) * framePeriodMs);
  } else {
    clock_ += ms;
  }
}

bool HeadlessBackend::RegisterClass(const char* name) { return name && !faults.registerClass; }

bool HeadlessBackend::OpenWindow(const char* title, int clientWidth, int clientHeight) {
  (void)clientWidth, (void)clientHeight;
  if (faults.createWindow) return false;
  windowOpen = true;
  windowTitle = title ? title : "";
  return true;
}

void HeadlessBackend::CloseWindow() { windowOpen = false; }

void HeadlessBackend::WindowShown(Window* window) { PostMessage(window, WM_ACTIVATEAPP, 1, 0); }

void HeadlessBackend::RunDialog(Window* dialog, WindowProc proc) {
  proc(dialog, WM_ACTIVATEAPP, 1, 0);
  for (uint32_t id : dialogClicks) {
    // An earlier click may have destroyed the dialog; the remaining ids are then dropped.
    if (!WindowExists(dialog)) break;
    proc(dialog, WM_COMMAND, id, 0);
  }
  // A dialog that nobody leaves would wait forever; without a screen we give up instead.
  if (WindowExists(dialog)) DestroyWindow(dialog);
}

void HeadlessBackend::ShowError(const char* text, const char* caption) {
  errors.push_back(std::string(caption) + ": " + text);
}

bool HeadlessBackend::EnterFullscreen(uint32_t width, uint32_t height) {
  (void)width, (void)height;
  fullscreen = true;
  return true;
}

bool HeadlessBackend::TakeDisplayLost() {
  const bool lost = loseDisplayOnce;
  loseDisplayOnce = false;
  return lost;
}

void HeadlessBackend::Present(const Surface& s) {
  frameWidth = s.width;
  frameHeight = s.height;
  if (keepFrame) {
    // Rows are copied one by one into a packed array, with no gap between them.
    frame.resize(size_t(s.width) * s.height);
    for (uint32_t y = 0; y < s.height; ++y)
      std::memcpy(&frame[size_t(y) * s.width], SurfaceRow(&s, y), size_t(s.width) * 4);
  }
  ++presentCount;
  if (onPresent) onPresent(s);
}
