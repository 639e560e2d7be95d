// status_line.cpp — fitting the status to the terminal and drawing it only in the foreground.
#include "tools/vexel_xm/status_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

// Fields are tried in order with two spaces between them, and the first that does not fit ends the
// line. At width 20 there is room for 19 columns: "1:02/3:19" takes 9 and "order 3/12" would bring
// it to 21, so the position stands alone.
std::string XmStatusText(const XmStatus& s, size_t width) {
  std::vector<std::string> fields;
  fields.push_back(s.position + "/" + s.total);
  if (s.paused) fields.push_back("[paused]");
  fields.push_back("order " + std::to_string(s.order) + "/" + std::to_string(s.orders));
  fields.push_back("row " + std::to_string(s.row) + "/" + std::to_string(s.rows));
  fields.push_back("pattern " + std::to_string(s.pattern));
  fields.push_back("speed " + std::to_string(s.speed) + " BPM " + std::to_string(s.bpm));
  fields.push_back("volume " + std::to_string(s.volume) + "%");
  fields.push_back("voices " + std::to_string(s.voices) + "/" + std::to_string(s.channels));
  if (s.passes != 1)
    fields.push_back("pass " + std::to_string(s.pass) + (s.passes > 0 ? "/" + std::to_string(s.passes) : ""));
  const size_t room = width > 1 ? width - 1 : 0;
  std::string line;
  for (const std::string& field : fields) {
    const size_t wanted = line.size() + (line.empty() ? 0 : 2) + field.size();
    if (wanted > room) break;
    line += (line.empty() ? "" : "  ") + field;
  }
  // Even the position is cut when it is wider than the room; a width of 0 or 1 gives an empty
  // string.
  if (line.empty()) line = fields[0].substr(0, room);
  return line;
}

XmStatusLine::XmStatusLine(bool quiet) : quiet_(quiet), on_(!quiet && isatty(STDERR_FILENO)) {}

// Asked again at each draw, because the shell can move the player between foreground and
// background while it runs.
bool XmStatusLine::Visible() const { return on_ && tcgetpgrp(STDERR_FILENO) == getpgrp(); }

void XmStatusLine::Show(const XmStatus& status) {
  if (!Visible()) {
    last_.clear();  // drawn afresh when the player comes back to the foreground
    return;
  }
  winsize w{};
  const size_t columns = ioctl(STDERR_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 1 ? w.ws_col : 80;
  const std::string line = XmStatusText(status, columns);
  if (line == last_) return;
  // Back to the first column, then the text, then erase to the end, so that nothing of a longer
  // earlier status stays.
  std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
  std::fflush(stderr);
  last_ = line;
}

void XmStatusLine::End() {
  // last_ holds text only while a drawn line still waits for its newline.
  if (!last_.empty() && Visible()) std::fputc('\n', stderr);
  last_.clear();
}

void XmStatusLine::Message(const std::string& text) {
  // Without a terminal (a log, a pipe) messages are all there is; in the background they wait.
  if (quiet_ || (on_ && !Visible())) return;
  End();
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}
