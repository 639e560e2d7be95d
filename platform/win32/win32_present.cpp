// win32_present.cpp — GDI presentation with the sharp rule. StretchDIBits alone is either
// nearest (COLORONCOLOR: uneven columns at 2.25x) or smooth (HALFTONE: soft); the sharp rule
// enlarges by the whole multiple here, by nearest, and lets HALFTONE take the small rest.
#include "platform/win32/win32_present.h"

#include <cstring>

namespace {

BITMAPINFO Info(int w, int h) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top-down, as the show's rows are
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;  // 0x00RRGGBB is GDI's own 32-bit order
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

void Black(HDC dc, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  RECT r{x, y, x + w, y + h};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

}  // namespace

void GdiPresenter::Present(HDC dc, const Surface& frame, int w, int h) {
  width_ = int(frame.width), height_ = int(frame.height);
  frame_.resize(size_t(width_) * height_);
  for (int y = 0; y < height_; ++y)
    std::memcpy(&frame_[size_t(y) * width_], reinterpret_cast<const uint8_t*>(frame.pixels) + size_t(y) * frame.pitch,
                size_t(width_) * 4);
  Draw(dc, w, h);
}

void GdiPresenter::Repaint(HDC dc, int w, int h) {
  if (frame_.empty()) return Black(dc, 0, 0, w, h);
  Draw(dc, w, h);
}

void GdiPresenter::Draw(HDC dc, int w, int h) {
  if (w <= 0 || h <= 0 || frame_.empty()) return;
  const CrispFit fit = FitCrisp(width_, height_, w, h);
  Black(dc, 0, 0, w, fit.y);
  Black(dc, 0, fit.y + fit.h, w, h - fit.y - fit.h);
  Black(dc, 0, fit.y, fit.x, fit.h);
  Black(dc, fit.x + fit.w, fit.y, w - fit.x - fit.w, fit.h);

  const uint32_t* src = frame_.data();
  int sw = width_, sh = height_;
  bool smooth = scaling_ == ScalingMode::Linear;
  if (scaling_ == ScalingMode::Sharp) {
    const int k = fit.multiple;
    smooth = fit.w != sw * k || fit.h != sh * k;  // an exact multiple needs no smooth step
    if (k > 1 && smooth) {
      enlarged_.resize(size_t(sw) * k * sh * k);
      for (int y = 0; y < sh * k; ++y) {
        const uint32_t* row = &frame_[size_t(y / k) * sw];
        uint32_t* out = &enlarged_[size_t(y) * sw * k];
        for (int x = 0; x < sw * k; ++x) out[x] = row[x / k];
      }
      src = enlarged_.data(), sw *= k, sh *= k;
    }
  }
  SetStretchBltMode(dc, smooth ? HALFTONE : COLORONCOLOR);
  SetBrushOrgEx(dc, 0, 0, nullptr);  // HALFTONE wants it after the mode
  const BITMAPINFO bi = Info(sw, sh);
  StretchDIBits(dc, fit.x, fit.y, fit.w, fit.h, 0, 0, sw, sh, src, &bi, DIB_RGB_COLORS, SRCCOPY);
}

void GdiPresenter::WaitForCompositor() {
  // dwmapi is looked up rather than linked: the program then starts where it is missing.
  using Flush = HRESULT(WINAPI*)();
  static Flush flush = [] {
    HMODULE dwm = LoadLibraryA("dwmapi.dll");
    return dwm ? reinterpret_cast<Flush>(reinterpret_cast<void*>(GetProcAddress(dwm, "DwmFlush"))) : nullptr;
  }();
  if (flush) flush();
}
