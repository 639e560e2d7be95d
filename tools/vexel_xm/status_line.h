// status_line.h — the one line live play keeps up to date on stderr: position and total first,
// then what fits of the rest in the terminal's width.
#pragma once
#include <cstddef>
#include <string>

struct XmStatus {
  std::string position, total;  // "1:02", "3:19"
  bool paused = false;
  int order = 0, orders = 0, pattern = 0, row = 0, rows = 0;
  int speed = 0, bpm = 0, voices = 0, channels = 0, volume = 100;
  int pass = 1, passes = 1;  // passes 0: endless
};

// The status as text no wider than width - 1 columns (a line that wraps cannot be redrawn in
// place): its fields in order of importance, those that do not fit dropped from the right.
std::string XmStatusText(const XmStatus& status, size_t width);

// The status line on stderr, redrawn in place, and messages on lines of their own above it.
// It draws only while stderr is a terminal and the player is in its foreground: a player sent
// to the background with Ctrl-Z and bg, or started with &, leaves the shell's screen alone.
class XmStatusLine {
 public:
  explicit XmStatusLine(bool quiet);
  void Show(const XmStatus& status);
  void End();  // ends the line, so that what follows starts on its own
  void Message(const std::string& text);

 private:
  bool Visible() const;
  bool quiet_;
  bool on_;
  std::string last_;
};
