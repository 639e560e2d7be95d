// win32_dialog.cpp — the start-up dialog as a real, modeless Win32 dialog with a modal loop of
// our own: the show's procedure destroys the seam's dialog (and may open the demo window)
// from inside a click, and the loop ends when it has.
#include "platform/win32/win32_dialog.h"

#include <cstring>

#include "platform/dialog_draw.h"
#include "resources/resources.h"

namespace {

constexpr WORD ButtonClass = 0x0080, StaticClass = 0x0082;

void Align(std::vector<WORD>& t) {
  if (t.size() % 2) t.push_back(0);  // DWORD boundary
}
void PutDword(std::vector<WORD>& t, DWORD v) {
  t.push_back(LOWORD(v));
  t.push_back(HIWORD(v));
}
void PutText(std::vector<WORD>& t, const char* text) {
  for (const char* c = text; *c; ++c) t.push_back(WORD(static_cast<unsigned char>(*c)));
  t.push_back(0);
}
void PutItem(std::vector<WORD>& t, DWORD style, int x, int y, int w, int h, WORD id, WORD cls, const char* text) {
  Align(t);
  PutDword(t, style | WS_CHILD | WS_VISIBLE);
  PutDword(t, 0);
  for (int v : {x, y, w, h}) t.push_back(WORD(short(v)));
  t.push_back(id);
  t.push_back(0xFFFF);
  t.push_back(cls);
  PutText(t, text);
  t.push_back(0);  // no creation data
}

struct DialogRun {
  Window* dialog;
  WindowProc proc;
  HBITMAP picture = nullptr;
};

HBITMAP PictureBitmap() {
  int w = 0, h = 0;
  const uint32_t* px = DialogBitmapPixels(&w, &h);
  if (!px) return nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bmp && bits) std::memcpy(bits, px, size_t(w) * h * 4);
  return bmp;
}

// The check box shows what the seam's dialog holds, which the show's procedure may change.
void MirrorCheck(HWND hdlg, DialogRun* run) {
  if (WindowExists(run->dialog))
    CheckDlgButton(hdlg, IDC_FULLSCREEN, DialogGetCheck(run->dialog, IDC_FULLSCREEN) ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR CALLBACK DialogProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* run = reinterpret_cast<DialogRun*>(GetWindowLongPtrA(hdlg, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      run = reinterpret_cast<DialogRun*>(lParam);
      SetWindowLongPtrA(hdlg, DWLP_USER, LONG_PTR(run));
      if (run->picture) SendDlgItemMessageA(hdlg, IDC_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(run->picture));
      return TRUE;
    case Win32::WmActivateApp:
      if (!run || !WindowExists(run->dialog)) break;
      run->proc(run->dialog, WM_ACTIVATEAPP, wParam, 0);
      MirrorCheck(hdlg, run);
      break;
    case Win32::WmCommand:
      if (!run || !WindowExists(run->dialog)) break;
      // The automatic check box has already changed its mark; the seam learns it first.
      if (LOWORD(wParam) == IDC_FULLSCREEN)
        DialogSetCheck(run->dialog, IDC_FULLSCREEN, IsDlgButtonChecked(hdlg, IDC_FULLSCREEN) == BST_CHECKED);
      // The whole wParam goes on: only a click (notification 0) is a command to the show.
      // Escape arrives as IDCANCEL, which the show ignores.
      run->proc(run->dialog, WM_COMMAND, wParam, 0);
      MirrorCheck(hdlg, run);
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

std::vector<WORD> ConfigDialogTemplate() {
  std::vector<WORD> t;
  const DWORD style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_VISIBLE;
  PutDword(t, style);
  PutDword(t, 0);
  t.push_back(WORD(1 + DialogControlCount));
  for (int v : {0, 0, DialogUnitsX(DialogWidth), DialogUnitsY(DialogHeight)}) t.push_back(WORD(short(v)));
  t.push_back(0);  // no menu
  t.push_back(0);  // the standard dialog class
  t.push_back(0);  // no caption
  t.push_back(8);
  PutText(t, "MS Sans Serif");
  int pw = 0, ph = 0;
  DialogBitmapPixels(&pw, &ph);
  PutItem(t, SS_BITMAP, 0, 0, DialogUnitsX(pw), DialogUnitsY(ph), IDC_PICTURE, StaticClass, "");
  for (int i = 0; i < DialogControlCount; ++i) {
    const DialogControl& k = DialogControls[i];
    const DWORD kind = k.id == IDC_FULLSCREEN ? BS_AUTOCHECKBOX : k.id == IDC_START ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    PutItem(t, kind | BS_FLAT | WS_TABSTOP, DialogUnitsX(k.x), DialogUnitsY(k.y), DialogUnitsX(k.w), DialogUnitsY(k.h),
            WORD(k.id), ButtonClass, k.text);
  }
  return t;
}

void RunWin32Dialog(Window* dialog, WindowProc proc) {
  const std::vector<WORD> tmpl = ConfigDialogTemplate();
  DialogRun run{dialog, proc, PictureBitmap()};
  HWND hdlg = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(tmpl.data()),
                                         nullptr, DialogProc, LPARAM(&run));
  if (!hdlg) {
    // Without the dialog there is no choice to make: leave as "eXit" would.
    proc(dialog, WM_COMMAND, IDC_EXIT, 0);
    if (run.picture) DeleteObject(run.picture);
    return;
  }
  SetForegroundWindow(hdlg);
  // The dialog is active now; a desktop that says so later is answered the same way.
  proc(dialog, WM_ACTIVATEAPP, 1, 0);
  MirrorCheck(hdlg, &run);
  MSG m;
  while (WindowExists(dialog)) {
    const BOOL got = GetMessageA(&m, nullptr, 0, 0);
    if (got <= 0) {
      if (WindowExists(dialog)) proc(dialog, WM_COMMAND, IDC_EXIT, 0);  // the session is ending
      break;
    }
    if (!IsDialogMessageA(hdlg, &m)) DispatchMessageA(&m);
  }
  DestroyWindow(hdlg);
  if (run.picture) DeleteObject(run.picture);
}
