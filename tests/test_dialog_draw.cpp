// test_dialog_draw.cpp — the start-up dialog as the desktop and the page draw it: where a
// click lands, what each key does, the check box changing its own mark before the procedure
// hears of it, the mark drawn only while the box is checked, and every text drawn as written
// inside its control; and the page's message box saying its text as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog_draw.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/web/web_box.h"
#include "resources/dialog_font.h"

namespace {

struct Box {
  int left, top, right, bottom;  // inclusive
};

// Where pixels of colour ink lie within [x0, x1) x [y0, y1); an empty box (left > right) for none.
Box InkBox(const std::vector<uint32_t>& px, int pitch, uint32_t ink, int x0, int y0, int x1, int y1) {
  Box b{x1, y1, x0 - 1, y0 - 1};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (px[size_t(y) * pitch + x] == ink)
        b.left = std::min(b.left, x), b.right = std::max(b.right, x), b.top = std::min(b.top, y),
        b.bottom = std::max(b.bottom, y);
  return b;
}

// Reads a line of text back from pixels with the dialog font's own glyphs, as it lies in the
// ink box b: at each pen position the widest glyph whose lit pixels, and the blank column after
// it, match exactly. The line's top row is not known from its ink, so unless lineTop gives it,
// every top that could hold the ink is tried. Returns "" when no top reads the whole line.
std::string ReadText(const std::vector<uint32_t>& px, int pitch, uint32_t ink, const Box& b, int lineTop = -1) {
  const auto lit = [&](int x, int y) { return px[size_t(y) * pitch + x] == ink; };
  const int firstTop = lineTop >= 0 ? lineTop : b.bottom - kDialogFontHeight + 1;
  for (int top = firstTop; top <= (lineTop >= 0 ? lineTop : b.top); ++top) {
    const auto matches = [&](const DialogGlyph& g, int x) {
      for (int r = 0; r < kDialogFontHeight; ++r)
        for (int c = 0; c <= g.width; ++c) {
          const bool want = c < g.width && (g.rows[r] & (0x80 >> c));
          if (x + c > b.right) {
            if (want) return false;
            continue;
          }
          if (lit(x + c, top + r) != want) return false;
        }
      return true;
    };
    std::string text;
    int x = b.left;
    while (x <= b.right) {
      const DialogGlyph* best = nullptr;
      for (char ch = ' '; ch <= '~'; ++ch) {
        const DialogGlyph* g = DialogFontGlyph(ch);
        if (matches(*g, x) && (!best || g->width > best->width)) best = g;
      }
      if (!best) break;
      text += best->ch;
      x += best->width + 1;
    }
    if (x > b.right) return text;
  }
  return "";
}

TEST(DialogDraw, EachTextIsDrawnAsWrittenInsideItsControl) {
  // Unchecked and without a focus frame, the only black below the picture is the lettering.
  std::vector<uint32_t> px(size_t(DialogWidth) * DialogHeight);
  DialogDraw(px.data(), DialogWidth, false, -1);
  const char* const shown[DialogControlCount] = {"Fullscreen", "eXit", "You've been warned..."};
  int inkInControls = 0;
  for (int i = 0; i < DialogControlCount; ++i) {
    const DialogControl& k = DialogControls[i];
    SCOPED_TRACE(shown[i]);
    const Box b = InkBox(px, DialogWidth, 0, k.x, k.y, k.x + k.w, k.y + k.h);
    ASSERT_LE(b.left, b.right);
    // Clear of the buttons' one-pixel frame, and of the check box's square.
    EXPECT_GT(b.left, k.x + (k.id == IDC_FULLSCREEN ? 10 : 0));
    EXPECT_LT(b.right, k.x + k.w - 1);
    EXPECT_GT(b.top, k.y);
    EXPECT_LT(b.bottom, k.y + k.h - 1);
    EXPECT_EQ(ReadText(px, DialogWidth, 0, b), shown[i]);
    for (int y = k.y; y < k.y + k.h; ++y)
      for (int x = k.x; x < k.x + k.w; ++x) inkInControls += px[size_t(y) * DialogWidth + x] == 0;
  }
  // No lettering outside the controls: every black pixel below the picture was in one.
  int inkBelowPicture = 0;
  for (int y = 150; y < DialogHeight; ++y)
    for (int x = 0; x < DialogWidth; ++x) inkBelowPicture += px[size_t(y) * DialogWidth + x] == 0;
  EXPECT_EQ(inkBelowPicture, inkInControls);
}

TEST(DialogDraw, TheFontKeepsCaseAndTheReaderTellsLettersApart) {
  // The reader is only as good as the glyphs are distinct: every printable character drawn
  // alone on a known line reads back as itself, and a capital never as its small letter.
  for (char ch = '!'; ch <= '~'; ++ch) {
    SCOPED_TRACE(std::string(1, ch));
    std::vector<uint32_t> px(size_t(40) * 20, 0xFFFFFF);
    DialogDrawText(5, 3, std::string(1, ch), [&](int x, int y) { px[size_t(y) * 40 + x] = 0; });
    const Box b = InkBox(px, 40, 0, 0, 0, 40, 20);
    EXPECT_EQ(ReadText(px, 40, 0, b, 3), std::string(1, ch));
  }
  EXPECT_NE(DialogTextWidth("eXit"), DialogTextWidth("EXIT"));
}

TEST(ErrorBox, SaysItsTextAsWrittenWithTheCaptionAndOk) {
  const char* const texts[] = {"Unable to switch to requested video mode", "module missing",
                               "You've been warned..."};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::vector<uint32_t> px(size_t(640) * 480, 0x123456);
    ErrorBoxDraw(px.data(), 640, 480, "Zorvek !", text);
    // The caption is white in the navy title bar; the text and OK are black.
    const Box bar = InkBox(px, 640, 0x000080, 0, 0, 640, 480);
    ASSERT_LE(bar.left, bar.right);
    const Box caption = InkBox(px, 640, 0xFFFFFF, bar.left, bar.top, bar.right + 1, bar.bottom + 1);
    ASSERT_LE(caption.left, caption.right);
    EXPECT_GT(caption.top, bar.top);
    EXPECT_LT(caption.bottom, bar.bottom);
    EXPECT_EQ(ReadText(px, 640, 0xFFFFFF, caption), "Zorvek !");
    const Box black = InkBox(px, 640, 0, 0, 0, 640, 480);
    ASSERT_LE(black.left, black.right);
    // The text's line first, then OK below it on its button.
    const Box line = InkBox(px, 640, 0, 0, black.top, 640, black.top + kDialogFontHeight);
    EXPECT_EQ(ReadText(px, 640, 0, line), text);
    const Box ok = InkBox(px, 640, 0, 0, line.bottom + 2, 640, 480);
    EXPECT_EQ(ReadText(px, 640, 0, ok), "OK");
    EXPECT_TRUE(ErrorBoxOkAt((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2, 640, 480, text));
  }
}

TEST(DialogDraw, ClicksLandOnTheControlUnderThem) {
  struct Case {
    int x, y;
    int control;  // index into DialogControls, -1 for none
  };
  const Case cases[] = {
      {13, 166, 0},  {82, 177, 0},  {83, 166, -1},   // "Fullscreen", its last column, just past it
      {169, 161, 1}, {158, 154, 1}, {180, 161, -1},  // "eXit" and its right edge (exclusive)
      {90, 195, 2},  {0, 179, 2},   {90, 211, -1},   // "You've been warned..." and below it
      {90, 40, -1},                                  // the picture is no control
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DialogControlAt(c.x, c.y), c.control) << c.x << "," << c.y;
    if (c.control >= 0) {
      const DialogControl& k = DialogControls[c.control];
      EXPECT_TRUE(c.x >= k.x && c.x < k.x + k.w && c.y >= k.y && c.y < k.y + k.h);
    }
  }
}

TEST(DialogDraw, SmallControlsTakeTapsAroundThemUpToATouchTarget) {
  // minSize 32: "eXit" (158,154 22x16) is hit 5 px either side and 8 px above and below; the
  // larger controls keep their own edges; where grown targets meet, the nearer centre wins,
  // and a control truly under the point always does.
  struct Case {
    int x, y, minSize;
    int control;
  };
  const Case cases[] = {
      {153, 161, 32, 1},  {152, 161, 32, -1}, {184, 161, 32, 1}, {185, 161, 32, -1},  // across
      {169, 146, 32, 1},  {169, 145, 32, -1}, {169, 177, 32, 1},                       // down
      {169, 178, 32, -1}, {169, 179, 32, 2},  // below "eXit", "You've been warned..." itself
      {83, 166, 32, -1},  {82, 166, 0, 0},    // "Fullscreen" is 75x24: no wider, only taller
      {20, 150, 32, 0},   {20, 153, 0, -1},   // (24 px tall: 4 px above)
      {169, 161, 0, 1},   {153, 161, 0, -1},  // no minimum, no growing
      // 64: "eXit" grows to 137..200 across and 130..193 down, over the start button's top,
      // where the start button, truly under the point, wins; below "Fullscreen" its grown
      // target and the start button's meet, and the nearer centre wins.
      {169, 190, 64, 2},  {181, 150, 64, 1},  {40, 178, 64, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DialogControlAt(c.x, c.y, c.minSize), c.control) << c.x << "," << c.y << " min " << c.minSize;
  // The error box's OK button (75x23) the same way.
  const char* text = "module missing";
  std::vector<uint32_t> px(size_t(640) * 480, 0x123456);
  ErrorBoxDraw(px.data(), 640, 480, "Zorvek !", text);
  int top = -1, bottom = -1, mid = -1;
  for (int y = 0; y < 480; ++y)
    if (ErrorBoxOkAt(320, y, 640, 480, text)) bottom = y, top = top < 0 ? y : top;
  ASSERT_GE(top, 0);
  EXPECT_EQ(bottom - top + 1, 23);
  mid = (top + bottom) / 2;
  EXPECT_FALSE(ErrorBoxOkAt(320, top - 10, 640, 480, text));
  EXPECT_TRUE(ErrorBoxOkAt(320, top - 10, 640, 480, text, 44));
  EXPECT_FALSE(ErrorBoxOkAt(320, top - 11, 640, 480, text, 44));
  EXPECT_TRUE(ErrorBoxOkAt(320, mid, 640, 480, text, 44));
}

TEST(DialogDraw, KeysMoveTheFocusAndGiveCommands) {
  int focus = DialogDefaultFocus;
  EXPECT_EQ(DialogControls[focus].id, uint32_t(IDC_START));
  EXPECT_EQ(DialogKeyCommand(DialogKey::Tab, &focus), 0u);
  EXPECT_EQ(focus, 0);  // round to "Fullscreen"
  EXPECT_EQ(DialogKeyCommand(DialogKey::Space, &focus), uint32_t(IDC_FULLSCREEN));
  EXPECT_EQ(DialogKeyCommand(DialogKey::ShiftTab, &focus), 0u);
  EXPECT_EQ(focus, 2);  // and back
  EXPECT_EQ(DialogKeyCommand(DialogKey::Tab, &focus), 0u);
  EXPECT_EQ(DialogKeyCommand(DialogKey::Tab, &focus), 0u);
  EXPECT_EQ(DialogKeyCommand(DialogKey::Space, &focus), uint32_t(IDC_EXIT));
  // Enter is the default button wherever the focus is; Escape is the cancel the dialog ignores.
  EXPECT_EQ(DialogKeyCommand(DialogKey::Enter, &focus), uint32_t(IDC_START));
  EXPECT_EQ(DialogKeyCommand(DialogKey::Escape, &focus), uint32_t(IDCANCEL));
  EXPECT_EQ(focus, 1);
}

std::vector<uint32_t> Heard;
bool CheckedWhenHeard = false;
intptr_t Recorder(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == WM_COMMAND) Heard.push_back(uint32_t(wParam));
  CheckedWhenHeard = DialogGetCheck(dialog, IDC_FULLSCREEN);
  return 0;
}

Window* OpenedDialog = nullptr;
intptr_t Opener(Window* dialog, uint32_t message, uintptr_t, intptr_t) {
  if (message == WM_ACTIVATEAPP) OpenedDialog = dialog;
  return 0;
}

TEST(DialogDraw, TheCheckBoxChangesItsMarkBeforeTheProcedureHears) {
  HeadlessBackend backend;
  backend.dialogClicks = {};
  PlatformResetQueue();
  PlatformSetBackend(&backend);
  DialogBoxModal(Opener);
  ASSERT_NE(OpenedDialog, nullptr);
  Heard.clear();
  DialogClick(OpenedDialog, Recorder, IDC_FULLSCREEN);
  EXPECT_TRUE(CheckedWhenHeard);
  DialogClick(OpenedDialog, Recorder, IDC_FULLSCREEN);
  EXPECT_FALSE(CheckedWhenHeard);
  DialogClick(OpenedDialog, Recorder, IDC_START);  // buttons leave the mark alone
  EXPECT_FALSE(CheckedWhenHeard);
  EXPECT_EQ(Heard, (std::vector<uint32_t>{IDC_FULLSCREEN, IDC_FULLSCREEN, IDC_START}));
  PlatformSetBackend(nullptr);
  PlatformResetQueue();
}

TEST(DialogDraw, TheMarkIsDrawnOnlyWhileChecked) {
  std::vector<uint32_t> on(size_t(DialogWidth) * DialogHeight), off(on.size());
  DialogDraw(on.data(), DialogWidth, true, DialogDefaultFocus);
  DialogDraw(off.data(), DialogWidth, false, DialogDefaultFocus);
  const DialogControl& box = DialogControls[0];
  const int mx = box.x + 5, my = box.y + (box.h - 11) / 2 + 5;  // the middle of the box
  EXPECT_EQ(on[size_t(my) * DialogWidth + mx], 0x000000u);
  EXPECT_EQ(off[size_t(my) * DialogWidth + mx], 0xFFFFFFu);
  size_t differ = 0;
  for (size_t i = 0; i < on.size(); ++i) differ += on[i] != off[i];
  EXPECT_EQ(differ, 25u);  // the 5x5 mark and nothing else
  // The focus frame follows the focus: the default button's frame is gone with the focus elsewhere.
  std::vector<uint32_t> moved(on.size());
  DialogDraw(moved.data(), DialogWidth, true, 1);
  const DialogControl& start = DialogControls[2];
  EXPECT_EQ(on[size_t(start.y + 2) * DialogWidth + start.x + 10], 0x000000u);
  EXPECT_EQ(moved[size_t(start.y + 2) * DialogWidth + start.x + 10], 0xD8D8D8u);
}

}  // namespace
