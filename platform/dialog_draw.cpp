// dialog_draw.cpp — the start-up dialog drawn into 32-bit pixels, and its clicks and keys.
#include "platform/dialog_draw.h"

#include <algorithm>
#include <cstring>

#include "platform/pixel_canvas.h"
#include "resources/resources.h"

// Draws the start-up dialog and turns points and keys into its commands, all from one table, so a
// rectangle changed here moves a control's picture and its hit area together. Focus is an index
// into this table, which makes the row order the Tab order. DialogControlAt also answers with an
// index, while DialogKeyCommand and DialogClick deal in command ids. No state is kept here between
// calls: focus belongs to the caller and the check mark to the dialog.
const DialogControl DialogControls[DialogControlCount] = {
    {IDC_FULLSCREEN, 8, 154, 75, 24, "Fullscreen"},
    {IDC_EXIT, 158, 154, 22, 16, "eXit"},
    {IDC_START, 0, 179, 180, 32, "You've been warned..."},
};

namespace {
constexpr uint32_t Grey(uint8_t level) { return uint32_t(level) * 0x010101u; }
}  // namespace

void DialogDraw(uint32_t* pixels, int pitch, bool fullscreenChecked, int focus) {
  PixelCanvas c{pixels, DialogWidth, DialogHeight, pitch};
  c.Fill(0, 0, DialogWidth, DialogHeight, Grey(0xC0));
  int bw = 0, bh = 0;
  // Without a bitmap the grey fill stays as the background; a larger one is cropped to the dialog.
  if (const uint32_t* px = DialogBitmapPixels(&bw, &bh))
    for (int y = 0; y < bh && y < DialogHeight; ++y)
      for (int x = 0; x < bw && x < DialogWidth; ++x) c.Put(x, y, px[size_t(y) * bw + x] & 0xFFFFFFu);
  for (int i = 0; i < DialogControlCount; ++i) {
    const DialogControl& k = DialogControls[i];
    const int textW = DialogTextWidth(k.text);
    const int textY = k.y + (k.h - kDialogFontHeight) / 2;  // the line centred, as Windows does
    if (k.id == IDC_FULLSCREEN) {
      const int bx = k.x, by = k.y + (k.h - 11) / 2;
      c.Fill(bx, by, 11, 11, Grey(0x40));
      c.Fill(bx + 1, by + 1, 9, 9, Grey(0xFF));
      if (fullscreenChecked) c.Fill(bx + 3, by + 3, 5, 5, Grey(0x00));
      c.DialogText(bx + 16, textY, k.text, 0);
    } else {
      c.Fill(k.x, k.y, k.w, k.h, Grey(0x40));  // flat buttons: a dark frame
      c.Fill(k.x + 1, k.y + 1, k.w - 2, k.h - 2, Grey(0xD8));
      c.DialogText(k.x + (k.w - textW) / 2, textY, k.text, 0);
    }
    if (i == focus) {
      if (k.id == IDC_FULLSCREEN) c.Frame(k.x + 14, k.y + 3, textW + 4, k.h - 6, 0);
      else {
        // Two pixels in from the edge, or one where the text leaves no room (eXit's button).
        const int in = k.w - textW >= 6 ? 2 : 1;
        c.Frame(k.x + in, k.y + in, k.w - 2 * in, k.h - 2 * in, 0);
      }
    }
  }
}

// Grows a small target evenly about its centre: eXit, 22x16 at (158, 154), with minSize 44 becomes
// 44x44 at (147, 140). Right and bottom edges are exclusive.
bool TargetAt(int x, int y, int left, int top, int width, int height, int minSize) {
  const int w = std::max(width, minSize), h = std::max(height, minSize);
  left -= (w - width) / 2, top -= (h - height) / 2;
  return x >= left && x < left + w && y >= top && y < top + h;
}

int DialogControlAt(int x, int y, int minSize) {
  int best = -1;
  int64_t bestDistance = 0;
  for (int i = 0; i < DialogControlCount; ++i) {
    const DialogControl& k = DialogControls[i];
    // A hit on the drawn rectangle wins at once, even over a grown neighbour found earlier; grown
    // targets can overlap, so among those the nearest centre decides and a tie keeps the earlier
    // row.
    if (TargetAt(x, y, k.x, k.y, k.w, k.h)) return i;
    if (!TargetAt(x, y, k.x, k.y, k.w, k.h, minSize)) continue;
    // Distances to the centre in half pixels, so that they stay whole.
    const int64_t dx = 2 * x + 1 - (2 * k.x + k.w), dy = 2 * y + 1 - (2 * k.y + k.h);
    const int64_t d = dx * dx + dy * dy;
    if (best < 0 || d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

uint32_t DialogKeyCommand(DialogKey key, int* focus) {
  switch (key) {
    case DialogKey::Tab: *focus = (*focus + 1) % DialogControlCount; return 0;
    // Adding the count first keeps the remainder from going negative: from 0, (0 + 3 - 1) % 3
    // gives 2.
    case DialogKey::ShiftTab: *focus = (*focus + DialogControlCount - 1) % DialogControlCount; return 0;
    case DialogKey::Space: return DialogControls[*focus].id;
    case DialogKey::Enter: return IDC_START;
    case DialogKey::Escape: return IDCANCEL;
  }
  return 0;
}

void DialogClick(Window* dialog, WindowProc proc, uint32_t id) {
  // The check flips before the command is sent, so proc already reads the new state.
  if (id == IDC_FULLSCREEN) DialogSetCheck(dialog, id, !DialogGetCheck(dialog, id));
  proc(dialog, WM_COMMAND, id, 0);
}
