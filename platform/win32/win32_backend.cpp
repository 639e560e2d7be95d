// win32_backend.cpp — the Windows backend: window class "VEXEL" with the program's icon, the
// real message loop feeding the seam's queue, the dialog, MessageBoxA, and GDI presentation
// with the sharp rule and black bars. Full screen is a borderless window over the monitor by
// default (it works wherever a window does), or the display switched to 640x480x32 on request.
#include "platform/win32/win32_backend.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_dialog.h"
#include "platform/win32/win32_present.h"
#include "resources/resources.h"

namespace {

constexpr char ClassName[] = "VEXEL";

HICON IconFromPixels(int size) {
  const uint32_t* px = IconPixels(size);
  if (!px) return nullptr;
  BITMAPV5HEADER h{};
  h.bV5Size = sizeof h;
  h.bV5Width = size;
  h.bV5Height = -size;
  h.bV5Planes = 1;
  h.bV5BitCount = 32;
  h.bV5Compression = BI_BITFIELDS;
  h.bV5RedMask = 0x00FF0000, h.bV5GreenMask = 0x0000FF00, h.bV5BlueMask = 0x000000FF, h.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!color) return nullptr;
  std::memcpy(bits, px, size_t(size) * size * 4);
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(color);
  return icon;
}

class Win32Backend : public PlatformBackend {
 public:
  Win32Backend(ScalingMode scaling, bool exclusive) : presenter_(scaling), exclusive_(exclusive) {
    timeBeginPeriod(1);
    instance_ = GetModuleHandleA(nullptr);
    iconLarge_ = IconFromPixels(32);
    iconSmall_ = IconFromPixels(16);
  }
  ~Win32Backend() override {
    CloseWindow();
    if (classRegistered_) UnregisterClassA(ClassName, instance_);
    if (iconLarge_) DestroyIcon(iconLarge_);
    if (iconSmall_) DestroyIcon(iconSmall_);
    timeEndPeriod(1);
  }

  uint32_t Now() override { return timeGetTime(); }

  void Pump() override {
    MSG m;
    // No TranslateMessage: keys arrive as key messages only, and Alt+letter makes no menu beep.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }

  void Idle(uint32_t ms) override {
    MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    Pump();
  }

  bool RegisterClass(const char* name) override {
    // The show's own class is the one window class there is; its procedure is ours, and the
    // seam's queue carries the messages on to the show's.
    if (!name || std::strcmp(name, ClassName) != 0) return false;
    if (classRegistered_) return true;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &Win32Backend::WndProc;
    wc.hInstance = instance_;
    wc.hIcon = iconLarge_;
    wc.hIconSm = iconSmall_;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = nullptr;  // we paint every pixel, bars included
    wc.lpszClassName = ClassName;
    classRegistered_ = RegisterClassExA(&wc) != 0;
    return classRegistered_;
  }

  bool OpenWindow(const char* title, int w, int h) override {
    if (!RegisterClass(ClassName)) return false;
    const DWORD style = WS_OVERLAPPEDWINDOW;
    RECT r{0, 0, w, h};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    Self = this;
    hwnd_ = CreateWindowExA(0, ClassName, title, style, CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left,
                            r.bottom - r.top, nullptr, nullptr, instance_, nullptr);
    return hwnd_ != nullptr;
  }

  void CloseWindow() override {
    LeaveFullscreen();
    if (hwnd_) {
      HWND h = hwnd_;
      hwnd_ = nullptr;  // its WM_DESTROY and friends are no longer the show's
      DestroyWindow(h);
    }
  }

  void ClientOrigin(int32_t* x, int32_t* y) override {
    POINT p{0, 0};
    if (hwnd_) ClientToScreen(hwnd_, &p);
    *x = p.x, *y = p.y;
  }

  void RunDialog(Window* dialog, WindowProc proc) override { RunWin32Dialog(dialog, proc); }

  void WindowShown(Window* window) override {
    if (!hwnd_) return;
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    SetForegroundWindow(hwnd_);
    // A window opened from inside the dialog's click is not always told that it became active
    // (Wine sends no WM_ACTIVATEAPP then), and the show would wait for it: say it here.
    PlatformPost({window, WM_ACTIVATEAPP, 1, 0});
  }

  void ShowError(const char* text, const char* caption) override {
    if (std::getenv("VEXEL_NO_MESSAGE_BOXES")) return;
    MessageBoxA(hwnd_, text, caption, MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }

  void SetCursorShown(bool shown) override {
    cursorHidden_ = !shown;
    SetCursor(shown ? LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)) : nullptr);
  }

  bool EnterFullscreen(uint32_t width, uint32_t height) override {
    if (!hwnd_) return false;
    if (exclusive_) {
      DEVMODEA mode{};
      mode.dmSize = sizeof mode;
      mode.dmPelsWidth = width;
      mode.dmPelsHeight = height;
      mode.dmBitsPerPel = 32;
      mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
      if (ChangeDisplaySettingsExA(nullptr, &mode, nullptr, CDS_FULLSCREEN, nullptr) != DISP_CHANGE_SUCCESSFUL)
        return false;
      modeChanged_ = true;
    }
    saved_.length = sizeof saved_;
    GetWindowPlacement(hwnd_, &saved_);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoA(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &mi);
    SetWindowLongPtrA(hwnd_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    const RECT& m = mi.rcMonitor;
    SetWindowPos(hwnd_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    fullscreen_ = true;
    return true;
  }

  void LeaveFullscreen() override {
    if (modeChanged_) ChangeDisplaySettingsExA(nullptr, nullptr, nullptr, 0, nullptr);
    modeChanged_ = false;
    if (!fullscreen_) return;
    fullscreen_ = false;
    if (!hwnd_) return;
    SetWindowLongPtrA(hwnd_, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowPlacement(hwnd_, &saved_);
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }

  bool TakeDisplayLost() override {
    const bool lost = displayLost_;
    displayLost_ = false;
    return lost;
  }

  void Present(const Surface& frame) override {
    if (!hwnd_) return;
    HDC dc = GetDC(hwnd_);
    RECT c;
    GetClientRect(hwnd_, &c);
    presenter_.Present(dc, frame, c.right, c.bottom);
    ReleaseDC(hwnd_, dc);
    // In full screen the frame waits for the compositor, as a flip waits for the display.
    if (fullscreen_) presenter_.WaitForCompositor();
  }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32Backend* self = Self;
    if (!self || hwnd != self->hwnd_) return DefWindowProcA(hwnd, message, wParam, lParam);
    Window* w = PlatformMainWindow();
    switch (message) {
      case Win32::WmClose:
        if (w) PlatformPost({w, WM_CLOSE, 0, 0});
        return 0;  // the show decides; DefWindowProc would destroy the window under it
      case Win32::WmActivateApp:
        if (!wParam && self->fullscreen_) self->displayLost_ = true;
        if (w) PlatformPost({w, WM_ACTIVATEAPP, wParam ? 1u : 0u, 0});
        return 0;
      case Win32::WmSetCursor:
        if (LOWORD(lParam) != HTCLIENT) break;
        if (w) PlatformPost({w, WM_SETCURSOR, 0, 0});
        if (self->cursorHidden_) {
          SetCursor(nullptr);
          return TRUE;
        }
        break;
      case Win32::WmKeyDown:
      case Win32::WmKeyUp:
      case Win32::WmSysKeyDown:
      case Win32::WmSysKeyUp: {
        // Windows already tells system keys apart (Alt held, Alt, F10); the show swallows them,
        // so none reaches DefWindowProc: Alt+F4 closes nothing and F10 opens no menu.
        const uint32_t vk = uint32_t(wParam) == VK_LMENU || uint32_t(wParam) == VK_RMENU ? uint32_t(VK_MENU) : uint32_t(wParam);
        if (w) PlatformPost({w, message, vk, 0});
        return 0;
      }
      case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;  // no menu bar to open
        break;
      case WM_ERASEBKGND:
        return 1;  // painted with the picture and its bars
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT c;
        GetClientRect(hwnd, &c);
        self->presenter_.Repaint(dc, c.right, c.bottom);
        EndPaint(hwnd, &ps);
        return 0;
      }
      default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  static inline Win32Backend* Self = nullptr;
  HINSTANCE instance_ = nullptr;
  HICON iconLarge_ = nullptr, iconSmall_ = nullptr;
  HWND hwnd_ = nullptr;
  GdiPresenter presenter_;
  WINDOWPLACEMENT saved_{};
  bool exclusive_ = false;
  bool classRegistered_ = false;
  bool fullscreen_ = false;
  bool modeChanged_ = false;
  bool displayLost_ = false;
  bool cursorHidden_ = false;
};

}  // namespace

PlatformBackend* Win32BackendCreate(ScalingMode scaling, bool exclusive) { return new Win32Backend(scaling, exclusive); }

void Win32BackendDestroy(PlatformBackend* backend) { delete backend; }
