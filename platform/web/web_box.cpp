// web_box.cpp — the error box drawn in the desktop's plain grey style, its caption and text
// in the dialog's font as written.
#include "platform/web/web_box.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/dialog_draw.h"
#include "platform/pixel_canvas.h"

namespace {
// Computes the error box's geometry from the picture size and the text, paints it, and tests
// points against its OK button. Place splits and measures the text to give a Layout, which both
// ErrorBoxDraw and ErrorBoxOkAt work from. Nothing is stored between calls, so a hit test matches
// the drawn button only when given the same width, height and text.
struct Layout {
  int x, y, w, h;           // the whole box
  int okX, okY, okW, okH;   // its OK button
};

constexpr int TitleH = 18, Pad = 12, IconSize = 21, OkW = 75, OkH = 23, LineH = kDialogFontHeight + 3;

// The text's lines, as a message box breaks them at '\n'.
std::vector<std::string_view> Lines(const char* text) {
  // The views point into text, which must outlive them.
  std::vector<std::string_view> lines;
  std::string_view rest(text);
  for (size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1))
    lines.push_back(rest.substr(0, end));
  // Runs even when nothing is left: "" gives one empty line and "a\n" gives two, so the count is
  // at least one.
  lines.push_back(rest);
  return lines;
}

Layout Place(int width, int height, const char* text) {
  const std::vector<std::string_view> lines = Lines(text);
  int textW = 0;
  for (std::string_view line : lines) textW = std::max(textW, DialogTextWidth(line));
  const int extraLines = int(lines.size()) - 1;
  Layout l{};
  l.w = Pad + IconSize + Pad + textW + Pad;
  // Text 100 pixels wide needs 12 + 21 + 12 + 100 + 12 = 157, raised to 180; the picture's width
  // is applied last and wins over this minimum.
  if (l.w < 180) l.w = 180;
  if (l.w > width) l.w = width;
  // The last line adds only the font height, without LineH's 3-pixel gap.
  l.h = TitleH + Pad + std::max(IconSize, kDialogFontHeight + extraLines * LineH) + Pad + OkH + Pad;
  l.x = (width - l.w) / 2, l.y = (height - l.h) / 2;
  l.okW = OkW, l.okH = OkH;
  l.okX = l.x + (l.w - l.okW) / 2, l.okY = l.y + l.h - Pad - l.okH;
  return l;
}

}  // namespace

void ErrorBoxDraw(uint32_t* pixels, int width, int height, const char* caption, const char* text) {
  const Layout l = Place(width, height, text);
  PixelCanvas p{pixels, width, height, width};
  p.Fill(l.x, l.y, l.w, l.h, 0x404040);
  // Inset by one pixel, leaving the darker fill as a border.
  p.Fill(l.x + 1, l.y + 1, l.w - 2, l.h - 2, 0xC0C0C0);
  p.Fill(l.x + 2, l.y + 2, l.w - 4, TitleH - 2, 0x000080);
  p.DialogText(l.x + 6, l.y + 2 + (TitleH - 2 - kDialogFontHeight) / 2, caption, 0xFFFFFF);
  // The error sign: a red disc with a white cross.
  const int cx = l.x + Pad + IconSize / 2, cy = l.y + TitleH + Pad + IconSize / 2, r = IconSize / 2;
  // With r = 10 the disc spans 21 pixels, exactly IconSize.
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r) p.Put(cx + x, cy + y, 0xE00000);
  for (int d = -4; d <= 4; ++d)
    for (int t = 0; t < 2; ++t) p.Put(cx + d + t, cy + d, 0xFFFFFF), p.Put(cx + d + t, cy - d, 0xFFFFFF);
  const std::vector<std::string_view> lines = Lines(text);
  // A single line is centred on the sign; several start level with its top.
  const int textY = lines.size() == 1 ? cy - kDialogFontHeight / 2 : l.y + TitleH + Pad;
  for (size_t i = 0; i < lines.size(); ++i)
    p.DialogText(l.x + Pad + IconSize + Pad, textY + int(i) * LineH, lines[i], 0x000000);
  p.Fill(l.okX, l.okY, l.okW, l.okH, 0x404040);
  p.Fill(l.okX + 1, l.okY + 1, l.okW - 2, l.okH - 2, 0xD8D8D8);
  p.DialogText(l.okX + (l.okW - DialogTextWidth("OK")) / 2, l.okY + (l.okH - kDialogFontHeight) / 2, "OK", 0x000000);
}

bool ErrorBoxOkAt(int x, int y, int width, int height, const char* text, int minSize) {
  const Layout l = Place(width, height, text);
  return TargetAt(x, y, l.okX, l.okY, l.okW, l.okH, minSize);
}
