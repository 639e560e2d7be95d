// wine_probe.cpp — looks at the running vexel.exe from inside Wine, through the window
// manager's own calls rather than pixels (the dialog font's size varies from system to
// system). One command per run, results on stdout, status 1 when what it waits for is not
// there in time:
//   wine_probe dialog        the start-up dialog: its style, then each control's id, kind,
//                            text, tab stop and rectangle in pixels
//   wine_probe click ID      clicks control ID of the dialog (BM_CLICK)
//   wine_probe window        the demo window: class, title, client size
//   wine_probe box           the message box captioned "Zorvek !": its texts, then OK
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HWND Wait(const char* cls, const char* title, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (HWND h = FindWindowA(cls, title))
      if (IsWindowVisible(h)) return h;
    Sleep(50);
  }
  return nullptr;
}

std::string Text(HWND h) {
  char buf[512] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

std::string ClassOf(HWND h) {
  char buf[256] = {};
  GetClassNameA(h, buf, sizeof buf);
  return buf;
}

// The dialog is the one top-level dialog-class window that has control 1000.
HWND FindDialog(int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    HWND found = nullptr;
    EnumWindows(
        [](HWND h, LPARAM out) -> BOOL {
          if (ClassOf(h) == "#32770" && GetDlgItem(h, 1000) && IsWindowVisible(h)) {
            *reinterpret_cast<HWND*>(out) = h;
            return FALSE;
          }
          return TRUE;
        },
        LPARAM(&found));
    if (found) return found;
    Sleep(50);
  }
  return nullptr;
}

int Dialog() {
  HWND d = FindDialog(30);
  if (!d) return std::puts("no dialog"), 1;
  const LONG style = GetWindowLongA(d, GWL_STYLE);
  std::printf("dialog caption=%d sysmenu=%d popup=%d modalframe=%d\n", (style & WS_CAPTION) == WS_CAPTION,
              (style & WS_SYSMENU) != 0, (style & WS_POPUP) != 0, (GetWindowLongA(d, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) != 0);
  for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
    const LONG s = GetWindowLongA(c, GWL_STYLE);
    const char* kind = ClassOf(c) == "Static" ? ((s & SS_TYPEMASK) == SS_BITMAP ? "bitmap" : "static")
                       : (s & BS_TYPEMASK) == BS_AUTOCHECKBOX ? "autocheckbox"
                       : (s & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? "defpushbutton"
                       : (s & BS_TYPEMASK) == BS_PUSHBUTTON ? "pushbutton" : "other";
    std::printf("control %d %s \"%s\" tabstop=%d at %ld,%ld size %ldx%ld px\n", GetDlgCtrlID(c), kind,
                Text(c).c_str(), (s & WS_TABSTOP) != 0, long(r.left), long(r.top), long(r.right - r.left),
                long(r.bottom - r.top));
  }
  return 0;
}

int Click(int id) {
  HWND d = FindDialog(30);
  HWND c = d ? GetDlgItem(d, id) : nullptr;
  if (!c) return std::printf("no control %d\n", id), 1;
  PostMessageA(c, BM_CLICK, 0, 0);
  return 0;
}

int DemoWindow() {
  HWND w = Wait("VEXEL", nullptr, 10);
  if (!w) return std::puts("no window of class VEXEL"), 1;
  RECT c;
  GetClientRect(w, &c);
  std::printf("class=%s title=\"%s\" client=%ldx%ld\n", ClassOf(w).c_str(), Text(w).c_str(), long(c.right),
              long(c.bottom));
  return 0;
}

int Box() {
  HWND b = Wait(nullptr, "Zorvek !", 30);
  if (!b) return std::puts("no box captioned \"Zorvek !\""), 1;
  std::printf("box \"%s\"\n", Text(b).c_str());
  for (HWND c = GetWindow(b, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (!Text(c).empty()) std::printf("text \"%s\"\n", Text(c).c_str());
  PostMessageA(b, WM_COMMAND, IDOK, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in "\n", as the checks read them
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "dialog") return Dialog();
  if (what == "click" && argc > 2) return Click(std::atoi(argv[2]));
  if (what == "window") return DemoWindow();
  if (what == "box") return Box();
  std::fputs("usage: wine_probe dialog | click ID | window | box\n", stderr);
  return 2;
}
