// test_dialog_draw.cpp — the start-up dialog as the desktop and the page draw it: where a
// click lands, what each key does, the check box changing its own mark before the procedure
// hears of it, and the mark drawn only while the box is checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/dialog_draw.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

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
