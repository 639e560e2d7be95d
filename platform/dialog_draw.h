// dialog_draw.h — the start-up dialog as the backends that draw it themselves show it: its
// controls in pixels, its picture in 32-bit pixels, and what a click or a key does in it.
// The desktop and the browser both draw it from here, so it looks and behaves the same.
#pragma once
#include <cstdint>

#include "platform/platform.h"

// Dialog units of an 8-point font are 1.5 px across and 1.625 px down, so the 121x134-unit
// dialog is 182x218 px.
inline constexpr int DialogWidth = 182;
inline constexpr int DialogHeight = 218;

struct DialogControl {
  uint32_t id;
  int x, y, w, h;
  const char* text;
};
inline constexpr int DialogControlCount = 3;
// "Fullscreen", "eXit", "You've been warned..." in tab order.
extern const DialogControl DialogControls[DialogControlCount];
// The default button has the focus when the dialog opens.
inline constexpr int DialogDefaultFocus = 2;

// Draws the whole dialog into pixels (DialogWidth x DialogHeight, 0x00RRGGBB, pitch in
// pixels): the picture, the check box with its mark, the flat buttons and the focus frame.
void DialogDraw(uint32_t* pixels, int pitch, bool fullscreenChecked, int focus);

// Whether (x, y) lies on the rectangle, grown about its centre to at least minSize pixels
// across and down: a target a finger can hit where the picture is shown small.
bool TargetAt(int x, int y, int left, int top, int width, int height, int minSize = 0);

// The control under (x, y) in dialog pixels, as an index into DialogControls; -1 for none.
// With minSize, a control smaller than that is hit within TargetAt's grown rectangle; a
// control truly under the point wins, and of grown ones the one whose centre is nearest.
int DialogControlAt(int x, int y, int minSize = 0);

// The keys the dialog knows.
enum class DialogKey { Tab, ShiftTab, Space, Enter, Escape };
// Moves the focus for Tab, and gives the command a key stands for: the focused control for
// Space, the default button for Enter, IDCANCEL for Escape (which the dialog ignores); 0 for
// none.
uint32_t DialogKeyCommand(DialogKey key, int* focus);

// Clicks control id: the check box changes its own mark first, then the procedure hears of
// the click as WM_COMMAND.
void DialogClick(Window* dialog, WindowProc proc, uint32_t id);
