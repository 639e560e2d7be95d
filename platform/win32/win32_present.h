// win32_present.h — a 640x480 frame to a window's client area with GDI: the sharp rule of
// crisp_fit.h (a whole multiple by nearest neighbour, then one smooth step), black bars.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/crisp_fit.h"
#include "platform/surface.h"
#include "platform/win32/win32_api.h"

class GdiPresenter {
 public:
  explicit GdiPresenter(ScalingMode scaling) : scaling_(scaling) {}
  // Keeps a copy of the frame (for WM_PAINT) and draws it into a client area of w x h.
  void Present(HDC dc, const Surface& frame, int w, int h);
  // Draws the last frame again (black before the first).
  void Repaint(HDC dc, int w, int h);
  // Waits for the desktop compositor's next frame where there is one (DwmFlush).
  void WaitForCompositor();

 private:
  void Draw(HDC dc, int w, int h);
  ScalingMode scaling_;
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> frame_;     // the last frame, rows packed
  std::vector<uint32_t> enlarged_;  // the frame at the whole multiple, for the smooth step
};
